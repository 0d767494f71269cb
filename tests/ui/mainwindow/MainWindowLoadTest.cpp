// The load pipeline and the shutdown against the hub's worker: one kept
// batch at a time, later loads folded into it, and no pane dying under a
// delivery. Repeated under the thread sanitizer.

#include "ui/mainwindow/MainWindowFixtures.h"

#include "hub/HubCodes.h"
#include "support/FileFixtures.h"

#include <atomic>
#include <optional>
#include <thread>

namespace uitest {
namespace {

// The hold code is the test's own marker code, posted through PostKept and matched in the list's
// hook.
constexpr int kHold = 101;

// Posts single stops and nexts until stopped, as playback would meanwhile.
class SinglesPoster {
public:
    // The poster alternates VIDEO_STOP (even i) and VIDEO_NEXT (odd i) about every millisecond
    // until the destructor sets stop and joins the thread.
    explicit SinglesPoster(ApplicationHub& hub)
        : thread([this, &hub] {
              for (int i = 0; !stop; ++i) {
                  hub.Post(i % 2 ? VIDEO_NEXT : VIDEO_STOP);
                  std::this_thread::sleep_for(1ms);
              }
          })
    {
    }
    ~SinglesPoster()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST_F(MainWindowTest, OneLoadIsOneContiguousBatchAndZeroHandsTheEntriesOver)
{
    Open();
    ApplicationHub::Entries made;
    loader = [&](const LoaderCall&) {
        made = entries.MakeTypes({RECORDING_EVENT, RECORDING_NORMAL, RECORDING_MOTION});
        return made;
    };
    bool handedOver = false;
    // The check runs on the worker at the moment SET_VIDEO_FILES reaches the player, not after the
    // whole batch.
    player->OnUpdate([&](int code, const MessageParam&) {
        if (code == SET_VIDEO_FILES)
            handedOver = hub->GetVideoFiles() == made && window->ParkedEntryCount() == 0 && hub->GetCurrentIndex() == 0;
    });
    // A different playlist at index 1 is installed first, so the load must replace it and reset
    // the index to 0.
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT, RECORDING_EVENT}));
    hub->SetCurrentIndex(1);
    window->OpenVideoFiles({"/card/"}, {});
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));

    EXPECT_EQ(CodesOf("list"),
              (std::vector<int>{VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED, SET_VIDEO_FILES, VIDEO_FILES_OPENED,
                                SET_CURRENT_VIDEO_INDEX, SET_CURRENT_VIDEO_MEDIA, NEW_VIDEO_PLAY}));
    // Every SET_CURRENT_VIDEO_INDEX in the journal, to any listener, must carry index 0.
    for (const hubtest::Delivery& delivery : journal.Entries()) {
        if (delivery.code == SET_CURRENT_VIDEO_INDEX) {
            EXPECT_EQ(delivery.payload.index, 0);
        }
    }
    EXPECT_TRUE(handedOver) << "at 0: the playlist holds the entries, none is parked, the index is 0";
}

enum class SecondLoad { BeforeTheFirstZero, BetweenZeroAndSixteen, AfterSixteen };

class TwoLoads : public MainWindowTest, public ::testing::WithParamInterface<SecondLoad> {
protected:
    // A marker no clear drops, so the singles posted meanwhile cannot take
    // it out of the queue.
    void PostKept(int code)
    {
        std::vector<HubMessage> marker;
        marker.emplace_back(code);
        hub->PostBatch(std::move(marker), KeepOnClear::Yes);
    }
};

TEST_P(TwoLoads, EveryLoadEndsWithItsOwnEntriesListedAndTheFirstPlaying)
{
    Open();
    std::vector<ApplicationHub::Entries> made;
    loader = [&](const LoaderCall&) {
        made.push_back(entries.MakeTypes({RECORDING_NORMAL, RECORDING_EVENT}));
        return made.back();
    };
    // The current entry at each 11; read once the journal shows a later code.
    std::vector<std::shared_ptr<RecordingEntry>> mediaLoaded;
    std::atomic<bool> held{false};
    hubtest::Gate release;
    // In BetweenZeroAndSixteen the worker is held inside the first batch, at SET_VIDEO_FILES.
    // Otherwise it holds on the kHold marker, which only BeforeTheFirstZero posts, so AfterSixteen
    // never holds.
    const int holdAt = GetParam() == SecondLoad::BetweenZeroAndSixteen ? SET_VIDEO_FILES : kHold;
    // The held flag limits the block to the first matching delivery. While the hook waits on the
    // gate, the hub's worker is stalled, and later posts queue up behind it.
    list->OnUpdate([&](int code, const MessageParam&) {
        if (code == SET_CURRENT_VIDEO_MEDIA)
            mediaLoaded.push_back(hub->GetCurrentVideoFile());
        if (code == holdAt && !held) {
            held = true;
            EXPECT_TRUE(release.Wait());
        }
    });

    // The poster is held in an optional so it can be stopped with reset() before the results are
    // read.
    std::optional<SinglesPoster> singles(std::in_place, *hub);
    // With the worker held before either load is posted, both loads queue behind the marker. The
    // test then expects only one SET_VIDEO_FILES, with the second load folded into it.
    if (GetParam() == SecondLoad::BeforeTheFirstZero) {
        PostKept(kHold);
        ASSERT_TRUE(Eventually([&] { return held.load(); }));
    }
    window->OpenVideoFiles({"/first/"}, {});
    if (GetParam() == SecondLoad::BetweenZeroAndSixteen) {
        ASSERT_TRUE(Eventually([&] { return held.load(); }));
    }
    if (GetParam() == SecondLoad::AfterSixteen) {
        ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    }
    window->OpenVideoFiles({"/second/"}, {});
    release.Open();
    // Opening the gate releases the stalled worker. The second marker is kept, so its arrival at
    // the list shows that every earlier batch has been delivered.
    PostKept(kHold + 1);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", kHold + 1); }));
    singles.reset();

    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(hub->GetVideoFiles(), made[1]);
    EXPECT_EQ(window->ParkedEntryCount(), 0u);
    ASSERT_FALSE(mediaLoaded.empty());
    EXPECT_EQ(mediaLoaded.back(), made[1][0]) << "the last 11 loads the second load's first entry";
    const std::vector<int> codes = CodesOf("list");
    const auto count = [&](int code) { return std::count(codes.begin(), codes.end(), code); };
    EXPECT_EQ(count(NEW_VIDEO_PLAY), count(SET_VIDEO_FILES)) << "one 16 per delivered batch";
    EXPECT_EQ(count(SET_VIDEO_FILES), GetParam() == SecondLoad::BeforeTheFirstZero ? 1 : 2);
    // Each batch arrives whole: 0, 1, 10, 11, 16 with nothing between.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != SET_VIDEO_FILES)
            continue;
        ASSERT_LE(i + 5, codes.size());
        EXPECT_EQ(std::vector<int>(codes.begin() + i, codes.begin() + i + 5),
                  (std::vector<int>{SET_VIDEO_FILES, VIDEO_FILES_OPENED, SET_CURRENT_VIDEO_INDEX,
                                    SET_CURRENT_VIDEO_MEDIA, NEW_VIDEO_PLAY}));
    }
    // The window and hub go first, and the locally held shared pointers after them. Only then can
    // the entry factory's created and destroyed counts be equal.
    Destroy();
    hub.reset();
    made.clear();
    mediaLoaded.clear();
    EXPECT_EQ(entries.Destroyed(), entries.Created()) << "every entry dies, once";
}

INSTANTIATE_TEST_SUITE_P(Timings, TwoLoads,
                         ::testing::Values(SecondLoad::BeforeTheFirstZero, SecondLoad::BetweenZeroAndSixteen,
                                           SecondLoad::AfterSixteen));

TEST_F(MainWindowTest, ALoadAfterTheCloseParksAndPostsNothing)
{
    Open();
    window->close();
    window->OpenVideoFiles({"/late/"}, {});
    // The two entries are the default loader's batch, kept by the closed window instead of being
    // posted.
    EXPECT_EQ(window->ParkedEntryCount(), 2u);
    EXPECT_EQ(loads.size(), 1u);
    Destroy();
    EXPECT_FALSE(Delivered("list", SET_VIDEO_FILES));
    hub.reset();
    EXPECT_EQ(entries.Destroyed(), entries.Created()) << "parked entries go with the window";
}

TEST_F(MainWindowTest, OptionsReadOnTheWorkerAreNeverHalfAssigned)
{
    Open();
    OptionRecord left;
    // The two records differ in string length and in every field, so any mix of the two fails both
    // the isLeft and isRight checks.
    left.saveDirectory = QString(300, 'l');
    left.ch1VerticalFlip = true;
    left.playValue = 1;
    OptionRecord right;
    right.saveDirectory = QString(5, 'r');
    right.ch1HorizontalFlip = true;
    right.playValue = 10;
    window->SetOptionRecord(left);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const OptionRecord copy = window->GetOptionRecord();
            const bool isLeft = copy.saveDirectory == left.saveDirectory && copy.ch1VerticalFlip
                                && !copy.ch1HorizontalFlip && copy.playValue == 1;
            const bool isRight = copy.saveDirectory == right.saveDirectory && !copy.ch1VerticalFlip
                                 && copy.ch1HorizontalFlip && copy.playValue == 10;
            if (!isLeft && !isRight)
                ++torn;
        }
    });
    // The setter alternates between the two records 2000 times while the reader copies
    // concurrently.
    for (int i = 0; i < 2000; ++i)
        window->SetOptionRecord(i % 2 ? left : right);
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(MainWindowTest, CloseWhileTheMapHandsOffEveryPositionEndsInTimeWithNoPaneDyingUnderADelivery)
{
    // The options file enables logging, so the log text can be checked after the close.
    WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\n");
    std::atomic<int> handOffs{0};
    onMapMade = [&](FakeMap& made) {
        made.OnUpdate([&made, &handOffs](int code, const MessageParam& payload) {
            if (code != VIDEO_FRAME_POSITION_CHANGED)
                return;
            const float position = payload.position;
            // Each position is handed to the UI thread, and only hand-offs for which Invoke
            // returns true are counted.
            if (UiThread::Invoke([&] { made.setToolTip(QString::number(position)); }))
                ++handOffs;
        });
    };
    Open();
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        for (int i = 0; !stop; ++i) {
            auto payload = std::make_unique<MessageParam>();
            payload->position = static_cast<float>(i % 1000) / 1000;
            hub->Post(VIDEO_FRAME_POSITION_CHANGED, std::move(payload));
            std::this_thread::sleep_for(1ms);
        }
    });
    // Twenty hand-offs ensure the close begins while hand-offs are happening.
    ASSERT_TRUE(Eventually([&] { return handOffs >= 20; }));
    window->close();
    // The poster is stopped only after the window is gone, so positions keep arriving throughout
    // the destruction.
    Destroy();  // inside the watchdog
    stop = true;
    poster.join();

    EXPECT_EQ(probe.deathsDuringDelivery, 0);
    // The panes die map first, then list, then player.
    EXPECT_EQ(probe.deaths, (std::vector<std::string>{"map", "list", "player"}));
    EXPECT_TRUE(testsupport::ReadFileBytes(OptionsPath()).contains("PLAY_VALUE=5"));
    EXPECT_TRUE(LogText().contains("[OnClose]\tLog End"));
}

}  // namespace
}  // namespace uitest
