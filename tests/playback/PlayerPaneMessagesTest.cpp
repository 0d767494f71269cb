// The player pane's answer to each hub message, delivered by the real
// worker, with stub parts: what the controls show afterwards, what the pane
// posts, and what it logs. Run under the thread sanitizer too.

#include "LogCapture.h"
#include "PlayerPaneFixtures.h"
#include "controls/CBitmapSlider.h"
#include "controls/CButtonStyle.h"
#include "controls/CMySliderControl.h"
#include "controls/CPicture.h"
#include "core/Logger.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace {

using namespace playerpane;
using namespace playerpanetest;

class PlayerPaneMessages : public PlayerPaneTest {
protected:
    void SetUp() override
    {
        Make();
        Logger::GetInstance().SetLevel(5);
    }

    // The payload defaults to none, for messages that carry no parameter.
    void Deliver(int code, std::unique_ptr<MessageParam> payload = {})
    {
        harness.Post(code, std::move(payload));
        // A false Drain fails with the code in the message. ASSERT returns only from this helper,
        // so the calling test still goes on to its next line.
        ASSERT_TRUE(harness.Drain()) << code;
    }
    CMySliderControl* PositionBar() { return Control<CMySliderControl>(PositionSlider); }
    // The speedometer's current bitmap, compared whole, size and pixels, with an image built by
    // Composed.
    QImage SpeedometerShows() { return Control<CPicture>(Speedometer)->GetBitmap(); }
    // Composed from a skin of its own, so the pane's requests stay its own.
    QImage Composed(const QString& text)
    {
        // This is a second fake source given the pane's skin through AddPaneSkin. Loading from it
        // adds nothing to the request list of fakeImages, which the speedometer test counts.
        controlstest::FakeImageSource reference;
        AddPaneSkin(reference);
        // This equals SpeedometerShows only when the pane composed exactly this text, so
        // Composed("") stands for the empty speedometer.
        return ComposeSpeedometer(SpeedometerImages::Load(reference), text);
    }
    QString Elapsed() { return Label(ElapsedLabel)->text(); }
    QString Total() { return Label(TotalLabel)->text(); }
    // An entry of the test's folder made the only one and current.
    std::shared_ptr<RecordingEntry> Play(EntrySpec spec)
    {
        // The entry's file is made inside the test's folder through files, so a test can remove it
        // or put a directory in its place by the returned path.
        std::shared_ptr<RecordingEntry> entry = MakeEntry(spec, &files);
        // This replaces the whole playlist, so Play can be called again within one test and the
        // earlier entry is gone.
        SetPlaylist({entry});
        return entry;
    }
    bool Logged(const QString& message, const QString& method = QStringLiteral("update"))
    {
        // Matches a whole formatted line, with method and class, not a substring. The method
        // defaults to "update".
        return log.Lines().contains(LogCapture::Line(method, message, QStringLiteral("CVideoPlayerPane")));
    }

    // Constructed with the fixture, before SetUp, so lines logged while the pane is made are
    // captured too.
    LogCapture log;
};

TEST_F(PlayerPaneMessages, PositionsMoveTheSliderLabelsAndSpeedometerOncePerSliderValue)
{
    EntrySpec spec;
    spec.duration = 65;
    spec.speeds = std::vector<double>(65, 45.26);
    Play(spec);
    // 0.5 of the slider's 10000 steps is 5000. 0.5 × 65 s is 32.5 s, shown truncated as 00:32. The
    // fix there, 45.26, is shown to one place as 45.3.
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    EXPECT_EQ(PositionBar()->GetPos(), 5000);
    EXPECT_EQ(Elapsed(), "00:32");
    EXPECT_TRUE(pane->IsSpeedShown());
    EXPECT_EQ(SpeedometerShows(), Composed("45.3"));
    EXPECT_TRUE(Logged("VIDEO_FRAME_POSITION_CHANGED Msg"));
    EXPECT_TRUE(Logged("Video Current Time Label", "SetVideoCurrentTimeLabel"));

    // The same slider value again changes nothing, not even a marker.
    Label(ElapsedLabel)->setText("marker");
    // 0.50004 × 10000 is 5000.4, the same slider value 5000, so the pane leaves the marker in
    // place.
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.50004f));
    EXPECT_EQ(Elapsed(), "marker");

    // The pane's own seeks move it the same way.
    Deliver(CHANGE_VIDEO_FRAME_POSITION, Position(0.75f));
    // 0.75 gives 7500, and 48.75 s is shown as 00:48.
    EXPECT_EQ(PositionBar()->GetPos(), 7500);
    EXPECT_EQ(Elapsed(), "00:48");

    // Positions out of range are held to 0-1.
    const std::vector<std::tuple<float, int, const char*>> odd{
        {std::numeric_limits<float>::quiet_NaN(), 0, "00:00"}, {1.0125f, 10000, "01:05"}, {-0.2f, 0, "00:00"}};
    // NaN is taken as 0. 1.0125 is held to 1, giving 10000 and the whole 65 s as 01:05. −0.2 is
    // held to 0.
    for (const auto& [position, slider, elapsed] : odd) {
        // A move to 0.1 first (slider 1000) makes each odd position a new slider value, since a
        // repeated value would leave the slider and label untouched.
        Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.1f));
        Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(position));
        EXPECT_EQ(PositionBar()->GetPos(), slider) << position;
        EXPECT_EQ(Elapsed(), QString(elapsed)) << position;
    }
}

TEST_F(PlayerPaneMessages, SpeedometerShowsTheFixAtThePositionHeldToWhatItCanShow)
{
    // Requests counted before the loop. A fresh entry in every row must not make the pane load any
    // image again.
    const std::size_t before = fakeImages.BitmapRequests().size();
    struct Row {
        double speed;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Row> rows{{4.0, "0.0"},      {4.1, "4.1"},          {45.26, "45.3"},
                                {123.44, "123.4"}, {1000, "999.9"},       {12345.6, "999.9"},
                                {inf, "0.0"},      {std::nan(""), "0.0"}, {-3, "0.0"}};
    float position = 0.1f;
    for (const Row& row : rows) {
        EntrySpec spec;
        spec.speeds = {row.speed};
        // Each row's entry has a single fix, so the row's speed is the one shown.
        Play(spec);
        position += 0.05f;  // a new slider value each time
        Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(position));
        // 4.0 shows 0.0 while 4.1 shows 4.1. 1000 and 12345.6 are held to 999.9. Infinity, NaN and
        // −3 show 0.0.
        EXPECT_EQ(SpeedometerShows(), Composed(row.text)) << row.speed;
    }
    // The digits, the point and the background were asked for once, at
    // initialisation; nothing since.
    const std::vector<int> asked = fakeImages.BitmapRequests();
    // No request since the count at the start, so composing new text reuses the images already
    // loaded.
    EXPECT_EQ(asked.size(), before);
    std::set<int> speedometerImages;
    // Keeps only the ids in the range 127 and 157 to 174, out of everything asked for since the
    // pane was made.
    for (int id : asked)
        if (id == 127 || (id >= 157 && id <= 174))
            speedometerImages.insert(id);
    std::set<int> expected{127, 174};
    for (int id = 157; id <= 166; ++id)
        expected.insert(id);
    // Ids 167 to 173 lie in that range but belong to the sliders, so they are taken out before
    // comparing. Erasing an id never asked for does nothing.
    speedometerImages.erase(167);  // the position slider's fill
    for (int id : {168, 169, 170, 171, 172, 173})
        speedometerImages.erase(id);  // the sliders' own
    // The rest must be exactly 127, 157 to 166 and 174: each one asked for, none missing and none
    // extra.
    EXPECT_EQ(speedometerImages, expected);

    // Past the last fix: the last fix's speed.
    EntrySpec twoFixes;
    twoFixes.speeds = {10.0, 50.0};
    Play(twoFixes);
    // 0.9 lies past the second fix, so 50.0 is shown, not 10.0.
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.9f));
    EXPECT_EQ(SpeedometerShows(), Composed("50.0"));

    // No fixes: nothing shown any more, the picture kept.
    Play(EntrySpec{});
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.2f));
    // EntrySpec{} has no speeds. The pane stops showing a speed but keeps the last composed
    // picture, still 50.0.
    EXPECT_FALSE(pane->IsSpeedShown());
    EXPECT_EQ(SpeedometerShows(), Composed("50.0"));
}

TEST_F(PlayerPaneMessages, PlaybackStateMessagesSetLooksAndEnabling)
{
    Play(EntrySpec{});
    // 2 changes nothing in the pane.
    const QImage before = testsupport::Grab(*pane);
    // The grab of the whole pane taken just before lets this message be shown to change no pixel.
    Deliver(VIDEO_PLAY);
    EXPECT_EQ(testsupport::Grab(*pane), before);

    // 1: the transport enabled, the playing look.
    Deliver(VIDEO_FILES_OPENED);
    // All five transport buttons are enabled, and the play button takes look 220.
    for (int id : {PreviousButton, RewindButton, PlayButton, ForwardButton, NextButton})
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    EXPECT_EQ(ShownAt(PlayButton), IconColour(220));
    EXPECT_TRUE(Logged("VIDEO_FILES_OPENED Msg"));

    // 3 before the metadata: paused, the look kept; after it, the paused look.
    Deliver(VIDEO_PAUSE);
    // Paused before any metadata: IsPaused turns true but the look stays 220. After metadata the
    // same message gives 224.
    EXPECT_TRUE(pane->IsPaused());
    EXPECT_EQ(ShownAt(PlayButton), IconColour(220));
    Deliver(VIDEO_METADATA_CREATED);
    Deliver(VIDEO_PAUSE);
    EXPECT_EQ(ShownAt(PlayButton), IconColour(224));

    // 6: playing again, the slider and the steps enabled, the volume posted.
    Control<CBitmapSlider>(VolumeControl)->SetPos(35);
    // The volume is moved to 35 before the journal is cleared, so the only CHANGE_VIDEO_VOLUME
    // counted is the one the pane posts on VIDEO_PLAY_STARTED.
    harness.ClearJournal();
    Deliver(VIDEO_PLAY_STARTED);
    EXPECT_FALSE(pane->IsPaused());
    EXPECT_TRUE(pane->IsPlayerSliderEnabled());
    EXPECT_TRUE(PositionBar()->isEnabled());
    EXPECT_EQ(ShownAt(PlayButton), IconColour(220));
    EXPECT_EQ(ShownAt(RewindButton), IconColour(232));
    EXPECT_EQ(ShownAt(ForwardButton), IconColour(212));
    // ASSERT ends the test before [0] could be read from an empty list. The payload must carry the
    // control's 35, not its starting 50.
    ASSERT_EQ(Payloads(CHANGE_VIDEO_VOLUME).size(), 1u);
    EXPECT_EQ(Payloads(CHANGE_VIDEO_VOLUME)[0].volume, 35);

    // 15: the seek step.
    auto step = std::make_unique<MessageParam>();
    // The step starts at 5, so reading 9 back shows that the message's value was taken.
    step->seekStep = 9;
    Deliver(VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED, std::move(step));
    EXPECT_EQ(pane->CurrentSeekStep(), 9);

    // 22: everything disabled.
    Deliver(VIDEO_FILE_NOT_FOUND);
    // All five transport buttons and the position slider are disabled, with play and next in their
    // own disabled looks.
    for (int id : {PreviousButton, RewindButton, PlayButton, ForwardButton, NextButton})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_EQ(ShownAt(PlayButton), IconColour(226));
    EXPECT_EQ(ShownAt(NextButton), IconColour(218));
    EXPECT_FALSE(pane->IsPlayerSliderEnabled());
}

TEST_F(PlayerPaneMessages, MetadataShowsTheTotalAndTheViewButtonsOfTwoCameras)
{
    EntrySpec two;
    // 3725 s is 1 h 2 min 5 s. The total label shows minutes and seconds only, 02:05.
    two.duration = 3725;
    std::shared_ptr<RecordingEntry> entry = Play(two);
    Deliver(VIDEO_METADATA_CREATED);
    EXPECT_EQ(Total(), "02:05");
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_TRUE(Control(id)->isVisible()) << id;
    // Mode 2 is chosen by hand. A second metadata message for the same two-camera entry leaves it.
    pane->OnBnClickedSecondChannelVideoBtn();
    Deliver(VIDEO_METADATA_CREATED);
    EXPECT_EQ(pane->ViewMode(), 2) << "a two-camera recording keeps the mode";

    EntrySpec one;
    // With one stream, metadata forces view mode 1, shows channel 1 alone and hides the three view
    // buttons.
    one.streams = 1;
    Play(one);
    Deliver(VIDEO_METADATA_CREATED);
    EXPECT_EQ(pane->ViewMode(), 1);
    EXPECT_TRUE(stubs.channel1->isVisible());
    EXPECT_FALSE(stubs.channel2->isVisible());
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    EXPECT_TRUE(Logged("VIDEO_METADATA_CREATED Msg"));
}

TEST_F(PlayerPaneMessages, RecordingStartEndAndStop)
{
    EntrySpec spec;
    spec.duration = 65;
    spec.speeds = std::vector<double>(65, 30.0);
    Play(spec);
    Deliver(VIDEO_METADATA_CREATED);
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    // ASSERT, because the NEW_VIDEO_PLAY checks below need a speed already shown.
    ASSERT_TRUE(pane->IsSpeedShown());

    // 16 for a file that is there: labels cleared, slider enabled, the
    // speedometer empty, and the same position counts again.
    Deliver(NEW_VIDEO_PLAY);
    // Both labels are cleared, and the speedometer is composed empty again.
    EXPECT_EQ(Elapsed(), "00:00");
    EXPECT_EQ(Total(), "00:00");
    EXPECT_TRUE(pane->IsPlayerSliderEnabled());
    EXPECT_FALSE(pane->IsSpeedShown());
    EXPECT_EQ(SpeedometerShows(), Composed(""));
    EXPECT_TRUE(Logged("VIDEO_PREVIOUS NEW_VIDEO_PLAY VIDEO_NEXT Msg"));
    // The marker is then overwritten by the same 0.5, so NEW_VIDEO_PLAY forgot the last slider
    // value.
    Label(ElapsedLabel)->setText("marker");
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    EXPECT_EQ(Elapsed(), "00:32");

    // 5: the slider at the end, the whole duration elapsed, the total cleared.
    Deliver(VIDEO_METADATA_CREATED);
    // At the end the slider is at its maximum 10000, and the elapsed label shows the whole 65 s as
    // 01:05.
    Deliver(VIDEO_END_REACHED);
    EXPECT_EQ(PositionBar()->GetPos(), 10000);
    EXPECT_EQ(Elapsed(), "01:05");
    EXPECT_EQ(Total(), "00:00");
    EXPECT_EQ(SpeedometerShows(), Composed(""));

    // 4 with entries: the paused look; without: the disabled look.
    pane->OnBnClickedAllChannelVideoBtn();
    // Mode 3 was chosen just before, so the stop's return to mode 1 can be seen. With one entry
    // left the play button takes 224 and rewind 234.
    Deliver(VIDEO_STOP);
    EXPECT_EQ(PositionBar()->GetPos(), 0);
    EXPECT_FALSE(pane->IsPlayerSliderEnabled());
    EXPECT_EQ(pane->ViewMode(), 1);
    EXPECT_EQ(ShownAt(PlayButton), IconColour(224));
    EXPECT_EQ(ShownAt(RewindButton), IconColour(234));
    EXPECT_FALSE(Control(ForwardButton)->isEnabled());
    // With an empty playlist the same stop gives the play button 226 instead.
    hub.SetVideoFiles({});
    Deliver(VIDEO_STOP);
    EXPECT_EQ(ShownAt(PlayButton), IconColour(226));
    EXPECT_TRUE(Logged("VIDEO_STOP Msg"));
}

TEST_F(PlayerPaneMessages, AMissingFileOrAFolderResetsClearsTheGraphOnceAndReportsIt)
{
    // Two rounds. In both the file is removed, and in the second a directory is made at the same
    // path, so the path exists but is not a file.
    for (bool folder : {false, true}) {
        EntrySpec spec;
        spec.name = folder ? "folder.avi" : "gone.avi";
        std::shared_ptr<RecordingEntry> entry = Play(spec);
        ASSERT_TRUE(QFile::remove(entry->path));
        if (folder) {
            ASSERT_TRUE(QDir().mkdir(entry->path));
        }
        // Opened and started first, so that the transport and slider are enabled and their
        // disabling shows.
        Deliver(VIDEO_FILES_OPENED);
        Deliver(VIDEO_PLAY_STARTED);
        // Mode 2 is chosen so that the reset to mode 1 is visible.
        pane->OnBnClickedSecondChannelVideoBtn();
        // The graph-clear count so far is the baseline for exactly one more.
        const int cleared = stubs.gyroscope->ClearGraphCalls();
        // The journal is cleared so that CountOf sees only this round's messages.
        harness.ClearJournal();
        QFile::remove(Logger::GetInstance().GetLogFilePath());

        Deliver(NEW_VIDEO_PLAY);
        // The pane posts VIDEO_FILE_NOT_FOUND itself. WaitForCode waits for the post, and Drain
        // lets the worker hand it back to the pane before the checks.
        ASSERT_TRUE(harness.WaitForCode(VIDEO_FILE_NOT_FOUND));
        ASSERT_TRUE(harness.Drain());
        EXPECT_EQ(stubs.gyroscope->ClearGraphCalls(), cleared + 1) << folder;
        EXPECT_EQ(harness.CountOf(VIDEO_FILE_NOT_FOUND), 1);
        EXPECT_EQ(pane->ViewMode(), 1);
        EXPECT_FALSE(pane->IsPlayerSliderEnabled());
        // Then the 22 itself: the transport disabled.
        EXPECT_FALSE(Control(PlayButton)->isEnabled());
        // The new-play line is not logged when the file is missing or is a directory.
        EXPECT_FALSE(Logged("VIDEO_PREVIOUS NEW_VIDEO_PLAY VIDEO_NEXT Msg")) << folder;
    }
}

TEST_F(PlayerPaneMessages, WithoutACurrentEntryTheEntryMessagesAreIgnored)
{
    // The pane is made but Play is never called, so there is no current entry.
    const QImage before = testsupport::Grab(*pane);
    for (int code : {VIDEO_END_REACHED, VIDEO_METADATA_CREATED, NEW_VIDEO_PLAY, VIDEO_NEXT, VIDEO_PREVIOUS})
        Deliver(code);
    Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    // None of the six messages changed a pixel, cleared the graph or posted a not-found.
    EXPECT_EQ(testsupport::Grab(*pane), before);
    EXPECT_EQ(stubs.gyroscope->ClearGraphCalls(), 0);
    EXPECT_EQ(harness.CountOf(VIDEO_FILE_NOT_FOUND), 0);
}

TEST_F(PlayerPaneMessages, FlipsReadOnAnotherThreadWhileTheOptionsAreReplaced)
{
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Reads two flips 10000 times from a second thread while the main thread keeps replacing the
    // options. Under the sanitizer, any unsynchronised access between the two is reported.
    std::thread reader([&] {
        for (int i = 0; i < 10000; ++i) {
            const bool a = pane->IsCh1VerticalFlip();
            const bool b = pane->IsCh2HorizontalFlip();
            (void)a;
            (void)b;
            ++reads;
        }
        // done is atomic, so the main loop sees the reader finish without a data race of its own.
        done = true;
    });
    OptionRecord options;
    // Each pass negates both values, so consecutive option records always differ.
    while (!done) {
        options.ch1VerticalFlip = !options.ch1VerticalFlip;
        options.ch2HorizontalFlip = !options.ch2HorizontalFlip;
        host.SetOptions(options);
    }
    reader.join();
    EXPECT_EQ(reads, 10000);
    // At least two host reads per iteration, so each flip getter asks the host for the options on
    // every call.
    EXPECT_GE(host.optionReads, 20000);
}

}  // namespace
