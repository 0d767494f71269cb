/*
 * Plays the test recording through the system's libvlc into a VideoFrameSink and VideoSurface,
 * then checks frames, flips, track switching, player events and snapshots against the recording's
 * known colours. Each test first skips, or fails under KESTROV_REQUIRE_REAL=1, when the recording
 * or libvlc is missing. It then builds a Channel, which owns the sink, surface, event counters and
 * player handles and checks on destruction that no output is left. Event handlers only count, and
 * the test thread polls those counts with WaitUntil. A global environment keeps libvlc and its
 * plugins mapped for the whole run.
 */
#include "RealComponents.h"
#include "playback/VideoFrameSink.h"
#include "playback/VideoSurface.h"
#include "playback/VlcPlayerSetup.h"
#include "support/ChildWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// gtest takes ownership of the environment and runs its SetUp before the first test, so the
// keep-alive instance exists before any Channel creates and destroys its own.
const testing::Environment* const keepPluginsLoaded =
    testing::AddGlobalTestEnvironment(new realcheck::KeepPluginsLoaded);

using realcheck::Colour;
using realcheck::Describe;
using realcheck::Is;
using testsupport::WaitUntil;

// Handlers only record what happened: the test thread acts.
struct EventRecord {
    // Atomic because libvlc raises events on its own threads while the test thread reads the
    // counts.
    std::atomic<int> opening{0}, playing{0}, paused{0}, endReached{0}, positionChanged{0};

    // data is the EventRecord a Channel registered with the event. Event types not listed fall
    // through the switch uncounted.
    static void On(const libvlc_event_t* event, void* data)
    {
        auto* record = static_cast<EventRecord*>(data);
        switch (event->type) {
        case vlc::MediaPlayerOpening: ++record->opening; break;
        case vlc::MediaPlayerPlaying: ++record->playing; break;
        case vlc::MediaPlayerPaused: ++record->paused; break;
        case vlc::MediaPlayerEndReached: ++record->endReached; break;
        case vlc::MediaPlayerPositionChanged: ++record->positionChanged; break;
        }
    }
};

// Checks for the recording before trying to load libvlc. It declares loadError and vlc in the
// enclosing scope, so it can appear only once per test.
#define KESTROV_REQUIRE_VLC(vlc)                                                                                       \
    KESTROV_REQUIRE_FIXTURE();                                                                                         \
    KESTROV_REQUIRE_LIBVLC(vlc)

// One channel: a sink, its surface and a player on the test recording.
class Channel {
public:
    // surface(sink) depends on sink being declared before surface. handles is declared last, so by
    // default it is destroyed first, before the events its callbacks write to.
    Channel(VlcFunctionExecutor& vlc, bool vflip = false, bool hflip = false) : vlc(vlc), surface(sink)
    {
        surface.resize(640, 360);
        surface.show();
        VlcPlayerSetup setup;
        setup.vflip = vflip;
        setup.hflip = hflip;
        setup.sink = &sink;
        for (int event : {vlc::MediaPlayerPositionChanged, vlc::MediaPlayerPlaying, vlc::MediaPlayerPaused,
                          vlc::MediaPlayerEndReached, vlc::MediaPlayerOpening})
            setup.events.push_back({event, &EventRecord::On, &events});
        // Registers the flips, the sink as video output, and the five event callbacks into this
        // channel's EventRecord.
        handles = SetUpVlcPlayer(vlc, setup);
        std::string path;
        EXPECT_TRUE(ConvertToUtf8Path(path, TWO_CHANNEL_AVI));
        // The media is released right after set_media, which leaves the player holding its own
        // reference.
        libvlc_media_t* media = vlc.Functions().libvlc_media_new_path(handles.instance(), path.c_str());
        vlc.libvlc_media_player_set_media(handles.player(), media);
        vlc.Functions().libvlc_media_release(media);
        // Muted, so tests make no sound.
        vlc.libvlc_audio_set_volume(handles.player(), 0);
    }
    ~Channel()
    {
        // Resetting the handles first stops the player while the sink still exists. After that,
        // every output the player opened must have been cleaned up.
        handles.reset();
        EXPECT_EQ(sink.OutputsAlive(), 0);
    }

    libvlc_media_player_t* player() const { return handles.player(); }
    bool Play() { return vlc.libvlc_media_player_play(player()) == 0; }
    // count is the sink's total since creation, not new frames, so callers wanting more frames
    // pass FrameCount() plus the number needed.
    bool WaitForFrames(std::uint64_t count, int timeoutMs = 5000)
    {
        return WaitUntil([&] { return sink.FrameCount() >= count; }, timeoutMs);
    }
    // The surface as painted now.
    QImage Shown()
    {
        // Lets queued repaints run, so the grab shows the latest frame the sink published.
        QApplication::processEvents();
        return surface.grab().toImage();
    }

    VlcFunctionExecutor& vlc;
    VideoFrameSink sink;
    VideoSurface surface;
    EventRecord events;
    VlcPlayerHandles handles;
};

// The box's corner on a 640x360 picture: 40x40 source pixels become 80x80.
QPoint BoxCentre(bool vflip, bool hflip)
{
    // The 40x40 box in a corner is drawn 80x80 on 640x360, so its centre is 40 px in from each
    // edge. A horizontal flip gives x = 640 - 40 = 600, and a vertical flip gives y = 360 - 40 =
    // 320.
    return {hflip ? 640 - 40 : 40, vflip ? 360 - 40 : 40};
}

TEST(RealVlc, SingletonLoadsTheSystemLibraryOnce)
{
    KESTROV_REQUIRE_VLC(vlc);
    EXPECT_EQ(VlcFunctionExecutor::GetInstance(), vlc);
    EXPECT_TRUE(vlc->IsImported());
    EXPECT_EQ(vlc->Functions().FilledCount(), 46u);
    // After DestroyInstance, GetInstance returns null instead of loading the library again.
    VlcFunctionExecutor::DestroyInstance();
    EXPECT_EQ(VlcFunctionExecutor::GetInstance(), nullptr);
}

TEST(RealVlc, PlaysTheFrontWithItsEvents)
{
    KESTROV_REQUIRE_VLC(vlc);
    Channel channel(*vlc);
    ASSERT_TRUE(channel.handles.ready());
    ASSERT_TRUE(channel.Play());
    ASSERT_TRUE(channel.WaitForFrames(1)) << "no frame within 5 s";
    // A frame reaching the sink can come before the surface repaints. This waits until the centre
    // is no longer opaque black, meaning a frame has been painted.
    ASSERT_TRUE(WaitUntil([&] { return channel.surface.grab().toImage().pixel(320, 180) != 0xFF000000; }, 2000));
    const QImage shown = channel.Shown();
    EXPECT_TRUE(Is(shown.pixel(320, 180), Colour::Red)) << Describe(shown.pixel(320, 180));
    EXPECT_TRUE(Is(shown.pixel(BoxCentre(false, false)), Colour::White)) << Describe(shown.pixel(40, 40));
    EXPECT_TRUE(Is(shown.pixel(600, 320), Colour::Red)) << Describe(shown.pixel(600, 320));
    // The recording must reach its end within 15 s, and the other counters are read only after
    // that.
    ASSERT_TRUE(WaitUntil([&] { return channel.events.endReached > 0; }, 15000));
    EXPECT_GT(channel.events.opening, 0);
    EXPECT_GT(channel.events.playing, 0);
    EXPECT_GT(channel.events.positionChanged, 0);
}

TEST(RealVlc, FlipsTurnThePicture)
{
    KESTROV_REQUIRE_VLC(vlc);
    // Each flip combination gets a fresh Channel. The white box must be in exactly the corner the
    // flips move it to, and red in the other three.
    for (auto [vflip, hflip] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "vflip " << vflip << " hflip " << hflip);
        Channel channel(*vlc, vflip, hflip);
        ASSERT_TRUE(channel.Play());
        ASSERT_TRUE(channel.WaitForFrames(3));
        const QImage shown = channel.Shown();
        for (bool v : {false, true}) {
            for (bool h : {false, true}) {
                const QRgb pixel = shown.pixel(BoxCentre(v, h));
                const bool box = v == vflip && h == hflip;
                EXPECT_TRUE(Is(pixel, box ? Colour::White : Colour::Red))
                    << "corner v" << v << " h" << h << ": " << Describe(pixel);
            }
        }
    }
}

TEST(RealVlc, RearTrackReplacesTheFront)
{
    KESTROV_REQUIRE_VLC(vlc);
    Channel channel(*vlc);
    ASSERT_TRUE(channel.Play());
    ASSERT_TRUE(WaitUntil([&] { return channel.events.playing > 0; }, 5000));
    // Turning video off (-1) before choosing track 1 makes the rear replace the front, leaving a
    // single output.
    EXPECT_EQ(vlc->libvlc_video_set_track(channel.player(), -1), 0);
    EXPECT_EQ(vlc->libvlc_video_set_track(channel.player(), 1), 0);
    ASSERT_TRUE(WaitUntil([&] { return channel.sink.OutputsAlive() == 1; }, 5000));
    const std::uint64_t before = channel.sink.FrameCount();
    // More than five further frames are required so that frames from the closed front output are
    // no longer the latest.
    ASSERT_TRUE(WaitUntil([&] { return channel.sink.FrameCount() > before + 5; }, 5000));
    // Every frame from now on is the rear's.
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t seen = channel.sink.FrameCount();
        ASSERT_TRUE(channel.WaitForFrames(seen + 1));
        const VideoFrameSink::Latest latest = channel.sink.LatestFrame();
        const QRgb centre = latest.frame->pixel(latest.frame->width() / 2, latest.frame->height() / 2);
        // width/16 and height/9 are where the front's box centre would be (40/640 and 40/360).
        // Blue there as well shows the frame is not the front's.
        const QRgb corner = latest.frame->pixel(latest.frame->width() / 16, latest.frame->height() / 9);
        EXPECT_TRUE(Is(centre, Colour::Blue)) << Describe(centre);
        EXPECT_TRUE(Is(corner, Colour::Blue)) << Describe(corner);
    }
    EXPECT_EQ(channel.sink.OutputsAlive(), 1);
    // Only tracks 0 and 1 exist, so choosing track 2 fails with -1.
    EXPECT_EQ(vlc->libvlc_video_set_track(channel.player(), 2), -1);
}

TEST(RealVlc, SecondTrackAloneAddsAnOutput)
{
    KESTROV_REQUIRE_VLC(vlc);
    Channel channel(*vlc);
    ASSERT_TRUE(channel.Play());
    ASSERT_TRUE(WaitUntil([&] { return channel.events.playing > 0; }, 5000));
    ASSERT_TRUE(channel.WaitForFrames(1));
    // Choosing track 1 without first turning video off keeps the front, giving two live outputs.
    EXPECT_EQ(vlc->libvlc_video_set_track(channel.player(), 1), 0);
    ASSERT_TRUE(WaitUntil([&] { return channel.sink.OutputsAlive() == 2; }, 5000));
    const std::uint64_t before = channel.sink.FrameCount();
    EXPECT_TRUE(channel.WaitForFrames(before + 20));
    // Paints once while two outputs feed the sink.
    channel.Shown();
}

TEST(RealVlc, SnapshotsAreCompleteOnReturn)
{
    KESTROV_REQUIRE_VLC(vlc);
    QTemporaryDir folder;
    Channel channel(*vlc);
    ASSERT_TRUE(channel.Play());
    ASSERT_TRUE(channel.WaitForFrames(3));
    auto check = [&](const QString& name) {
        const QString path = folder.path() + "/" + name;
        std::string utf8;
        ASSERT_TRUE(ConvertToUtf8Path(utf8, path));
        // The PNG is read right after the call returns, so a file still being written would fail
        // to load. The snapshot is 320x180, with the box centre at (20, 20) and red at the middle.
        vlc->libvlc_video_take_snapshot(channel.player(), utf8);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << "no complete PNG on return";
        EXPECT_EQ(image.size(), QSize(320, 180));
        EXPECT_TRUE(Is(image.pixel(20, 20), Colour::White)) << Describe(image.pixel(20, 20));
        EXPECT_TRUE(Is(image.pixel(160, 90), Colour::Red)) << Describe(image.pixel(160, 90));
    };
    check("playing.png");
    vlc->libvlc_media_player_set_pause(channel.player());
    ASSERT_TRUE(WaitUntil([&] { return channel.events.paused > 0; }, 5000));
    check("paused.png");

    vlc->libvlc_media_player_play(channel.player());
    // playing > 1 because the first Play already counted one.
    ASSERT_TRUE(WaitUntil([&] { return channel.events.playing > 1; }, 5000));
    QElapsedTimer watchdog;
    watchdog.start();
    // A burst of 20 snapshots during playback must finish within 10 s. The loop also stops at 10
    // s, so a slow call shows as the EXPECT_LT failure. processEvents keeps the UI thread serving
    // between calls.
    for (int i = 0; i < 20 && watchdog.elapsed() < 10000; ++i) {
        std::string utf8;
        ASSERT_TRUE(ConvertToUtf8Path(utf8, folder.path() + QString("/burst%1.png").arg(i)));
        vlc->libvlc_video_take_snapshot(channel.player(), utf8);
        QApplication::processEvents();
    }
    EXPECT_LT(watchdog.elapsed(), 10000);
}

TEST(RealVlc, SnapshotsCarryTheFlips)
{
    KESTROV_REQUIRE_VLC(vlc);
    QTemporaryDir folder;
    // The unflipped snapshot is covered by SnapshotsAreCompleteOnReturn.
    for (auto [vflip, hflip] : {std::pair{true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "vflip " << vflip << " hflip " << hflip);
        Channel channel(*vlc, vflip, hflip);
        ASSERT_TRUE(channel.Play());
        ASSERT_TRUE(channel.WaitForFrames(3));
        const QString path = folder.path() + QString("/flip%1%2.png").arg(vflip).arg(hflip);
        std::string utf8;
        ASSERT_TRUE(ConvertToUtf8Path(utf8, path));
        vlc->libvlc_video_take_snapshot(channel.player(), utf8);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << "no complete PNG on return";
        ASSERT_EQ(image.size(), QSize(320, 180));
        // The 40x40 box's centre in the 320x180 picture, in each corner.
        for (bool v : {false, true}) {
            for (bool h : {false, true}) {
                // In 320x180 the box centre lies 20 px in from each edge: x is 20 or 300, and y is
                // 20 or 160.
                const QRgb pixel = image.pixel(h ? 300 : 20, v ? 160 : 20);
                const bool box = v == vflip && h == hflip;
                EXPECT_TRUE(Is(pixel, box ? Colour::White : Colour::Red))
                    << "corner v" << v << " h" << h << ": " << Describe(pixel);
            }
        }
    }
}

}  // namespace
