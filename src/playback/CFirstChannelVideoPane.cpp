/*
 * Plays the first channel's recordings in a pane that shows either a logo or a video surface. Hub
 * messages reach update, which drives play, pause, stop, seek, speed, brightness, volume, media
 * changes and snapshots on a libvlc player rebuilt for each recording. libvlc's event callbacks
 * feed the PlaybackClock and post hub messages back. End of file, position 1.0 and playback errors
 * all go through one atomic end token, so a recording's end is posted at most once. playerLock
 * guards the player handles and their state against UpdateView and the callbacks; pathMutex guards
 * the loaded and failed paths that the error callback passes to ReportPlaybackError.
 */
#include "playback/CFirstChannelVideoPane.h"

#include "controls/ImageSource.h"
#include "core/Common.h"
#include "core/Logger.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"
#include "platform/HeapTrim.h"
#include "platform/UiThread.h"
#include "platform/UserNotifier.h"
#include "playback/ChannelLogo.h"
#include "playback/PlaybackClock.h"
#include "playback/VideoSurface.h"
#include "recordings/RecordingEntry.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// This is passed to the logger as the class name with every message.
const QString kClass = QStringLiteral("CFirstChannelVideoPane");
// ShowSnapshotBoxes shows this when TakeSnapshot reports that no file was written.
const QString kSnapshotFailedText = QString::fromUtf8("캡처에 실패 하였습니다.\n관리자권한으로 실행해주시기 바랍니다.");
const QString kQuestionCaption = QString::fromUtf8("경고");
// This resource number's string is appended to the snapshot path in the question box.
constexpr int kSnapshotSavedText = 255;

void Log(const QString& message, const QString& method)
{
    Logger::GetInstance().Log(message, kClass, method, 3, 3);
}

// Further than this ahead of its clock, a file plays faster than it should.
constexpr std::chrono::milliseconds kRunAhead{500};

CFirstChannelVideoPane* Pane(void* data)
{
    // The void* libvlc passes back is the `this` registered in initVideoPlayer.
    return static_cast<CFirstChannelVideoPane*>(data);
}

bool IsRegularFile(const QString& path)
{
    // A path that cannot be converted counts as not a file. The error_code overload returns false
    // for a missing or unreadable path instead of throwing.
    std::string native;
    if (!ConvertToUtf8Path(native, path))
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(native), error);
}

}  // namespace

CFirstChannelVideoPane::CFirstChannelVideoPane(QWidget* parent, ChannelPaneHost& host, ApplicationHub& hub,
                                               VlcFunctionExecutor& vlc, const ImageSource& images)
    : ChannelPane(parent, host, hub, vlc, "front-player", true), images(images)
{
    // The factory for LogoArea makes the ChannelLogo and keeps it in `logo`, which OnInitDialog,
    // SetAreas and FillingAreas use.
    BuildTemplate(kTemplate, VideoArea, {{LogoArea, [this](QWidget* dialog, const DialogControl&) {
                                              return logo = new ChannelLogo(dialog);
                                          }}});
    // Messages can arrive from here on, but update ignores them until MarkInitialized.
    hub.AttachListener(this);
}

CFirstChannelVideoPane::~CFirstChannelVideoPane()
{
    // Once detached, update is no longer called, so no message reaches the player while it is
    // released.
    hub.DetachListener(this);
    ReleasePlayer();
}

std::vector<QWidget*> CFirstChannelVideoPane::FillingAreas() const
{
    // These are the logo and the video surface; SetAreas keeps one of them visible.
    return {logo, surface};
}

void CFirstChannelVideoPane::OnInitDialog()
{
    Q_ASSERT(UiThread::IsUiThread());
    Log(QStringLiteral("CFirstChannelVideoPane Init"), QStringLiteral("OnInitDialog"));
    // The pane starts on the logo, and logoShown is set to match so SetAreas's early return stays
    // correct.
    logo->show();
    surface->hide();
    logoShown = true;
    logo->SetBitmap(images.Bitmap(kLogoBitmap));
    {
        std::lock_guard lock(playerLock);
        // initVideoPlayer runs under playerLock because the callbacks and UpdateView read the
        // handles.
        initVideoPlayer();
    }
    DrawLogo();
    // This value is posted back through CHANGE_VIDEO_BRIGHTNESS each time playing starts.
    brightness = 1.0f;
    // Until this call, update returns at once for every message.
    MarkInitialized();
}

// Both callers hold playerLock. Each event is registered with `this` as its data, which Pane casts
// back.
void CFirstChannelVideoPane::initVideoPlayer()
{
    // Read at every set-up: a changed option shows from the next recording.
    SetUpPlayer(host.IsCh1VerticalFlip(), host.IsCh1HorizontalFlip(),
                {
                    {vlc::MediaPlayerPositionChanged, &OnMediaPlayerPositionChanged, this},
                    {vlc::MediaPlayerPlaying, &OnMediaPlayerPlaying, this},
                    {vlc::MediaPlayerPaused, &OnMediaPlayerPaused, this},
                    {vlc::MediaPlayerEndReached, &OnMediaPlayerEndReached, this},
                    {vlc::MediaPlayerOpening, &OnMediaPlayerOpening, this},
                    {vlc::MediaPlayerEncounteredError, &OnMediaPlayerEncounteredError, this},
                    {vlc::MediaPlayerTimeChanged, &OnMediaPlayerTimeChanged, this},
                });
}

void CFirstChannelVideoPane::SetCurrentVideoMedia()
{
    // The entry is read before the lock is taken.
    const std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile();
    std::lock_guard lock(playerLock);
    // The old player's late end events find the token gone.
    endToken = false;
    handles.reset();
    // Its decoders are gone: what they held goes back to the system.
    platform::ReturnFreeHeap();
    clock.Forget();
    ClearRestLocked();
    keepVideo = false;
    initVideoPlayer();
    // With no entry or no player the new player has no media, and update then shows the logo when
    // not ready.
    if (!entry || !handles.ready())
        return;
    std::string utf8;
    // If the path cannot be converted, no media is set and the token stays disarmed; volume and
    // rate are still applied.
    if (ConvertToUtf8Path(utf8, entry->path)) {
        const VlcFunctionTable& f = vlc.Functions();
        libvlc_media_t* media = NewMedia(vlc, handles.instance(), utf8);
        vlc.libvlc_media_player_set_media(handles.player(), media);
        // The player keeps its own reference, so this one is released.
        if (media)
            f.libvlc_media_release(media);
        {
            std::lock_guard paths(pathMutex);
            // The error callback copies loadedPath into failedPath.
            loadedPath = entry->path;
        }
        // The token is armed only when a media object was made.
        endToken = media != nullptr;
    }
    // Volume and rate carry over from the previous player.
    vlc.libvlc_audio_set_volume(handles.player(), volume);
    vlc.libvlc_media_player_set_rate(handles.player(), rate);
}

void CFirstChannelVideoPane::PlayVideo()
{
    Log(QStringLiteral("CFirstChannelVideoPane Init"), QStringLiteral("PlayVideo"));
    std::lock_guard lock(playerLock);
    TrackBackBeforePauseLocked();
    // The clock takes the decision at once (the player's event comes
    // later): the rear, told next, follows it.
    clock.SetPlaying(TogglePlay());
}

void CFirstChannelVideoPane::update(int code, const MessageParam* payload)
{
    // Every message before OnInitDialog is dropped.
    if (!Initialized())
        return;
    // Only this thread replaces the player, so it reads it without the lock.
    libvlc_media_player_t* player = handles.player();
    switch (code) {
    case VIDEO_PLAY:
        ShowVideoArea();
        PlayVideo();
        break;
    case VIDEO_PAUSE: {
        std::lock_guard lock(playerLock);
        TrackBackBeforePauseLocked();
        PauseIfPlaying();
        clock.SetPlaying(false);
        break;
    }
    case VIDEO_STOP:
        // Stop, forget the clock, report any pending failure, then show the logo.
        vlc.libvlc_media_player_stop(player);
        clock.Forget();
        ReportPlaybackError();
        ShowLogoArea();
        break;
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY: {
        ShowVideoArea();
        const std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile();
        // A missing file stops the player instead of starting it.
        if (entry && IsRegularFile(entry->path))
            vlc.libvlc_media_player_play(player);
        else
            vlc.libvlc_media_player_stop(player);
        break;
    }
    case SET_CURRENT_VIDEO_MEDIA:
        // This makes OnMediaPlayerPaused skip posting VIDEO_PAUSE for the pause below;
        // OnMediaPlayerOpening clears it.
        mediaSwitching = true;
        {
            std::lock_guard paths(pathMutex);
            // A failure left from the previous recording is not reported for the new one.
            failedPath.reset();
        }
        // The old player is paused before SetCurrentVideoMedia replaces it.
        vlc.libvlc_media_player_set_pause(player);
        SetCurrentVideoMedia();
        // With no player, the logo stays up.
        if (!handles.ready())
            ShowLogoArea();
        break;
    case CHANGE_VIDEO_FRAME_POSITION:
        // The clock learns the new position before the player reports it.
        clock.SeekTo(payload->position);
        vlc.libvlc_media_player_set_position(player, payload->position);
        break;
    case CHANGE_VIDEO_SPEED:
        // The rate is kept so SetCurrentVideoMedia gives it to the next player.
        rate = payload->rate;
        clock.SetRate(rate);
        vlc.libvlc_media_player_set_rate(player, rate);
        break;
    case CHANGE_VIDEO_BRIGHTNESS: {
        // The brightness is kept so OnMediaPlayerPlaying can post it again when playing starts.
        brightness = payload->brightness;
        std::lock_guard lock(playerLock);
        SetBrightnessLocked(brightness);
        break;
    }
    case CHANGE_VIDEO_VOLUME:
        // The volume is kept so SetCurrentVideoMedia gives it to the next player.
        volume = payload->volume;
        vlc.libvlc_audio_set_volume(player, volume);
        break;
    case CAPTURE_VIDEO_SNAPSHOT:
        // From here the boxes are shown through UiThread::Invoke.
        CaptureSnapshotFromWorker(payload->GetSnapshotPath(), payload->GetSnapshotFolder());
        break;
    case VIDEO_FILE_NOT_FOUND: ShowLogoArea(); break;
    default: break;
    }
}

void CFirstChannelVideoPane::ShowVideoArea()
{
    // Without a player (libvlc gave no instance or none) nothing would show
    // there: the logo stays.
    if (handles.ready())
        SetAreas(false);
}

void CFirstChannelVideoPane::ShowLogoArea()
{
    SetAreas(true);
}

void CFirstChannelVideoPane::SetAreas(bool showLogo)
{
    // logoShown holds the last state asked for. Asking again for the same state queues no UI task.
    if (logoShown == showLogo)
        return;
    logoShown = showLogo;
    UiThread::Invoke([this, showLogo] {
        logo->setVisible(showLogo);
        surface->setVisible(!showLogo);
        if (showLogo) {
            // The next video starts black, not with this file's last frame.
            surface->Clear();
            DrawLogo();
        }
    });
}

void CFirstChannelVideoPane::DrawLogo()
{
    Q_ASSERT(UiThread::IsUiThread());
    logo->update();
}

void CFirstChannelVideoPane::StopPlayer()
{
    Q_ASSERT(UiThread::IsUiThread());
    std::lock_guard lock(playerLock);
    vlc.libvlc_media_player_stop(handles.player());
}

std::optional<CFirstChannelVideoPane::Snapshot> CFirstChannelVideoPane::WriteSnapshot(const QString& path)
{
    // A file with more than one stream has the path tagged for the first track.
    const int streams = CurrentStreamCount();
    if (!hub.GetCurrentVideoFile())
        return std::nullopt;
    Snapshot snapshot;
    snapshot.path = streams > 1 ? InsertTrackTag(path, QStringLiteral("(Track1)")) : path;
    std::string utf8;
    // A path that cannot be converted gives no snapshot and no box.
    if (!ConvertToUtf8Path(utf8, snapshot.path))
        return std::nullopt;
    // `written` decides between the failure box and the question box.
    snapshot.written = TakeSnapshot(snapshot.path);
    return snapshot;
}

void CFirstChannelVideoPane::CaptureSnapshot(const QString& path, const QString& folder)
{
    Q_ASSERT(UiThread::IsUiThread());
    // On the UI thread the boxes are shown directly; an empty folder is handled in
    // ShowSnapshotBoxes.
    if (const std::optional<Snapshot> snapshot = WriteSnapshot(path))
        ShowSnapshotBoxes(*snapshot, folder);
}

void CFirstChannelVideoPane::CaptureSnapshotFromWorker(const QString& path, const QString& folder)
{
    const std::optional<Snapshot> snapshot = WriteSnapshot(path);
    if (!snapshot || folder.isEmpty())
        return;
    // The boxes are modal: the worker waits for the answer.
    UiThread::Invoke([&] { ShowSnapshotBoxes(*snapshot, folder); });
}

void CFirstChannelVideoPane::ShowSnapshotBoxes(const Snapshot& snapshot, const QString& folder)
{
    // An empty folder shows no box, whether or not the file was written.
    if (folder.isEmpty())
        return;
    UserNotifier& notifier = UserNotifier::Current();
    if (!snapshot.written) {
        notifier.ShowMessage(kSnapshotFailedText);
        return;
    }
    const UserNotifier::Button answer =
        notifier.Ask(snapshot.path + Common::GetResourceString(kSnapshotSavedText), kQuestionCaption,
                     UserNotifier::Button::Yes | UserNotifier::Button::No, UserNotifier::Button::Yes);
    // The folder opens only on Yes and only when an openFolder callback is set.
    if (answer == UserNotifier::Button::Yes && openFolder)
        openFolder(folder);
}

void CFirstChannelVideoPane::UpdateView()
{
    // Whether its sound is heard shows over two looks, a moment apart.
    SoundCount sound;
    // There are up to 8 looks 250 ms apart, about 2 s in all. A false from tasks.Pause ends them
    // early.
    for (int attempt = 0; attempt < 8; ++attempt) {
        {
            std::lock_guard lock(playerLock);
            if (!Initialized() || !handles.ready())
                return;
            if (InView()) {
                // A new output of the painted size, at the picture due now.
                if (Resting())
                    WakeLocked();
                else
                    ReopenForPaintedSizeLocked();
                return;
            }
            // Dropped only while it plays (a track chosen again while paused
            // plays on regardless), the next start asks again.
            if (droppedTrack >= 0 || keepVideo || !PlayingLocked())
                return;
            // The first look only records the counts (played starts below zero), so dropping the
            // video track needs at least two looks.
            if (SoundPlaysLocked(sound)) {
                DropVideoTrackLocked();
                return;
            }
        }
        if (!tasks.Pause(std::chrono::milliseconds(250)))
            return;
    }
}

bool CFirstChannelVideoPane::SoundPlaysLocked(SoundCount& last)
{
    const VlcFunctionTable& f = vlc.Functions();
    libvlc_media_t* media = f.libvlc_media_player_get_media(handles.player());
    if (!media)
        return false;
    libvlc_media_stats_t stats{};
    const bool counted = f.libvlc_media_get_stats(media, &stats) != 0;
    f.libvlc_media_release(media);
    if (!counted)
        return false;
    // Sound plays when the played-buffer count rose and the lost count did not change. For
    // example, 40/0 then 52/0 gives true, while 40/0 then 52/1 gives false.
    const bool plays = last.played >= 0 && stats.i_played_abuffers > last.played && stats.i_lost_abuffers == last.lost;
    // The counts are stored whatever the result, so the next look compares with these.
    last = {stats.i_played_abuffers, stats.i_lost_abuffers};
    return plays;
}

void CFirstChannelVideoPane::KeepVideo()
{
    std::lock_guard lock(playerLock);
    // keepVideo stops UpdateView from dropping the video track until SetCurrentVideoMedia clears
    // it.
    keepVideo = true;
    if (Resting())
        WakeLocked();
}

bool CFirstChannelVideoPane::TakeEndToken()
{
    // The exchange succeeds only while the token is armed and disarms it in the same step, so only
    // one caller per media gets true.
    bool armed = true;
    return endToken.compare_exchange_strong(armed, false);
}

void CFirstChannelVideoPane::ReachEndOfFile()
{
    if (!TakeEndToken())
        return;
    int next = 0;
    // Without a next file, index 0 is set and the batch ends with VIDEO_STOP.
    const bool found = hub.GetNextIndex(next);
    auto index = std::make_unique<MessageParam>();
    index->index = found ? next : 0;
    // One batch: a clear meanwhile drops the whole end or none of it.
    std::vector<HubMessage> batch;
    batch.emplace_back(VIDEO_END_REACHED);
    batch.emplace_back(SET_CURRENT_VIDEO_INDEX, std::move(index));
    batch.emplace_back(SET_CURRENT_VIDEO_MEDIA);
    batch.emplace_back(found ? VIDEO_NEXT : VIDEO_STOP);
    hub.PostBatch(std::move(batch), KeepOnClear::No);
}

void CFirstChannelVideoPane::ReportPlaybackError()
{
    std::optional<QString> path;
    {
        std::lock_guard paths(pathMutex);
        // The swap empties failedPath, so each failure is reported once.
        path.swap(failedPath);
    }
    if (path)
        UserNotifier::Current().PostMessage(Common::GetResourceString(kCannotPlayText) + "\n" + *path);
}

void CFirstChannelVideoPane::OnMediaPlayerPositionChanged(const libvlc_event_t* event, void* data)
{
    const float position = event->u.media_player_position_changed.new_position;
    // Every position reaches the clock, even while a seek is underway.
    Pane(data)->clock.ReportPosition(position);
    if (SeekingUnderLock())
        return;
    // A position of 1.0 or more is handled as the end, like EndReached; the token keeps it to one
    // post.
    if (position >= 1.0f) {
        Pane(data)->ReachEndOfFile();
        return;
    }
    auto payload = std::make_unique<MessageParam>();
    payload->position = position;
    Pane(data)->hub.Post(VIDEO_FRAME_POSITION_CHANGED, std::move(payload));
}

void CFirstChannelVideoPane::OnMediaPlayerPlaying(const libvlc_event_t*, void* data)
{
    CFirstChannelVideoPane* pane = Pane(data);
    pane->clock.SetPlaying(true);
    // Out of view since before it played, or resized while it was paused.
    pane->QueueViewUpdate();
    pane->hub.Post(VIDEO_PLAY_STARTED);
    auto payload = std::make_unique<MessageParam>();
    // The current brightness goes back through the hub, whose update applies it under playerLock.
    payload->brightness = pane->brightness;
    pane->hub.Post(CHANGE_VIDEO_BRIGHTNESS, std::move(payload));
}

void CFirstChannelVideoPane::OnMediaPlayerPaused(const libvlc_event_t*, void* data)
{
    CFirstChannelVideoPane* pane = Pane(data);
    pane->clock.SetPlaying(false);
    // A pause made by a media switch is not posted.
    if (!pane->mediaSwitching)
        pane->hub.Post(VIDEO_PAUSE);
}

void CFirstChannelVideoPane::OnMediaPlayerEndReached(const libvlc_event_t*, void* data)
{
    Pane(data)->clock.SetPlaying(false);
    Pane(data)->ReachEndOfFile();
}

void CFirstChannelVideoPane::OnMediaPlayerTimeChanged(const libvlc_event_t* event, void* data)
{
    CFirstChannelVideoPane* pane = Pane(data);
    const libvlc_time_t time = event->u.media_player_time_changed.new_time;
    // While resting, a time further ahead of the clock than kRunAhead is not reported. For
    // example, with the clock at 10.0 s a report of 10.6 s queues KeepVideo instead.
    if (pane->Resting() && pane->clock.RunsAhead(time, kRunAhead)) {
        // KeepVideo takes playerLock, so it runs from the task queue rather than inside the
        // callback.
        pane->tasks.Queue([pane](std::uint64_t) { pane->KeepVideo(); });
        return;
    }
    pane->clock.Report(time);
    // A new output waits for the player's first report (see ChannelPane).
    if (pane->sink.NeedsNewOutput())
        pane->QueueViewUpdate();
}

void CFirstChannelVideoPane::OnMediaPlayerOpening(const libvlc_event_t*, void* data)
{
    CFirstChannelVideoPane* pane = Pane(data);
    // Once the new media opens, later pauses are posted again.
    pane->mediaSwitching = false;
    // Together and kept: a clear between them would leave the metadata
    // loaded without the panes told.
    std::vector<HubMessage> batch;
    batch.emplace_back(CREATE_VIDEO_METADATA);
    batch.emplace_back(VIDEO_METADATA_CREATED);
    pane->hub.PostBatch(std::move(batch), KeepOnClear::Yes);
}

// libvlc cannot play the file (empty, unreadable, gone since the check):
// the end of this file, reported as a stop with a box.
void CFirstChannelVideoPane::OnMediaPlayerEncounteredError(const libvlc_event_t*, void* data)
{
    CFirstChannelVideoPane* pane = Pane(data);
    // An error and an end race for the same token; whichever comes first posts.
    if (!pane->TakeEndToken())
        return;
    {
        std::lock_guard paths(pane->pathMutex);
        // ReportPlaybackError, reached through VIDEO_STOP, shows this path.
        pane->failedPath = pane->loadedPath;
    }
    // update's stop path then stops the player, forgets the clock, reports the failure and shows
    // the logo.
    pane->hub.Post(VIDEO_STOP);
}
