// The hub against the UI-thread hand-off: the test thread is the UI thread.
#include "support/hub/HubFixtures.h"

#include "hub/HubCodes.h"
#include "platform/UiThread.h"
#include "support/EventLoop.h"
#include "support/LockRecorder.h"
#include "support/hub/HubTestAccess.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace hubtest;
using testsupport::RunUntil;

// An arbitrary listener code; the journal records it as "map:101".
constexpr int A = 101;

TEST(HubUi, NotFoundBoxIsPostedAndTheNextListenerGetsTheCodeFirst)
{
    Journal journal;
    RecordingListener mainWindow{"main", journal};
    RecordingListener list{"list", journal};
    QObject window;
    std::atomic<bool> boxShown{false};
    // It starts true, so the check below fails if the list never sees the code.
    bool listSawBox = true;
    // The main window posts the box to the UI thread instead of invoking it, so delivery goes on
    // at once without waiting for the box.
    mainWindow.before = [&](int code, const MessageParam&) {
        if (code == VIDEO_FILE_NOT_FOUND)
            UiThread::Post(&window, [&] { boxShown = true; });
    };
    list.before = [&](int code, const MessageParam&) {
        if (code == VIDEO_FILE_NOT_FOUND)
            listSawBox = boxShown;
    };
    ApplicationHub hub{NoLoader()};
    hub.AttachListener(&mainWindow);
    hub.AttachListener(&list);
    hub.Post(VIDEO_FILE_NOT_FOUND);
    ASSERT_TRUE(journal.WaitFor("list", VIDEO_FILE_NOT_FOUND));
    // The list listener ran before the posted box did, which shows that posting did not block the
    // worker; the box runs only once RunUntil spins the test thread's loop.
    EXPECT_FALSE(listSawBox);
    EXPECT_TRUE(RunUntil([&] { return boxShown.load(); }));
    hub.StopAndWait([] { UiThread::ServePending(); });
}

// The map listener blocks the worker in Invoke on a task that spins a nested loop; StopAndWait
// must serve that task through ServePending or it would wait for ever.
TEST(HubUi, StopAndWaitServesADeliveryBlockedInAHandOff)
{
    Journal journal;
    RecordingListener map{"map", journal};
    RecordingListener later{"later", journal};
    // Opened just before Invoke, so the test knows that the worker is blocked in the hand-off
    // before it stops the hub.
    Gate invoking;
    int taskRuns = 0;  // UI thread only
    map.before = [&](int code, const MessageParam&) {
        if (code != A)
            return;
        invoking.Open();
        UiThread::Invoke([&] {
            ++taskRuns;
            QEventLoop loop;  // a modal box for 50 ms
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        });
    };
    QObject window;
    bool postRan = false;
    ApplicationHub hub{NoLoader()};
    hub.AttachListener(&map);
    hub.AttachListener(&later);
    UiThread::Post(&window, [&] { postRan = true; });
    hub.Post(A);
    ASSERT_TRUE(invoking.Wait());
    {
        Watchdog watchdog("StopAndWait");
        hub.StopAndWait([] { UiThread::ServePending(); });
    }
    // The invoked task ran once, the post queued earlier did not run, and "later" never received
    // 101, so stopping cut the delivery short after map.
    EXPECT_EQ(taskRuns, 1);
    EXPECT_FALSE(postRan);
    EXPECT_EQ(journal.Sequence(), (std::vector<std::string>{"map:101"}));
}

// AttachListener is called on the UI thread while the worker waits in Invoke; served being true
// afterwards shows that attaching ran the pending task itself.
TEST(HubUi, AttachOnTheUiThreadServesTheDeliveryWaitingForIt)
{
    Journal journal;
    RecordingListener pane{"pane", journal};
    RecordingListener added{"added", journal};
    Gate invoking;
    bool served = false;
    pane.before = [&](int code, const MessageParam&) {
        if (code == A) {
            invoking.Open();
            UiThread::Invoke([&] { served = true; });
        }
    };
    ApplicationHub hub{NoLoader()};
    hub.AttachListener(&pane);
    hub.Post(A);
    ASSERT_TRUE(invoking.Wait());
    {
        Watchdog watchdog("AttachListener");
        hub.AttachListener(&added);
        hub.DetachListener(&added);
    }
    EXPECT_TRUE(served);
    hub.StopAndWait([] { UiThread::ServePending(); });
}

// The fixture is skipped unless lock checks are built in; the recorder is declared before the hub,
// so it is built first and destroyed last.
struct HubLockRules : ::testing::Test {
    void SetUp() override
    {
        if (!platform::LockChecks::Enabled())
            GTEST_SKIP() << "built without LOCK_CHECKS";
    }
    LockRecorder recorder;
    ApplicationHub hub{NoLoader()};
    void TearDown() override
    {
        hub.StopAndWait([] { UiThread::ServePending(); });
    }
};

// Each block expects a set count of violations: Invoke under the file lock, then attach and detach
// from inside invoked tasks, then the two orders of file lock and pending lock.
TEST_F(HubLockRules, HandOffUnderFileLockAndListenerChangesInATaskAreViolations)
{
    {
        std::scoped_lock lock(HubTestAccess::FileLock(hub));
        UiThread::Invoke([] {});
    }
    auto violations = recorder.Take();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find("fileLock"), std::string::npos);

    Journal journal;
    RecordingListener pane{"pane", journal};
    UiThread::Invoke([&] { hub.AttachListener(&pane); });
    UiThread::Invoke([&] { hub.DetachListener(&pane); });
    violations = recorder.Take();
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_NE(violations[0].find("AttachListener"), std::string::npos);
    EXPECT_NE(violations[1].find("DetachListener"), std::string::npos);

    // Two pending locks, so that the thread sanitizer sees no cycle.
    platform::Lock misusedPendingLock{"pendingLock", 2, platform::InvokeRule::Forbidden};
    {
        std::scoped_lock files(HubTestAccess::FileLock(hub));
        std::scoped_lock pending(misusedPendingLock);
    }
    // Taking the file lock first and then a pending lock is one violation; the opposite order
    // below, with a post and a file reset inside it, is none.
    EXPECT_EQ(recorder.Take().size(), 1u);
    platform::Lock pendingLock{"pendingLock", 2, platform::InvokeRule::Forbidden};
    {
        std::scoped_lock pending(pendingLock);
        std::scoped_lock files(HubTestAccess::FileLock(hub));
        hub.Post(A);  // pendingLock, then the queue's lock: the load's order
        hub.SetVideoFiles({});
    }
    EXPECT_TRUE(recorder.Take().empty());
}

}  // namespace
