// Both panes under a flood of position messages while the UI thread works
// the playlist: every hand-off completes, no hub lock is held across one,
// and stopping the hub mid-flood returns. Run under the thread sanitizer.

#include "ui/panes/PaneFixtures.h"

#include "hub/HubCodes.h"
#include "platform/UiThread.h"
#include "support/EventLoop.h"
#include "support/LockRecorder.h"
#include "support/hub/HubFixtures.h"
#include "ui/panes/GyroscopeGraphControl.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace panetest;
using namespace std::chrono_literals;

// Each test posts this many position messages, from Position(0) up to Position(499/500 = 0.998);
// FloodDelivered and ExpectTheLastPositionShown count against it.
constexpr int kFlood = 500;

// Builds the graph and the map on one PaneHub with fake browsers, a tail listener and a six-entry
// playlist, so that sorting has something to reorder while messages flow.
class HandOffRig {
public:
    HandOffRig() : probe(true)
    {
        AddMapSkin(images);
        // The graph is made before the map and both before AttachTail, so the tail comes after
        // them on the hub.
        graph = std::make_unique<GyroscopeGraphControl>(hub.hub, [](QWidget*) {});
        graph->Create(&window);
        graph->setGeometry(0, 500, 754, 135);
        MapPaneServices services{probe,     positions.Function(), images, QStringLiteral("/nowhere/map.htm"),
                                 QString(), browsers.Factory()};
        map = std::make_unique<GPSMapControl>(&window, hub.hub, services);
        map->Create(&window);
        positions.slot = map.get();
        window.show();
        // Attached after both panes, so the tail's delivered count rises only once a message has
        // passed them.
        hub.AttachTail();
        ApplicationHub::Entries entries;
        // Entries differ in every sort key: types go 1,2,3,1,2,3, dates run backwards from
        // 2013-05-06 to 2013-05-01 and times forwards from 00:00:00 to 05:00:00, so each of the
        // three sorts reorders the list.
        for (int i = 0; i < 6; ++i) {
            auto entry = TrackEntry(600);
            entry->type = 1 + i % 3;
            entry->dateText = QStringLiteral("2013-05-0%1").arg(6 - i);
            entry->timeText = QStringLiteral("0%1:00:00").arg(i);
            entries.push_back(entry);
        }
        hub.SetPlaylist(entries);
    }
    ~HandOffRig()
    {
        // The hub is stopped before the panes are destroyed, so no delivery is still running when
        // they go.
        hub.Stop();
        map.reset();
        graph.reset();
    }

    void PostFlood()
    {
        // Posts all messages at once without waiting; the deliveries and their hand-offs happen
        // afterwards while the caller keeps the UI thread busy.
        for (int i = 0; i < kFlood; ++i)
            hub.hub.Post(VIDEO_FRAME_POSITION_CHANGED, Position(float(i) / kFlood));
    }
    void SortOnce()
    {
        // Three sorts of the playlist on the UI thread, done while the worker may be delivering.
        hub.hub.SortVideoFilesByDate();
        hub.hub.SortVideoFilesByType();
        hub.hub.SortVideoFilesByTime();
    }
    bool FloodDelivered() const { return hub.tail.delivered >= kFlood; }

    // Every position reached both panes; the last one is shown.
    void ExpectTheLastPositionShown()
    {
        EXPECT_EQ(int(positions.fixes.size()), kFlood);
        // Every recorded fix must have been taken on the test's own thread, the one running the
        // event loop.
        for (const std::thread::id thread : positions.threads)
            ASSERT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(int(browsers.Last()->calls.size()), kFlood);
        const auto entry = hub.hub.GetCurrentVideoFile();
        // The last message posted was (kFlood - 1) / kFlood; the expected label texts come from
        // the fix and the motion sample the current entry has at that time.
        const float seconds = entry->PlaySeconds(float(kFlood - 1) / kFlood);
        const GpsFix fix = *entry->GetGpsFixAt(seconds);
        EXPECT_EQ(static_cast<QLabel*>(map->ControlWidget(GPSMapControl::LatitudeValue))->text(),
                  QString::number(fix.latitude, 'f', 6));
        const MotionSample sample = *entry->GetMotionSampleAt(seconds);
        EXPECT_EQ(graph->Label(GyroscopeGraphControl::ValueX)->text(), FormatSensorValue(sample.x));
        // Any lock the recorder noted as held during a hand-off fails the check.
        EXPECT_TRUE(locks.Take().empty());
    }

    LockRecorder locks;
    PaneHub hub;
    testsupport::FakeNetProbe probe;
    controlstest::FakeImageSource images;
    FakeBrowsers browsers;
    PositionRecorder positions;
    MainWindowStandIn window;
    std::unique_ptr<GyroscopeGraphControl> graph;
    std::unique_ptr<GPSMapControl> map;
};

TEST(PanesHandOff, AFloodWhileTheUiThreadSortsThePlaylist)
{
    HandOffRig rig;
    hubtest::Watchdog watchdog("the flood with sorting", 10s);
    rig.PostFlood();
    // Sorting and event processing alternate until the tail has seen the whole flood; the watchdog
    // ends the wait after 10 s.
    while (!rig.FloodDelivered()) {
        rig.SortOnce();
        QCoreApplication::processEvents();
    }
    rig.ExpectTheLastPositionShown();
}

TEST(PanesHandOff, AFloodWhileAModalDialogRuns)
{
    HandOffRig rig;
    hubtest::Watchdog watchdog("the flood under a modal dialog", 10s);
    QDialog dialog(&rig.window);
    QTimer work;
    // The dialog's own event loop runs the sorting and the flood, so every hand-off must complete
    // inside a nested modal loop; the dialog closes itself once the flood is delivered.
    QObject::connect(&work, &QTimer::timeout, &dialog, [&] {
        rig.SortOnce();
        if (rig.FloodDelivered())
            dialog.accept();
    });
    work.start(0);
    // The flood is posted only once dialog.exec() has started its loop.
    QTimer::singleShot(0, &dialog, [&] { rig.PostFlood(); });
    dialog.exec();
    work.stop();
    rig.ExpectTheLastPositionShown();
}

// Holds the worker in one delivery until the hub is stopped, so the stop
// lands mid-flood whatever the machine's speed; then hands off once more,
// which only the stop's serving of the UI thread can complete.
class Brake : public IListener {
public:
    // at is the 1-based number of the delivery to hold.
    Brake(ApplicationHub& hub, int at) : hub(hub), at(at) {}
    void update(int, const MessageParam*) override
    {
        if (++seen != at)
            return;
        while (hub.GetRunning())
            std::this_thread::sleep_for(1ms);
        UiThread::Invoke([this] { servedInStop = true; });
    }

    bool servedInStop = false;  // UI thread

private:
    ApplicationHub& hub;
    int at;
    int seen = 0;
};

TEST(PanesHandOff, StoppingMidFloodReturnsAndNothingRunsAfterClose)
{
    HandOffRig rig;
    // Attached after the tail, so on the 50th message the tail has already counted it when the
    // brake begins to hold.
    Brake brake(rig.hub.hub, 50);
    rig.hub.hub.AttachListener(&brake);
    {
        hubtest::Watchdog watchdog("stopping mid-flood", 10s);
        rig.PostFlood();
        ASSERT_TRUE(testsupport::RunUntil([&] { return rig.hub.tail.delivered >= 50; }));
        rig.hub.Stop();
    }
    rig.hub.hub.DetachListener(&brake);
    EXPECT_TRUE(brake.servedInStop);
    // After the stop, the test expects none of the remaining 450 messages to be delivered.
    EXPECT_EQ(rig.hub.tail.delivered, 50);
    EXPECT_EQ(rig.positions.fixes.size(), 50u);
    const QString shown = rig.graph->Label(GyroscopeGraphControl::ValueX)->text();
    // With the UI thread closed, the extra post below must change neither the fixes nor the label.
    UiThread::Close();
    rig.hub.hub.Post(VIDEO_FRAME_POSITION_CHANGED, Position(0.99f));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(rig.positions.fixes.size(), 50u);
    EXPECT_EQ(rig.graph->Label(GyroscopeGraphControl::ValueX)->text(), shown);
    // Reinstalled before the rig's destructor stops the hub and destroys the panes.
    UiThread::Install();
    EXPECT_TRUE(rig.locks.Take().empty());
}

}  // namespace
