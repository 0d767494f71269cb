#include "playback/CSecondChannelVideoPane.h"

#include "core/Logger.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"
#include "platform/HeapTrim.h"
#include "platform/UiThread.h"
#include "playback/PlaybackClock.h"
#include "playback/VideoSurface.h"
#include "recordings/RecordingEntry.h"

namespace {

const QString kClass = QStringLiteral("CSecondChannelVideoPane");

void Log(const QString& message, const QString& method)
{
    Logger::GetInstance().Log(message, kClass, method, 3, 3);
}

CSecondChannelVideoPane* Pane(void* data)
{
    return static_cast<CSecondChannelVideoPane*>(data);
}

// The line each handled code writes first; empty for the codes ignored.
QString UpdateLine(int code)
{
    switch (code) {
    case VIDEO_PLAY: return QStringLiteral("VIDEO_PLAY msg ");
    case VIDEO_PAUSE: return QStringLiteral("VIDEO_PAUSE msg ");
    case VIDEO_STOP: return QStringLiteral("VIDEO_STOP msg ");
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY: return QStringLiteral("NEW_VIDEO_PLAY VIDEO_PREVIOUS VIDEO_NEXT msg ");
    case VIDEO_METADATA_CREATED: return QStringLiteral("VIDEO_METADATA_CREATED msg ");
    case CHANGE_VIDEO_FRAME_POSITION: return QStringLiteral("CHANGE_VIDEO_FRAME_POSITION msg ");
    case CHANGE_VIDEO_SPEED: return QStringLiteral("CHANGE_VIDEO_SPEED msg ");
    case CHANGE_VIDEO_BRIGHTNESS: return QStringLiteral("CHANGE_VIDEO_BRIGHTNESS msg ");
    case CAPTURE_VIDEO_SNAPSHOT: return QStringLiteral("CAPTURE_VIDEO_SNAPSHOT msg ");
    default: return {};
    }
}

}  // namespace

CSecondChannelVideoPane::CSecondChannelVideoPane(QWidget* parent, ChannelPaneHost& host, ApplicationHub& hub,
                                                 VlcFunctionExecutor& vlc)
    : ChannelPane(parent, host, hub, vlc, "rear-player", false)
{
    Log(QStringLiteral("create"), kClass);
    BuildTemplate(kTemplate, VideoArea);
    // Black until a two-camera recording shows its rear.
    sink.Hold();
    hub.AttachListener(this);
}

CSecondChannelVideoPane::~CSecondChannelVideoPane()
{
    hub.DetachListener(this);
    ReleasePlayer();
}

std::vector<QWidget*> CSecondChannelVideoPane::FillingAreas() const
{
    return {surface};
}

void CSecondChannelVideoPane::OnInitDialog()
{
    Q_ASSERT(UiThread::IsUiThread());
    Log(QStringLiteral("init"), QStringLiteral("OnInitDialog"));
    {
        std::lock_guard lock(playerLock);
        initVideoPlayer();
    }
    MarkInitialized();
}

void CSecondChannelVideoPane::initVideoPlayer()
{
    Log(QStringLiteral("init Video player"), QStringLiteral("initVideoPlayer"));
    SetUpPlayer(host.IsCh2VerticalFlip(), host.IsCh2HorizontalFlip(),
                {
                    {vlc::MediaPlayerPlaying, &OnMediaPlayerPlaying, this},
                    {vlc::MediaPlayerOpening, &OnMediaPlayerOpening, this},
                });
}

int CSecondChannelVideoPane::libvlc_video_set_track(int track)
{
    return vlc.libvlc_video_set_track(handles.player(), track);
}

void CSecondChannelVideoPane::update(int code, const MessageParam* payload)
{
    if (!Initialized())
        return;
    const QString line = UpdateLine(code);
    if (line.isEmpty())
        return;
    Log(line, QStringLiteral("update"));
    libvlc_media_player_t* player = handles.player();
    switch (code) {
    case VIDEO_PLAY:
        if (rearActive) {
            Log(QStringLiteral("VIDEO_PLAY msg Second Video Channel play true"), QStringLiteral("UPDATE"));
            // At rest it stays paused and follows the front's clock when it
            // wakes; the lock keeps a wake and a toggle apart.
            std::lock_guard lock(playerLock);
            if (!Resting())
                PlayVideo();
        }
        break;
    case VIDEO_PAUSE: {
        std::lock_guard lock(playerLock);
        PauseIfPlaying();
        break;
    }
    case VIDEO_STOP:
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY:
        // Whatever comes next, this file's rear is over: a hidden player
        // would go on decoding it, and a later VIDEO_PLAY would start it
        // again.
        StopRear();
        // Black from now on; once is enough until the next load shows.
        if (!surfaceCleared.exchange(true))
            UiThread::Invoke([this] { surface->Clear(); });
        break;
    case VIDEO_METADATA_CREATED: {
        const std::optional<EntryFacts> entry = hub.CurrentEntryAt(0);
        const QString path = entry && entry->videoStreamCount > 1 ? entry->path : QString();
        if (path.isEmpty() || !handles.ready())
            break;
        std::lock_guard lock(playerLock);
        vlc.libvlc_media_player_set_pause(player);
        trackSelected = false;
        ClearRestLocked();
        sink.Hold();
        sink.Reset();
        displayedAtLoad = sink.DisplayedCount();
        surfaceCleared = false;
        LoadLocked(path);
        // The events of this play belong to the new generation.
        tasks.Advance();
        vlc.libvlc_media_player_play(player);
        rearActive = true;
        break;
    }
    case CHANGE_VIDEO_FRAME_POSITION: {
        // At rest it seeks when it wakes.
        std::lock_guard lock(playerLock);
        if (!Resting())
            vlc.libvlc_media_player_set_position(player, payload->position);
        break;
    }
    case CHANGE_VIDEO_SPEED: vlc.libvlc_media_player_set_rate(player, payload->rate); break;
    case CHANGE_VIDEO_BRIGHTNESS: {
        rearBrightness = payload->brightness;
        std::lock_guard lock(playerLock);
        SetBrightnessLocked(rearBrightness);
        break;
    }
    case CAPTURE_VIDEO_SNAPSHOT: CaptureSnapshot(payload->GetSnapshotPath()); break;
    default: break;
    }
}

void CSecondChannelVideoPane::SetCurrentVideoMedia()
{
    const std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile();
    if (!entry || !handles.ready())
        return;
    std::lock_guard lock(playerLock);
    LoadLocked(entry->path);
}

void CSecondChannelVideoPane::LoadLocked(const QString& path)
{
    Log(QStringLiteral("Current Video Media"), QStringLiteral("SetCurrentVideoMedia"));
    libvlc_media_player_t* player = handles.player();
    std::string utf8;
    if (ConvertToUtf8Path(utf8, path)) {
        const VlcFunctionTable& f = vlc.Functions();
        libvlc_media_t* media = NewMedia(vlc, handles.instance(), utf8);
        if (media) {
            // The option's name alone, as the recorder's viewer always gave it.
            f.libvlc_media_add_option(media, "brightness");
            // libvlc drops a player's audio output at every stop and makes a
            // new one at the next play, at the process's last volume: the
            // volume below would not keep the rear silent after a stop.
            f.libvlc_media_add_option(media, ":no-audio");
            vlc.libvlc_media_player_set_media(player, media);
            f.libvlc_media_release(media);
        }
    }
    // The front carries the sound; the rear decodes none (above).
    vlc.libvlc_audio_set_volume(player, 0);
}

void CSecondChannelVideoPane::PlayVideo()
{
    // The front, told first, has toggled and set the clock so: its player's
    // state lags the calls, and the rear's may be mid-wake.
    if (clock.Playing())
        vlc.libvlc_media_player_play(handles.player());
    else
        vlc.libvlc_media_player_set_pause(handles.player());
}

void CSecondChannelVideoPane::StopRear()
{
    std::lock_guard lock(playerLock);
    tasks.Advance();
    vlc.libvlc_media_player_stop(handles.player());
    trackSelected = false;
    rearActive = false;
    ClearRestLocked();
    sink.Hold();
    // Its decoders are gone: what they held goes back to the system.
    platform::ReturnFreeHeap();
}

void CSecondChannelVideoPane::StopPlayer()
{
    Q_ASSERT(UiThread::IsUiThread());
    StopRear();
    surfaceCleared = true;
    surface->Clear();
}

void CSecondChannelVideoPane::CaptureSnapshot(const QString& path)
{
    if (CurrentStreamCount() < 2)
        return;
    TakeSnapshot(InsertTrackTag(path, QStringLiteral("(Track2)")));
}

void CSecondChannelVideoPane::CaptureSnapshot(const QString& path, const QString&)
{
    Q_ASSERT(UiThread::IsUiThread());
    CaptureSnapshot(path);
}

void CSecondChannelVideoPane::OnMediaPlayerPlaying(const libvlc_event_t*, void* data)
{
    CSecondChannelVideoPane* pane = Pane(data);
    pane->tasks.Queue([pane](std::uint64_t generation) { pane->SelectTrack(generation); });
}

void CSecondChannelVideoPane::OnMediaPlayerOpening(const libvlc_event_t*, void* data)
{
    CSecondChannelVideoPane* pane = Pane(data);
    pane->tasks.Queue([pane](std::uint64_t generation) { pane->ApplyBrightness(generation); });
}

std::optional<bool> CSecondChannelVideoPane::RequestTrack(std::uint64_t generation, int track)
{
    for (int attempt = 1;; ++attempt) {
        {
            std::lock_guard lock(playerLock);
            if (tasks.Current() != generation)
                return std::nullopt;
            if (libvlc_video_set_track(track) == 0)
                return true;
        }
        if (attempt == kTrackAttempts)
            return false;
        if (!tasks.Pause(kTrackRetryPause))
            return std::nullopt;
    }
}

bool CSecondChannelVideoPane::WaitForTheFirstTrack(std::uint64_t generation)
{
    const auto until = VideoFrameSink::Clock::now() + kHoldAfterTrack;
    while (sink.DisplayedCount() == displayedAtLoad && VideoFrameSink::Clock::now() < until) {
        if (tasks.Current() != generation || !tasks.Pause(std::chrono::milliseconds(5)))
            return false;
    }
    return tasks.Current() == generation;
}

void CSecondChannelVideoPane::SelectTrack(std::uint64_t generation)
{
    // Once per load: a Playing after a pause changes nothing.
    if (trackSelected)
        return;
    const std::optional<EntryFacts> entry = hub.CurrentEntryAt(0);
    if (!entry)
        return;
    const bool track1 = entry->selectTrack1;
    const bool track2 = entry->selectTrack2;
    const int wanted = track2 && !track1 ? 2 : track1 && !track2 ? 1 : -1;

    // The track libvlc starts with is the front's; its decoder makes its
    // output when it has a picture, also after it was told to stop. Once
    // that output has shown a frame it is an old one, and the next output
    // made is the wanted track's. (The two requests go back to back: once
    // libvlc has dropped the video, it offers no track to choose.)
    if (wanted > 0 && !WaitForTheFirstTrack(generation))
        return;
    const std::optional<bool> none = RequestTrack(generation, -1);
    if (!none)
        return;
    bool refused = !*none;
    if (wanted > 0) {
        // From the wanted track's output on; while no video track was
        // accepted the front's picture may still come, and stays held.
        if (*none)
            sink.ReleaseOnNextOutput(kHoldAfterTrack);
        const std::optional<bool> chosen = RequestTrack(generation, wanted);
        if (!chosen)
            return;
        refused = refused || !*chosen;
    }
    std::lock_guard lock(playerLock);
    if (tasks.Current() != generation)
        return;
    SetBrightnessLocked(rearBrightness);
    if (refused)
        Log(QStringLiteral("Track Not Selected"), QStringLiteral("OnMediaPlayerPlaying"));
    trackSelected = true;
    // Out of view it rests once the track's first picture has shown.
    if (!InView())
        QueueViewUpdate();
}

void CSecondChannelVideoPane::ApplyBrightness(std::uint64_t generation)
{
    std::lock_guard lock(playerLock);
    if (tasks.Current() == generation)
        SetBrightnessLocked(rearBrightness);
}

void CSecondChannelVideoPane::UpdateView()
{
    // A new output waits for the front's first report (see ChannelPane), a
    // rest for the chosen track's first picture.
    for (int attempt = 0; attempt < 8; ++attempt) {
        {
            std::lock_guard lock(playerLock);
            UpdateViewLocked();
            const bool waits = InView() ? sink.NeedsNewOutput() && !clock.Now() : trackSelected && !Resting();
            if (!waits)
                return;
        }
        if (!tasks.Pause(std::chrono::milliseconds(250)))
            return;
    }
}

void CSecondChannelVideoPane::UpdateViewLocked()
{
    if (!rearActive || !trackSelected || !handles.ready())
        return;
    if (!InView()) {
        // Not before the chosen track's output has shown (the sink is held
        // until then): an output libvlc makes while paused plays on
        // regardless and then shows nothing more, not even for a snapshot.
        if (!Resting() && !sink.Held())
            PauseToRestLocked();
        return;
    }
    if (Resting()) {
        if (clock.Playing())
            WakeToPlayLocked();
        else
            WakeLocked();
        return;
    }
    ReopenForPaintedSizeLocked();
}
