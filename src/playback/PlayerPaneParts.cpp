/*
 * Builds the default channel factories: each makes its real front or rear pane with the player
 * pane as parent and host, plus its hub and the binding, and initialises it before returning it.
 */
#include "playback/CFirstChannelVideoPane.h"
#include "playback/CSecondChannelVideoPane.h"
#include "playback/CVideoPlayerPane.h"
#include "playback/PlayerPaneSeams.h"

PlayerPaneParts PlayerPaneParts::Defaults(VlcFunctionExecutor& binding)
{
    PlayerPaneParts parts;
    // The binding is captured by reference, so it must outlive every call of these factories.
    parts.channel1 = [&binding](CVideoPlayerPane& pane) -> IChannelView* {
        auto* channel = new CFirstChannelVideoPane(&pane, pane, pane.Hub(), binding, pane.Images());
        channel->OnInitDialog();
        return channel;
    };
    parts.channel2 = [&binding](CVideoPlayerPane& pane) -> IChannelView* {
        auto* channel = new CSecondChannelVideoPane(&pane, pane, pane.Hub(), binding);
        channel->OnInitDialog();
        return channel;
    };
    return parts;
}
