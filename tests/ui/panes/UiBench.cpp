// Figures, not a test: the recording list pane with 10,000 recordings. How
// long code 1 takes from the post until the rows are in the list, and a
// column click (the playlist sorted, renumbered and the rows refilled),
// beside a plain QTreeWidget filled with the same rows and sorted by its
// own column. Run by hand: ui_bench.

#include "controls/CSkinListCtrl.h"
#include "controls/SkinSupport.h"
#include "hub/HubCodes.h"
#include "platform/ThreadSanitizerQt.h"
#include "platform/UiThread.h"
#include "platform/widgets/gdi/DialogFonts.h"
#include "recordings/RecordingEntry.h"
#include "support/EventLoop.h"
#include "support/hub/HubFixtures.h"
#include "ui/panes/RecordingListState.h"
#include "ui/panes/VideoListControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

KESTROV_TSAN_IGNORE_QT_INTERNALS()

namespace {

constexpr int kEntries = 10000;
constexpr int kRuns = 5;

// Spreads the sort keys: type is 1 + (i*7) % 5, cycling 1,3,5,2,4; for i = 13 the entry is type 2,
// dated 2013-02-14, at hour 13, minute 13, second 49 (169 % 60). Numbers run from 1 to 10,000 in
// creation order.
ApplicationHub::Entries MakePlaylist(hubtest::EntryFactory& factory)
{
    ApplicationHub::Entries playlist;
    for (int i = 0; i < kEntries; ++i) {
        const int type = 1 + (i * 7) % 5;
        const QString date =
            QStringLiteral("2013-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
        const QString time = RecordingEntry::FormatTimeText(i % 24, i % 60, (i * 13) % 60);
        auto entry = factory.Make(type, date, time);
        entry->number = i + 1;
        playlist.push_back(std::move(entry));
    }
    return playlist;
}

// Takes a copy and sorts it; with kRuns = 5 the median is the third smallest figure.
double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Print(const char* what, double pane, double peer)
{
    std::printf("%-40s pane %8.1f ms   QTreeWidget %8.1f ms\n", what, pane, peer);
}

// Marks the delivery of a message after every listener before it.
class Tail : public IListener {
public:
    void update(int, const MessageParam*) override { ++delivered; }
    std::atomic<int> delivered{0};
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UiThread::Install();
    gdi::InstallFontSubstitutes();
    std::vector<double> loads, sorts, peerFills, peerSorts;
    {
        controlstest::ScopedSkinModule skin;
        hubtest::EntryFactory factory;
        ApplicationHub hub(hubtest::NoLoader());
        QWidget window;
        window.resize(300, 420);
        VideoListControl pane(&window, hub);
        Tail tail;
        // Attached after the pane, so the tail's count rises only once code 1 has passed the pane.
        hub.AttachListener(&tail);
        pane.resize(280, 405);
        window.show();

        for (int run = 0; run < kRuns; ++run) {
            // Each run starts from a freshly made playlist, so an earlier click's order does not
            // carry over.
            hub.SetVideoFiles(MakePlaylist(factory));
            QElapsedTimer timer;
            const int before = tail.delivered;
            timer.start();
            hub.Post(VIDEO_FILES_OPENED);
            // Spins the event loop until the tail has seen this run's message; the load figure
            // covers the post, the delivery and the filling of the rows.
            testsupport::RunUntil([&] { return tail.delivered > before; });
            loads.push_back(timer.nsecsElapsed() / 1e6);

            timer.start();
            // Runs click columns 1, 2, 3, 1, 2; one round of events afterwards lets the refill be
            // handled before the time is taken.
            pane.OnColumnClick(1 + run % 3);
            QCoreApplication::processEvents();
            sorts.push_back(timer.nsecsElapsed() / 1e6);
            // A wrong row count is only reported on stderr; the figures are still printed.
            if (pane.ListControl()->GetItemCount() != kEntries)
                std::fprintf(stderr, "the list holds %d rows\n", pane.ListControl()->GetItemCount());
        }
        // The hub is stopped with a step that serves pending UiThread calls while it waits.
        hub.StopAndWait([] { UiThread::ServePending(); });
        hub.DetachListener(&tail);

        // The same rows in Qt's own list widget.
        const ApplicationHub::Entries playlist = MakePlaylist(factory);
        for (int run = 0; run < kRuns; ++run) {
            // A fresh tree for each run, filled with the same row texts the pane shows via
            // RowTexts, so the fill timing includes creating every item.
            QTreeWidget tree;
            tree.setColumnCount(4);
            tree.resize(280, 370);
            tree.show();
            QElapsedTimer timer;
            timer.start();
            QList<QTreeWidgetItem*> items;
            for (const auto& entry : playlist)
                items.append(new QTreeWidgetItem(RecordingListState::RowTexts(*entry)));
            tree.addTopLevelItems(items);
            QCoreApplication::processEvents();
            peerFills.push_back(timer.nsecsElapsed() / 1e6);
            timer.start();
            // Sorted by the same column index the pane clicked in the matching run.
            tree.sortItems(1 + run % 3, Qt::AscendingOrder);
            QCoreApplication::processEvents();
            peerSorts.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf("%d recordings, median of %d runs\n", kEntries, kRuns);
    Print("code 1 (post to rows listed)", Median(loads), Median(peerFills));
    Print("column click (sort, renumber, refill)", Median(sorts), Median(peerSorts));
    // Reached only after the block above has destroyed the hub, the pane and the trees.
    UiThread::Close();
    return 0;
}
