/*
 * Checks that DialogBuilder::Build turns a parsed DialogTemplate into Qt widgets on a given parent
 * and returns a ControlMap from control ids to those widgets. Templates come from the shared
 * sample through Sample() or from tab-separated text through Small(), whose header row gives size,
 * font, styles and caption and whose later rows each give one control's id, kind, rectangle, flags
 * ('-' for none) and text. The tests compare widget classes, places converted by
 * DialogTemplate::DluToPixels, texts, flags, stacking, tab order, window flags, override factories
 * and ControlMap lookups. The last test fills the controls, grabs the painted dialog and saves it
 * as a screenshot. Each test makes its own dialogs, so no widget state passes between tests.
 */
#include "platform/widgets/DialogBuilder.h"
#include "support/DialogFixture.h"
#include "support/gui/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The colour PaintedButton fills its whole rectangle with; tests read it back from grabbed pixels
// to prove that the override's widget, not a plain push button, is what shows.
constexpr QRgb kPaintedFace = qRgb(0x1E, 0x5A, 0x8C);

// One of "the project's classes": a button that paints itself.
class PaintedButton : public QAbstractButton {
public:
    // Sets the text the override factory passes in from the control, so the tests can check that
    // the template text reached the owner's widget.
    PaintedButton(const QString& text, QWidget* parent) : QAbstractButton(parent) { setText(text); }

protected:
    // Fills every pixel before drawing the centred text, so a pixel two in from a corner reads
    // back as kPaintedFace and not as text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kPaintedFace));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Parses the shared sample template and throws with the parser's own error text if parsing fails,
// so a broken fixture stops the test with a message.
DialogTemplate Sample()
{
    DialogTemplateParse parsed = DialogTemplate::Parse(testsupport::SampleDialogTemplate(), "sample.tsv");
    if (!parsed.dialog) {
        throw std::runtime_error(parsed.error.toStdString());
    }
    return *parsed.dialog;
}

// Prepends a header for a 100 by 60 dialog with the given style words and the caption Small to the
// control rows; the parse result is dereferenced without a check, so callers pass only rows that
// parse.
DialogTemplate Small(const char* styles, const QByteArray& controls = {})
{
    return *DialogTemplate::Parse(QByteArray("DIALOG\t100\t60\tMS Shell Dlg\t8\t") + styles + "\tSmall\n" + controls,
                                  "small.tsv")
                .dialog;
}

// An override list with one entry: a factory that makes a PaintedButton for the given id under the
// parent the builder hands it.
DialogBuilder::Overrides PaintedAt(int id)
{
    return {
        {id, [](QWidget* parent, const DialogControl& control) { return new PaintedButton(control.text, parent); }}};
}

// Finds a control that has no ControlMap entry by its text; returns the first label in
// findChildren order whose text matches, or nullptr.
QLabel* LabelWithText(QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

TEST(DialogBuilder, BuildsTheDialogAndEveryControlOfTheTemplate)
{
    const DialogTemplate sample = Sample();
    QDialog dialog;
    const ControlMap controls = DialogBuilder::Build(sample, &dialog);

    // The sample's dialog-unit size must come out as 375 by 309 pixels, the same size the
    // screenshot test checks on the grabbed image.
    EXPECT_EQ(dialog.size(), QSize(375, 309));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Проверка шаблона"));
    const QFontInfo font(dialog.font());
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pixelSize(), 11);

    const struct {
        int id;
        const char* className;
        QString text;
    } expected[] = {
        {1001, "QLabel", QString::fromUtf8("Справа")},
        {1002, "QLabel", ""},
        {1003, "QPushButton", QString::fromUtf8("Сохранить")},
        {1004, "QPushButton", QString::fromUtf8("Отменить")},
        {1005, "QCheckBox", QString::fromUtf8("Флажок")},
        {1006, "QRadioButton", QString::fromUtf8("Переключатель")},
        {1007, "QLineEdit", "12"},
        {1008, "QLineEdit", QString::fromUtf8("Только чтение")},
        {1009, "QComboBox", ""},
        {1010, "QListWidget", ""},
        {1011, "QSlider", ""},
        {1012, "QDateEdit", ""},
        {1013, "QTimeEdit", ""},
        {1014, "QWidget", ""},
        {1015, "QLabel", QString::fromUtf8("Скрыто")},
        {1016, "QCheckBox", QString::fromUtf8("Недоступно")},
    };
    // Each named control must exist, be a direct child of the dialog, carry its id as its object
    // name and sit at its template rectangle after DluToPixels.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        QWidget* widget = controls.Widget(e.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), e.className);
        EXPECT_EQ(widget->parentWidget(), &dialog);
        EXPECT_EQ(widget->objectName(), QString::number(e.id));
        const QRect place = DialogTemplate::DluToPixels(sample.Control(e.id)->rect);
        // For the combo only the origin and width come from the template; the height is the
        // widget's own size hint, so the expected rectangle mixes the two.
        if (e.id == 1009) {
            // The template's combo height counts the dropped list.
            EXPECT_EQ(widget->geometry(), QRect(place.topLeft(), QSize(place.width(), widget->sizeHint().height())));
            EXPECT_LT(widget->height(), place.height());
        } else {
            EXPECT_EQ(widget->geometry(), place);
        }
        // Only labels, buttons and line edits are checked for text; the other kinds have an empty
        // expected text that is never compared.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), e.text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), e.text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->text(), e.text);
        }
        // In the sample only 1015 is hidden and only 1016 is disabled, so every other control must
        // be shown and enabled.
        EXPECT_EQ(widget->isHidden(), e.id == 1015);
        EXPECT_EQ(widget->isEnabled(), e.id != 1016);
    }
    // 1017 is not in the table above; its place is checked here, and its wrapping flags below.
    EXPECT_EQ(controls.Widget(1017)->geometry(), QRect(11, 241, 288, 34));

    // The flags' details.
    EXPECT_TRUE(controls.Get<QPushButton>(1003)->isDefault());
    EXPECT_FALSE(controls.Get<QPushButton>(1003)->autoDefault());
    EXPECT_FALSE(controls.Get<QPushButton>(1004)->isDefault());
    EXPECT_FALSE(controls.Get<QRadioButton>(1006)->autoExclusive());
    EXPECT_EQ(controls.Get<QLabel>(1001)->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_TRUE(controls.Get<QLabel>(1017)->wordWrap());
    EXPECT_EQ(controls.Get<QLabel>(1017)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(controls.Get<QLineEdit>(1008)->isReadOnly());
    // The number field is editable, but its input is filtered.
    QLineEdit* number = controls.Get<QLineEdit>(1007);
    EXPECT_FALSE(number->isReadOnly());
    number->clear();
    QTest::keyClicks(number, "4a-2");
    // Typing 4a-2 leaves 42: the letter and the minus sign are dropped, only digits get through.
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    EXPECT_FALSE(controls.Get<QComboBox>(1009)->isEditable());
    EXPECT_EQ(controls.Get<QSlider>(1011)->orientation(), Qt::Horizontal);

    // Unnamed controls are made and placed, but have no name and no entry.
    QLabel* broken = LabelWithText(dialog, QString::fromUtf8("Подпись\nв две строки"));
    // The two-line label has no id, so it is found by its text rather than through the map.
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->objectName().isEmpty());
    EXPECT_EQ(broken->geometry(), QRect(11, 7, 165, 29));
    // The sample's group box is unnamed too, so it is likewise found among the dialog's children.
    ASSERT_EQ(dialog.findChildren<QGroupBox*>().size(), 1);
    EXPECT_EQ(dialog.findChildren<QGroupBox*>()[0]->title(), QString::fromUtf8("Группа"));
    // Ids keep the map's own order, which puts the buttons 1003 and 1004 after 1017, and leaves
    // out every unnamed control.
    EXPECT_EQ(controls.Ids(), (std::vector<int>{1001, 1002, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                                                1015, 1016, 1017, 1003, 1004}));
}

TEST(DialogBuilder, AnOverridePutsTheOwnersClassAtItsId)
{
    const DialogTemplate sample = Sample();
    QDialog dialog;
    const ControlMap controls = DialogBuilder::Build(sample, &dialog, PaintedAt(testsupport::kSampleOverriddenButton));

    // Get works with the owner's class, while Get<QPushButton> at the same id is null because the
    // widget is not a QPushButton.
    auto* painted = controls.Get<PaintedButton>(testsupport::kSampleOverriddenButton);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->text(), QString::fromUtf8("Отменить"));
    // The factory never sets a geometry, so the builder must place the override's widget at the
    // template rectangle 185, 170, 55, 14 in dialog units.
    EXPECT_EQ(painted->geometry(), DialogTemplate::DluToPixels(QRect(185, 170, 55, 14)));
    EXPECT_EQ(painted->objectName(), QStringLiteral("1004"));
    EXPECT_EQ(controls.Get<QPushButton>(testsupport::kSampleOverriddenButton), nullptr);
    // The single remaining QPushButton is 1003; a plain button at 1004 next to the painted one
    // would make this two.
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1) << "no plain button made for the override";

    // Grabbing makes the widget paint, so the corner pixel proves that paintEvent ran.
    const QImage shown = testsupport::Grab(*painted);
    EXPECT_EQ(shown.pixel(2, 2), kPaintedFace);
}

TEST(DialogBuilder, OverridesForMissingIdsOrWithoutAWidgetAreRefused)
{
    QDialog dialog;
    // 4242 is not in the sample, so an override for it is a logic_error.
    EXPECT_THROW(DialogBuilder::Build(Sample(), &dialog, PaintedAt(4242)), std::logic_error);
    // A factory that returns null is refused as well.
    const DialogBuilder::Overrides none{{1003, [](QWidget*, const DialogControl&) -> QWidget* { return nullptr; }}};
    // A fresh dialog, so that no children left by the first refused build can affect the second.
    QDialog other;
    EXPECT_THROW(DialogBuilder::Build(Sample(), &other, none), std::logic_error);
}

TEST(DialogBuilder, TheFirstControlLiesOnTopAndTabFollowsTemplateOrder)
{
    QDialog dialog;
    const ControlMap sample = DialogBuilder::Build(Sample(), &dialog);
    // The group box, listed after the check box it frames, lies under it.
    const QPoint inCheck = sample.Widget(1005)->geometry().center();
    // childAt returns the topmost child at a point, so getting the check box proves that the group
    // box listed after it was stacked under it.
    EXPECT_EQ(dialog.childAt(inCheck), sample.Widget(1005));
    QGroupBox* group = dialog.findChildren<QGroupBox*>()[0];
    // The point really lies inside the group, so the stacking check above decides something.
    EXPECT_TRUE(group->geometry().contains(inCheck));

    // A group box listed before a button it covers still lets the click
    // through, through the window as a user's click goes.
    QDialog framed;
    const ControlMap frame = DialogBuilder::Build(Small("caption", "-1\tgroup\t2\t2\t90\t50\t-\tAround\n"
                                                                   "7\tbutton\t10\t20\t40\t14\t-\tInside\n"),
                                                  &framed);
    const QPoint inButton = frame.Widget(7)->geometry().center();
    EXPECT_EQ(framed.childAt(inButton), frame.Widget(7));
    framed.show();
    // The window must be exposed before a click sent through its window handle can reach the child
    // under the point.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&framed));
    QSignalSpy clicked(frame.Get<QPushButton>(7), &QPushButton::clicked);
    // Sent to the window, not to the button, so the press goes through the same hit test a real
    // click uses and must not stop at the group box.
    QTest::mouseClick(framed.windowHandle(), Qt::LeftButton, {}, inButton);
    EXPECT_EQ(clicked.count(), 1);

    // Controls that take the mouse, all overlapping: each lies over those
    // listed after it, though made before them.
    QDialog stacked;
    const ControlMap layers = DialogBuilder::Build(Small("caption", "1\tstatic\t10\t10\t30\t10\t-\tTop\n"
                                                                    "2\tcustom\t20\t5\t40\t20\t-\t\n"
                                                                    "3\tcustom\t30\t0\t40\t30\t-\t\n"),
                                                   &stacked);
    const QRect top = layers.Widget(1)->geometry();
    const QRect middle = layers.Widget(2)->geometry();
    const QRect bottom = layers.Widget(3)->geometry();
    // In dialog units top spans x 10–40 and y 10–20, middle x 20–60 and y 5–25, bottom x 30–70 and
    // y 0–30, so all three share x 30–40 and y 10–20, and the topmost control, 1, must win there.
    const QPoint inAll = (top & middle & bottom).center();
    // The corner of middle and bottom, at 60, 25 in dialog units, lies outside top, so only the
    // order between 2 and 3 decides who is hit.
    const QPoint underTop = (middle & bottom).bottomRight();
    ASSERT_FALSE(top.contains(underTop));
    EXPECT_EQ(stacked.childAt(inAll), layers.Widget(1));
    EXPECT_EQ(stacked.childAt(underTop), layers.Widget(2));

    // Three edits listed bottom to top; the owner made the middle one before
    // the build, so creation order alone would put it first.
    QDialog tabbing;
    // Made before the build, so this edit comes first in creation order.
    auto* early = new QLineEdit(&tabbing);
    // The factory hands back that existing edit instead of making one, ignoring the parent it is
    // given.
    const DialogBuilder::Overrides overrides{{2, [early](QWidget*, const DialogControl&) { return early; }}};
    // Rows run 1 at y 40, an unnamed static, 2 at y 5 and 3 at y 18, so the tab order can follow
    // neither position nor creation.
    const ControlMap edits = DialogBuilder::Build(Small("caption", "1\tedit\t5\t40\t80\t12\t-\tfirst\n"
                                                                   "-1\tstatic\t5\t28\t80\t10\t-\tnot focusable\n"
                                                                   "2\tedit\t5\t5\t80\t12\t-\tsecond\n"
                                                                   "3\tedit\t5\t18\t80\t12\t-\tthird\n"),
                                                  &tabbing, overrides);
    tabbing.show();
    // The window must be active before setFocus and Tab presses move the keyboard focus.
    QApplication::setActiveWindow(&tabbing);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tabbing));
    edits.Widget(1)->setFocus();
    std::vector<int> walked;
    // Three Tab presses from 1 go round the cycle once; the static takes no focus and is skipped,
    // so the walk ends back at 1.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toInt());
    }
    EXPECT_EQ(walked, (std::vector<int>{2, 3, 1}));
}

TEST(DialogBuilder, WindowStylesGiveTheFrameAndChildrenKeepTheirFlags)
{
    const struct {
        const char* styles;
        Qt::WindowFlags present;
        Qt::WindowFlags absent;
        bool fixed;
    } cases[] = {
        {"popup|caption|sysmenu", Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
         Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, true},
        {"popup|caption|sysmenu|thickframe|minbox|maxbox",
         Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
         Qt::FramelessWindowHint, false},
        {"caption", Qt::WindowTitleHint, Qt::WindowCloseButtonHint | Qt::FramelessWindowHint, true},
        {"popup|border", Qt::FramelessWindowHint, Qt::WindowTitleHint | Qt::WindowCloseButtonHint, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.styles);
        QDialog window;
        DialogBuilder::Build(Small(c.styles), &window);
        const Qt::WindowFlags flags = window.windowFlags();
        // Whatever the styles, a top-level target keeps the Qt::Dialog window type; the styles
        // only add or remove hints.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_EQ(flags & c.present, c.present);
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags());
        // The header's 100 by 60 dialog units come out as 150 by 98 pixels.
        EXPECT_EQ(window.size(), QSize(150, 98));
        // Only the thickframe case stays resizable; every other case fixes the size by setting
        // minimum and maximum equal.
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed);

        // The same template built onto a child pane must leave its window flags alone, still
        // resize it, and never fix its size.
        QWidget parent;
        auto* pane = new QWidget(&parent);
        const Qt::WindowFlags before = pane->windowFlags();
        DialogBuilder::Build(Small(c.styles), pane);
        EXPECT_EQ(pane->windowFlags(), before);
        EXPECT_EQ(pane->size(), QSize(150, 98));
        EXPECT_NE(pane->minimumSize(), pane->maximumSize());
    }
}

TEST(DialogBuilder, GetIsNullForAnAbsentIdOrAnotherClass)
{
    QDialog dialog;
    const ControlMap controls = DialogBuilder::Build(Sample(), &dialog);
    EXPECT_EQ(controls.Get<QLabel>(4242), nullptr);
    // An id that exists but holds another class gives null.
    EXPECT_EQ(controls.Get<QPushButton>(1001), nullptr);
    EXPECT_NE(controls.Get<QLabel>(1001), nullptr);
    // 1012 is made as a QDateEdit, a subclass of QDateTimeEdit, so Get with the base class finds
    // it.
    EXPECT_NE(controls.Get<QDateTimeEdit>(1012), nullptr);
    // The label is deleted outside the map, and Get must notice it.
    delete controls.Widget(1001);
    EXPECT_EQ(controls.Get<QLabel>(1001), nullptr) << "a deleted control reads as null";
}

TEST(DialogBuilderScreenshots, TheSampleDialog)
{
    QDialog dialog;
    const ControlMap controls =
        DialogBuilder::Build(Sample(), &dialog, PaintedAt(testsupport::kSampleOverriddenButton));
    // Content for the screenshot only; none of these values is asserted below.
    controls.Get<QComboBox>(1009)->addItems({QString::fromUtf8("Высокое"), QString::fromUtf8("Низкое")});
    controls.Get<QListWidget>(1010)->addItems({QString::fromUtf8("Событие"), QString::fromUtf8("Обычный")});
    controls.Get<QSlider>(1011)->setValue(40);
    controls.Get<QCheckBox>(1005)->setChecked(true);
    controls.Get<QDateTimeEdit>(1012)->setDate(QDate(2026, 12, 10));
    controls.Get<QDateTimeEdit>(1013)->setTime(QTime(9, 30, 15));
    // The bitmap and the owner-drawn area show where they are.
    QPixmap picture(controls.Widget(1002)->size());
    // A solid colour, so the centre pixel of the bitmap control can be checked in the grab.
    picture.fill(QColor(0xC5, 0x6A, 0x31));
    controls.Get<QLabel>(1002)->setPixmap(picture);
    QWidget* custom = controls.Widget(1014);
    custom->setAutoFillBackground(true);
    QPalette palette = custom->palette();
    palette.setColor(QPalette::Window, QColor(0x3B, 0x3B, 0x3B));
    custom->setPalette(palette);
    dialog.show();
    // Lets the show and the first paint happen before the dialog is grabbed.
    QApplication::processEvents();

    const QImage shown = testsupport::Grab(dialog);
    EXPECT_EQ(shown.size(), QSize(375, 309));
    // Each pixel is taken at the place the map reports, so every check proves the widget painted
    // where it was put.
    EXPECT_EQ(shown.pixel(controls.Widget(1004)->geometry().topLeft() + QPoint(2, 2)), kPaintedFace);
    EXPECT_EQ(shown.pixel(controls.Widget(1014)->geometry().center()), qRgb(0x3B, 0x3B, 0x3B));
    EXPECT_EQ(shown.pixel(controls.Widget(1002)->geometry().center()), qRgb(0xC5, 0x6A, 0x31));
    // The long label wraps onto a second line inside its 34 px.
    QLabel* wrapped = controls.Get<QLabel>(1017);
    // A height for the width above one line's height means the text wrapped; a height no more than
    // the label's own means both lines fit.
    EXPECT_GT(wrapped->heightForWidth(wrapped->width()), QFontMetrics(wrapped->font()).height());
    EXPECT_LE(wrapped->heightForWidth(wrapped->width()), wrapped->height());
    // The screenshot must be written; a failed write fails the test.
    EXPECT_TRUE(testsupport::SaveScreenshot(dialog, "dialog-builder"));
}

}  // namespace
