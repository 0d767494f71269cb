// Playlist traffic from three sides at once; meant for the thread sanitizer.
#include "support/hub/HubFixtures.h"
#include "support/hub/HubTestAccess.h"

#include "hub/HubCodes.h"

#include <gtest/gtest.h>

namespace {

using namespace hubtest;

TEST(HubStress, UiSortsWhileTheWorkerStepsAndLoadsAndAThirdThreadPosts)
{
    EntryFactory factory;
    std::atomic<int> parses{0};
    // The loader counts its runs and gives every entry exactly three motion times, so the pane
    // check below accepts only "none yet" or "all three".
    ApplicationHub hub{[&](RecordingEntry& e) {
        ++parses;
        e.duration = 30;
        e.motionTimes = {10, 20, 30};
        e.metadataLoaded = true;
        return true;
    }};
    std::vector<int> types;
    // Types cycle 1, 2, 3, 4 over 40 files, so the valid indices are 0 to 39.
    for (int i = 0; i < 40; ++i)
        types.push_back(1 + i % 4);
    hub.SetVideoFiles(factory.MakeTypes(types));

    // The main window and the panes, on the worker.
    Journal journal;
    RecordingListener panes{"panes", journal};
    // This runs inside each delivery on the worker, so these hub calls re-enter the hub and race
    // with the sorts and filters of the UI loop below.
    panes.before = [&](int code, const MessageParam& payload) {
        int next = 0;
        switch (code) {
        case SET_CURRENT_VIDEO_INDEX: hub.SetCurrentIndex(payload.index); break;
        case CREATE_VIDEO_METADATA: hub.LoadCurrentVideoMetadata(); break;
        case VIDEO_END_REACHED:
            hub.GetNextIndex(next);
            hub.SetCurrentIndex(next);
            break;
        default: break;
        }
        if (const auto entry = hub.GetCurrentVideoFile()) {
            // Entry fields are read under the hub's file lock, as the UI loop does, so the
            // sanitizer judges the hub's own locking and not the test's reads.
            std::scoped_lock lock(HubTestAccess::FileLock(hub));
            EXPECT_TRUE(entry->motionTimes.empty() || entry->motionTimes.size() == 3);
        }
    };
    hub.AttachListener(&panes);

    constexpr int rounds = 2000;
    std::thread poster([&] {
        for (int i = 0; i < rounds; ++i) {
            // i % 45 reaches 44, past the last index 39, so out-of-range indices are posted too;
            // the final check expects the hub to keep its index at 39 or below.
            hub.Post(SET_CURRENT_VIDEO_INDEX, Index(i % 45));
            // Two rounds in three post VIDEO_END_REACHED and every third posts
            // CREATE_VIDEO_METADATA; round 0 posts CREATE_VIDEO_METADATA.
            hub.Post(i % 3 ? VIDEO_END_REACHED : CREATE_VIDEO_METADATA);
            if (i % 50 == 0) {
                int previous = 0;
                hub.GetPreviousIndex(previous);
            }
        }
        hub.Post(VIDEO_STOP);
    });
    // The list pane and the report, on the UI side.
    for (int i = 0; i < rounds / 4; ++i) {
        switch (i % 3) {
        case 0: hub.SortVideoFilesByDate(); break;
        case 1: hub.SortVideoFilesByType(); break;
        default: hub.SortVideoFilesByTime(); break;
        }
        hub.RenumberVideoFiles();
        hub.SetFilterType(i % 5);
        for (const auto& entry : hub.GetVideoFiles()) {
            std::scoped_lock lock(HubTestAccess::FileLock(hub));
            EXPECT_GE(entry->number, 1);
        }
        hub.SetPosition(static_cast<float>(i) / rounds);
        hub.SetMaximized(i % 2);
    }
    poster.join();
    // The hub is stopped only after the panes have recorded the VIDEO_STOP posted last, with 20
    // seconds allowed.
    ASSERT_TRUE(journal.WaitFor("panes", VIDEO_STOP, std::chrono::seconds(20)));
    hub.StopAndWait([] {});

    EXPECT_GT(parses.load(), 0);
    EXPECT_LE(hub.GetCurrentIndex(), 39u);
}

}  // namespace
