// The G-sensor graph pane: its numbers, its reactions to the hub and what it
// draws.

#include "ui/panes/PaneFixtures.h"

#include "controls/CGraphStatic.h"
#include "hub/HubCodes.h"
#include "support/AviFixtureBuilder.h"
#include "support/ScopedLocale.h"
#include "support/gui/Screenshot.h"
#include "ui/panes/GyroscopeGraphControl.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace panetest;
using G = GyroscopeGraphControl;

// A graph pane in a main-window stand-in, 754 × 135 as the player pane
// places it.
class GraphRig {
public:
    GraphRig()
    {
        pane = std::make_unique<G>(hub.hub, [this](QWidget* widget) { moves.push_back(widget); });
        pane->Create(&window);
        pane->setGeometry(0, 0, 754, 135);
        window.show();
        pane->show();
        hub.AttachTail();
    }
    // The hub stops before the pane is released. The explicit reset then frees the pane ahead of
    // the window and hub fields, which are destroyed after it in reverse declaration order.
    ~GraphRig()
    {
        hub.Stop();
        pane.reset();
    }

    QString Text(G::Control id) const { return pane->Label(id)->text(); }
    // The three value labels in X, Y, Z order, the order every comparison below uses.
    std::vector<QString> Values() const { return {Text(G::ValueX), Text(G::ValueY), Text(G::ValueZ)}; }
    // The tests read 3 here while a recording is plotted and 0 once the plot is cleared.
    std::size_t SeriesCount() const { return pane->GraphControl()->Series().size(); }

    PaneHub hub;
    MainWindowStandIn window;
    std::vector<QWidget*> moves;
    std::unique_ptr<G> pane;
};

// What each value label shows when it has no sample to show, as after an end, a stop or a
// recording without motion data.
const std::vector<QString> kDashes{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};

// The cases fit value × second argument / fourth argument, capped from above at the third: 1.0 ×
// 80 / 5 = 16 and −4 × 80 / 5 = −64 pass as they are, while 3.96875 × 16 / 5 = 12.7 is held at 12.
// Its negative, −12.7, is not held, so there is no floor.
TEST(GraphValues, ScaledToThePlotAndHeldAtItsTopOnly)
{
    EXPECT_DOUBLE_EQ(ScaleGraphValue(1.0, 80, 76, 5.0), 16.0);
    EXPECT_DOUBLE_EQ(ScaleGraphValue(-4.0, 80, 76, 5.0), -64.0);
    EXPECT_DOUBLE_EQ(ScaleGraphValue(127 * 0.03125, 16, 12, 5.0), 12.0);  // 12.7 held at the plot
    EXPECT_DOUBLE_EQ(ScaleGraphValue(-127 * 0.03125, 16, 12, 5.0), -12.7);
}

// Both texts are checked in the default locale and again under a German one, where a locale-aware
// format would write a decimal comma. Three blanks lead even a negative value, ahead of its sign.
TEST(GraphValues, SensorValuesHaveThreeBlanksAndSixDecimalsInAnyLocale)
{
    const auto check = [] {
        EXPECT_EQ(FormatSensorValue(1 * 0.03125), QStringLiteral("   0.031250"));
        EXPECT_EQ(FormatSensorValue(-1.0), QStringLiteral("   -1.000000"));
    };
    check();
    testsupport::ScopedLocale german("de_DE.UTF-8");
    KESTROV_REQUIRE_LOCALE(german);
    check();
}

TEST(GraphPane, ThePlaylistDrivesSeriesAndValues)
{
    GraphRig rig;
    ApplicationHub::Entries entries{TrackEntry(60), TrackEntry(30), TrackEntry(10)};
    rig.hub.SetPlaylist(entries);
    // Each entry in turn becomes current and gets its metadata message, yet the series count stays
    // at 3 rather than growing.
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(rig.hub.hub.SetCurrentIndex(index));
        rig.hub.Deliver(VIDEO_METADATA_CREATED);
    }
    EXPECT_EQ(rig.SeriesCount(), 3u) << "each recording replaces the last one's series";
    EXPECT_EQ(rig.pane->GraphControl()->Series()[0]->values.size(), 100u);

    // Position 0.5 of 60 s: the sample nearest 30.0 s.
    ASSERT_TRUE(rig.hub.hub.SetCurrentIndex(0));
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    EXPECT_EQ(rig.Values(), (std::vector<QString>{QStringLiteral("   3.750000"), QStringLiteral("   -3.750000"),
                                                  QStringLiteral("   1.000000")}));

    // The end blanks the three values and the speed label but leaves the series; only the stop
    // that follows clears the plot.
    rig.hub.Deliver(VIDEO_END_REACHED);
    EXPECT_EQ(rig.Values(), kDashes);
    EXPECT_EQ(rig.SeriesCount(), 3u) << "the end keeps the plot";
    EXPECT_EQ(rig.Text(G::SpeedLabel), QStringLiteral("- km/h"));

    rig.hub.Deliver(VIDEO_STOP);
    EXPECT_EQ(rig.SeriesCount(), 0u);
    EXPECT_EQ(rig.Values(), kDashes);
}

TEST(GraphPane, MessagesWithoutAnEntryOrSamplesChangeNothing)
{
    GraphRig rig;
    rig.hub.SetPlaylist({TrackEntry(60), TrackEntry(60), TrackEntry(60)});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.1f));
    // Values are taken after a first position so that later messages have something to leave
    // alone; the assertion makes sure they are not the dashes.
    const std::vector<QString> shown = rig.Values();
    ASSERT_NE(shown, kDashes);

    // The current index past a playlist that shrank under it.
    ASSERT_TRUE(rig.hub.hub.SetCurrentIndex(2));
    // Clearing the files leaves index 2 pointing past an empty playlist. Neither the metadata nor
    // the position message then finds an entry, so the series and the shown values stay.
    rig.hub.hub.ClearVideoFiles();
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.9f));
    EXPECT_EQ(rig.SeriesCount(), 3u);
    EXPECT_EQ(rig.Values(), shown);

    // A current entry without samples.
    rig.hub.SetPlaylist({TrackEntry(60, 0)});
    // The new current entry was made with a second argument of 0, so the position has no sample to
    // look up and the old values stay.
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.9f));
    EXPECT_EQ(rig.Values(), shown);
}

TEST(GraphPane, ARecordingWithoutMotionChunksShowsTheEmptyGraph)
{
    QTemporaryDir dir;
    testsupport::AviFixtureOptions options;
    // With no motion chunks written, the file gives the graph no samples.
    options.motionPerSecond = 0;
    const QString path = dir.filePath(QStringLiteral("no-motion.avi"));
    testsupport::AviFixtureBuilder(options).Write(path);

    GraphRig rig;
    rig.hub.SetPlaylist({TrackEntry(60), EntryFromFile(path)});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    ASSERT_EQ(rig.SeriesCount(), 3u);
    ASSERT_TRUE(rig.hub.hub.SetCurrentIndex(1));
    // Unlike the position message on the sampleless entry in the previous test, the metadata
    // message for this recording clears all three series and blanks the values.
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    EXPECT_EQ(rig.SeriesCount(), 0u);
    EXPECT_EQ(rig.Values(), kDashes);
}

TEST(GraphPane, LaysOutAndDrawsInTheAxisColours)
{
    GraphRig rig;
    // In the 754 × 135 pane the plot takes 743 × 95 at the top left. The captions and values share
    // one row at y 105, each value 30 pixels right of its caption, with the axes 150 pixels apart.
    EXPECT_EQ(rig.pane->GraphControl()->geometry(), QRect(0, 0, 743, 95));
    const int captionX[] = {20, 170, 320};
    const int valueX[] = {50, 200, 350};
    const G::Control captions[] = {G::CaptionX, G::CaptionY, G::CaptionZ};
    const G::Control values[] = {G::ValueX, G::ValueY, G::ValueZ};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(rig.pane->Label(captions[axis])->geometry(), QRect(captionX[axis], 105, 60, 15));
        EXPECT_EQ(rig.pane->Label(values[axis])->geometry(), QRect(valueX[axis], 105, 60, 15));
    }
    // The speed label exists but stays hidden in this layout.
    EXPECT_FALSE(rig.pane->Label(G::SpeedLabel)->isVisibleTo(rig.pane.get()));

    rig.hub.SetPlaylist({TrackEntry(60)});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.25f));
    const QImage shot = testsupport::Grab(*rig.pane);
    // Both points lie right of the plot's 743-pixel width, where the pane is black.
    EXPECT_EQ(shot.pixel(750, 130), qRgb(0, 0, 0)) << "black beside the plot";
    EXPECT_EQ(shot.pixel(745, 50), qRgb(0, 0, 0));
    const QColor colours[] = {QColor(255, 100, 0), QColor(255, 255, 100), QColor(0, 255, 64)};
    // Lines are drawn exactly; text is smoothed, so its strokes come near.
    const auto contains = [&](QRect area, QColor colour, int tolerance) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (Near(shot.pixel(x, y), colour, tolerance))
                    return true;
        return false;
    };
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis colour must appear in its series, its caption and its value. The plot check
        // needs an exact match, while the labels allow a tolerance of 8.
        EXPECT_TRUE(contains(QRect(0, 0, 743, 95), colours[axis], 0)) << "series " << axis;
        EXPECT_TRUE(contains(rig.pane->Label(captions[axis])->geometry(), colours[axis], 8)) << "caption " << axis;
        EXPECT_TRUE(contains(rig.pane->Label(values[axis])->geometry(), colours[axis], 8)) << "value " << axis;
    }
}

TEST(GraphPane, APressAnywhereMovesTheMainWindow)
{
    GraphRig rig;
    // The presses land on the graph, a caption and the pane itself; each one reports the window,
    // not the widget that was pressed.
    controlstest::Press(*rig.pane->GraphControl(), QPoint(300, 40));
    controlstest::Press(*rig.pane->Label(G::CaptionY), QPoint(3, 3));
    controlstest::Press(*rig.pane, QPoint(700, 120));
    EXPECT_EQ(rig.moves, (std::vector<QWidget*>{&rig.window, &rig.window, &rig.window}));
}

TEST(GraphPane, CreateBuildsItsTemplate)
{
    PaneHub hub;
    // Built with no move callback and no parent, the pane keeps its template size of 744 × 140,
    // which the rig replaces with 754 × 135.
    G pane(hub.hub);
    pane.Create(nullptr);
    EXPECT_EQ(pane.size(), QSize(744, 140));
    EXPECT_EQ(pane.Label(G::CaptionX)->text(), QStringLiteral("X :"));
    EXPECT_EQ(pane.Label(G::ValueZ)->text(), QStringLiteral("-"));
    EXPECT_EQ(pane.Label(G::ValueZ)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(pane.GraphControl()->YRange(), G::kYRange);
    EXPECT_EQ(pane.Widget(), &pane);
}

}  // namespace
