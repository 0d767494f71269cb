/*
 * Creates a libvlc instance and player for a pane, routes decoded frames into a VideoFrameSink,
 * attaches the given event handlers and sets the 16:9 aspect. VlcPlayerHandles owns the instance
 * and the player, releasing the player before the instance, and is move-only. NewMedia builds a
 * media from a path with the decoder thread count attached.
 */
#include "playback/VlcPlayerSetup.h"

#include "playback/VideoFrameSink.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// libvlc receives a zero-filled array of this many argument argv.
constexpr std::size_t kArgumentSlots = 10;

// Two threads per decoder: a 1080p picture at twice the speed still decodes
// in time, and every thread more keeps frames of its own (measured: the two
// channels take 70 MiB less than with libvlc's one thread per core, at no
// more CPU).
constexpr const char* kDecoderThreads = ":avcodec-threads=2";

}  // namespace

VlcPlayerHandles::VlcPlayerHandles(VlcFunctionExecutor& vlc, libvlc_instance_t* instance, libvlc_media_player_t* player)
    : vlc_(&vlc), instance_(instance), player_(player)
{
}

// Moved-from handles hold nulls, so their destructor releases nothing.
VlcPlayerHandles::~VlcPlayerHandles()
{
    reset();
}

VlcPlayerHandles::VlcPlayerHandles(VlcPlayerHandles&& other) noexcept
    : vlc_(std::exchange(other.vlc_, nullptr)),
      instance_(std::exchange(other.instance_, nullptr)),
      player_(std::exchange(other.player_, nullptr))
{
}

VlcPlayerHandles& VlcPlayerHandles::operator=(VlcPlayerHandles&& other) noexcept
{
    // Without the self-move guard reset would release the very handles about to be taken over.
    if (this != &other) {
        reset();
        vlc_ = std::exchange(other.vlc_, nullptr);
        instance_ = std::exchange(other.instance_, nullptr);
        player_ = std::exchange(other.player_, nullptr);
    }
    return *this;
}

// The player goes before the instance it was made from; std::exchange nulls each field first, so a
// second reset does nothing.
void VlcPlayerHandles::reset()
{
    if (player_)
        vlc_->Functions().libvlc_media_player_release(std::exchange(player_, nullptr));
    if (instance_)
        vlc_->Functions().libvlc_release(std::exchange(instance_, nullptr));
}

VlcPlayerHandles SetUpVlcPlayer(VlcFunctionExecutor& vlc, const VlcPlayerSetup& setup)
{
    const VlcFunctionTable& f = vlc.Functions();

    std::vector<std::string> arguments = MakeInstanceArguments(setup.vflip, setup.hflip, setup.programFolder);
    arguments.insert(arguments.end(), setup.moreArguments.begin(), setup.moreArguments.end());
    std::array<const char*, kArgumentSlots> argv{};
    // Only the ten slots are passed; with both flips and a plugins folder the instance arguments
    // alone fill all ten, so later ones go unpassed.
    const std::size_t count = std::min(arguments.size(), argv.size());
    for (std::size_t i = 0; i < count; ++i)
        argv[i] = arguments[i].c_str();

    libvlc_instance_t* instance = f.libvlc_new(static_cast<int>(count), argv.data());
    if (!instance) {
        VlcFunctionExecutor::LogCall("Instance Not Created", "libvlc_new");
        return {};
    }
    libvlc_media_player_t* player = f.libvlc_media_player_new(instance);
    if (!player) {
        VlcFunctionExecutor::LogCall("Player Not Created", "libvlc_media_player_new");
        // No handles own the instance yet, so it is released here before returning empty handles.
        f.libvlc_release(instance);
        return {};
    }
    // From here on the handles own both, so every later return keeps or releases them together.
    VlcPlayerHandles handles(vlc, instance, player);

    // The video goes to the pane's sink instead of a window of libvlc's own.
    VlcFunctionExecutor::LogCall("Media Player Set Hwnd", "libvlc_media_player_set_hwnd");
    if (setup.sink) {
        f.libvlc_video_set_format_callbacks(player, &VideoFrameSink::Format, &VideoFrameSink::Cleanup);
        f.libvlc_video_set_callbacks(player, &VideoFrameSink::Lock, &VideoFrameSink::Unlock, &VideoFrameSink::Display,
                                     setup.sink);
    }

    VlcFunctionExecutor::LogCall("Event Manager", "libvlc_media_player_event_manager");
    libvlc_event_manager_t* events = f.libvlc_media_player_event_manager(player);
    for (const VlcEventHandler& handler : setup.events) {
        VlcFunctionExecutor::LogCall("Event Attach", "libvlc_event_attach");
        // A line is logged per handler even when the player has no event manager; only the attach
        // is skipped.
        if (events)
            f.libvlc_event_attach(events, handler.event, handler.callback, handler.userData);
    }

    VlcFunctionExecutor::LogCall("Set Aspect Ratio", "libvlc_video_set_aspect_ratio");
    f.libvlc_video_set_aspect_ratio(player, "16:9");
    return handles;
}

libvlc_media_t* NewMedia(VlcFunctionExecutor& vlc, libvlc_instance_t* instance, const std::string& path)
{
    const VlcFunctionTable& f = vlc.Functions();
    // A null media is returned as it is, without the option.
    libvlc_media_t* media = f.libvlc_media_new_path(instance, path.c_str());
    if (media)
        f.libvlc_media_add_option(media, kDecoderThreads);
    return media;
}
