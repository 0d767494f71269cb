/*
 * Tests ApplicationHub's message dispatch, in which a worker thread hands each posted code to
 * every attached listener. The tests check delivery order, full and selective clears, batches,
 * stopping, listener changes and listener exceptions. RecordingListener writes each delivery into
 * a shared Journal, and its before and after hooks run inside the update on the worker thread.
 * Gates hold the worker at a known message so the test can fill the queue behind it. Because
 * delivery is asynchronous, each test waits on the journal for a final code before it checks the
 * whole sequence.
 */
#include "support/hub/HubFixtures.h"

#include "core/Logger.h"
#include "hub/HubCodes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <random>

namespace {

using namespace hubtest;
using Sequence = std::vector<std::string>;

// These codes appear in the journal as text such as "L1:101", apart from the small filler codes
// queued behind them.
constexpr int A = 101, B = 102, C = 103, X = 104;

struct TwoListeners : ::testing::Test {
    Journal journal;
    RecordingListener l1{"L1", journal};
    RecordingListener l2{"L2", journal};
    // The hub is declared after the journal and the listeners, so it is destroyed first, and
    // TearDown has already stopped its worker by then.
    ApplicationHub hub{NoLoader()};

    void SetUp() override
    {
        hub.AttachListener(&l1);
        hub.AttachListener(&l2);
    }
    void TearDown() override
    {
        hub.StopAndWait([] {});
    }
};

TEST_F(TwoListeners, DeliversEachMessageToAllInOrderAndPostsFromUpdateGoLast)
{
    Gate bQueued;
    // L1 holds the worker on A until B is queued, then posts C from inside the update. The
    // expected sequence has C after B, so a post made during an update joins the back of the
    // queue.
    l1.before = [&](int code, const MessageParam&) {
        if (code == A) {
            ASSERT_TRUE(bQueued.Wait());
            hub.Post(C);
        }
    };
    hub.Post(A);
    hub.Post(B);
    bQueued.Open();
    ASSERT_TRUE(journal.WaitFor("L2", C));

    EXPECT_EQ(journal.Sequence(), (Sequence{"L1:101", "L2:101", "L1:102", "L2:102", "L1:103", "L2:103"}));
    const auto entries = journal.Entries();
    // Every delivery ran on one thread, and that thread is not the test thread.
    for (const Delivery& d : entries) {
        EXPECT_NE(d.thread, std::this_thread::get_id());
        EXPECT_EQ(d.thread, entries.front().thread);
    }
}

TEST_F(TwoListeners, ClearFromUpdateDropsSinglesBehindButKeepsMarkedBatchesWhole)
{
    Gate queued;
    // By the time L1 clears, the queue holds 1, the kept batch, the unkept batch, 2 and X, which
    // was posted just before the clear. Only the kept batch 11–13 survives, and L2 still receives
    // A because the clear does not touch the message being delivered.
    l1.before = [&](int code, const MessageParam&) {
        if (code == A) {
            ASSERT_TRUE(queued.Wait());
            hub.Post(X);
            hub.ClearMessages();
        }
    };
    hub.Post(A);
    hub.Post(1);
    std::vector<HubMessage> kept;
    for (int code : {11, 12, 13})
        kept.emplace_back(code);
    hub.PostBatch(std::move(kept), KeepOnClear::Yes);
    std::vector<HubMessage> unkept;
    for (int code : {21, 22})
        unkept.emplace_back(code);
    hub.PostBatch(std::move(unkept), KeepOnClear::No);
    hub.Post(2);
    queued.Open();
    ASSERT_TRUE(journal.WaitFor("L2", 13));
    // B is posted after 13 has arrived, which shows that nothing else was left queued between
    // them.
    hub.Post(B);
    ASSERT_TRUE(journal.WaitFor("L2", B));

    EXPECT_EQ(journal.Sequence(),
              (Sequence{"L1:101", "L2:101", "L1:11", "L2:11", "L1:12", "L2:12", "L1:13", "L2:13", "L1:102", "L2:102"}));
}

// The selective clear, with the worker held while the queue is filled:
// singles (Post) with a listed code go, batches (kept or not) and every other
// message stay, in order.
struct Queued {
    // A single code is posted with Post, and two or more codes are posted together with PostBatch
    // using keep.
    std::vector<int> codes;  // one code: a single; more: a batch
    KeepOnClear keep = KeepOnClear::No;
};

struct SelectiveClearCase {
    const char* name;
    std::vector<Queued> queue;
    std::function<void(ApplicationHub&)> clear;
    // These are the codes expected between A and B, written as text without the listener prefix.
    Sequence delivered;
};

class SelectiveClear : public ::testing::TestWithParam<SelectiveClearCase> {};

TEST_P(SelectiveClear, DropsOnlySinglesWithAListedCode)
{
    const SelectiveClearCase& c = GetParam();
    Journal journal;
    ApplicationHub hub{NoLoader()};
    RecordingListener listener{"L", journal};
    Gate holding, queued;
    // The listener opens holding once the worker is inside A, then waits. Everything the loop
    // posts and c.clear clears therefore sits in the queue at the same time.
    listener.before = [&](int code, const MessageParam&) {
        if (code == A) {
            holding.Open();
            ASSERT_TRUE(queued.Wait());
        }
    };
    hub.AttachListener(&listener);
    hub.Post(A);
    ASSERT_TRUE(holding.Wait());
    for (const Queued& q : c.queue) {
        if (q.codes.size() == 1) {
            hub.Post(q.codes.front());
            continue;
        }
        std::vector<HubMessage> batch;
        for (int code : q.codes)
            batch.emplace_back(code);
        hub.PostBatch(std::move(batch), q.keep);
    }
    c.clear(hub);
    hub.Post(B);
    queued.Open();
    ASSERT_TRUE(journal.WaitFor("L", B));
    Sequence expected{"L:101"};
    for (const std::string& code : c.delivered)
        expected.push_back("L:" + code);
    expected.push_back("L:102");
    EXPECT_EQ(journal.Sequence(), expected);
}

constexpr KeepOnClear kKept = KeepOnClear::Yes;
void ClearPositions(ApplicationHub& hub)
{
    // Clears queued singles whose code is 17 or 14.
    hub.ClearMessages({17, 14});
}

// In the batch case, even the unkept batch {10, 17, 11} and the kept batch {17, 14} arrive whole.
// Only the leading single 14 and the trailing single 17 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Queues, SelectiveClear,
    ::testing::Values(SelectiveClearCase{"NothingQueued", {}, ClearPositions, {}},
                      SelectiveClearCase{"ListedSinglesGoTheRestStayInOrder",
                                         {{{14}}, {{10}}, {{17}}, {{11}}, {{14}}, {{9}}},
                                         ClearPositions,
                                         {"10", "11", "9"}},
                      SelectiveClearCase{"OneListedCode",
                                         {{{14}}, {{17}}, {{14}}},
                                         [](ApplicationHub& hub) { hub.ClearMessages({17}); },
                                         {"14", "14"}},
                      SelectiveClearCase{
                          "NoListedCodeQueued", {{{10}}, {{11}}, {{9}}}, ClearPositions, {"10", "11", "9"}},
                      SelectiveClearCase{"BatchesKeptOrNotAreNeverTouched",
                                         {{{14}}, {{10, 17, 11}}, {{12, 13}, kKept}, {{17, 14}, kKept}, {{17}}},
                                         ClearPositions,
                                         {"10", "17", "11", "12", "13", "17", "14"}},
                      SelectiveClearCase{"AnEmptySetClearsNothing",
                                         {{{14}}, {{17}}},
                                         [](ApplicationHub& hub) { hub.ClearMessages(std::initializer_list<int>{}); },
                                         {"14", "17"}}),
    [](const ::testing::TestParamInfo<SelectiveClearCase>& info) { return std::string(info.param.name); });

TEST_F(TwoListeners, PayloadIsNeverNullAndCarriesItsValues)
{
    // VIDEO_PLAY is posted with no payload. entries[2] is L1's copy of it, and that copy still
    // carries a parameter with zero index and position and an empty snapshot path.
    hub.Post(SET_CURRENT_VIDEO_INDEX, Index(7));
    hub.Post(VIDEO_PLAY);
    ASSERT_TRUE(journal.WaitFor("L2", VIDEO_PLAY));
    const auto entries = journal.Entries();
    EXPECT_EQ(entries[0].payload.index, 7);
    EXPECT_EQ(entries[2].payload.index, 0);
    EXPECT_EQ(entries[2].payload.position, 0.0f);
    EXPECT_TRUE(entries[2].payload.GetSnapshotPath().isEmpty());
}

// Four posters of singles and batches while a listener clears on every 16th
// delivery: a kept batch arrives whole and contiguous, an unkept one as a
// contiguous prefix, never interleaved with anything.
TEST(HubBatches, StressNeverSplitsABatch)
{
    Journal journal;
    ApplicationHub hub{NoLoader()};
    // Only the before hook on the worker thread touches codes, and the test reads it after
    // StopAndWait, so it needs no lock.
    std::vector<int> codes;  // worker only
    int delivered = 0;
    RecordingListener clearer{"C", journal};
    clearer.before = [&](int code, const MessageParam&) {
        codes.push_back(code);
        if (++delivered % 16 == 0)
            hub.ClearMessages();
    };
    hub.AttachListener(&clearer);

    constexpr int posters = 4, rounds = 200, batchSize = 5;
    // code = poster * 1'000'000 + round * 100 + kind * 10 + member;
    // kind 0 single, 1 kept batch, 2 unkept batch.
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p) {
        threads.emplace_back([&hub, p] {
            for (int r = 0; r < rounds; ++r) {
                // For example, poster 2 in round 7 posts single 3,000,700. Because round 7 is odd,
                // it then posts a kept batch 3,000,710–714; an even round would post an unkept
                // batch 3,000,720–724.
                const int base = (p + 1) * 1'000'000 + r * 100;
                hub.Post(base);
                const KeepOnClear keep = r % 2 ? KeepOnClear::Yes : KeepOnClear::No;
                const int kind = r % 2 ? 1 : 2;
                std::vector<HubMessage> batch;
                for (int m = 0; m < batchSize; ++m)
                    batch.emplace_back(base + kind * 10 + m);
                hub.PostBatch(std::move(batch), keep);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // The sentinel goes in a kept batch after every poster has joined. No clear can drop it, and
    // it is queued last, so its arrival means everything before it was delivered or dropped.
    constexpr int sentinel = 7;
    std::vector<HubMessage> last;
    last.emplace_back(sentinel);
    hub.PostBatch(std::move(last), KeepOnClear::Yes);
    ASSERT_TRUE(journal.WaitFor("C", sentinel, 20s));
    hub.StopAndWait([] {});

    std::map<int, std::vector<std::size_t>> batches;  // batch base -> positions
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The tens digit gives the kind, and singles (kind 0) and the sentinel are skipped. The
        // batch base removes the member digit; for example, 3,000,713 groups under 3,000,710.
        const int kind = codes[i] % 100 / 10;
        if (codes[i] != sentinel && kind != 0)
            batches[codes[i] - codes[i] % 10].push_back(i);
    }
    int keptBatches = 0;
    // A kept batch must show all five members. Every batch seen must sit at consecutive positions
    // with members counting up from 0, so an unkept batch cut short by a clear still appears as an
    // unbroken prefix.
    for (const auto& [base, positions] : batches) {
        const bool kept = base % 100 / 10 == 1;
        if (kept) {
            ++keptBatches;
            EXPECT_EQ(positions.size(), std::size_t{batchSize}) << base;
        }
        for (std::size_t m = 0; m < positions.size(); ++m) {
            EXPECT_EQ(positions[m], positions.front() + m) << base;
            EXPECT_EQ(codes[positions[m]], base + static_cast<int>(m)) << base;
        }
    }
    // Four posters over 200 rounds, with the odd rounds kept, give 400 kept batches, and each one
    // must appear.
    EXPECT_EQ(keptBatches, posters * rounds / 2);
}

// Idle posts nothing. Delivering stops the hub while L1 is inside A, and Queued also leaves B and
// a batch waiting behind A.
enum class StopCase { Idle, Delivering, Queued };

class HubStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(HubStop, DeliversNothingAfterTheUpdateInProgressAndEnds)
{
    Journal journal;
    RecordingListener l1{"L1", journal};
    RecordingListener l2{"L2", journal};
    Gate entered, release;
    l1.before = [&](int code, const MessageParam&) {
        if (code == A) {
            entered.Open();
            ASSERT_TRUE(release.Wait());
        }
    };
    auto hub = std::make_unique<ApplicationHub>(NoLoader());
    hub->AttachListener(&l1);
    hub->AttachListener(&l2);

    if (GetParam() != StopCase::Idle) {
        hub->Post(A);
        ASSERT_TRUE(entered.Wait());
        if (GetParam() == StopCase::Queued) {
            hub->Post(B);
            std::vector<HubMessage> batch;
            batch.emplace_back(C, nullptr);
            EXPECT_TRUE(hub->PostBatch(std::move(batch), KeepOnClear::Yes));
        }
    }
    // The hub is stopped while the worker is still blocked in A, and GetRunning is already false.
    // Later posts are dropped, and the expected sequence shows that L2 never receives A, so the
    // stop also cuts the rest of that message's fan-out.
    hub->Stop();
    EXPECT_FALSE(hub->GetRunning());
    hub->Post(X);
    std::vector<HubMessage> late;
    late.emplace_back(X, nullptr);
    EXPECT_FALSE(hub->PostBatch(std::move(late), KeepOnClear::Yes)) << "a batch after the stop reports it was dropped";
    release.Open();

    // Runs on another thread with a one-second limit, so a worker that never ends fails the test
    // instead of hanging it.
    auto ended = std::async(std::launch::async, [&] { hub->StopAndWait([] {}); });
    ASSERT_EQ(ended.wait_for(1s), std::future_status::ready) << "worker did not end";
    hub.reset();

    const Sequence expected = GetParam() == StopCase::Idle ? Sequence{} : Sequence{"L1:101"};
    EXPECT_EQ(journal.Sequence(), expected);
}

INSTANTIATE_TEST_SUITE_P(States, HubStop, ::testing::Values(StopCase::Idle, StopCase::Delivering, StopCase::Queued));

TEST(HubStop, DestructorStopsAndDiscardsWhatIsQueued)
{
    Journal journal;
    RecordingListener l1{"L1", journal};
    Gate entered, release;
    l1.before = [&](int code, const MessageParam&) {
        if (code == A) {
            entered.Open();
            ASSERT_TRUE(release.Wait());
        }
    };
    // The destructor blocks while the worker sits in A, so the release has to come from another
    // thread. That thread watches GetRunning and opens the gate once the hub reports that it has
    // stopped; the ten queued B messages are never delivered.
    std::thread opener;
    {
        ApplicationHub hub{NoLoader()};
        hub.AttachListener(&l1);
        hub.Post(A);
        ASSERT_TRUE(entered.Wait());
        for (int i = 0; i < 10; ++i)
            hub.Post(B, Index(i));
        // Released once the destructor has stopped the hub.
        opener = std::thread([&] {
            while (hub.GetRunning())
                std::this_thread::yield();
            release.Open();
        });
    }
    opener.join();
    EXPECT_EQ(journal.Sequence(), (Sequence{"L1:101"}));
}

// L3 and L4 are not attached at the start; tests attach them as needed.
struct ListenerList : TwoListeners {
    RecordingListener l3{"L3", journal};
    RecordingListener l4{"L4", journal};

    // Runs change on another thread while L1's update of A is blocked, then
    // lets the delivery end and posts B, which last reaches lastOfB.
    void ChangeDuringDelivery(const std::function<void()>& change, const std::string& mark, const std::string& lastOfB)
    {
        // changing opens just before change() runs, so the attach or detach is attempted while L1
        // is still blocked in A.
        Gate entered, release, changing;
        l1.before = [&](int code, const MessageParam&) {
            if (code == A) {
                entered.Open();
                ASSERT_TRUE(release.Wait());
                journal.Mark("delivery-ends");
            }
        };
        hub.Post(A);
        ASSERT_TRUE(entered.Wait());
        std::thread other([&] {
            changing.Open();
            change();
            journal.Mark(mark);
        });
        ASSERT_TRUE(changing.Wait());
        release.Open();
        other.join();
        hub.Post(B);
        ASSERT_TRUE(journal.WaitFor(lastOfB, B));
        hub.StopAndWait([] {});
    }
};

TEST_F(ListenerList, AttachFromAnotherThreadWaitsForTheDeliveryAndGetsOnlyLaterMessages)
{
    // The attached mark comes after L2's delivery of A, so an attach from another thread waits for
    // the whole message to finish, and L3 receives only B.
    ChangeDuringDelivery([this] { hub.AttachListener(&l3); }, "attached", "L3");
    EXPECT_EQ(journal.Sequence(),
              (Sequence{"#delivery-ends", "L1:101", "L2:101", "#attached", "L1:102", "L2:102", "L3:102"}));
}

TEST_F(ListenerList, DetachFromAnotherThreadWaitsAndIsNeverCalledAfter)
{
    // L2 still receives A, which was in progress when the detach was attempted, but never receives
    // B.
    ChangeDuringDelivery([this] { hub.DetachListener(&l2); }, "detached", "L1");
    EXPECT_EQ(journal.Sequence(), (Sequence{"#delivery-ends", "L1:101", "L2:101", "#detached", "L1:102"}));
}

TEST_F(ListenerList, ChangesMadeOnTheWorkerInsideUpdate)
{
    hub.AttachListener(&l3);
    // In L1's after hook on A, L1 and L3 are detached and L4 is attached. L3 misses A and L4
    // receives only B, so changes made on the worker take effect at once, even for the message
    // still being delivered.
    l1.after = [this](int code, const MessageParam&) {
        if (code == A) {
            hub.DetachListener(&l1);
            hub.DetachListener(&l3);
            hub.AttachListener(&l4);
        }
    };
    hub.Post(A);
    hub.Post(B);
    ASSERT_TRUE(journal.WaitFor("L4", B));

    EXPECT_EQ(journal.Sequence(), (Sequence{"L1:101", "L2:101", "L2:102", "L4:102"}));
}

TEST(HubExceptions, AThrowingListenerIsLoggedOnceAndDeliveryGoesOn)
{
    // Logging goes into the scoped working folder, so the single log file can be found and read
    // back afterwards.
    testsupport::ScopedWorkingFolder folder;
    Logger& logger = Logger::GetInstance();
    logger.SetEnabled(true);
    logger.SetType(3);
    logger.SetLevel(3);

    Journal journal;
    RecordingListener l1{"L1", journal};
    RecordingListener l2{"L2", journal};
    l1.before = [](int code, const MessageParam&) {
        if (code == A)
            throw std::runtime_error("function libvlc_media_new_path is missing");
    };
    {
        // The hub lives in its own scope, so its worker has ended before logging is turned off and
        // the log is read.
        ApplicationHub hub{NoLoader()};
        hub.AttachListener(&l1);
        hub.AttachListener(&l2);
        hub.Post(A);
        hub.Post(B);
        ASSERT_TRUE(journal.WaitFor("L2", B));
    }
    logger.SetEnabled(false);

    // L1's throw on A costs only L1's delivery of A. L2 still receives A, and both listeners
    // receive B.
    EXPECT_EQ(journal.Sequence(), (Sequence{"L2:101", "L1:102", "L2:102"}));
    const QStringList logs = QDir(folder.Path() + "/LOG").entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile file(folder.Path() + "/LOG/" + logs.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("Listener exception: function libvlc_media_new_path is missing"), 1);
    EXPECT_EQ(text.count("[ApplicationHub]\t[DispatchThreadProc]"), 1);
}

}  // namespace
