#include "playback/ChannelPane.h"

#include "hub/ApplicationHub.h"
#include "platform/OpenFolder.h"
#include "platform/UiThread.h"
#include "playback/PlaybackClock.h"
#include "playback/VideoSurface.h"
#include "recordings/RecordingEntry.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

QString InsertTrackTag(const QString& path, const QString& tag)
{
    if (path.size() < 4)
        return tag + path;
    return path.left(path.size() - 4) + tag + path.right(4);
}

ChannelPane::ChannelPane(QWidget* parent, ChannelPaneHost& host, ApplicationHub& hub, VlcFunctionExecutor& vlc,
                         const char* threadName, bool keepsClock)
    : QWidget(parent),
      host(host),
      hub(hub),
      vlc(vlc),
      clock(host.PlayClock()),
      openFolder([](const QString& folder) { return platform::OpenFolder(folder); }),
      tasks(threadName),
      keepsClock(keepsClock)
{
    // No background of its own: the pane paints black, its areas over it.
    setFocusPolicy(Qt::ClickFocus);
    settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(kSettleTime);
    connect(settle, &QTimer::timeout, this, [this] { QueueViewUpdate(); });
}

ChannelPane::~ChannelPane()
{
    // The surface holds the sink's repaint request: it goes first.
    delete surface;
    surface = nullptr;
}

void ChannelPane::BuildTemplate(int templateId, int surfaceId, DialogBuilder::Overrides overrides)
{
    overrides[surfaceId] = [this](QWidget* dialog, const DialogControl&) {
        return surface = new VideoSurface(sink, dialog);
    };
    controls = DialogBuilder::Build(DialogTemplate::Get(templateId), this, overrides);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FollowPaintedSize();
}

libvlc_media_player_t* ChannelPane::CurrentPlayer()
{
    std::lock_guard lock(playerLock);
    return handles.player();
}

void ChannelPane::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (inView.exchange(visible) != visible)
        QueueViewUpdate();
}

void ChannelPane::QueueViewUpdate()
{
    tasks.Queue([this](std::uint64_t) { UpdateView(); });
}

void ChannelPane::FollowPaintedSize()
{
    sink.SetTargetSize(VideoSurface::PaintedSize(surface->size(), surface->devicePixelRatioF()));
    settle->start();
}

void ChannelPane::ReleasePlayer()
{
    tasks.Stop();
    std::lock_guard lock(playerLock);
    handles.reset();
}

void ChannelPane::ReopenForPaintedSizeLocked()
{
    const auto now = std::chrono::steady_clock::now();
    if (!sink.NeedsNewOutput() || !clock.Now() || now - lastReopen < std::chrono::seconds(1) || !PlayingLocked())
        return;
    const VlcFunctionTable& f = vlc.Functions();
    const int track = f.libvlc_video_get_track(handles.player());
    if (track < 0)
        return;
    lastReopen = now;
    f.libvlc_video_set_track(handles.player(), -1);
    f.libvlc_video_set_track(handles.player(), track);
    SeekToClockLocked();
}

void ChannelPane::DropVideoTrackLocked()
{
    const VlcFunctionTable& f = vlc.Functions();
    const int track = f.libvlc_video_get_track(handles.player());
    if (track < 0)
        return;
    f.libvlc_video_set_track(handles.player(), -1);
    droppedTrack = track;
    resting = true;
}

void ChannelPane::PauseToRestLocked()
{
    // Its video track stays: one chosen again while paused plays on past the
    // time sought and then shows nothing more. libvlc shows the paused
    // picture again a dozen times a second, the one cost left.
    PauseIfPlaying();
    resting = true;
}

void ChannelPane::WakeLocked()
{
    resting = false;
    if (droppedTrack >= 0) {
        // Dropped only while playing: a new output at the picture due now.
        vlc.Functions().libvlc_video_set_track(handles.player(), std::exchange(droppedTrack, -1));
        SeekToClockLocked();
        return;
    }
    if (PausedLocked())
        ShowPausedPictureLocked();
}

void ChannelPane::WakeToPlayLocked()
{
    resting = false;
    // A seek shows the picture it lands on; from there it plays.
    SeekToClockLocked();
    vlc.libvlc_media_player_play(handles.player());
}

void ChannelPane::ShowPausedPictureLocked()
{
    // Sought while paused, the player shows the picture it lands on (making
    // its output first when it has none), after one more showing of the
    // last at most (libvlc shows a paused picture again and again).
    const std::uint64_t shown = sink.DisplayedCount();
    if (clock.Now()) {
        SeekToClockLocked();
    } else {
        // No reading (none comes while paused): where the player is.
        const VlcFunctionTable& f = vlc.Functions();
        SeekLocked([&] {
            f.libvlc_media_player_set_position(handles.player(), f.libvlc_media_player_get_position(handles.player()));
        });
    }
    if (WaitForPicture(shown))
        WaitForPicture(sink.DisplayedCount());
}

void ChannelPane::TrackBackBeforePauseLocked()
{
    if (droppedTrack < 0)
        return;
    const std::uint64_t shown = sink.DisplayedCount();
    vlc.Functions().libvlc_video_set_track(handles.player(), std::exchange(droppedTrack, -1));
    // At the picture due now, which the pause then keeps.
    SeekToClockLocked();
    WaitForPicture(shown);
}

namespace {

thread_local bool seekingUnderLock = false;

}  // namespace

bool ChannelPane::SeekingUnderLock()
{
    return seekingUnderLock;
}

void ChannelPane::SeekLocked(const std::function<void()>& seek)
{
    seekingUnderLock = true;
    seek();
    seekingUnderLock = false;
}

void ChannelPane::SeekToClockLocked()
{
    const std::optional<std::int64_t> now = clock.Now();
    if (!now)
        return;
    if (keepsClock)
        clock.IgnoreReportsFor(kPictureWait);
    SeekLocked([&] { vlc.Functions().libvlc_media_player_set_time(handles.player(), *now); });
}

bool ChannelPane::PlayingLocked()
{
    return handles.ready() && vlc.Functions().libvlc_media_player_is_playing(handles.player()) != 0;
}

bool ChannelPane::PausedLocked()
{
    return handles.ready() && vlc.Functions().libvlc_media_player_get_state(handles.player()) == libvlc_Paused;
}

bool ChannelPane::WaitForPicture(std::uint64_t since) const
{
    const auto until = VideoFrameSink::Clock::now() + kPictureWait;
    while (sink.DisplayedCount() == since) {
        if (VideoFrameSink::Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool ChannelPane::TakeSnapshot(const QString& path)
{
    std::string utf8;
    if (!ConvertToUtf8Path(utf8, path))
        return false;
    const std::filesystem::path file(utf8);
    std::error_code error;
    std::lock_guard lock(playerLock);
    if (!handles.ready())
        return false;
    // libvlc takes the snapshot from the next picture its output shows (and
    // has written the file when the call returns). At rest the picture is an
    // old one, or there is none: the one due now comes first, and back to
    // rest after.
    const bool rested = resting;
    const bool dropped = droppedTrack >= 0;
    if (rested)
        WakeLocked();
    vlc.libvlc_video_take_snapshot(handles.player(), utf8);
    // Paused, an output made since a resize may show nothing more: the
    // picture is sought, and taken again.
    if (!std::filesystem::exists(file, error) && PausedLocked()) {
        ShowPausedPictureLocked();
        vlc.libvlc_video_take_snapshot(handles.player(), utf8);
    }
    if (dropped)
        DropVideoTrackLocked();
    resting = rested;
    return std::filesystem::exists(file, error);
}

void ChannelPane::SetUpPlayer(bool vflip, bool hflip, std::vector<VlcEventHandler> events)
{
    VlcPlayerSetup setup;
    setup.vflip = vflip;
    setup.hflip = hflip;
    setup.sink = &sink;
    setup.events = std::move(events);
    handles = SetUpVlcPlayer(vlc, setup);
    // A new player starts without the adjust filter.
    adjustOn = false;
}

bool ChannelPane::TogglePlay()
{
    if (vlc.libvlc_media_player_is_playing(handles.player())) {
        vlc.libvlc_media_player_set_pause(handles.player());
        return false;
    }
    vlc.libvlc_media_player_play(handles.player());
    return true;
}

void ChannelPane::PauseIfPlaying()
{
    if (vlc.libvlc_media_player_is_playing(handles.player()))
        vlc.libvlc_media_player_set_pause(handles.player());
}

void ChannelPane::SetBrightnessLocked(float brightness)
{
    if (!handles.ready())
        return;
    const VlcFunctionTable& f = vlc.Functions();
    const bool on = !vlc::IsNeutralBrightness(brightness);
    // The value first, so the filter starts with it; libvlc keeps both on the
    // player for every output it makes.
    if (on)
        f.libvlc_video_set_adjust_float(handles.player(), vlc::AdjustBrightness, brightness);
    if (on != adjustOn)
        f.libvlc_video_set_adjust_int(handles.player(), vlc::AdjustEnable, on ? 1 : 0);
    adjustOn = on;
}

int ChannelPane::CurrentStreamCount()
{
    const std::optional<EntryFacts> entry = hub.CurrentEntryAt(0);
    return entry ? entry->videoStreamCount : 0;
}

void ChannelPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!initialized)
        return;
    for (QWidget* area : FillingAreas())
        area->setGeometry(rect());
    FollowPaintedSize();
}

void ChannelPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void ChannelPane::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && moveWindow)
        moveWindow(this);
}

// The window's key router (an application filter) has seen every key before
// it gets here: what it did not take goes no further.
bool ChannelPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return true;
    return QWidget::eventFilter(watched, event);
}
