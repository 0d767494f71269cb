/*
 * Tests platform::ElideToRoom, which wraps a text into a given room and cuts the last line that
 * fits with an ellipsis, and the eliding widgets built on it. ElideToRoom returns a ShownText
 * holding the text to show, whether it was cut and whether its lines changed. The widgets keep
 * their whole text, show the cut one, and use the whole text as tooltip only while it is cut and
 * only if the owner set no tooltip. All sizes are measured with the same 8-point font through
 * Width and Lines.
 */
#include "platform/widgets/TextElision.h"
#include "platform/widgets/ElidingWidgets.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "support/gui/Screenshot.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::ElideToRoom;
using platform::ShownText;

const QString kEllipsis = QStringLiteral("…");

QFont DialogFont()
{
    return gdi::PointFont(QStringLiteral("MS Shell Dlg"), 8);
}

int Width(const QString& text)
{
    return QFontMetrics(DialogFont()).horizontalAdvance(text);
}

// The height of the given number of lines in the dialog font.
int Lines(int count)
{
    return QFontMetrics(DialogFont()).lineSpacing() * count;
}

TEST(ElideToRoom, WrapsFirstThenCutsTheLastLineThatFits)
{
    const QString two = QString::fromUtf8("Время до выключения питания");
    // Room for the first three words plus 2 px, so the fourth word must go to a second line.
    const int firstLine = Width(QString::fromUtf8("Время до выключения")) + 2;
    const QString words = QString::fromUtf8("Установить порог чувствительности датчика положения в пространстве.");
    const struct {
        const char* name;
        QString text;
        QSize room;
        bool wrap;
        bool elided;
        bool reflowed;
        int lines;
    } cases[] = {
        {"fits on one line", two, {Width(two) + 2, Lines(1)}, true, false, false, 1},
        {"wraps into the second line", two, {firstLine, Lines(2)}, true, false, true, 2},
        {"one line: cut", two, {firstLine, Lines(1)}, true, true, true, 1},
        {"a line short of a second: cut", two, {firstLine, Lines(2) - 3}, true, true, true, 1},
        {"two lines of three: cut in the second", words, {Width(words) / 3, Lines(2)}, true, true, true, 2},
        {"without wrapping: cut", two, {Width(two) / 2, Lines(3)}, false, true, true, 1},
        {"a line break kept", QString::fromUtf8("Можете\nустановить"), {200, Lines(2)}, true, false, false, 2},
    };
    // For each case, the count of lines, the width of every line, the flags and the ellipsis at
    // the end are checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownText shown = ElideToRoom(c.text, DialogFont(), c.room, c.wrap);
        EXPECT_EQ(shown.elided, c.elided);
        EXPECT_EQ(shown.reflowed, c.reflowed);
        const QStringList lines = shown.text.split('\n');
        EXPECT_EQ(lines.size(), c.lines) << shown.text.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(Width(line), c.room.width()) << line.toStdString();
        EXPECT_EQ(lines.last().endsWith(kEllipsis), c.elided);
        // What is shown is the text's beginning.
        QString flat = shown.text;
        // Newlines become spaces and the ellipsis is removed, so the shown text can be compared
        // with the start of the source.
        flat.replace('\n', ' ').remove(kEllipsis);
        QString whole = c.text;
        whole.replace('\n', ' ');
        EXPECT_TRUE(whole.startsWith(flat.trimmed())) << flat.toStdString();
    }
}

// A dialog's label, check box, group box and combo box, one text each.
class ElidingWidgets : public ::testing::Test {
protected:
    void SetUp() override { window.setFont(DialogFont()); }

    // Sets the geometry and hands the widget back, so each one can be made and placed in a single
    // line.
    template <typename T>
    T* Place(T* widget, QRect place)
    {
        widget->setGeometry(place);
        return widget;
    }

    QWidget window;
};

TEST_F(ElidingWidgets, ACutTextShowsAnEllipsisAndItsWholeTextAsTooltip)
{
    const QString text = QString::fromUtf8("Установить время до выключения ЖК-экрана");
    auto* label = Place(new platform::ElidingLabel(text, &window), {0, 0, 44, 13});
    label->setWordWrap(true);
    auto* check = Place(new platform::ElidingCheckBox(QString::fromUtf8("Применить"), &window), {0, 20, 48, 16});
    auto* group = Place(new platform::ElidingGroupBox(text, &window), {0, 40, 90, 60});
    auto* roomy = Place(new platform::ElidingLabel(QString::fromUtf8("Дата"), &window), {0, 110, 60, 13});
    // Grabbing paints the window; the shown texts and tooltips are checked only after such a grab.
    testsupport::Grab(window);

    for (QWidget* cut : {static_cast<QWidget*>(label), static_cast<QWidget*>(check), static_cast<QWidget*>(group)}) {
        // Present for each of the three eliding widgets.
        const std::optional<ShownText> shown = platform::ShownTextOf(*cut);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->elided) << cut->metaObject()->className();
        EXPECT_TRUE(shown->text.endsWith(kEllipsis));
    }
    EXPECT_EQ(label->toolTip(), text);
    EXPECT_EQ(check->toolTip(), QString::fromUtf8("Применить"));
    EXPECT_EQ(group->toolTip(), text);
    EXPECT_EQ(label->text(), text) << "the text itself stays whole";
    EXPECT_TRUE(roomy->toolTip().isEmpty()) << "a text that fits gets no tooltip";

    // Once the rectangle holds it, the tooltip goes.
    label->setGeometry(0, 0, Width(text) + 4, 13);
    testsupport::Grab(window);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(ElidingWidgets, AnOwnersTooltipStays)
{
    auto* label = Place(new platform::ElidingLabel(QString::fromUtf8("Звуковой сигнал"), &window), {0, 0, 30, 13});
    label->setToolTip(QStringLiteral("given"));
    testsupport::Grab(window);
    EXPECT_EQ(label->toolTip(), QStringLiteral("given"));
    // The tooltip event shows it, not the label's text.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(label, &help);
    EXPECT_EQ(label->toolTip(), QStringLiteral("given"));
}

TEST_F(ElidingWidgets, TheClosedComboCutsItsItemAndTheDroppedListShowsItWhole)
{
    auto* combo = Place(new platform::ElidingComboBox(&window), {0, 0, 90, 22});
    const QString longItem = QString::fromUtf8("Очень высокий уровень");
    combo->addItems({QStringLiteral("24 ч"), longItem});
    testsupport::Grab(window);
    EXPECT_TRUE(combo->toolTip().isEmpty());
    // Changing the choice updates the tooltip without a paint.
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->toolTip(), longItem) << "follows the choice at once";
    EXPECT_TRUE(platform::ShownComboText(*combo, longItem).elided);
    combo->setCurrentIndex(0);
    EXPECT_TRUE(combo->toolTip().isEmpty());

    window.show();
    combo->showPopup();
    // The dropped list is at least as wide as the long item, so it shows that item whole.
    EXPECT_GE(combo->view()->width(), QFontMetrics(combo->font()).horizontalAdvance(longItem));
    combo->hidePopup();
}

}  // namespace
