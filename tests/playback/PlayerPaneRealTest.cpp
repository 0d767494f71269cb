// The player pane with the real channel panes over the system's libvlc,
// driven through the hub as the main window drives it, on the channel
// panes' H.264 recordings; the program's skin.

#include "PlayerPaneFixtures.h"
#include "RealComponents.h"
#include "controls/CMySliderControl.h"
#include "controls/CPicture.h"
#include "controls/SkinSupport.h"
#include "hub/HubCodes.h"
#include "platform/UserNotifier.h"
#include "playback/CSecondChannelVideoPane.h"
#include "playback/VideoSurface.h"
#include "support/ChannelFixtures.h"
#include "support/EventLoop.h"
#include "support/gui/Screenshot.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace playerpane;
using namespace playerpanetest;
using realcheck::Colour;
using realcheck::Is;
using namespace std::chrono_literals;

// Registered during static initialisation, before any test runs. gtest takes ownership of the
// environment and deletes it when the tests end.
const testing::Environment* const keepPluginsLoaded =
    testing::AddGlobalTestEnvironment(new realcheck::KeepPluginsLoaded);

// Entries whose metadata the hub reads from the file.
constexpr auto Entry = testsupport::ChannelFixtureEntry;

// A fixture over the system's libvlc with the hub's default metadata loader, so durations and
// streams come from the real recordings.
class RealPlayerPane : public PlayerPaneTest {
protected:
    // For the fixture's lifetime, user notifications go to notifier, which counts them.
    RealPlayerPane() : PlayerPaneTest(ApplicationHub::DefaultMetadataLoader()) { UserNotifier::Install(&notifier); }
    ~RealPlayerPane() override
    {
        // The harness is stopped and waited for before the window is deleted, so no message is
        // handled by a pane already destroyed.
        harness.StopAndWait();
        delete window;
        window = nullptr;
        // Uninstalled here, because notifier is a member and is destroyed only after this body.
        UserNotifier::Install(nullptr);
    }

    void SetUp() override
    {
        // Without the channel recordings, or without libvlc below, the test goes no further.
        KESTROV_REQUIRE_REAL_OR_SKIP(testsupport::ChannelFixturesPresent(),
                                     "no channel recordings (is ffmpeg installed?)");
        std::string error;
        // If libvlc cannot be loaded, error receives the reason, which becomes part of the skip
        // message.
        vlc = realcheck::Vlc(error);
        KESTROV_REQUIRE_REAL_OR_SKIP(vlc != nullptr, "libvlc not loadable: " + error);
        // The parts are the real defaults over this libvlc, except the gyroscope pane, which is a
        // stub.
        parts = [this] {
            PlayerPaneParts real = PlayerPaneParts::Defaults(*vlc);
            real.gyroscope = [](CVideoPlayerPane& pane) -> IGyroscopePane* {
                return new testsupport::GyroscopePaneStub(&pane);
            };
            return real;
        };
        // The pane is 754 × 655, initialised, and skinned with the program's own resources.
        Make({754, 655}, true, &ImageSource::Resources());
    }

    // Runs the event loop until done holds or the limit passes, 10 s by default.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        return testsupport::RunUntil(done, limit);
    }
    // Grabs the whole pane on each call, so a colour read inside Until sees the latest paint.
    QRgb At(int x, int y) { return testsupport::Grab(*pane).pixel(x, y); }
    CMySliderControl* PositionBar() { return Control<CMySliderControl>(PositionSlider); }
    // Nothing playing: the slider at 0 and disabled, view mode 1, the paused look.
    bool Stopped()
    {
        return PositionBar()->GetPos() == 0 && !pane->IsPlayerSliderEnabled() && pane->ViewMode() == 1
               && pane->LookOf(PlayButton) == TransportLooks::kPaused;
    }

    controlstest::ScopedSkinModule skin;
    RecordingNotifier notifier;
    VlcFunctionExecutor* vlc = nullptr;
};

// Writes player-pane.png on the way.
class RealPlayerPaneScreenshots : public RealPlayerPane {};

TEST_F(RealPlayerPaneScreenshots, PlaysWithLabelsSpeedometerAndBothViewsThenStopsAtTheEnd)
{
    harness.Load({Entry('P')});
    // The total reads 00:04 once the recording's metadata has been handled.
    ASSERT_TRUE(Until([&] { return Label(TotalLabel)->text() == "00:04"; }));
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_TRUE(Control(id)->isVisible()) << id;
    // Both channels side by side, 377 pixels each in the 754-wide pane.
    pane->OnBnClickedAllChannelVideoBtn();

    // Paused at the first second: the slider a quarter along, both halves.
    ASSERT_TRUE(Until([&] { return Label(ElapsedLabel)->text() == "00:01"; }));
    harness.Post(VIDEO_PAUSE);
    ASSERT_TRUE(Until([&] { return pane->LookOf(PlayButton) == TransportLooks::kPaused; }));
    // x 188 and 565 lie near the centres of the halves 0–376 and 377–753. The front half must show
    // red and the rear blue at this paused second.
    ASSERT_TRUE(Until([&] { return Is(At(188, 200), Colour::Red) && Is(At(565, 200), Colour::Blue); }))
        << realcheck::Describe(At(188, 200)) << " " << realcheck::Describe(At(565, 200));
    // One second into four is a quarter, so the slider is at least 2500 of 10000 and under half.
    EXPECT_GE(PositionBar()->GetPos(), 2500);
    EXPECT_LT(PositionBar()->GetPos(), 5000);
    EXPECT_TRUE(pane->IsPlayerSliderEnabled());
    // The fix at this second shows as 45.3, composed from the program's images.
    EXPECT_EQ(Control<CPicture>(Speedometer)->GetBitmap(),
              ComposeSpeedometer(SpeedometerImages::Load(ImageSource::Resources()), "45.3"));
    EXPECT_TRUE(testsupport::SaveScreenshot(*pane, "player-pane"));

    // On again, and a drag to three quarters: the front turns green.
    harness.Post(VIDEO_PLAY);
    ASSERT_TRUE(Until([&] { return pane->LookOf(PlayButton) == TransportLooks::kPlaying; }));
    // A press and a release at the same point, with no move between them, make the seek.
    controlstest::Press(*PositionBar(), QPoint(562, 12));
    controlstest::Release(*PositionBar(), QPoint(562, 12));
    EXPECT_TRUE(Until([&] { return Is(At(188, 200), Colour::Green); }, 2s)) << realcheck::Describe(At(188, 200));

    // The end: one 5, then the stop sequence of a one-entry playlist.
    ASSERT_TRUE(harness.WaitForCode(VIDEO_STOP, 1, 10s));
    // One VIDEO_STOP within 10 s, then the pane must reach the state Stopped checks.
    ASSERT_TRUE(Until([&] { return Stopped(); }));
    // Half a second more of the event loop, so a late second end or stop would be counted.
    testsupport::RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(harness.CountOf(VIDEO_END_REACHED), 1);
    EXPECT_EQ(harness.CountOf(VIDEO_STOP), 1);
}

TEST_F(RealPlayerPane, AnEmptyFileResetsThePaneWithOneBoxAndKeepsThePlaylist)
{
    harness.Load({Entry('Z')});
    ASSERT_TRUE(harness.WaitForCode(VIDEO_STOP, 1, 10s));
    ASSERT_TRUE(harness.Drain());
    // The journal's codes in the order they were posted.
    const std::vector<int> codes = harness.Codes();
    // Gives a code's first index, or the journal's length when the code is absent.
    const auto at = [&](int code) { return std::find(codes.begin(), codes.end(), code) - codes.begin(); };
    EXPECT_LT(at(CREATE_VIDEO_METADATA), at(VIDEO_METADATA_CREATED));
    EXPECT_LT(at(VIDEO_METADATA_CREATED), at(VIDEO_STOP));
    EXPECT_TRUE(Stopped());
    // Exactly one user notification for the empty file, while the playlist keeps its one entry.
    EXPECT_EQ(notifier.Count(), 1u);
    EXPECT_EQ(hub.GetVideoFiles().size(), 1u);
}

TEST_F(RealPlayerPane, OneCameraHidesTheViewButtonsAMissingRearStaysBlack)
{
    // Mode 3 is chosen before loading, so the one-camera recording must bring it back to 1.
    pane->OnBnClickedAllChannelVideoBtn();
    harness.Load({Entry('B')});
    ASSERT_TRUE(harness.WaitForCode(VIDEO_METADATA_CREATED));
    ASSERT_TRUE(Until([&] { return pane->ViewMode() == 1; }));
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_FALSE(Control(id)->isVisible()) << id;

    // A second camera declared without a frame: the buttons, and black behind.
    harness.ClearJournal();
    // The journal is cleared so that the next wait is for this recording's metadata, not the last
    // one's.
    harness.Load({Entry('R')});
    ASSERT_TRUE(harness.WaitForCode(VIDEO_METADATA_CREATED));
    ASSERT_TRUE(Until([&] { return Control(BothViewButton)->isVisible(); }));
    pane->OnBnClickedAllChannelVideoBtn();
    ASSERT_TRUE(Until([&] { return Is(At(188, 200), Colour::Red); })) << realcheck::Describe(At(188, 200));
    auto* rear = dynamic_cast<CSecondChannelVideoPane*>(pane->Channel2());
    // Once the rear has chosen its track, 700 ms more gives any rear frame time to arrive before
    // its half must still be black.
    ASSERT_TRUE(Until([&] { return rear->TrackSelected(); }, 5s));
    testsupport::RunUntil([] { return false; }, 700ms);
    EXPECT_TRUE(Is(At(565, 200), Colour::Black)) << realcheck::Describe(At(565, 200));
}

TEST_F(RealPlayerPane, AnEndLibvlcReportsTwiceEndsOnce)
{
    harness.Load({Entry('A')});
    ASSERT_TRUE(harness.WaitForCode(VIDEO_STOP, 1, 10s));
    ASSERT_TRUE(Until([&] { return Stopped(); }));
    // A second of the event loop after stopping, so a second end from libvlc would show as a
    // second VIDEO_END_REACHED or VIDEO_STOP.
    testsupport::RunUntil([] { return false; }, 1s);
    EXPECT_EQ(harness.CountOf(VIDEO_END_REACHED), 1);
    EXPECT_EQ(harness.CountOf(VIDEO_STOP), 1);
    // Positions arrived, so playback ran before the end.
    EXPECT_GT(harness.CountOf(VIDEO_FRAME_POSITION_CHANGED), 0);
}

// A view change gives each channel frames of the size it now paints; the
// rear, paused while out of view, is in step a second after it comes back.
TEST_F(RealPlayerPane, AViewChangeGivesEachChannelFramesOfItsSizeAndTheRearComesBackInStep)
{
    harness.Load({Entry('S')});
    auto* front = dynamic_cast<ChannelPane*>(pane->Channel1());
    auto* rear = dynamic_cast<CSecondChannelVideoPane*>(pane->Channel2());
    // A copy of the sink's latest frame, or a null image before any frame.
    const auto latest = [](ChannelPane* channel) {
        const VideoFrameSink::Latest shown = channel->Sink().LatestFrame();
        return shown.frame ? *shown.frame : QImage();
    };
    // True when the frame matches the surface's painted size at factor 1.
    const auto sizedAsPainted = [&](ChannelPane* channel) {
        return latest(channel).size() == VideoSurface::PaintedSize(channel->Surface()->size(), 1);
    };
    // The two channels are within 2 frames of each other by the codes read from their pictures.
    const auto inStep = [&] {
        return std::abs(realcheck::FramesApart(realcheck::FrameCode(latest(front)), realcheck::FrameCode(latest(rear))))
               <= 2;
    };
    // View mode 1: the front alone, the rear paused out of view.
    ASSERT_TRUE(Until([&] { return rear->TrackSelected() && rear->Resting() && sizedAsPainted(front); }, 5s));
    // In mode 1 the rear has its track and rests, while the front's frames fit its whole surface.
    // whole keeps that lone size.
    const QSize whole = latest(front).size();
    // A second more in mode 1, so the rear has rested a while before it comes back.
    testsupport::RunUntil([] { return false; }, 1s);

    pane->OnBnClickedAllChannelVideoBtn();
    // Within a second of the switch, the rear must stop resting and come within two frames of the
    // front.
    EXPECT_TRUE(Until([&] { return inStep() && !rear->Resting(); }, 1s)) << "the rear in step within a second";
    ASSERT_TRUE(Until([&] { return sizedAsPainted(front) && sizedAsPainted(rear); }, 3s));
    // Sharing the width, the front's frames are narrower than when it was alone.
    EXPECT_LT(latest(front).width(), whole.width());
    EXPECT_TRUE(inStep());

    pane->OnBnClickedFirstChannelVideoBtn();
    // Back to the front alone: the rear rests again, and the front's frames return to the whole
    // size.
    EXPECT_TRUE(Until([&] { return rear->Resting() && latest(front).size() == whole; }, 3s));
}

}  // namespace
