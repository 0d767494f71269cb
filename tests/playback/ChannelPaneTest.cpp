// Both channel panes over the fake libvlc and a hub harness: what their
// handlers post, what each hub message makes them call, the rear's thread,
// snapshots and boxes, and the widgets.

#include "ChannelPaneFixtures.h"
#include "FakeVlc.h"
#include "LogCapture.h"

#include "controls/SkinSupport.h"
#include "core/Common.h"
#include "hub/HubCodes.h"
#include "playback/ChannelLogo.h"
#include "support/gui/Screenshot.h"

#include "support/ChildWatch.h"
#include "support/hub/HubTestAccess.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <barrier>
#include <thread>

namespace {

using channeltest::Entry;
using channeltest::With;
using hubtest::Gate;
using namespace std::chrono_literals;

// The fake stays mapped for the whole run: the players it made live in it,
// and a leak report needs its code to name it.
class KeepFakeLoaded : public testing::Environment {
public:
    // RTLD_NODELETE keeps the library mapped even after every handle to it is closed, and this
    // handle is never closed, so fake players outlive any executor that loaded the same library;
    // RTLD_LOCAL keeps its symbols out of the global namespace.
    void SetUp() override { dlopen(fakevlc::Library("complete").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }
};
// Registering in a namespace-scope initialiser makes gtest run SetUp before the first test; gtest
// owns the environment from here, and the pointer is kept only so that the call runs at load.
const testing::Environment* const keepFakeLoaded = testing::AddGlobalTestEnvironment(new KeepFakeLoaded);

// Runs fire on a thread of its own, named as libvlc's event threads are not:
// what runs on it ran inside the handler.
void FireOnThread(const std::function<void()>& fire)
{
    // Capturing fire by reference holds because the thread is joined before this function returns.
    std::thread thread([&] {
        // The name stays within the 15 characters pthread allows, so the call does not fail.
        pthread_setname_np(pthread_self(), "test-events");
        fire();
    });
    // Joining makes the call synchronous: every handler the fire reached, and anything it posted
    // to the hub, has run before the caller drains.
    thread.join();
}

// One frame through a sink, as a player's output shows it: the fake player
// shows nothing of its own.
void ShowAFrame(VideoFrameSink& sink)
{
    // The sink's static callbacks take the sink itself as their opaque value; Format gets a
    // pointer to it because it may replace the value the later callbacks receive.
    void* opaque = &sink;
    // Five bytes hold the four chroma characters and the terminator, and Format may rewrite them
    // in place.
    char chroma[5] = "I420";
    // Pitches and line counts start at zero; Format fills them for the 64x36 picture.
    unsigned width = 64, height = 36, pitches[3] = {}, lines[3] = {};
    // The test expects Format to report exactly one picture buffer; libvlc treats a return of 0 as
    // a refusal of the format.
    ASSERT_EQ(VideoFrameSink::Format(&opaque, chroma, &width, &height, pitches, lines), 1u);
    void* planes[3] = {};
    // Lock, Unlock, Display and Cleanup run in the order libvlc uses for one picture, and the
    // picture Lock returns is handed on to Unlock and Display.
    void* picture = VideoFrameSink::Lock(opaque, planes);
    VideoFrameSink::Unlock(opaque, picture, planes);
    VideoFrameSink::Display(opaque, picture);
    VideoFrameSink::Cleanup(opaque);
}

// Each test gets a fresh set of panes, a fresh fake library and a fresh folder of files; tests
// that build extra panes of their own still have these.
class FakeChannels : public testing::Test {
protected:
    // Make runs after every member below is constructed, since the panes need the executor, the
    // fake control and the host.
    void SetUp() override { panes.Make(); }

    // Entries of files that exist (in a folder of the test's own), loaded
    // as a load posts them.
    ApplicationHub::Entries LoadFiles(const QStringList& names, int streams = 2)
    {
        // Each name becomes an empty file in the test's own temporary folder, so existence checks
        // in the panes pass while the content is never read.
        ApplicationHub::Entries entries;
        for (const QString& name : names) {
            const QString path = files.path() + "/" + name;
            QFile file(path);
            // Opening for writing creates the file; an empty file is enough.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // streams defaults to 2, which the rear treats as a two-camera recording; RearUpdate
            // passes 1 for a recording it must not load.
            entries.push_back(Entry(path, streams));
        }
        // The load goes through the harness and is drained at once, so every message it posts has
        // been delivered before the entries are returned.
        panes.harness.Load(entries);
        EXPECT_TRUE(panes.harness.Drain());
        return entries;
    }

    // The codes the recorder gets from what happens in act.
    std::vector<int> CodesOf(const std::function<void()>& act)
    {
        // Clearing first leaves Codes with only what act caused, in delivery order.
        panes.harness.ClearJournal();
        act();
        // Drain delivers everything act queued before the codes are read; a failed drain is
        // recorded but the codes are still returned.
        EXPECT_TRUE(panes.harness.Drain());
        return panes.harness.Codes();
    }

    // The payload is empty by default for codes that carry none.
    void PostAndDrain(int code, std::unique_ptr<MessageParam> payload = {})
    {
        panes.harness.Post(code, std::move(payload));
        // An ASSERT in a void helper returns only from the helper; the failure is still recorded
        // on the test.
        ASSERT_TRUE(panes.harness.Drain());
    }

    // The player is read each time rather than cached, because every media change replaces it.
    libvlc_media_player_t* Front() { return panes.front->CurrentPlayer(); }
    libvlc_media_player_t* Rear() { return panes.rear->CurrentPlayer(); }

    std::vector<hubtest::Delivery> Recorded()
    {
        std::vector<hubtest::Delivery> recorded;
        // Only the recorder's deliveries are kept; the drain marks are the harness's own posts and
        // are left out.
        for (const hubtest::Delivery& d : panes.harness.GetJournal().Entries())
            if (d.listener == hubtest::HubHarness::kRecorder && d.code != hubtest::HubHarness::kDrainMark)
                recorded.push_back(d);
        return recorded;
    }

    // Waits until a pane's thread has run everything queued so far.
    static void WaitForTasks(ChannelPane& pane)
    {
        // The gate opens only when the pane's thread reaches this task, so a return means every
        // task queued before it has run.
        Gate done;
        pane.Tasks().Queue([&](std::uint64_t) { done.Open(); });
        ASSERT_TRUE(done.Wait());
    }
    void WaitForRearTasks() { WaitForTasks(*panes.rear); }

    // The front's playback as its player reports it, the clock's time moved
    // to the same point (or not: a file that runs ahead).
    void FrontReports(std::int64_t milliseconds, bool playing, bool timePasses = true)
    {
        // With timePasses false the clock stays where it was while the player reports a later
        // time, as a file that runs ahead of its clock.
        if (timePasses)
            clockMilliseconds = milliseconds;
        // The source reads the atomic on every call, so later reports move the clock without
        // installing a new source; worked example: FrontReports(6000, true) makes Now() return
        // 6000.
        panes.host.clock.SetTimeSource(
            [this] { return clockStart + std::chrono::milliseconds(clockMilliseconds.load()); });
        // Playing or Paused comes first, then the time change, both off the main thread as
        // libvlc's events come.
        FireOnThread([&] {
            fake.Fire(Front(), playing ? vlc::MediaPlayerPlaying : vlc::MediaPlayerPaused);
            fake.Fire(Front(), vlc::MediaPlayerTimeChanged, float(milliseconds));
        });
        // The hub is drained first, then the front's own thread, since the handlers queue work on
        // both.
        ASSERT_TRUE(panes.harness.Drain());
        WaitForTasks(*panes.front);
    }

    QStringList RearTrackRequests()
    {
        // The pattern is anchored, so only the track-switch calls are counted, in the order they
        // were made.
        return fake.JournalOf(Rear()).filter(QRegularExpression("^libvlc_video_set_track"));
    }

    // Fixed once per fixture, so the clock's time is this start plus clockMilliseconds.
    const PlaybackClock::Clock::time_point clockStart = PlaybackClock::Clock::now();
    // Atomic because the clock may read it from another thread while the test writes it.
    std::atomic<std::int64_t> clockMilliseconds{0};
    QTemporaryDir files;
    // Declared before fake and panes, which take it by reference; members are built in declaration
    // order.
    VlcFunctionExecutor vlc{{fakevlc::Library("complete")}};
    fakevlc::Control fake{vlc};
    channeltest::ChannelPanes panes{vlc, {}};
};

// These empty fixtures only group the tests under their own names; each shares every helper above.
class FrontEvents : public FakeChannels {};
class EarlyUpdate : public FakeChannels {};
class FrontUpdate : public FakeChannels {};
class RearUpdate : public FakeChannels {};
class RearHandOff : public FakeChannels {};
class Snapshots : public FakeChannels {};
class ChannelWidgets : public FakeChannels {};
class ChannelShutdown : public FakeChannels {};
class ChannelView : public FakeChannels {};

// Front events to hub messages ---------------------------------------------

TEST_F(FrontEvents, BecomeMessages)
{
    LoadFiles({"a.avi"});
    libvlc_media_player_t* player = Front();
    // One opening yields two codes, creation then the created report, always in that order.
    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerOpening); }),
              (std::vector<int>{CREATE_VIDEO_METADATA, VIDEO_METADATA_CREATED}));

    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPositionChanged, 0.999f); }),
              std::vector<int>{VIDEO_FRAME_POSITION_CHANGED});
    // After a clear, index 0 is the position delivery itself; the fired value reaches the payload
    // unchanged.
    EXPECT_FLOAT_EQ(Recorded()[0].payload.position, 0.999f);

    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPlaying); }),
              (std::vector<int>{VIDEO_PLAY_STARTED, CHANGE_VIDEO_BRIGHTNESS}));
    // With no brightness ever applied, the one posted is the neutral 1.0.
    EXPECT_FLOAT_EQ(Recorded()[1].payload.brightness, 1.0f);
    PostAndDrain(CHANGE_VIDEO_BRIGHTNESS, With(&MessageParam::brightness, 1.5f));
    CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPlaying); });
    // Index 1 is the brightness delivery, the start being index 0; it carries 1.5 because that was
    // the last applied.
    EXPECT_FLOAT_EQ(Recorded()[1].payload.brightness, 1.5f) << "the brightness last applied";

    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPaused); }), std::vector<int>{VIDEO_PAUSE});

    // From a media change to the new file's opening, pauses are the change's.
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    player = Front();
    // A pause between the media change and the new file's opening yields no code.
    EXPECT_TRUE(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPaused); }).empty());
    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerOpening); }),
              (std::vector<int>{CREATE_VIDEO_METADATA, VIDEO_METADATA_CREATED}));
    // After the opening, pauses are reported again.
    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerPaused); }), std::vector<int>{VIDEO_PAUSE});
}

TEST_F(FrontEvents, EndMovesOnUnderTheFilterOrStopsAtTheFirst)
{
    // Each case gives the entries' types, the filter, the index playing, the index expected next
    // and the last code expected.
    struct Case {
        std::vector<int> types;
        int filter;
        int current;
        int nextIndex;
        int last;  // 9 to play the next, 4 to stop
    };
    // Traced: all of type 2 under filter 0, from 0 the next is 1 and plays; from 2, the last, the
    // index returns to 0 and playback stops; under filter 1 from 0, type 2 at index 1 is skipped
    // and 2 plays; with no later type 1 the index returns to 0 and it stops.
    const Case cases[] = {
        {{2, 2, 2}, 0, 0, 1, VIDEO_NEXT},
        {{2, 2, 2}, 0, 2, 0, VIDEO_STOP},
        {{1, 2, 1}, 1, 0, 2, VIDEO_NEXT},
        {{1, 2, 2}, 1, 0, 0, VIDEO_STOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " from " << c.current);
        QStringList names;
        for (std::size_t i = 0; i < c.types.size(); ++i)
            names << QString("e%1.avi").arg(i);
        ApplicationHub::Entries entries = LoadFiles(names);
        {
            // The types are written under the hub's file lock, the one the tests take whenever
            // they change entries the hub holds.
            std::lock_guard lock(HubTestAccess::FileLock(panes.Hub()));
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i]->type = c.types[i];
        }
        panes.Hub().SetFilterType(c.filter);
        panes.harness.Select(c.current);
        // The selection is drained so that the end starts from the chosen index.
        ASSERT_TRUE(panes.harness.Drain());

        EXPECT_EQ(CodesOf([&] { fake.Fire(Front(), vlc::MediaPlayerEndReached); }),
                  (std::vector<int>{VIDEO_END_REACHED, SET_CURRENT_VIDEO_INDEX, SET_CURRENT_VIDEO_MEDIA, c.last}));
        // Index 1 is the delivery of SET_CURRENT_VIDEO_INDEX, whose payload carries the chosen
        // index.
        EXPECT_EQ(Recorded()[1].payload.index, c.nextIndex);
        // Front() is already the new player, holding the chosen entry's path.
        EXPECT_EQ(fake.Media(Front()), entries[static_cast<std::size_t>(c.nextIndex)]->path);
        EXPECT_EQ(fake.Playing(Front()), c.last == VIDEO_NEXT);
        // The logo shows only when the advance ends in a stop.
        EXPECT_EQ(panes.front->LogoShown(), c.last == VIDEO_STOP);
        // The filter is reset after each case.
        panes.Hub().SetFilterType(0);
    }
}

// libvlc reports a position past 1.0 and, a moment later, the end: one
// advance, however they interleave.
TEST_F(FrontEvents, EndIsReportedOncePerFile)
{
    LoadFiles({"a.avi", "b.avi"});
    const std::vector<int> advance{VIDEO_END_REACHED, SET_CURRENT_VIDEO_INDEX, SET_CURRENT_VIDEO_MEDIA};
    // One advance means exactly four codes: end, index, media, then a next or a stop.
    const auto oneEnd = [&](const std::vector<int>& codes) {
        return codes.size() == 4 && std::equal(advance.begin(), advance.end(), codes.begin())
               && (codes[3] == VIDEO_NEXT || codes[3] == VIDEO_STOP);
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> events;
    };
    // Each case is two triggers for one file in some order, and each must give a single advance.
    const Case cases[] = {
        {"exactly 1.0, then the end", {{vlc::MediaPlayerPositionChanged, 1.0f}, {vlc::MediaPlayerEndReached, 0}}},
        {"the end, then 1.2", {{vlc::MediaPlayerEndReached, 0}, {vlc::MediaPlayerPositionChanged, 1.2f}}},
        {"1.0125 twice", {{vlc::MediaPlayerPositionChanged, 1.0125f}, {vlc::MediaPlayerPositionChanged, 1.0125f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on the player the previous case's advance created.
        libvlc_media_player_t* player = Front();
        const std::vector<int> codes = CodesOf([&] {
            for (auto [event, value] : c.events)
                fake.Fire(player, event, value);
        });
        EXPECT_TRUE(oneEnd(codes)) << testing::PrintToString(codes);
        // The player of the ended file is gone, and so are its events.
        EXPECT_TRUE(fake.Released(player));
        // A count of 0 means no handler of the released player is left to run.
        EXPECT_EQ(fake.Fire(player, vlc::MediaPlayerEndReached), 0);
    }

    // Both at once from two of libvlc's threads, a thousand times over; after
    // each media change the end works again.
    constexpr int kRounds = 1000;
    // Cleared so that only the racing rounds' codes remain for the final check.
    panes.harness.ClearJournal();
    // Two threads for all rounds: each round both fire on the player of the
    // moment as soon as the main thread lets them go.
    std::atomic<libvlc_media_player_t*> player{nullptr};
    // Three parties each: the two firing threads and the main thread; start lets both fire
    // together, fired waits until both have.
    std::barrier start(3), fired(3);
    const auto fireEvery = [&](int event, float value) {
        return std::thread([&, event, value] {
            // Each thread runs all kRounds rounds, so the main thread must reach both barriers
            // every round, failed or not.
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                // The player is stored before the start barrier, so both threads fire on this
                // round's player.
                fake.Fire(player, event, value);
                fired.arrive_and_wait();
            }
        });
    };
    std::thread end = fireEvery(vlc::MediaPlayerEndReached, 0);
    std::thread position = fireEvery(vlc::MediaPlayerPositionChanged, 1.0125f);
    bool failed = false;
    for (int round = 0; round < kRounds; ++round) {
        libvlc_media_player_t* before = Front();
        player = before;
        start.arrive_and_wait();
        fired.arrive_and_wait();
        if (failed)
            continue;  // the threads still need their rounds
        const bool drained = panes.harness.Drain();
        EXPECT_TRUE(drained);
        // CountOf is cumulative, so round + 1 ends after round + 1 rounds means each round
        // produced exactly one.
        EXPECT_EQ(panes.harness.CountOf(VIDEO_END_REACHED), round + 1) << "round " << round;
        // Every round's advance replaced the player.
        EXPECT_NE(Front(), before);
        // After the first failure the remaining rounds only keep the barriers in step.
        failed = !drained || HasFailure();
    }
    end.join();
    position.join();
    ASSERT_FALSE(failed);
    const std::vector<int> codes = panes.harness.Codes();
    // Four codes for each of the 1000 rounds, 4000 in all.
    ASSERT_EQ(codes.size(), 4u * kRounds);
    for (int round = 0; round < kRounds; ++round)
        ASSERT_TRUE(oneEnd({codes.begin() + 4 * round, codes.begin() + 4 * round + 4})) << "round " << round;
}

// The main window clears the queue on several codes; an end or an opening
// reaches the listeners whole or, for the end, not at all.
TEST_F(FrontEvents, ClearsNeverSplitAnEndOrAnOpening)
{
    LoadFiles({"a.avi", "b.avi"});
    panes.harness.ClearJournal();
    // Behind the recorder: what it got stays journaled, what is queued goes.
    class Clearer : public IListener {
    public:
        explicit Clearer(ApplicationHub& hub) : hub(hub) { hub.AttachListener(this); }
        // Detached on destruction so that no clear follows the test's last round.
        ~Clearer() override { hub.DetachListener(this); }
        void update(int code, const MessageParam*) override
        {
            if (code == VIDEO_FRAME_POSITION_CHANGED)
                hub.ClearMessages();
        }

    private:
        ApplicationHub& hub;
    };
    auto clearer = std::make_unique<Clearer>(panes.Hub());
    // Each round races 30 position changes against one opening followed by one end on the same
    // player.
    for (int round = 0; round < 200; ++round) {
        libvlc_media_player_t* player = Front();
        // Both threads wait on one gate so that their fires overlap.
        Gate start;
        std::thread positions([&] {
            start.Wait();
            for (int i = 0; i < 30; ++i)
                fake.Fire(player, vlc::MediaPlayerPositionChanged, 0.5f);
        });
        std::thread ends([&] {
            start.Wait();
            fake.Fire(player, vlc::MediaPlayerOpening);
            fake.Fire(player, vlc::MediaPlayerEndReached);
        });
        start.Open();
        positions.join();
        ends.join();
        ASSERT_TRUE(panes.harness.Drain());
        // An unchanged player means the end was dropped by a clear; the next round reads Front()
        // again either way.
        if (Front() == player) {
            // The end went with a clear: a new load re-arms it.
            panes.harness.Post(SET_CURRENT_VIDEO_MEDIA);
            ASSERT_TRUE(panes.harness.Drain());
        }
    }
    // The clearer is gone before the journal is read, so no clear can run during the checks.
    clearer.reset();
    const std::vector<int> codes = panes.harness.Codes();
    int ends = 0;
    // Each end must be followed by index, media and a next or stop; each index must follow an end;
    // each creation must be followed by its created report.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == VIDEO_END_REACHED) {
            ++ends;
            ASSERT_LT(i + 3, codes.size());
            EXPECT_EQ(codes[i + 1], SET_CURRENT_VIDEO_INDEX) << "at " << i;
            EXPECT_EQ(codes[i + 2], SET_CURRENT_VIDEO_MEDIA) << "at " << i;
            EXPECT_TRUE(codes[i + 3] == VIDEO_NEXT || codes[i + 3] == VIDEO_STOP) << "at " << i;
        }
        if (codes[i] == SET_CURRENT_VIDEO_INDEX) {
            EXPECT_TRUE(i > 0 && codes[i - 1] == VIDEO_END_REACHED) << "a 10 without its end at " << i;
        }
        if (codes[i] == CREATE_VIDEO_METADATA) {
            ASSERT_LT(i + 1, codes.size());
            EXPECT_EQ(codes[i + 1], VIDEO_METADATA_CREATED) << "at " << i;
        }
    }
    // One opening per round, 200 in all: no clear ever dropped an opening.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CREATE_VIDEO_METADATA), 200) << "openings are kept";
    // At least one end got through the clears.
    EXPECT_GT(ends, 0);
}

// A file libvlc cannot play ends as a stop with one box naming it.
TEST_F(FrontEvents, PlaybackErrorStopsWithOneBox)
{
    const ApplicationHub::Entries entries = LoadFiles({"broken.avi", "b.avi"});
    // Earlier boxes are cleared so the count below is the error's alone.
    panes.notifier.Clear();
    libvlc_media_player_t* player = Front();
    // The error yields only a stop.
    EXPECT_EQ(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerEncounteredError); }), std::vector<int>{VIDEO_STOP});
    const std::vector<RecordingNotifier::Box> boxes = panes.notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Posted);
    // The box's text is a fixed message, a newline, then the broken entry's path.
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Невозможно воспроизвести файл.") + "\n" + entries[0]->path);
    EXPECT_TRUE(panes.front->LogoShown());
    // Both entries stay in the list and the broken file stays on disk.
    EXPECT_EQ(panes.Hub().GetVideoFiles().size(), 2u);
    EXPECT_TRUE(QFile::exists(entries[0]->path));

    // An end from the same player after the error yields nothing.
    EXPECT_TRUE(CodesOf([&] { fake.Fire(player, vlc::MediaPlayerEndReached); }).empty());
    // A later stop of its own shows no box.
    PostAndDrain(VIDEO_STOP);
    // The count stays at the error's one box.
    EXPECT_EQ(panes.notifier.Count(), 1u);
}

// Front update ---------------------------------------------------------

TEST_F(FrontUpdate, CallsForEachCode)
{
    LoadFiles({"a.avi"});
    libvlc_media_player_t* player = Front();
    ASSERT_TRUE(fake.Playing(player));
    // The cases run in order on one player, each starting from the state the previous left.
    struct Case {
        int code;
        std::function<std::unique_ptr<MessageParam>()> payload;
        QStringList calls;
    };
    // An empty payload for codes that carry none.
    const auto none = [] { return std::unique_ptr<MessageParam>(); };
    // Traced: playing, the first pause pauses; paused, the second only asks; play from pause
    // plays; play while playing pauses; position is journaled to three decimals and rate to two;
    // the last three codes make no call.
    const Case cases[] = {
        {VIDEO_PAUSE, none, {"libvlc_media_player_is_playing", "libvlc_media_player_set_pause\t1"}},
        {VIDEO_PAUSE, none, {"libvlc_media_player_is_playing"}},
        {VIDEO_PLAY, none, {"libvlc_media_player_is_playing", "libvlc_media_player_play"}},
        {VIDEO_PLAY, none, {"libvlc_media_player_is_playing", "libvlc_media_player_set_pause\t1"}},
        {CHANGE_VIDEO_FRAME_POSITION,
         [] { return With(&MessageParam::position, 0.25f); },
         {"libvlc_media_player_set_position\t0.250"}},
        {CHANGE_VIDEO_SPEED, [] { return With(&MessageParam::rate, 1.5f); }, {"libvlc_media_player_set_rate\t1.50"}},
        {CHANGE_VIDEO_BRIGHTNESS,
         [] { return With(&MessageParam::brightness, 1.5f); },
         {"libvlc_video_set_adjust_float\t2\t1.50", "libvlc_video_set_adjust_int\t0\t1"}},
        {CHANGE_VIDEO_VOLUME, [] { return With(&MessageParam::volume, 37); }, {"libvlc_audio_set_volume\t37"}},
        {VIDEO_STOP, none, {"libvlc_media_player_stop"}},
        {VIDEO_FILE_NOT_FOUND, none, {}},
        {VIDEO_METADATA_CREATED, none, {}},
        {VIDEO_END_REACHED, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fake.ClearJournal();
        // The payload is made afresh for each case because posting moves it.
        PostAndDrain(c.code, c.payload());
        EXPECT_EQ(fake.JournalOf(player), c.calls);
    }
}

TEST_F(FrontUpdate, PlaysOnlyAFileThatIsThere)
{
    // Each code gets its own load, so every run of cases starts with the file present.
    for (int code : {VIDEO_PREVIOUS, VIDEO_NEXT, NEW_VIDEO_PLAY}) {
        SCOPED_TRACE(code);
        const ApplicationHub::Entries entries = LoadFiles({"present.avi"});
        struct Case {
            const char* what;
            std::function<void()> arrange;
            const char* call;
        };
        // The cases build on one another: the file is deleted, then the hub's list is emptied;
        // only a present file is played.
        const Case cases[] = {
            {"present", [] {}, "libvlc_media_player_play"},
            {"deleted", [&] { QFile::remove(entries[0]->path); }, "libvlc_media_player_stop"},
            {"no entry", [&] { panes.Hub().SetVideoFiles({}); }, "libvlc_media_player_stop"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.arrange();
            fake.ClearJournal();
            PostAndDrain(code);
            EXPECT_EQ(fake.JournalOf(Front()), QStringList{c.call});
            // The test expects the logo hidden in all three cases.
            EXPECT_FALSE(panes.front->LogoShown());
        }
    }
}

TEST_F(FrontUpdate, MediaChangeReplacesThePlayerInOrder)
{
    const ApplicationHub::Entries entries = LoadFiles({"a.avi", "b.avi"});
    // Index 1 is chosen so that the new media is the second entry's path.
    PostAndDrain(SET_CURRENT_VIDEO_INDEX, hubtest::Index(1));
    fake.ClearJournal();
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    // The old player is paused, then released along with its instance, before anything new is
    // made.
    QStringList expected = {"libvlc_media_player_set_pause\t1", "libvlc_media_player_release", "libvlc_release"};
    const std::vector<std::string> arguments = MakeInstanceArguments(false, false, GetModuleDirectory());
    // The instance is created with the argument count first and then each argument, tab-separated,
    // as MakeInstanceArguments builds them.
    QString created = QString("libvlc_new\t%1").arg(arguments.size());
    for (const std::string& argument : arguments)
        created += "\t" + QString::fromStdString(argument);
    expected << created << "libvlc_media_player_new"
             << "libvlc_video_set_format_callbacks"
             << "libvlc_video_set_callbacks"
             << "libvlc_media_player_event_manager";
    // One attach per event id the pane listens to, in this order.
    for (int event : {268, 260, 261, 265, 258, 266, 267})
        expected << QString("libvlc_event_attach\t%1").arg(event);
    // Volume and rate end the set-up at 50 and 1.00, their values before any change.
    expected << "libvlc_video_set_aspect_ratio\t16:9"
             << "libvlc_media_new_path\t" + entries[1]->path << "libvlc_media_add_option\t:avcodec-threads=2"
             << "libvlc_media_player_set_media"
             << "libvlc_media_release"
             << "libvlc_audio_set_volume\t50"
             << "libvlc_media_player_set_rate\t1.00";
    EXPECT_EQ(fake.Journal(), expected);
    // The set-up does not start playback.
    EXPECT_FALSE(fake.Playing(Front())) << "the next message starts it";

    // The flips of each set-up are the options at that moment; rate and
    // volume carry over.
    libvlc_media_player_t* before = Front();
    // The vertical option is read at the next set-up, not by the player already made.
    panes.host.ch1Vertical = true;
    PostAndDrain(CHANGE_VIDEO_SPEED, With(&MessageParam::rate, 2.0f));
    PostAndDrain(CHANGE_VIDEO_VOLUME, With(&MessageParam::volume, 30));
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    const QStringList vflip = {"--video-filter=transform", "--transform-type=vflip"};
    EXPECT_FALSE(fake.Arguments(before).contains(vflip[0]));
    const QStringList now = fake.Arguments(Front());
    // The test expects the two flip arguments at positions 7 and 8 of the new instance's
    // arguments.
    EXPECT_EQ(now.mid(7, 2), vflip);
    // Rate and volume posted before the change carry over instead of returning to 1.00 and 50.
    EXPECT_FLOAT_EQ(fake.Rate(Front()), 2.0f);
    EXPECT_EQ(fake.Volume(Front()), 30);
}

// libvlc gave no instance or no player: nothing can play, and the front
// keeps its logo whatever comes.
TEST_F(FrontUpdate, AnEmptySetUpKeepsTheLogo)
{
    LoadFiles({"a.avi"});
    // A host and images of the test's own, so this pane is built apart from the fixture's panes.
    testsupport::FakeChannelPaneHost host;
    channeltest::SolidImages images;
    for (bool noInstance : {true, false}) {
        SCOPED_TRACE(noInstance ? "no instance" : "no player");
        // Each run makes exactly one of the two fail: first the instance, then the player.
        fake.NullInstance(noInstance);
        fake.NullPlayer(!noInstance);
        // The pane is destroyed at the end of each run, before the next set of failures.
        CFirstChannelVideoPane front(nullptr, host, panes.Hub(), vlc, images);
        front.OnInitDialog();
        front.show();
        ASSERT_EQ(front.CurrentPlayer(), nullptr);
        // VIDEO_PLAY is posted twice, before and after a media change; none of these brings a
        // player.
        for (int code : {VIDEO_PLAY, VIDEO_PREVIOUS, VIDEO_NEXT, NEW_VIDEO_PLAY, SET_CURRENT_VIDEO_MEDIA, VIDEO_PLAY}) {
            SCOPED_TRACE(code);
            PostAndDrain(code);
            EXPECT_TRUE(front.LogoShown());
            EXPECT_TRUE(front.Logo()->isVisible());
            EXPECT_FALSE(front.Surface()->isVisible());
        }
    }

    // A player lost at a media change brings the logo back.
    fake.NullInstance(false);
    fake.NullPlayer(false);
    // With libvlc working again the fixture's front gets a player and leaves its logo once it
    // plays.
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    PostAndDrain(NEW_VIDEO_PLAY);
    ASSERT_FALSE(panes.front->LogoShown());
    // The next media change gets no player, and the logo returns.
    fake.NullPlayer(true);
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    EXPECT_TRUE(panes.front->LogoShown());
    EXPECT_TRUE(panes.front->Logo()->isVisible());
    EXPECT_FALSE(panes.front->Surface()->isVisible());
}

// Panes attached but not yet initialised: every code passes them by, and
// the first load after initialisation starts from the defaults.
TEST_F(EarlyUpdate, EveryCodeIsIgnoredBeforeInitialisation)
{
    // A hub of its own with no loader, so its panes never see the fixture's hub.
    hubtest::HubHarness harness(hubtest::NoLoader());
    testsupport::FakeChannelPaneHost host;
    channeltest::SolidImages images;
    CFirstChannelVideoPane front(nullptr, host, harness.Hub(), vlc, images);
    CSecondChannelVideoPane rear(nullptr, host, harness.Hub(), vlc);
    harness.AttachRecorder();
    // A real file, so no code is passed by for a missing file.
    QFile file(files.path() + "/a.avi");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The capture starts before any delivery, so every pane line would be seen.
    LogCapture log;
    fake.ClearJournal();
    panes.notifier.Clear();
    harness.Load({Entry(file.fileName())});
    // Every payload field is set, so any handler that ran would have data to act on.
    const auto everything = [&] {
        auto payload = std::make_unique<MessageParam>();
        payload->position = 0.5f;
        payload->rate = 2.0f;
        payload->brightness = 1.5f;
        payload->volume = 90;
        payload->snapshotPath = files.path() + "/x.png";
        payload->snapshotFolder = files.path();
        return payload;
    };
    ASSERT_TRUE(harness.Drain());
    harness.ClearJournal();
    std::vector<int> posted;
    // Every code from SET_VIDEO_FILES through VIDEO_FILE_NOT_FOUND is posted, skipping the
    // harness's drain mark.
    for (int code = SET_VIDEO_FILES; code <= VIDEO_FILE_NOT_FOUND; ++code) {
        if (code == hubtest::HubHarness::kDrainMark)
            continue;
        // One at a time: the stand-in window clears the queue on some.
        harness.Post(code, everything());
        ASSERT_TRUE(harness.Drain());
        posted.push_back(code);
    }
    // The recorder got every code in posting order: the panes held none back.
    EXPECT_EQ(harness.Codes(), posted);
    // The panes made no libvlc call at all.
    EXPECT_TRUE(fake.Journal().isEmpty()) << fake.Journal().join('\n').toStdString();
    // Neither pane logged a line tagged with its class.
    EXPECT_TRUE(log.Lines().filter(QRegularExpression("^\\[C(First|Second)ChannelVideoPane\\]")).isEmpty())
        << log.Lines().join('\n').toStdString();
    EXPECT_EQ(panes.notifier.Count(), 0u);
    // The front still shows its logo.
    EXPECT_TRUE(front.LogoShown());

    front.OnInitDialog();
    rear.OnInitDialog();
    fake.ClearJournal();
    harness.Post(SET_CURRENT_VIDEO_MEDIA);
    ASSERT_TRUE(harness.Drain());
    // After initialisation the first media change ends with volume 50 and rate 1.00, though 90 and
    // 2.0 were posted earlier.
    EXPECT_EQ(fake.JournalOf(front.CurrentPlayer()).last(2),
              (QStringList{"libvlc_audio_set_volume\t50", "libvlc_media_player_set_rate\t1.00"}));
}

// Both channels run libvlc's adjust filter only away from the neutral
// brightness; a new player starts without it.
TEST_F(FrontUpdate, TheAdjustFilterRunsOnlyAwayFromTheNeutralBrightness)
{
    LoadFiles({"a.avi"});
    // The created report loads the rear, so both channels have a player for the steps.
    PostAndDrain(VIDEO_METADATA_CREATED);
    struct Step {
        float brightness;
        QStringList calls;
    };
    // Traced: 1.0 at the start does nothing; 1.5 sets the value and switches the filter on; 0.5
    // only sets the value; 1.0 switches the filter off; 1.0 again does nothing; 1.5 sets and
    // switches it on again.
    const Step steps[] = {
        {1.0f, {}},
        {1.5f, {"libvlc_video_set_adjust_float\t2\t1.50", "libvlc_video_set_adjust_int\t0\t1"}},
        {0.5f, {"libvlc_video_set_adjust_float\t2\t0.50"}},
        {1.0f, {"libvlc_video_set_adjust_int\t0\t0"}},
        {1.0f, {}},
        {1.5f, {"libvlc_video_set_adjust_float\t2\t1.50", "libvlc_video_set_adjust_int\t0\t1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.brightness);
        fake.ClearJournal();
        PostAndDrain(CHANGE_VIDEO_BRIGHTNESS, With(&MessageParam::brightness, step.brightness));
        EXPECT_EQ(fake.JournalOf(Front()), step.calls);
        // The rear gets exactly the same calls as the front.
        EXPECT_EQ(fake.JournalOf(Rear()), step.calls);
    }
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    // A new player starts with the filter off, whatever was applied before.
    EXPECT_FALSE(fake.AdjustEnabled(Front()));
    // Its start posts the brightness last applied, which switches it on.
    FireOnThread([&] { fake.Fire(Front(), vlc::MediaPlayerPlaying); });
    ASSERT_TRUE(panes.harness.Drain());
    EXPECT_TRUE(fake.AdjustEnabled(Front()));
    EXPECT_FLOAT_EQ(fake.Brightness(Front()), 1.5f);
}

// Channels out of view ----------------------------------------------------

// Out of view the front drops its video track while its sound plays on;
// back in view the track returns at its clock's time, all on the front's own
// thread.
TEST_F(ChannelView, TheFrontDropsItsVideoOutOfViewWhileItsSoundPlaysOn)
{
    LoadFiles({"a.avi"});
    // The front plays at 4000 ms before it is hidden.
    FrontReports(4000, true);
    fake.ClearJournal();
    panes.front->setVisible(false);
    // The switch happens on the front's thread, so the test waits for it.
    WaitForTasks(*panes.front);
    EXPECT_TRUE(panes.front->Resting());
    // Two looks at its sound, a moment apart: played the second time.
    EXPECT_EQ(fake.JournalOf(Front()), (QStringList{"libvlc_media_player_is_playing", "libvlc_media_player_get_media",
                                                    "libvlc_media_player_is_playing", "libvlc_media_player_get_media",
                                                    "libvlc_video_get_track", "libvlc_video_set_track\t-1"}));

    // Its events and its clock go on meanwhile.
    EXPECT_EQ(CodesOf([&] { fake.Fire(Front(), vlc::MediaPlayerPositionChanged, 0.5f); }),
              std::vector<int>{VIDEO_FRAME_POSITION_CHANGED});
    // Meanwhile the clock follows the front's reports.
    FrontReports(6000, true);
    EXPECT_EQ(panes.host.clock.Now(), 6000);
    fake.ClearJournal();
    panes.front->setVisible(true);
    WaitForTasks(*panes.front);
    EXPECT_FALSE(panes.front->Resting());
    // Back in view the track is restored, then the player is set to the clock's time, 6000.
    EXPECT_EQ(fake.JournalOf(Front()),
              (QStringList{"libvlc_video_set_track\t0", "libvlc_media_player_set_time\t6000"}));
    // Every libvlc call in the journal ran on the front's own thread.
    for (const fakevlc::Call& call : fake.Records())
        EXPECT_EQ(call.thread, "front-player") << call.Line().toStdString();

    // A new player out of view drops its video once it plays.
    panes.front->setVisible(false);
    PostAndDrain(SET_CURRENT_VIDEO_MEDIA);
    // Hidden before the media change, the new player does not rest until it reports playing.
    EXPECT_FALSE(panes.front->Resting());
    PostAndDrain(NEW_VIDEO_PLAY);
    FrontReports(0, true);
    EXPECT_TRUE(panes.front->Resting());

    // A file that runs ahead of its clock with its video off (its sound
    // ended early) gets its video back, at the time it should be at, for good.
    fake.ClearJournal();
    // The player reports 3000 while the clock stays at 0, so the video returns at 0.
    FrontReports(3000, true, false);
    EXPECT_FALSE(panes.front->Resting());
    EXPECT_EQ(fake.JournalOf(Front()), (QStringList{"libvlc_video_set_track\t0", "libvlc_media_player_set_time\t0"}));
    fake.ClearJournal();
    // Showing and hiding again does not make it rest: the return lasts for the rest of the file.
    panes.front->setVisible(true);
    panes.front->setVisible(false);
    WaitForTasks(*panes.front);
    EXPECT_FALSE(panes.front->Resting());
}

// Out of view the rear pauses, and a play or a seek leaves it alone; back in
// view it seeks to the front's clock, and plays when the front plays.
TEST_F(ChannelView, TheRearPausesOutOfViewAndComesBackInStep)
{
    LoadFiles({"a.avi"});
    struct Case {
        bool frontPlaying;
        QStringList back;
    };
    // Playing, the rear is set to the front's time and played; paused, it asks its state and is
    // set to the time only.
    const Case cases[] = {
        {true, {"libvlc_media_player_set_time\t7000", "libvlc_media_player_play"}},
        // It waits for the picture sought (which the fake never shows).
        {false, {"libvlc_media_player_get_state", "libvlc_media_player_set_time\t7000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frontPlaying ? "the front plays" : "the front is paused");
        // Each case loads the rear afresh; the stop at its end leaves it for the next load.
        PostAndDrain(VIDEO_METADATA_CREATED);
        ShowAFrame(panes.rear->Sink());
        // A frame, then Playing, so the rear chooses its track before the test hides it.
        FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
        WaitForRearTasks();
        ASSERT_TRUE(panes.rear->TrackSelected());
        // It rests once its own track has shown.
        fake.ClearJournal();
        panes.rear->setVisible(false);
        // Hidden, the rear rests at the next frame it shows; that frame is passed on, not held.
        ShowAFrame(panes.rear->Sink());
        ASSERT_FALSE(panes.rear->Sink().Held());
        WaitForRearTasks();
        EXPECT_TRUE(panes.rear->Resting());
        // It pauses only after finding itself playing.
        EXPECT_EQ(fake.JournalOf(Rear()),
                  (QStringList{"libvlc_media_player_is_playing", "libvlc_media_player_set_pause\t1"}));
        EXPECT_FALSE(fake.Playing(Rear()));

        fake.ClearJournal();
        PostAndDrain(VIDEO_PLAY);
        PostAndDrain(CHANGE_VIDEO_FRAME_POSITION, With(&MessageParam::position, 0.5f));
        // While it rests, a play and a seek reach it with no call.
        EXPECT_TRUE(fake.JournalOf(Rear()).isEmpty());

        // The front's clock is moved to 7000 and set playing or paused before the rear returns.
        FrontReports(7000, c.frontPlaying);
        fake.ClearJournal();
        panes.rear->setVisible(true);
        WaitForRearTasks();
        EXPECT_FALSE(panes.rear->Resting());
        EXPECT_EQ(fake.JournalOf(Rear()), c.back);
        PostAndDrain(VIDEO_STOP);
    }
}

// Rear update ----------------------------------------------------------

TEST_F(RearUpdate, LoadsATwoCameraRecordingOnly)
{
    const ApplicationHub::Entries two = LoadFiles({"two.avi"});
    fake.ClearJournal();
    PostAndDrain(VIDEO_METADATA_CREATED);
    // The load pauses the rear, opens the same path with three options, sets it, and plays it
    // silent.
    EXPECT_EQ(fake.Journal(),
              (QStringList{"libvlc_media_player_set_pause\t1", "libvlc_media_new_path\t" + two[0]->path,
                           "libvlc_media_add_option\t:avcodec-threads=2", "libvlc_media_add_option\tbrightness",
                           "libvlc_media_add_option\t:no-audio", "libvlc_media_player_set_media",
                           "libvlc_media_release", "libvlc_audio_set_volume\t0", "libvlc_media_player_play"}));
    EXPECT_TRUE(panes.rear->RearActive());
    EXPECT_EQ(fake.MediaOptions(Rear()), (QStringList{":avcodec-threads=2", "brightness", ":no-audio"}));

    // A one-stream recording: the rear makes no call and stays inactive.
    LoadFiles({"one.avi"}, 1);
    fake.ClearJournal();
    PostAndDrain(VIDEO_METADATA_CREATED);
    EXPECT_TRUE(fake.Journal().isEmpty());
    EXPECT_FALSE(panes.rear->RearActive());
    PostAndDrain(VIDEO_PLAY);
    // An inactive rear makes no call on a play.
    EXPECT_TRUE(fake.JournalOf(Rear()).isEmpty()) << "an inactive rear does not toggle";
}

// Every stop, whichever message, ends the rear's play of the file: nothing
// restarts it hidden, while pause, position and rate still reach it.
TEST_F(RearUpdate, StopsEndTheRearUntilTheNextLoad)
{
    // Each of the four codes stops the rear after a fresh load.
    for (int stop : {VIDEO_STOP, VIDEO_PREVIOUS, VIDEO_NEXT, NEW_VIDEO_PLAY}) {
        SCOPED_TRACE(stop);
        const ApplicationHub::Entries entries = LoadFiles({"a.avi"});
        PostAndDrain(VIDEO_METADATA_CREATED);
        ASSERT_TRUE(panes.rear->RearActive());
        fake.ClearJournal();
        PostAndDrain(stop);
        EXPECT_EQ(fake.JournalOf(Rear()), QStringList{"libvlc_media_player_stop"});
        EXPECT_FALSE(panes.rear->RearActive());
        EXPECT_FALSE(fake.Playing(Rear()));
        // The sink is held after a stop, while the media stays set.
        EXPECT_TRUE(panes.rear->Sink().Held());
        EXPECT_EQ(fake.Media(Rear()), entries[0]->path) << "the media stays";

        fake.ClearJournal();
        PostAndDrain(VIDEO_PLAY);
        EXPECT_TRUE(fake.JournalOf(Rear()).isEmpty());
        PostAndDrain(VIDEO_PAUSE);
        PostAndDrain(CHANGE_VIDEO_FRAME_POSITION, With(&MessageParam::position, 0.5f));
        PostAndDrain(CHANGE_VIDEO_SPEED, With(&MessageParam::rate, 0.5f));
        PostAndDrain(CHANGE_VIDEO_VOLUME, With(&MessageParam::volume, 80));
        // Traced: the play makes no call; the pause only asks whether it plays; position and rate
        // reach it; volume never does.
        EXPECT_EQ(fake.JournalOf(Rear()),
                  (QStringList{"libvlc_media_player_is_playing", "libvlc_media_player_set_position\t0.500",
                               "libvlc_media_player_set_rate\t0.50"}));
    }
}

TEST_F(RearUpdate, TogglesWhileActiveAndStaysSilent)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    fake.ClearJournal();
    // The first play pauses the rear, which the load started; the second plays it.
    PostAndDrain(VIDEO_PLAY);
    PostAndDrain(VIDEO_PLAY);
    PostAndDrain(CHANGE_VIDEO_VOLUME, With(&MessageParam::volume, 90));
    PostAndDrain(CHANGE_VIDEO_BRIGHTNESS, With(&MessageParam::brightness, 0.5f));
    EXPECT_EQ(fake.JournalOf(Rear()),
              (QStringList{"libvlc_media_player_set_pause\t1", "libvlc_media_player_play",
                           "libvlc_video_set_adjust_float\t2\t0.50", "libvlc_video_set_adjust_int\t0\t1"}));
    // The rear stays at volume 0 whatever volume is posted.
    EXPECT_EQ(fake.Volume(Rear()), 0);
}

TEST_F(RearUpdate, LogsEachCodeItHandles)
{
    LoadFiles({"a.avi"});
    LogCapture log;
    const int codes[] = {VIDEO_METADATA_CREATED,
                         VIDEO_PLAY,
                         VIDEO_PAUSE,
                         CHANGE_VIDEO_FRAME_POSITION,
                         CHANGE_VIDEO_SPEED,
                         CHANGE_VIDEO_BRIGHTNESS,
                         CAPTURE_VIDEO_SNAPSHOT,
                         SET_CURRENT_VIDEO_MEDIA,
                         CHANGE_VIDEO_VOLUME,
                         VIDEO_FILE_NOT_FOUND,
                         VIDEO_NEXT,
                         VIDEO_STOP};
    for (int code : codes)
        PostAndDrain(code, code == CAPTURE_VIDEO_SNAPSHOT ? channeltest::Snapshot("/nonexistent/x.png", "") : nullptr);
    // Only the rear's lines from the three named methods are kept.
    QStringList lines = log.Lines().filter("[CSecondChannelVideoPane]");
    lines = lines.filter(QRegularExpression("\\[(update|UPDATE|SetCurrentVideoMedia)\\]"));
    const auto line = [](const char* method, const char* message) {
        return LogCapture::Line(method, message, "CSecondChannelVideoPane");
    };
    // The created report also logs a media set-up, the play logs twice, the next logs under its
    // shared label, and media, volume and not-found codes log no such line.
    EXPECT_EQ(lines,
              (QStringList{
                  line("update", "VIDEO_METADATA_CREATED msg "), line("SetCurrentVideoMedia", "Current Video Media"),
                  line("update", "VIDEO_PLAY msg "), line("UPDATE", "VIDEO_PLAY msg Second Video Channel play true"),
                  line("update", "VIDEO_PAUSE msg "), line("update", "CHANGE_VIDEO_FRAME_POSITION msg "),
                  line("update", "CHANGE_VIDEO_SPEED msg "), line("update", "CHANGE_VIDEO_BRIGHTNESS msg "),
                  line("update", "CAPTURE_VIDEO_SNAPSHOT msg "),
                  line("update", "NEW_VIDEO_PLAY VIDEO_PREVIOUS VIDEO_NEXT msg "), line("update", "VIDEO_STOP msg ")}));
}

// The rear's hand-off ----------------------------------------------------

TEST_F(RearHandOff, HandlersOnlyQueueTheirWork)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    // A frame is shown first so that the track choice is not held back.
    ShowAFrame(panes.rear->Sink());
    fake.ClearJournal();
    FireOnThread([&] {
        // Each event reaches exactly one handler.
        EXPECT_EQ(fake.Fire(Rear(), vlc::MediaPlayerOpening), 1);
        EXPECT_EQ(fake.Fire(Rear(), vlc::MediaPlayerPlaying), 1);
    });
    WaitForRearTasks();
    ASSERT_TRUE(panes.rear->TrackSelected());
    const std::vector<fakevlc::Call> calls = fake.Records();
    ASSERT_FALSE(calls.empty());
    for (const fakevlc::Call& call : calls) {
        SCOPED_TRACE(call.Line().toStdString());
        // No call was made inside a handler; all ran on the rear's own thread.
        EXPECT_FALSE(call.inHandler);
        EXPECT_EQ(call.thread, "rear-player");
    }
    // At the neutral brightness the Opening and the track choice leave the
    // adjust filter off.
    EXPECT_EQ(fake.JournalOf(Rear()), (QStringList{"libvlc_video_set_track\t-1", "libvlc_video_set_track\t1"}));
}

TEST_F(RearHandOff, ChoosesItsTrackOncePerLoad)
{
    struct Case {
        bool track1, track2;
        int refusals;
        QStringList requests;
    };
    // Traced: track 1 alone gives -1 then 1; track 2 alone gives -1 then 2; both or neither give
    // only -1; with three refusals -1 is tried four times before 1.
    const Case cases[] = {
        {true, false, 0, {"libvlc_video_set_track\t-1", "libvlc_video_set_track\t1"}},
        {false, true, 0, {"libvlc_video_set_track\t-1", "libvlc_video_set_track\t2"}},
        {true, true, 0, {"libvlc_video_set_track\t-1"}},
        {false, false, 0, {"libvlc_video_set_track\t-1"}},
        {true,
         false,
         3,
         {"libvlc_video_set_track\t-1", "libvlc_video_set_track\t-1", "libvlc_video_set_track\t-1",
          "libvlc_video_set_track\t-1", "libvlc_video_set_track\t1"}},
    };
    const ApplicationHub::Entries entries = LoadFiles({"a.avi"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track1 << c.track2 << " refusals " << c.refusals);
        {
            // The choice flags are written under the hub's file lock.
            std::lock_guard lock(HubTestAccess::FileLock(panes.Hub()));
            entries[0]->selectTrack1 = c.track1;
            entries[0]->selectTrack2 = c.track2;
        }
        // Each case reloads the rear, which clears the choice made before.
        PostAndDrain(VIDEO_METADATA_CREATED);
        EXPECT_FALSE(panes.rear->TrackSelected());
        ShowAFrame(panes.rear->Sink());
        // The refusals are set after the load, so only this case's requests are refused.
        fake.TrackRefusals(c.refusals);
        fake.ClearJournal();
        FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
        WaitForRearTasks();
        EXPECT_TRUE(panes.rear->TrackSelected());
        EXPECT_EQ(RearTrackRequests(), c.requests);
        EXPECT_TRUE(fake.JournalOf(Rear()).filter("adjust").isEmpty()) << "no filter at the neutral brightness";

        // A Playing after a pause chooses nothing again.
        fake.ClearJournal();
        // A second Playing without a load makes no call.
        FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
        WaitForRearTasks();
        EXPECT_TRUE(fake.JournalOf(Rear()).isEmpty());
    }
}

// libvlc starts the rear on the front's track; its output, made late on a
// busy machine, must exist before the switch so that it counts as old.
TEST_F(RearHandOff, SwitchesOnceTheFirstTrackHasShownAFrame)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    fake.ClearJournal();
    FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
    // A wait long enough for a queued choice to run, had the Playing started one.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(RearTrackRequests().isEmpty());
    ShowAFrame(panes.rear->Sink());
    WaitForRearTasks();
    EXPECT_EQ(RearTrackRequests(), (QStringList{"libvlc_video_set_track\t-1", "libvlc_video_set_track\t1"}));
    // The frame shown on the first track is held rather than counted.
    EXPECT_EQ(panes.rear->Sink().FrameCount(), 0u) << "the first track's frame is held";
}

TEST_F(RearHandOff, GivesUpATrackLibvlcRefusesForEver)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    ShowAFrame(panes.rear->Sink());
    LogCapture log;
    // Every track request is refused.
    fake.TrackResult(-1);
    fake.ClearJournal();
    FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
    WaitForRearTasks();
    // Giving up still counts as a choice made, so no later Playing retries.
    EXPECT_TRUE(panes.rear->TrackSelected());
    const QStringList requests = RearTrackRequests();
    // Both -1 and 1 are each tried kTrackAttempts times before the rear gives up.
    EXPECT_EQ(requests.count("libvlc_video_set_track\t-1"), CSecondChannelVideoPane::kTrackAttempts);
    EXPECT_EQ(requests.count("libvlc_video_set_track\t1"), CSecondChannelVideoPane::kTrackAttempts);
    EXPECT_EQ(
        log.Lines().count(LogCapture::Line("OnMediaPlayerPlaying", "Track Not Selected", "CSecondChannelVideoPane")),
        1);
    EXPECT_EQ(log.Lines().count(LogCapture::Line("libvlc_video_set_track", "Set Track")),
              2 * CSecondChannelVideoPane::kTrackAttempts);
    // With no track accepted the sink keeps holding.
    EXPECT_TRUE(panes.rear->Sink().Held()) << "no track accepted: nothing is shown";
}

TEST_F(RearHandOff, AStopBeforeAQueuedRequestCancelsIt)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    Gate entered, release;
    PlayerTasks& tasks = panes.rear->Tasks();
    // A task that blocks the rear's thread, queued under the current value of tasks.Current().
    tasks.Queue(tasks.Current(), [&](std::uint64_t) {
        entered.Open();
        release.Wait();
    });
    ASSERT_TRUE(entered.Wait());
    // The Playing's work is queued behind the blocked task.
    FireOnThread([&] { fake.Fire(Rear(), vlc::MediaPlayerPlaying); });
    fake.ClearJournal();
    // The stop is delivered while that work still waits.
    PostAndDrain(VIDEO_STOP);
    release.Open();
    WaitForRearTasks();
    // Released, the queued work makes no call: only the stop reaches the player.
    EXPECT_EQ(fake.JournalOf(Rear()), QStringList{"libvlc_media_player_stop"});
    EXPECT_FALSE(panes.rear->TrackSelected());
}

// Snapshots ------------------------------------------------------------

TEST(SnapshotPaths, TagGoesBeforeTheExtensionOrAtTheStart)
{
    // The tag goes before the last dot; with nothing before the dot, or no dot at all, it goes
    // first.
    EXPECT_EQ(InsertTrackTag("/s/x.png", "(Track1)"), "/s/x(Track1).png");
    EXPECT_EQ(InsertTrackTag("/s/x.png", "(Track2)"), "/s/x(Track2).png");
    EXPECT_EQ(InsertTrackTag(".png", "(Track1)"), "(Track1).png");
    EXPECT_EQ(InsertTrackTag("ab", "(Track1)"), "(Track1)ab");
    EXPECT_EQ(InsertTrackTag("", "(Track2)"), "(Track2)");
}

TEST_F(Snapshots, ThroughTheHub)
{
    const ApplicationHub::Entries entries = LoadFiles({"a.avi"});
    using Button = UserNotifier::Button;
    struct Case {
        int streams;
        bool written;
        bool folder;
        Button answer;
    };
    std::vector<Case> cases;
    // Sixteen cases: one or two streams, written or not, a folder or none, a yes or a no.
    for (int streams : {1, 2})
        for (bool written : {true, false})
            for (bool folder : {true, false})
                for (Button answer : {Button::Yes, Button::No})
                    cases.push_back({streams, written, folder, answer});
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "streams " << c.streams << " written " << c.written << " folder " << c.folder
                                        << " yes " << (c.answer == Button::Yes));
        {
            std::lock_guard lock(HubTestAccess::FileLock(panes.Hub()));
            entries[0]->videoStreamCount = c.streams;
        }
        // A new name for each case, x0 to x15, so no snapshot meets another's file.
        const QString path = files.path() + QString("/x%1.png").arg(row++);
        const QString folder = c.folder ? files.path() : QString();
        // With two streams the front's path carries the first track's tag.
        const QString front = c.streams > 1 ? InsertTrackTag(path, "(Track1)") : path;
        fake.SnapshotWrites(c.written);
        panes.notifier.Clear();
        panes.notifier.ScriptAnswers({c.answer});
        // The opened folders accumulate across cases, so each case compares with the list before
        // it.
        const QStringList opened = panes.OpenedFolders();
        fake.ClearJournal();
        PostAndDrain(CAPTURE_VIDEO_SNAPSHOT, channeltest::Snapshot(path, folder));

        EXPECT_EQ(fake.JournalOf(Front()).filter("snapshot"),
                  QStringList{"libvlc_video_take_snapshot\t0\t" + front + "\t0\t0"});
        // The rear takes its own snapshot, tagged for the second track, only with two streams.
        EXPECT_EQ(fake.JournalOf(Rear()).filter("snapshot"),
                  c.streams > 1
                      ? QStringList{"libvlc_video_take_snapshot\t0\t" + InsertTrackTag(path, "(Track2)") + "\t0\t0"}
                      : QStringList{});
        const std::vector<RecordingNotifier::Box> boxes = panes.notifier.Boxes();
        // Without a folder no box is shown; unwritten, a message box with fixed text; written, a
        // yes-or-no question naming the front's path, defaulting to yes.
        if (!c.folder) {
            EXPECT_TRUE(boxes.empty());
        } else if (!c.written) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Message);
            EXPECT_EQ(boxes[0].text,
                      QString::fromUtf8("캡처에 실패 하였습니다.\n관리자권한으로 실행해주시기 바랍니다."));
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Asked);
            EXPECT_EQ(boxes[0].text, front + Common::GetResourceString(255));
            EXPECT_EQ(boxes[0].caption, QString::fromUtf8("경고"));
            EXPECT_EQ(boxes[0].buttons, Button::Yes | Button::No);
            EXPECT_EQ(boxes[0].defaultButton, Button::Yes);
        }
        // The folder opens only when there is one, the snapshot was written and the answer was
        // yes.
        const bool opens = c.folder && c.written && c.answer == Button::Yes;
        EXPECT_EQ(panes.OpenedFolders(), opens ? opened + QStringList{folder} : opened);
    }
}

// A box asked for from the worker is shown on the UI thread while the
// delivery waits for the answer; the report's own call shows it inline.
TEST_F(Snapshots, BoxesRunOnTheUiThread)
{
    class UiCheckingNotifier : public RecordingNotifier {
    public:
        explicit UiCheckingNotifier(hubtest::Journal& journal) : journal(journal) {}
        std::atomic<int> offUiThread{0};

    protected:
        // Counts asks made off the UI thread; the sleep gives a delivery that did not wait time to
        // be journaled first.
        Button AskBox(const QString& text, const QString& caption, Buttons buttons, Button defaultButton) override
        {
            if (!UiThread::IsUiThread())
                ++offUiThread;
            std::this_thread::sleep_for(50ms);
            // The mark lands in the harness's journal, so it can be ordered against deliveries.
            journal.Mark("asked");
            return RecordingNotifier::AskBox(text, caption, buttons, defaultButton);
        }

    private:
        hubtest::Journal& journal;
    };
    UiCheckingNotifier notifier(panes.harness.GetJournal());
    // Installed for the whole test; the fixture's notifier is put back at the end.
    UserNotifier::Install(&notifier);
    LoadFiles({"a.avi"});
    fake.SnapshotWrites(true);
    panes.harness.ClearJournal();
    PostAndDrain(CAPTURE_VIDEO_SNAPSHOT, channeltest::Snapshot(files.path() + "/x.png", files.path()));
    const std::vector<std::string> sequence = panes.harness.GetJournal().Sequence();
    const auto asked = std::find(sequence.begin(), sequence.end(), "#asked");
    const auto delivered = std::find(sequence.begin(), sequence.end(), "recorder:21");
    // The question was asked before the recorder got the snapshot code: the delivery waited for
    // the answer.
    EXPECT_TRUE(asked < delivered) << testing::PrintToString(sequence);

    notifier.ScriptAnswers({UserNotifier::Button::Yes});
    fake.ClearJournal();
    // Direct calls from the test's thread, for both panes.
    panes.front->CaptureSnapshot(files.path() + "/y.png", files.path());
    panes.rear->CaptureSnapshot(files.path() + "/y.png", files.path());
    EXPECT_EQ(notifier.Count(), 2u);
    // No ask of the test, from the hub or direct, ran off the UI thread.
    EXPECT_EQ(notifier.offUiThread, 0);
    EXPECT_EQ(panes.OpenedFolders(), QStringList{files.path()});
    EXPECT_EQ(fake.JournalOf(Rear()).filter("snapshot"),
              QStringList{"libvlc_video_take_snapshot\t0\t" + files.path() + "/y(Track2).png\t0\t0"});
    UserNotifier::Install(&panes.notifier);
}

// Widgets --------------------------------------------------------------

TEST_F(ChannelWidgets, TemplatesPlaceTheAreasUntilTheyFillThePane)
{
    testsupport::FakeChannelPaneHost host;
    channeltest::SolidImages images;
    // Built but never initialised, so their sizes and areas come from the templates alone.
    CFirstChannelVideoPane front(nullptr, host, panes.Hub(), vlc, images);
    CSecondChannelVideoPane rear(nullptr, host, panes.Hub(), vlc);
    EXPECT_EQ(front.size(), QSize(720, 457));
    EXPECT_EQ(front.Controls().Widget(1157)->geometry(), QRect(11, 11, 698, 434));
    EXPECT_EQ(front.Controls().Widget(1026)->geometry(), QRect(0, 0, 710, 447));
    // An area's object name is its id.
    EXPECT_EQ(front.Controls().Widget(1157)->objectName(), "1157");
    EXPECT_EQ(front.Controls().Widget(1157), front.Surface());
    EXPECT_EQ(front.Controls().Widget(1026), front.Logo());
    EXPECT_EQ(rear.size(), QSize(723, 458));
    EXPECT_EQ(rear.Controls().Widget(1158)->geometry(), QRect(11, 11, 702, 436));
    EXPECT_EQ(rear.Controls().Widget(1158), rear.Surface());
    front.resize(400, 300);
    // Before initialisation a resize moves nothing.
    EXPECT_EQ(front.Surface()->geometry(), QRect(11, 11, 698, 434)) << "nothing moves before initialisation";

    // panes' own, initialised and placed at 640x360.
    for (ChannelPane* pane :
         {static_cast<ChannelPane*>(panes.front.get()), static_cast<ChannelPane*>(panes.rear.get())}) {
        EXPECT_EQ(pane->Surface()->geometry(), QRect(0, 0, 640, 360));
        pane->resize(500, 300);
        EXPECT_EQ(pane->Surface()->geometry(), QRect(0, 0, 500, 300));
    }
    // The logo follows the front's size.
    EXPECT_EQ(panes.front->Logo()->geometry(), QRect(0, 0, 500, 300));
}

TEST_F(ChannelWidgets, LogoWhileStoppedVideoWhilePlaying)
{
    LoadFiles({"a.avi"});
    struct Case {
        int code;
        bool logo;
    };
    // Stopped or missing, the logo shows; playing, the surface shows; exactly one of the two is
    // visible.
    for (const Case& c : {Case{VIDEO_FILE_NOT_FOUND, true}, Case{VIDEO_PLAY, false}, Case{VIDEO_STOP, true},
                          Case{NEW_VIDEO_PLAY, false}}) {
        SCOPED_TRACE(c.code);
        PostAndDrain(c.code);
        EXPECT_EQ(panes.front->Logo()->isVisible(), c.logo);
        EXPECT_EQ(panes.front->Surface()->isVisible(), !c.logo);
    }
}

TEST_F(ChannelWidgets, NoSkinModuleLeavesTheLogoBlack)
{
    QTemporaryDir empty;
    // An empty folder, so no skin module can be found.
    controlstest::ScopedSkinModule noModule({empty.path()});
    LogCapture log;
    testsupport::FakeChannelPaneHost host;
    CFirstChannelVideoPane pane(nullptr, host, panes.Hub(), vlc, ImageSource::Resources());
    pane.OnInitDialog();
    pane.resize(320, 180);
    // The missing bitmap is logged exactly once.
    EXPECT_EQ(log.Lines().filter("Bitmap NULL").size(), 1);
    EXPECT_TRUE(pane.Logo()->Bitmap().isNull());
    const QImage shown = testsupport::Grab(pane);
    // Corners and centre of the 320x180 pane are opaque black.
    for (QPoint at : {QPoint(0, 0), QPoint(160, 90), QPoint(319, 179)})
        EXPECT_EQ(shown.pixel(at), 0xFF000000u);
}

TEST_F(ChannelWidgets, KeysGoToTheKeyRouterAndNoFurther)
{
    class KeyCounter : public QObject {
    public:
        int presses = 0;
        std::vector<int> keys;

    protected:
        // Counts key presses and returns false, so every event goes on to its target.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                ++presses;
                keys.push_back(static_cast<QKeyEvent*>(event)->key());
            }
            return false;
        }
    };
    KeyCounter router;  // the application's filter, first of all
    KeyCounter parent;  // the window holding the panes
    // The application filter sees every event before any widget does.
    qApp->installEventFilter(&router);
    panes.window.installEventFilter(&parent);
    // The front pane, its surface and the rear pane each get the same two keys.
    for (QWidget* target : {static_cast<QWidget*>(panes.front.get()), static_cast<QWidget*>(panes.front->Surface()),
                            static_cast<QWidget*>(panes.rear.get())}) {
        router.keys.clear();
        QTest::keyClick(target, Qt::Key_Space);
        QTest::keyClick(target, Qt::Key_Q);
        // The application filter saw both keys, in order, for each target.
        EXPECT_EQ(router.keys, (std::vector<int>{Qt::Key_Space, Qt::Key_Q}));
    }
    // No press reached the window: the panes consume their keys.
    EXPECT_EQ(parent.presses, 0);
    qApp->removeEventFilter(&router);
}

TEST_F(ChannelWidgets, ALeftPressMovesTheWindow)
{
    // A left press on the front's surface moves the window once.
    QTest::mouseClick(panes.front->Surface(), Qt::LeftButton);
    EXPECT_EQ(panes.windowMoves, 1);
    QTest::mouseClick(panes.rear.get(), Qt::LeftButton);
    EXPECT_EQ(panes.windowMoves, 2);
    // A right press moves nothing.
    QTest::mouseClick(panes.rear->Surface(), Qt::RightButton);
    EXPECT_EQ(panes.windowMoves, 2);
}

// Shutdown -------------------------------------------------------------

TEST_F(ChannelShutdown, DeletedPanesLeaveNoHandlerBehind)
{
    LoadFiles({"a.avi"});
    PostAndDrain(VIDEO_METADATA_CREATED);
    // Every track request is refused, so the rear's track work keeps retrying.
    fake.TrackResult(-1);
    fake.ClearJournal();
    libvlc_media_player_t* front = Front();
    libvlc_media_player_t* rear = Rear();
    const auto requests = [&] { return fake.JournalOf(rear).filter(QRegularExpression("^libvlc_video_set_track")); };
    FireOnThread([&] { fake.Fire(rear, vlc::MediaPlayerPlaying); });
    // The track task is between two refused requests.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return requests().size() >= 2; }, 5000));
    // The hub is stopped first, so no delivery reaches the panes while they are deleted.
    panes.harness.StopAndWait();
    {
        // Deletion must finish within two seconds, without waiting out every retry.
        hubtest::Watchdog watchdog("deleting the panes", 2s);
        panes.rear.reset();
        panes.front.reset();
    }
    EXPECT_TRUE(fake.Released(front));
    EXPECT_TRUE(fake.Released(rear));
    // Released players reach no handler: each fire counts 0.
    EXPECT_EQ(fake.Fire(front, vlc::MediaPlayerEndReached), 0);
    EXPECT_EQ(fake.Fire(rear, vlc::MediaPlayerPlaying), 0);
    // Fewer than all the requests were made: deletion cut the retrying short.
    EXPECT_LT(requests().size(), 2 * CSecondChannelVideoPane::kTrackAttempts);
}

}  // namespace
