// The player pane's displays and view controls: the time labels, the view
// buttons and modes, the full-view button and the speedometer.

#include "playback/CVideoPlayerPane.h"

#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "controls/CPicture.h"
#include "hub/ApplicationHub.h"
#include "platform/UiThread.h"

#include <QLabel>

using namespace playerpane;

namespace {

// Shown in both time labels until an entry's times are set.
const QString kNoTime = QStringLiteral("00:00");

}  // namespace

void CVideoPlayerPane::initLabelUi()
{
    Log(QStringLiteral("Label Ui Init"), "initLabelUi");
    Label(ElapsedLabel)->setText(kNoTime);
    Label(TotalLabel)->setText(kNoTime);
}

void CVideoPlayerPane::SetVideoCurrentTimeLabel(float position, const EntryFacts& entry)
{
    Log(QStringLiteral("Video Current Time Label"), "SetVideoCurrentTimeLabel", 5);
    // The elapsed time comes from the entry's duration and the float position through
    // ElapsedSeconds, and the total label is left as it is.
    Label(ElapsedLabel)->setText(FormatMinutesSeconds(ElapsedSeconds(entry.duration, position)));
}

void CVideoPlayerPane::SetVideoTotalTimeLabel(const EntryFacts& entry)
{
    Log(QStringLiteral("Video Total Time Label"), "SetVideoTotalTimeLabel", 5);
    // The total label uses the entry's durationSpan rather than its duration, so it does not
    // change with the playing position.
    Label(TotalLabel)->setText(FormatMinutesSeconds(entry.durationSpan));
}

void CVideoPlayerPane::InitChannelBtnUI()
{
    Log(QStringLiteral("Channel Button UI Init"), "InitChannelBtnUI", 5);
    // Hides every view button; ShowOrHideChannelBtn with false shows them again.
    for (CMyBitmapButton* button : viewButtons)
        button->hide();
}

void CVideoPlayerPane::ShowOrHideChannelBtn(bool hide)
{
    Log(QStringLiteral("Channel Button Ui Show"), "ShowOrHideChannelBtn", 5);
    for (CMyBitmapButton* button : viewButtons)
        button->setVisible(!hide);
}

void CVideoPlayerPane::SetChannelBtnBitmaps(int mode)
{
    Log(QStringLiteral("Channel Button UI"), "SetChannelBtnBitmaps", 5);
    // A mode's bitmaps come as one set per button, each read as four images; a mode with no set
    // leaves the buttons as they were.
    const std::optional<std::array<ViewButtonBitmaps, 3>> bitmaps = ViewModeBitmaps(mode);
    if (!bitmaps)
        return;
    for (std::size_t i = 0; i < viewButtons.size(); ++i) {
        const ViewButtonBitmaps& b = (*bitmaps)[i];
        viewButtons[i]->LoadBitmaps(b[0], b[1], b[2], b[3]);
        viewButtons[i]->update();
    }
}

void CVideoPlayerPane::OnBnClickedFirstChannelVideoBtn()
{
    Log(QStringLiteral("Click"), "OnBnClickedFirstChannelVideoBtn");
    // Mode numbers 1, 2 and 3 belong to the first, second and both-channel buttons; ChangeViewMode
    // maps them through ViewModeFor.
    ChangeViewMode(1);
    Log(QStringLiteral("end"), "OnBnClickedFirstChannelVideoBtn");
}

void CVideoPlayerPane::OnBnClickedSecondChannelVideoBtn()
{
    Log(QStringLiteral("Click"), "OnBnClickedSecondChannelVideoBtn");
    ChangeViewMode(2);
    Log(QStringLiteral("end"), "OnBnClickedSecondChannelVideoBtn");
}

void CVideoPlayerPane::OnBnClickedAllChannelVideoBtn()
{
    Log(QStringLiteral("Click"), "OnBnClickedAllChannelVideoBtn");
    ChangeViewMode(3);
    Log(QStringLiteral("end"), "OnBnClickedAllChannelVideoBtn");
}

// The button of the current mode changes nothing.
void CVideoPlayerPane::ChangeViewMode(int mode)
{
    Q_ASSERT(UiThread::IsUiThread());
    const std::optional<ChannelVisibility> view = ViewModeFor(mode);
    // An unknown mode also returns here, leaving bitmaps, visibility and viewMode unchanged.
    if (!view || viewMode == mode)
        return;
    SetChannelBtnBitmaps(mode);
    channel1->Widget()->setVisible(view->channel1Shown);
    channel2->Widget()->setVisible(view->channel2Shown);
    bothChannelsShown = view->bothChannelsShown;
    // Layout runs after visibility and bothChannelsShown are set, so it places the panes for the
    // new mode; viewMode is written last, so it names only a mode that was fully applied.
    LayoutVideoPanes();
    viewMode = mode;
}

void CVideoPlayerPane::OnBnClickedVideoMinimizeImageBtn()
{
    Q_ASSERT(UiThread::IsUiThread());
    Log(QStringLiteral("Click"), "OnBnClickedVideoMinimizeImageBtn", 5);
    // The full-view button is hidden before the host handles minimizing.
    Button(FullViewButton)->hide();
    host.OnBnClickedVideoMinimizeBtn();
}

void CVideoPlayerPane::SetSpeedImage(const EntryFacts& entry)
{
    Log(QStringLiteral("Speed Image"), "SetSpeedImage", 5);
    // Without fixes the speedometer keeps what it shows.
    if (!entry.fix) {
        // speedShown records that the last entry had no fix; speedText and the picture keep their
        // earlier values.
        speedShown = false;
        return;
    }
    // speedText keeps the latest formatted speed, which UpdateSpeedImage then shows and marks as
    // shown.
    speedText = SpeedText(entry.fix->speed);
    UpdateSpeedImage(speedText);
}

void CVideoPlayerPane::UpdateSpeedImage(const QString& text)
{
    Log(QStringLiteral("Speed Ui Update"), "UpdateSpeedImage", 5);
    speedShown = true;
    ShowSpeedometer(text);
}

void CVideoPlayerPane::InitImage()
{
    Log(QStringLiteral("Speed Ui Init"), "InitImage", 5);
    ShowSpeedometer(QString());
}

// The picture is composed again only when what it shows changes; between
// changes the control repaints the one it holds.
void CVideoPlayerPane::ShowSpeedometer(const QString& text)
{
    Q_ASSERT(UiThread::IsUiThread());
    // Repeated calls with the same text, such as successive entries at a steady speed, skip
    // composing the bitmap.
    if (composedText == text)
        return;
    speedometer->SetBitmap(ComposeSpeedometer(speedometerImages, text));
    // composedText changes only after SetBitmap, so it matches the picture the control holds.
    composedText = text;
}
