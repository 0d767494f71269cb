#pragma once
// What the front and the rear channel pane share: the template with the
// video surface over the pane's own frame sink, the player and the lock that
// guards it, the pane's own thread, keys and presses, sizing and painting.
//
// Frames at the painted size: the sink's target follows the surface's
// painted size (VideoSurface::PaintedSize) at every resize; when it has
// stayed put for kSettleTime and the player's output has another size, the
// pane's thread gives the player a new output (its video track off and on,
// then a seek to the playback clock, so the picture shown is the one due
// now). Meanwhile the surface scales the last frame.
//
// In view or not: the player pane hides a channel by view mode
// (setVisible). A channel out of view rests: it decodes, converts and paints
// nothing until it wakes back in view, in step with the front's clock; how
// it rests is each pane's own (UpdateView).
//
// Threads: update runs on the hub's worker and keeps libvlc calls, file
// checks and hub reads there; the window work of one update goes to the UI
// thread in one Invoke. libvlc's event threads run the handlers, which only
// post or queue and never take playerLock. The pane's thread runs what the
// handlers and the widget queue, under playerLock. The UI thread takes
// playerLock for its own snapshots and stops. No hub lock is taken under
// playerLock, and no Invoke is made while holding it.

#include "hub/IListener.h"
#include "platform/Locks.h"
#include "platform/widgets/DialogBuilder.h"
#include "platform/widgets/WindowMove.h"
#include "playback/PlayerPaneSeams.h"
#include "playback/PlayerTasks.h"
#include "playback/VideoFrameSink.h"
#include "playback/VlcPlayerSetup.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class ApplicationHub;
class PlaybackClock;
class QTimer;
class RecordingEntry;
class VideoSurface;

// path with tag put before its last four characters (its ".png"); a path
// shorter than four characters gets it at its start.
QString InsertTrackTag(const QString& path, const QString& tag);

class ChannelPane : public QWidget, public IListener, public IChannelView {
    Q_OBJECT
public:
    // Opens a folder in the file manager (platform::OpenFolder in the
    // program); true when it started.
    using FolderOpener = std::function<bool(const QString& folder)>;

    // A painted size that stays put this long gets frames of its own.
    static constexpr std::chrono::milliseconds kSettleTime{150};
    // A picture asked for (a channel back in view, a snapshot) comes within
    // this, or is given up waiting for.
    static constexpr std::chrono::milliseconds kPictureWait{1000};

    ~ChannelPane() override;

    // Shown or hidden by the player pane: in view or out of it.
    void setVisible(bool visible) override;
    bool InView() const { return inView; }
    // Out of view and at rest: nothing decoded for it (the front drops its
    // video track, the rear pauses) until it comes back in step.
    bool Resting() const { return resting; }
    // libvlc reports a seek's position at once, on the seeking thread: true
    // there while a pane seeks under its playerLock, where nothing may be
    // posted (the hub's locks rank before it). The next report, a moment
    // later, is posted as usual.
    static bool SeekingUnderLock();

    QWidget* Widget() override { return this; }
    using QWidget::update;

    // Seams for tests; UI thread, before the first message.
    void SetWindowMoveRequest(platform::WindowMoveRequest request) { moveWindow = std::move(request); }
    void SetFolderOpener(FolderOpener opener) { openFolder = std::move(opener); }

    VideoFrameSink& Sink() { return sink; }
    VideoSurface* Surface() const { return surface; }
    PlayerTasks& Tasks() { return tasks; }
    const ControlMap& Controls() const { return controls; }
    bool Initialized() const { return initialized; }
    // The player of the latest set-up (null without one). For tests.
    libvlc_media_player_t* CurrentPlayer();

protected:
    // threadName: the pane's own thread's; keepsClock: the pane's player
    // reports the host's PlaybackClock (the front).
    ChannelPane(QWidget* parent, ChannelPaneHost& host, ApplicationHub& hub, VlcFunctionExecutor& vlc,
                const char* threadName, bool keepsClock);

    // Builds the template on the pane with the video surface at surfaceId
    // (and the other overrides), and puts the key filter on every widget.
    void BuildTemplate(int templateId, int surfaceId, DialogBuilder::Overrides overrides = {});
    // The widgets that fill the pane on every resize once initialised.
    virtual std::vector<QWidget*> FillingAreas() const = 0;

    void MarkInitialized() { initialized = true; }

    // Ends the pane's thread, then releases the player and its instance
    // under playerLock. Derived destructors call it after detaching, while
    // their handlers' state still lives.
    void ReleasePlayer();

    // Writes the player's snapshot to path under playerLock, at the video's
    // own size; true when a file exists at path afterwards. False without a
    // player or when the path does not convert.
    bool TakeSnapshot(const QString& path);

    // On the pane's thread: the channel came into or went out of view, or its
    // painted size settled. Queued by QueueViewUpdate.
    virtual void UpdateView() = 0;
    void QueueViewUpdate();

    // Under playerLock: when the output's size is not the painted one, a new
    // output (libvlc asks for a format only for a new output): the video
    // track off and back on, then a seek to the clock's time (a new decoder
    // starts at the next key frame and shows it at once, early). Only while
    // it plays, once the clock has a reading (before its first report libvlc
    // is still filling its buffers, and a track chosen again then leaves the
    // player stalled), and once a second at most.
    void ReopenForPaintedSizeLocked();
    // To rest, under playerLock: the video track dropped (the front, which
    // plays on; no video decoded or converted meanwhile), or paused (the
    // rear).
    void DropVideoTrackLocked();
    void PauseToRestLocked();
    // Out of rest, at the picture due by the clock; the player keeps its
    // play state. When it stays paused, this waits until that picture shows.
    void WakeLocked();
    // Out of a paused rest at the clock's time, and playing.
    void WakeToPlayLocked();
    // Paused: the picture due by the clock shown, waited for.
    void ShowPausedPictureLocked();
    // Before a pause: a video track dropped at rest comes back first, and
    // shows, because an output libvlc makes while paused plays on regardless
    // (and a track dropped while paused would be chosen again so). It stays
    // at rest; nothing without a dropped track.
    void TrackBackBeforePauseLocked();
    // A new player or file: no rest to come back from.
    void ClearRestLocked()
    {
        resting = false;
        droppedTrack = -1;
    }
    // A seek under playerLock (see SeekingUnderLock).
    void SeekLocked(const std::function<void()>& seek);
    // Seeks the player to where the playback clock says it is now; nothing
    // without a reading. The front's own seek makes libvlc report times
    // short of it while it fills its buffers again: the clock goes on
    // without them for kPictureWait.
    void SeekToClockLocked();
    // Waits until the sink shows a frame after `since` (its displayed
    // count), kPictureWait at most.
    bool WaitForPicture(std::uint64_t since) const;
    bool PlayingLocked();
    // Paused (not stopped, nor ended).
    bool PausedLocked();

    // A player painting into the pane's sink with these flips and handlers
    // (the pane as their user data); the caller holds playerLock.
    void SetUpPlayer(bool vflip, bool hflip, std::vector<VlcEventHandler> events);
    // Pauses when playing, else plays; true when it was told to play.
    bool TogglePlay();
    void PauseIfPlaying();
    // libvlc's adjust filter at brightness, and off at the neutral one (it
    // changes nothing there, at the cost of a pass over every frame);
    // nothing without a player. The caller holds playerLock.
    void SetBrightnessLocked(float brightness);

    // The current entry's video stream count; 0 without one. Any thread.
    int CurrentStreamCount();

    // The sink's target from the surface's painted size; the settle timer
    // restarted.
    void FollowPaintedSize();

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ChannelPaneHost& host;
    ApplicationHub& hub;
    VlcFunctionExecutor& vlc;
    // The front's playback, as the host keeps it for both channels.
    PlaybackClock& clock;
    // Outlives every player bound to it: players are released in the
    // destructors, before the sink goes.
    VideoFrameSink sink;
    VideoSurface* surface = nullptr;
    ControlMap controls;

    // Guards replacing and releasing the player and the calls that must not
    // overlap them. Rank 5, after the hub's locks; nothing of the hub is
    // taken under it.
    platform::Lock playerLock{"playerLock", 5, platform::InvokeRule::Forbidden};
    // Written under playerLock; the worker also reads it without.
    VlcPlayerHandles handles;
    // The adjust filter is on in the player; under playerLock.
    bool adjustOn = false;
    // When the player was last given a new output; under playerLock.
    std::chrono::steady_clock::time_point lastReopen;
    // Written under playerLock: resting, and the video track dropped for it
    // (-1: none).
    std::atomic<bool> resting{false};
    int droppedTrack = -1;

    platform::WindowMoveRequest moveWindow = platform::StartWindowMove;
    FolderOpener openFolder;

    // Declared after what its tasks use: ReleasePlayer ends it first.
    PlayerTasks tasks;

private:
    const bool keepsClock;
    std::atomic<bool> initialized{false};
    // Set on the UI thread, read on the pane's thread.
    std::atomic<bool> inView{true};
    QTimer* settle = nullptr;
};
