// The player pane: construction, initialisation, the hub's messages, the
// flip readers, snapshots and keys.

#include "playback/CVideoPlayerPane.h"

#include "controls/CBitmapSlider.h"
#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "controls/CMySliderControl.h"
#include "controls/CPicture.h"
#include "core/Common.h"
#include "core/Logger.h"
#include "core/OptionRecord.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"
#include "platform/UiThread.h"
#include "platform/widgets/FitTexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

using namespace playerpane;

namespace {

// Passed to the logger as the class name with every message this pane logs.
const QString kClass = QStringLiteral("CVideoPlayerPane");

// Text colour given to each label in kLabels while the controls are built.
constexpr gdi::ColorRef kTextColour = gdi::Rgb(200, 200, 200);

// Tooltips: control and string id.
constexpr std::array<std::pair<int, int>, 12> kToolTips{{
    {PreviousButton, 243},
    {RewindButton, 244},
    {PlayButton, 245},
    {ForwardButton, 246},
    {NextButton, 247},
    {SpeedDefaultButton, 295},
    {MuteButton, 226},
    {playerpane::BrightnessSlider, 285},
    {BrightnessDefaultButton, 296},
    {playerpane::SpeedSlider, 284},
    {FullViewButton, 242},
    {VolumeControl, 286},
}};

// Every label here gets the grey-on-black palette, including the three that OnInitDialog then
// hides.
constexpr std::array<int, 9> kLabels{UnusedLabel1, TimeCaption, SeparatorLabel, UnusedLabel2, UnusedLabel3,
                                     ElapsedLabel, TotalLabel,  SpeedCaption,   SpeedLabel};

// QString's == is case-sensitive, so only the exact text TRUE counts; "true", "True" or an empty
// option reads as false.
bool IsTrue(const QString& flag)
{
    return flag == QStringLiteral("TRUE");
}

// A directory, or anything else that is not a file, counts as missing.
bool FileExists(const QString& path)
{
    // The error_code overload throws nothing: a path that cannot be examined reports false, just
    // like a missing one.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

}  // namespace

CVideoPlayerPane::CVideoPlayerPane(QWidget* parent, PlayerPaneHost& host, ApplicationHub& hub,
                                   const ImageSource& images, PlayerPaneParts parts)
    : QWidget(parent), host(host), hub(hub), images(images), parts(std::move(parts))
{
    // Building and connecting need the UI thread because they create widgets.
    Q_ASSERT(UiThread::IsUiThread());
    BuildControls();
    ConnectControls();
    // The pane is attached from here on, but update drops every message until OnInitDialog sets
    // initialized, because the parts and images its tasks use do not exist yet.
    hub.AttachListener(this);
}

CVideoPlayerPane::~CVideoPlayerPane()
{
    // Detaching comes before the parts are deleted, so the hub stops addressing this listener
    // before channel1, channel2 and gyroscope go away.
    hub.DetachListener(this);
    // Each part is deleted through its widget and its pointer set to null, so StopPlayback's null
    // check finds nothing left to stop.
    for (IChannelView** channel : {&channel1, &channel2}) {
        if (*channel)
            delete (*channel)->Widget();
        *channel = nullptr;
    }
    if (gyroscope)
        delete gyroscope->Widget();
    gyroscope = nullptr;
}

void CVideoPlayerPane::BuildControls()
{
    // Makes a DialogBuilder factory that creates the slider and also stores it in the member
    // passed by reference. Position uses images 170, 171, 172 and fill 167 with the fill drawn;
    // speed and brightness share 173, 168, 169 with no fill.
    const auto slider = [this](CMySliderControl*& target, int channel, int thumb, int pressed, int fill,
                               bool drawFill) {
        return [this, &target, channel, thumb, pressed, fill, drawFill](QWidget* dialog, const DialogControl&) {
            return target = new CMySliderControl(channel, thumb, pressed, fill, drawFill, dialog, images);
        };
    };
    // One factory serves all six icon buttons; no member keeps them, so they are reached later
    // through Button(id).
    const auto iconButton = [this](QWidget* dialog, const DialogControl&) { return new CButtonStyle(dialog, images); };
    const auto bitmapButton = [this](CMyBitmapButton*& target) {
        return [this, &target](QWidget* dialog, const DialogControl&) {
            return target = new CMyBitmapButton(dialog, images);
        };
    };
    // Only the ids given a factory here get these classes. The member pointers are filled in as
    // Build calls the factories, so they stay null until Build returns.
    DialogBuilder::Overrides overrides;
    overrides.emplace(PositionSlider, slider(positionSlider, 170, 171, 172, 167, true));
    overrides.emplace(playerpane::SpeedSlider, slider(speedSlider, 173, 168, 169, 0, false));
    overrides.emplace(playerpane::BrightnessSlider, slider(brightnessSlider, 173, 168, 169, 0, false));
    overrides.emplace(VolumeControl, [this](QWidget* dialog, const DialogControl&) -> QWidget* {
        volumeControl = new CBitmapSlider(dialog, images);
        volumeControl->SetControlId(VolumeControl);
        return volumeControl;
    });
    overrides.emplace(Speedometer, [this](QWidget* dialog, const DialogControl&) -> QWidget* {
        speedometer = new CPicture(dialog);
        // White pixels in the speedometer pictures are treated as transparent.
        speedometer->SetTransparentColor(gdi::Rgb(255, 255, 255));
        return speedometer;
    });
    overrides.emplace(SpeedDefaultButton, bitmapButton(speedDefaultButton));
    overrides.emplace(BrightnessDefaultButton, bitmapButton(brightnessDefaultButton));
    overrides.emplace(MuteButton, bitmapButton(muteButton));
    overrides.emplace(FrontViewButton, bitmapButton(viewButtons[0]));
    overrides.emplace(RearViewButton, bitmapButton(viewButtons[1]));
    overrides.emplace(BothViewButton, bitmapButton(viewButtons[2]));
    for (int id : {PreviousButton, RewindButton, PlayButton, ForwardButton, NextButton, FullViewButton})
        overrides.emplace(id, iconButton);
    controls = DialogBuilder::Build(DialogTemplate::Get(kTemplate), this, overrides);

    // Labels: light grey on black; the buttons and the speedometer fill
    // nothing, so the background shows around their pictures.
    for (int id : kLabels) {
        // setAutoFillBackground is what makes the black Window colour actually paint behind each
        // label's text.
        QLabel* label = Label(id);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, gdi::ToQColor(kTextColour));
        palette.setColor(QPalette::Window, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    // The filter goes on the pane and on every built control, so eventFilter sees the key presses
    // of all of them.
    installEventFilter(this);
    for (int id : controls.Ids())
        controls.Widget(id)->installEventFilter(this);
}

void CVideoPlayerPane::ConnectControls()
{
    // Queued, as the messages the controls once posted: each slot reads its
    // control when it runs.
    const auto onClick = [this](int id, void (CVideoPlayerPane::*handler)()) {
        // Queued, so the handler runs from the event loop after the click signal has returned, not
        // inside the button's own click processing.
        connect(
            qobject_cast<QAbstractButton*>(controls.Widget(id)), &QAbstractButton::clicked, this,
            [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
    };
    onClick(PlayButton, &CVideoPlayerPane::OnBnClickedPlayBtn);
    onClick(PreviousButton, &CVideoPlayerPane::OnBnClickedPreviousBtn);
    onClick(NextButton, &CVideoPlayerPane::OnBnClickedNextBtn);
    onClick(RewindButton, &CVideoPlayerPane::OnBnClickedRewindBtn);
    onClick(ForwardButton, &CVideoPlayerPane::OnBnClickedForwardBtn);
    onClick(SpeedDefaultButton, &CVideoPlayerPane::OnBnClickedSpeedDefaultBtn);
    onClick(BrightnessDefaultButton, &CVideoPlayerPane::OnBnClickedBrightnessDefaultBtn);
    onClick(MuteButton, &CVideoPlayerPane::OnBnClickedMuteBtn);
    onClick(FrontViewButton, &CVideoPlayerPane::OnBnClickedFirstChannelVideoBtn);
    onClick(RearViewButton, &CVideoPlayerPane::OnBnClickedSecondChannelVideoBtn);
    onClick(BothViewButton, &CVideoPlayerPane::OnBnClickedAllChannelVideoBtn);
    onClick(FullViewButton, &CVideoPlayerPane::OnBnClickedVideoMinimizeImageBtn);

    // The speed and brightness sliders act only on thumb-track scroll codes and ignore every other
    // code. The position slider passes every code on to OnPositionSliderScroll.
    const auto thumbTrack = CEnhancedSliderCtrl::SB_THUMBTRACK;
    connect(
        positionSlider, &CEnhancedSliderCtrl::hScroll, this, [this](int code, int) { OnPositionSliderScroll(code); },
        Qt::QueuedConnection);
    connect(
        speedSlider, &CEnhancedSliderCtrl::hScroll, this,
        [this, thumbTrack](int code, int) {
            if (code == thumbTrack)
                ChangeVideoPlaySpeedFromSpeedSlider();
        },
        Qt::QueuedConnection);
    connect(
        brightnessSlider, &CEnhancedSliderCtrl::hScroll, this,
        [this, thumbTrack](int code, int) {
            if (code == thumbTrack)
                ChangeVideoBrightnessFromBrightnessSlider();
        },
        Qt::QueuedConnection);
    connect(volumeControl, &CBitmapSlider::positionChanging, this, &CVideoPlayerPane::OnSliderPosChanging,
            Qt::QueuedConnection);
    connect(volumeControl, &CBitmapSlider::positionChanged, this, &CVideoPlayerPane::OnSliderPosChanged,
            Qt::QueuedConnection);
}

void CVideoPlayerPane::OnInitDialog()
{
    Q_ASSERT(UiThread::IsUiThread());
    Log(QStringLiteral("create"), "OnInitDialog");
    // The hidden labels were still built and coloured; they are only kept out of sight.
    for (int id : {UnusedLabel1, UnusedLabel2, UnusedLabel3})
        Label(id)->hide();

    // The parts attach to the hub as they are made: after this pane, in
    // this order.
    if (!parts.channel1 || !parts.channel2 || !parts.gyroscope)
        throw std::logic_error("the player pane needs both channels and the G-sensor pane");
    // The parts are made in a fixed order (channel 1, channel 2, then the G-sensor pane), each
    // given this pane as its host. A missing factory or a null result throws before any of the
    // three is used.
    channel1 = parts.channel1(*this);
    channel2 = parts.channel2(*this);
    gyroscope = parts.gyroscope(*this);
    if (!channel1 || !channel2 || !gyroscope)
        throw std::logic_error("a player pane part was not made");
    // Parts are re-parented to the pane, so the geometry LayOut gives them is in the pane's
    // coordinates.
    for (QWidget* part : {channel1->Widget(), channel2->Widget(), gyroscope->Widget()}) {
        if (part->parentWidget() != this)
            part->setParent(this);
    }
    gyroscope->Widget()->show();

    // The background bitmap must be loaded here, before paintEvent and the control row can use it
    // once initialized is set.
    background = images.Bitmap(kBackgroundBitmap);
    speedometerImages = SpeedometerImages::Load(images);
    speedShown = false;
    for (int id : {PreviousButton, ForwardButton, RewindButton, PlayButton, NextButton})
        Button(id)->SetBackgroundBitmap(kBackgroundBitmap);
    InitImage();
    initSliderUi();
    initButtonUi();
    // Runs the first view button's handler, the same step ResetPlayerUi takes after a stop, so
    // initialisation ends in that view.
    OnBnClickedFirstChannelVideoBtn();
    InitToolTips();
    // Set only after every part exists, because the tasks update hands to the UI thread, and
    // LayOut, dereference channel1, channel2 and gyroscope. From here on, resizeEvent and
    // paintEvent also do their real work.
    initialized = true;
    LayOut();
    // Text fitting runs last, once LayOut has given every control its final size.
    platform::FitTexts(*this);
}

void CVideoPlayerPane::initButtonUi()
{
    Log(QStringLiteral("Button Ui Init"), "initButtonUi");
    // The transport buttons stay disabled until a VIDEO_FILES_OPENED message enables them through
    // OnFilesOpened.
    EnableVideoButtonUi(false);
    InitChannelBtnUI();
    initSpeedAndBrightnessAndVolumeButtonUi();
    Button(FullViewButton)->SetBackgroundBitmap(kBackgroundBitmap);
    SetLook(FullViewButton, TransportLooks::kFullView);
}

void CVideoPlayerPane::InitToolTips()
{
    // Each tooltip is looked up by its string id from the resources.
    for (const auto& [id, text] : kToolTips)
        controls.Widget(id)->setToolTip(Common::GetResourceString(text));
}

std::optional<EntryFacts> CVideoPlayerPane::CurrentEntryFacts(ApplicationHub& hub, float position)
{
    // With the default position of 0 this gives the facts at the start of the entry; an empty
    // result means there is no current entry.
    return hub.CurrentEntryAt(ClampPosition(position));
}

void CVideoPlayerPane::update(int code, const MessageParam* payload)
{
    // Every message that arrives before initialisation ends is dropped, including
    // VIDEO_FILES_OPENED; nothing replays it later.
    if (!initialized)
        return;
    // The cases below capture locals such as entry and volume by reference, and read volume after
    // the call. They therefore depend on Invoke having run the task to completion before it
    // returns.
    const auto onUi = [](const std::function<void()>& task) { UiThread::Invoke(task); };
    const auto logMessage = [this](const char* text) { Log(QString::fromLatin1(text), "update", 5); };
    switch (code) {
    case VIDEO_FILES_OPENED:
        logMessage("VIDEO_FILES_OPENED Msg");
        onUi([this] { OnFilesOpened(); });
        break;
    case VIDEO_PAUSE:
        logMessage("VIDEO_PAUSE Msg");
        // The play button's look only changes once metadata has set fileLoaded, but paused is
        // recorded either way.
        if (fileLoaded)
            onUi([this] { OnPaused(); });
        paused = true;
        break;
    case VIDEO_STOP: {
        logMessage("VIDEO_STOP Msg");
        // The playlist is checked here on the worker, and the result is copied into the task.
        // Entries give the paused look; an empty list gives the disabled one.
        const bool hasEntries = !hub.GetVideoFiles().empty();
        onUi([this, hasEntries] { ResetPlayerUi(hasEntries); });
        break;
    }
    case VIDEO_END_REACHED:
        // The facts are taken at position 1.0, so the time label shows the end of the entry while
        // the slider is put at kSliderRange.
        if (const std::optional<EntryFacts> entry = CurrentEntryFacts(hub, 1.0f)) {
            logMessage("VIDEO_END_REACHED Msg");
            onUi([this, &entry] { OnEndReached(*entry); });
        }
        break;
    case VIDEO_PLAY_STARTED: {
        int volume = 0;
        // The volume is read from the control on the UI thread. It is posted as
        // CHANGE_VIDEO_VOLUME from the worker only after that task has finished.
        onUi([this, &volume] { volume = OnPlayStarted(); });
        paused = false;
        auto message = std::make_unique<MessageParam>();
        message->volume = volume;
        hub.Post(CHANGE_VIDEO_VOLUME, std::move(message));
        break;
    }
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY: {
        const std::optional<EntryFacts> entry = CurrentEntryFacts(hub);
        if (!entry)
            break;
        // Anything that is not a regular file is treated as missing. The drag is ended, the graph
        // cleared and the UI reset before VIDEO_FILE_NOT_FOUND is posted.
        if (!FileExists(entry->path)) {
            const bool hasEntries = !hub.GetVideoFiles().empty();
            onUi([this, hasEntries] {
                positionSlider->EndDrag();
                gyroscope->ClearGraph();
                ResetPlayerUi(hasEntries);
            });
            hub.Post(VIDEO_FILE_NOT_FOUND);
            break;
        }
        logMessage("VIDEO_PREVIOUS NEW_VIDEO_PLAY VIDEO_NEXT Msg");
        onUi([this] { OnRecordingStart(); });
        // Reset to -1 so that the first position of the new recording is not skipped just because
        // it matches the slider value left over from the previous one.
        lastSliderValue = -1;
        break;
    }
    case VIDEO_METADATA_CREATED:
        if (const std::optional<EntryFacts> entry = CurrentEntryFacts(hub)) {
            logMessage("VIDEO_METADATA_CREATED Msg");
            onUi([this, &entry] { OnMetadataCreated(*entry); });
            // Set on the worker after the UI task has run. ResetPlayerUi clears it again on the UI
            // thread, so after a stop a pause changes no look until new metadata arrives.
            fileLoaded = true;
        }
        break;
    case VIDEO_FRAME_POSITION_CHANGED:
    case CHANGE_VIDEO_FRAME_POSITION: {
        // These two codes must carry a payload; it is read without a check.
        const float position = payload->position;
        const std::optional<EntryFacts> entry = CurrentEntryFacts(hub, position);
        if (!entry)
            break;
        logMessage("VIDEO_FRAME_POSITION_CHANGED Msg");
        const int value = SliderValueFromPosition(position);
        // Positions that give the same slider value as the last one shown skip the hand-off
        // entirely. The time label and the speedometer therefore also refresh only when the slider
        // value changes.
        if (value == lastSliderValue)
            break;
        onUi([this, value, position, &entry] { OnPosition(value, position, *entry); });
        lastSliderValue = value;
        break;
    }
    case VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED:
        logMessage("VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED Msg");
        // Only stored; no UI work is handed off for this message.
        currentSeekStep = payload->seekStep;
        break;
    case VIDEO_FILE_NOT_FOUND: onUi([this] { OnFileNotFound(); }); break;
    default: break;
    }
}

void CVideoPlayerPane::OnFilesOpened()
{
    EnableVideoButtonUi(true);
    SetLook(PlayButton, TransportLooks::kPlaying);
}

void CVideoPlayerPane::OnPaused()
{
    SetLook(PlayButton, TransportLooks::kPaused);
}

void CVideoPlayerPane::OnEndReached(const EntryFacts& entry)
{
    speedShown = false;
    InitImage();
    initLabelUi();
    positionSlider->SetPos(kSliderRange);
    SetVideoCurrentTimeLabel(1.0f, entry);
}

int CVideoPlayerPane::OnPlayStarted()
{
    const int volume = volumeControl->GetPos();
    EnablePlayerSliderUi(true);
    SetLook(PlayButton, TransportLooks::kPlaying);
    SetLook(RewindButton, TransportLooks::For(RewindButton).enabled);
    SetLook(ForwardButton, TransportLooks::For(ForwardButton).enabled);
    Button(RewindButton)->setEnabled(true);
    Button(ForwardButton)->setEnabled(true);
    return volume;
}

void CVideoPlayerPane::OnRecordingStart()
{
    positionSlider->EndDrag();
    initLabelUi();
    EnablePlayerSliderUi(true);
    speedShown = false;
    InitImage();
}

void CVideoPlayerPane::OnMetadataCreated(const EntryFacts& entry)
{
    SetVideoTotalTimeLabel(entry);
    SetLook(PlayButton, TransportLooks::kPlaying);
    // The parameter means "hide", so two or more video streams show the view buttons. With fewer,
    // the buttons are hidden and the first view is chosen again.
    if (entry.videoStreamCount >= 2) {
        ShowOrHideChannelBtn(false);
        return;
    }
    ShowOrHideChannelBtn(true);
    OnBnClickedFirstChannelVideoBtn();
}

void CVideoPlayerPane::OnPosition(int sliderValue, float position, const EntryFacts& entry)
{
    positionSlider->SetPos(sliderValue);
    SetVideoCurrentTimeLabel(position, entry);
    SetSpeedImage(entry);
}

void CVideoPlayerPane::OnFileNotFound()
{
    EnableVideoButtonUi(false);
    EnablePlayerSliderUi(false);
    InitChannelBtnUI();
    SetVideoButtonUiImage(false);
    initLabelUi();
}

void CVideoPlayerPane::ResetPlayerUi(bool playlistHasEntries)
{
    initLabelUi();
    // After a stop the slider goes back to 0 and is disabled. Rewind and forward get their
    // disabled looks and are disabled themselves.
    positionSlider->SetPos(0);
    initLabelUi();
    EnablePlayerSliderUi(false);
    OnBnClickedFirstChannelVideoBtn();
    ShowOrHideChannelBtn(true);
    SetLook(PlayButton, playlistHasEntries ? TransportLooks::kPaused : TransportLooks::For(PlayButton).disabled);
    SetLook(RewindButton, TransportLooks::For(RewindButton).disabled);
    SetLook(ForwardButton, TransportLooks::For(ForwardButton).disabled);
    speedShown = false;
    InitImage();
    Button(ForwardButton)->setEnabled(false);
    Button(RewindButton)->setEnabled(false);
    // Cleared last, on the UI thread; the worker reads it in the pause case.
    fileLoaded = false;
}

bool CVideoPlayerPane::IsCh1VerticalFlip() const
{
    // The option text is read again on every call, so a changed option applies to the next caller
    // straight away.
    return IsTrue(host.GetOptionRecord().GetCh1VerticalFlipText());
}

bool CVideoPlayerPane::IsCh1HorizontalFlip() const
{
    return IsTrue(host.GetOptionRecord().GetCh1HorizontalFlipText());
}

bool CVideoPlayerPane::IsCh2VerticalFlip() const
{
    return IsTrue(host.GetOptionRecord().GetCh2VerticalFlipText());
}

bool CVideoPlayerPane::IsCh2HorizontalFlip() const
{
    return IsTrue(host.GetOptionRecord().GetCh2HorizontalFlipText());
}

void CVideoPlayerPane::TakeSnapshot(const QString& path, const QString& folder)
{
    Q_ASSERT(UiThread::IsUiThread());
    // Both channels get the same path and folder, channel 1 first.
    channel1->CaptureSnapshot(path, folder);
    channel2->CaptureSnapshot(path, folder);
}

void CVideoPlayerPane::StopPlayback()
{
    Q_ASSERT(UiThread::IsUiThread());
    // Before the parts exist there is nothing to stop.
    if (!channel1 || !channel2)
        return;
    // Channel 1 is always stopped before channel 2.
    channel1->StopPlayer();
    channel2->StopPlayer();
}

// Keys reach the application's key filter before any widget; whatever it
// let through stops here, Tab included, so no key works a control by itself.
bool CVideoPlayerPane::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press on the pane or on any control that has this filter is consumed; all other
    // events pass on to QWidget.
    if (event->type() == QEvent::KeyPress)
        return true;
    return QWidget::eventFilter(watched, event);
}

QLabel* CVideoPlayerPane::Label(int id) const
{
    // A lookup by control id, cast to the requested type through the control map.
    return controls.Get<QLabel>(id);
}

CButtonStyle* CVideoPlayerPane::Button(int id) const
{
    return controls.Get<CButtonStyle>(id);
}

void CVideoPlayerPane::Log(const QString& message, const char* method, int level) const
{
    // Passes 3 after the method name on every call; level defaults to 3, while update logs its
    // messages at 5.
    Logger::GetInstance().Log(message, kClass, QString::fromLatin1(method), 3, level);
}
