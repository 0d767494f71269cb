/*
 * Tests the skinned list in two layers: the free function RowColours is checked on its own for row
 * index, selection and playing number, then a CSkinListCtrl built by the fixture's Build is
 * checked on screen through Grab and RowY and through synthetic mouse, wheel, key and help events.
 * The scroll bar is a separate widget owned by the list but parented beside it, so geometry, thumb
 * position and lifetime are checked from outside. Settle runs pending work between grabs, which is
 * what makes a user-clicked selection vanish while a playback selection stays.
 */
#include "SkinListFixture.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

using namespace controlstest;

namespace {

constexpr gdi::ColorRef kEven = 0x505050, kOdd = 0x3C3C3C, kText = 0xC8C8C8;
constexpr gdi::ColorRef kSelectedText = 0x141414, kSelected = 0x00A5FF, kPlaying = 0xC56A31;

}  // namespace

// Row parity comes from the index, not from the number text; selection swaps both colours; a
// playing match replaces the background and wins over selection.
TEST(RowColoursTest, ByIndexSelectionAndPlayingNumber)
{
    struct Case {
        const char* name;
        int row;
        bool selected;
        const char* number;
        int playing;
        RowColors expected;
    };
    const Case cases[] = {
        {"row 3 is odd", 3, false, "4", 0, {kText, kOdd}},
        {"even by index, not by number", 2, false, "7", 0, {kText, kEven}},
        {"selected", 4, true, "5", 0, {kSelectedText, kSelected}},
        {"playing", 1, false, "5", 5, {kText, kPlaying}},
        {"playing and selected", 4, true, "5", 5, {kText, kPlaying}},
        {"empty text is no number", 0, false, "", 0, {kText, kEven}},
        {"letters are no number", 1, false, "abc", 0, {kText, kOdd}},
        {"digits then letters are no number", 0, false, "12abc", 0, {kText, kEven}},
        {"a sign is no number", 0, false, "-1", -1, {kText, kEven}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowColors colours = RowColours(c.row, c.selected, QString::fromUtf8(c.number), c.playing);
        EXPECT_EQ(colours.text, c.expected.text);
        EXPECT_EQ(colours.background, c.expected.background);
    }
}

TEST_F(SkinListTest, RowsShowTheirColours)
{
    Build(20);
    // Row index 2 is expected in the playing colour, so Build's row at index 2 carries the number
    // 3.
    list->SetPlayingNumber(3);
    const QImage shown = Grab(*list);
    const gdi::ColorRef expected[] = {kEven, kOdd, kPlaying, kOdd, kEven};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown.pixel(1, RowY(row)), Rgb(expected[row]));
        // Columns are 40, 80, 60 and 60 wide, 240 in all, so x 238 is inside the last column and x
        // 250 lies past every column.
        EXPECT_EQ(shown.pixel(238, RowY(row)), Rgb(expected[row]));
        EXPECT_EQ(shown.pixel(250, RowY(row)), Rgb(CSkinListCtrl::kBackgroundColor));  // past the columns
    }
}

TEST_F(SkinListTest, AUserClickedSelectionShowsOnceThenGoes)
{
    Build(20);
    list->SetUserClicked(true);
    list->SelectItem(3);
    // A user-clicked selection is drawn once, then Settle clears it, and the row falls back to its
    // odd-index colour.
    EXPECT_EQ(Grab(*list).pixel(1, RowY(3)), Rgb(kSelected));
    Settle();
    EXPECT_EQ(list->GetSelectedItem(), -1);
    EXPECT_EQ(Grab(*list).pixel(1, RowY(3)), Rgb(kOdd));
}

TEST_F(SkinListTest, ASelectionMadeForPlaybackStays)
{
    Build(20);
    list->SetUserClicked(false);
    list->SelectItem(3);
    // Three rounds show that the selection survives repeated painting and settling, not just the
    // first.
    for (int grab = 0; grab < 3; ++grab) {
        SCOPED_TRACE(grab);
        EXPECT_EQ(Grab(*list).pixel(1, RowY(3)), Rgb(kSelected));
        Settle();
        EXPECT_EQ(list->GetSelectedItem(), 3);
    }
}

TEST_F(SkinListTest, HeaderStripAndHeadings)
{
    Build(5);
    list->Header()->model()->setHeaderData(3, Qt::Horizontal, QStringLiteral("A heading far too long for its column"));
    const QImage shown = Grab(*list->Header());
    const QRgb strip = kHeaderImage.rgb();
    // The first two columns of the header are in the list background colour and the strip image
    // starts at x 2.
    EXPECT_EQ(shown.pixel(0, 5), Rgb(CSkinListCtrl::kBackgroundColor));
    EXPECT_EQ(shown.pixel(1, 5), Rgb(CSkinListCtrl::kBackgroundColor));
    EXPECT_EQ(shown.pixel(2, 1), strip);

    // The ink of a heading: centred in its section shrunk by 2 pixels.
    const auto inkOf = [&](int section) {
        // Bounding box of every pixel in the section's column span that differs from the strip
        // colour.
        QRect ink;
        const int left = list->Header()->sectionViewportPosition(section);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = left; x < left + list->Header()->sectionSize(section); ++x)
                if (shown.pixel(x, y) != strip)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    const QRect date = inkOf(1);
    // Section 1 runs from x 40 to 119 and is 18 high; shrunk by 2 it is 42..117 by 2..15, and the
    // ink must sit centred in it within 2 pixels.
    const QRect dateBox = QRect(40, 0, 80, 18).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(date.isNull());
    EXPECT_NEAR(date.left() - dateBox.left(), gdi::Right(dateBox) - gdi::Right(date), 2);
    EXPECT_GE(date.top(), 2);
    const QRect elided = inkOf(3);
    ASSERT_FALSE(elided.isNull());
    // Section 3 spans 180..239, so the elided text must keep 2 pixels clear of each end.
    EXPECT_GE(elided.left(), 180 + 2);
    EXPECT_LE(gdi::Right(elided), 240 - 2);

    // The cut heading is whole in its tooltip; one that fits has none.
    const auto tipAt = [&](int section) {
        // A tooltip help event 5 pixels into the section; when no tooltip shows, the result is an
        // empty string.
        const QPoint at(list->Header()->sectionViewportPosition(section) + 5, 9);
        QHelpEvent help(QEvent::ToolTip, at, list->Header()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->Header()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_FALSE(list->Header()->IsHeadingCut(1));
    EXPECT_EQ(tipAt(1), QString());
    EXPECT_TRUE(list->Header()->IsHeadingCut(3));
    EXPECT_EQ(tipAt(3), QStringLiteral("A heading far too long for its column"));
}

TEST_F(SkinListTest, ScrollBarStandsOverTheListsRightEdge)
{
    Build(40, QSize(300, 198));
    // With a list 300 by 198, the bar stands 21 pixels in from the right edge, is 20 wide and 200
    // high, and belongs to the fixture's parent, not to the list.
    EXPECT_EQ(Bar().geometry(), QRect(300 - 21, 35, 20, 200));
    EXPECT_EQ(Bar().parentWidget(), &parent);
    EXPECT_EQ(Bar().GetControlId(), 0xFFFF);
    EXPECT_EQ(list->viewport()->width(), 300 - CSkinListCtrl::kScrollBarMargin);
    // 40 rows less the 10 that fit whole, giving 30.
    EXPECT_EQ(list->ScrollLimit(), 30);  // 10 whole rows of 17 under the 18-pixel header

    list->resize(250, 100);
    list->PositionScrollBar();
    // The bar's height follows the list height plus 2: 198 gives 200 and 100 gives 102.
    EXPECT_EQ(Bar().geometry(), QRect(250 - 21, 35, 20, 102));
}

TEST_F(SkinListTest, WheelAndKeysMoveTheThumb)
{
    Build(40);
    // 36 is the thumb top at scroll position 0.
    EXPECT_EQ(Bar().ThumbTop(), 36);
    for (int turn = 0; turn < 2; ++turn) {
        // Two notches of -120 scroll down; the thumb must then match ThumbTopFor on a 200-pixel
        // bar with limit 30.
        QWheelEvent down(QPointF(50, 50), QPointF(list->viewport()->mapToGlobal(QPoint(50, 50))), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &down);
    }
    EXPECT_GT(list->ScrollPosition(), 0);
    EXPECT_EQ(Bar().ThumbTop(), scrollbar::ThumbTopFor(200, list->ScrollPosition(), 30));
    EXPECT_GT(Bar().ThumbTop(), 36);

    list->setFocus();
    Key(*list, Qt::Key_End);
    EXPECT_EQ(list->ScrollPosition(), 30);
    // End scrolls to the limit 30, which puts the thumb top at 200 - 54 = 146.
    EXPECT_EQ(Bar().ThumbTop(), 200 - 54);
}

TEST_F(SkinListTest, ClicksAndColumnClicksAreReported)
{
    Build(10);
    QSignalSpy clicked(list.get(), &CSkinListCtrl::itemClicked);
    QSignalSpy doubleClicked(list.get(), &CSkinListCtrl::itemDoubleClicked);
    QSignalSpy columnClicked(list.get(), &CSkinListCtrl::columnClicked);

    // 8 pixels into the third row, whose index is 2.
    const QPoint row2(20, 2 * CSkinListCtrl::kRowHeight + 8);
    Press(*list->viewport(), row2);
    Release(*list->viewport(), row2);
    DoubleClick(*list->viewport(), row2);
    Release(*list->viewport(), row2);
    // The click may be reported more than once because the double-click sequence contains presses
    // too, so only at least one is required.
    ASSERT_GE(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).toInt(), 2);
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.first().at(0).toInt(), 2);

    // At y 176 there is no row with 10 items, so the double-click reports index -1.
    const QPoint belowRows(20, 176);
    DoubleClick(*list->viewport(), belowRows);
    Release(*list->viewport(), belowRows);
    ASSERT_EQ(doubleClicked.count(), 2);
    EXPECT_EQ(doubleClicked.last().at(0).toInt(), -1);

    QWidget& heading = *list->Header()->viewport();
    // x 150 falls in section 2, which spans 120..179.
    Press(heading, QPoint(150, 9));
    Release(heading, QPoint(150, 9));
    ASSERT_EQ(columnClicked.count(), 1);
    EXPECT_EQ(columnClicked.first().at(0).toInt(), 2);
}

TEST_F(SkinListTest, DividersDoNotResize)
{
    Build(10);
    QWidget& heading = *list->Header()->viewport();
    // x 40 is the divider between sections 0 and 1; the drag passes 41, 48 and so on up to 90,
    // then a double-click lands on the divider too.
    const QPoint divider(40, 9);
    Press(heading, divider);
    for (int x = 41; x <= 90; x += 7)
        Move(heading, QPoint(x, 9));
    Release(heading, QPoint(90, 9));
    DoubleClick(heading, divider);
    Release(heading, divider);
    for (const auto& [section, width] : {std::pair{0, 40}, {1, 80}, {2, 60}, {3, 60}})
        EXPECT_EQ(list->Header()->sectionSize(section), width) << section;
}

// The list's headings can be dragged to another place, the first one too.
TEST_F(SkinListTest, HeadingsAreDraggedToAnotherPlace)
{
    Build(10);
    QHeaderView& header = *list->Header();
    // Moves in 5-pixel steps, then once more exactly onto toX so the drop point is hit whatever
    // the step.
    const auto drag = [&](int fromX, int toX) {
        QWidget& heading = *header.viewport();
        Press(heading, QPoint(fromX, 9));
        for (int x = fromX; x != toX; x += fromX < toX ? 5 : -5)
            Move(heading, QPoint(x, 9));
        Move(heading, QPoint(toX, 9));
        Release(heading, QPoint(toX, 9));
    };
    drag(80, 210);  // the date heading, at 40-119, onto the type heading
    EXPECT_GT(header.visualIndex(1), 1);
    drag(20, 150);  // the number heading, at 0-39
    // Dragging moves only the visual order; the section widths must stay 40, 80, 60 and 60.
    EXPECT_GT(header.visualIndex(0), 0);
    for (const auto& [section, width] : {std::pair{0, 40}, {1, 80}, {2, 60}, {3, 60}})
        EXPECT_EQ(header.sectionSize(section), width) << section;
}

TEST_F(SkinListTest, ReportViewCalls)
{
    Build(0);
    EXPECT_EQ(list->GetItemCount(), 0);
    // An index past the end appends, so in an empty list the row lands at 0; the next insert at 0
    // pushes "9" down to row 1.
    EXPECT_EQ(list->InsertItem(5, {QStringLiteral("9")}), 0);  // out of range: at the end
    EXPECT_EQ(list->InsertItem(0, {QStringLiteral("8"), QStringLiteral("d")}), 0);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("8"));
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("9"));
    EXPECT_EQ(list->GetItemText(1, 1), QString());
    // Setting text in an unfilled column of an existing row succeeds; a row that does not exist
    // fails and reads back empty.
    EXPECT_TRUE(list->SetItemText(1, 3, QStringLiteral("t")));
    EXPECT_FALSE(list->SetItemText(2, 0, QStringLiteral("x")));
    EXPECT_EQ(list->GetItemText(7, 0), QString());
    list->SelectItem(1);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    // An out-of-range index leaves the earlier selection in place.
    list->SelectItem(9);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    // Out-of-range arguments; the test only needs these calls to return.
    list->RedrawItems(-3, 40);
    list->EnsureVisible(-1);
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Clearing all items also clears the selection to -1.
    EXPECT_EQ(list->GetSelectedItem(), -1);
}

TEST(SkinListLifetimeTest, ListTakesItsScrollBarAlong)
{
    FakeImageSource skin;
    AddListSkin(skin);
    auto* pane = new QWidget;
    auto* list = new CSkinListCtrl(pane, skin);
    list->InitSkin();
    // QPointer goes null when the bar is destroyed, which shows that deleting the list deletes the
    // bar even though the bar's parent is the pane.
    QPointer<CSkinVerticleScrollbar> bar = list->ScrollBar();
    ASSERT_TRUE(bar);
    delete list;
    EXPECT_FALSE(bar);

    list = new CSkinListCtrl(pane, skin);
    list->InitSkin();
    // Deleting the pane first takes the list with it, and the bar must not be destroyed a second
    // time.
    delete pane;  // the parent goes first: the list, then nothing twice
}
