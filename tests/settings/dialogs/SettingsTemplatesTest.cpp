/*
 * Checks that dialogs built from DialogTemplate match their templates. Each control with an id
 * must exist exactly once, as the Qt class of its kind, with the template's text and the
 * template's rectangle converted from dialog units. Properties no template entry carries are
 * checked one by one. The last test sends a real mouse click to confirm that the format button,
 * not the group box around it, receives it.
 */
#include "SettingsDialogFixture.h"

#include "settings/dialogs/DriverSelectDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

using namespace settingstest;

namespace {

// The Qt class each template kind becomes, as the dialogs use it.
bool HasKindClass(QWidget* widget, ControlKind kind)
{
    // Any other kind returns false, so a control of an unmapped kind fails the class check.
    switch (kind) {
    case ControlKind::Static: return qobject_cast<QLabel*>(widget);
    case ControlKind::Group: return qobject_cast<QGroupBox*>(widget);
    case ControlKind::Button: return qobject_cast<QPushButton*>(widget);
    case ControlKind::Check: return qobject_cast<QCheckBox*>(widget);
    case ControlKind::Radio: return qobject_cast<QRadioButton*>(widget);
    case ControlKind::Edit: return qobject_cast<QLineEdit*>(widget);
    case ControlKind::Combo: return qobject_cast<QComboBox*>(widget);
    case ControlKind::Trackbar: return qobject_cast<QSlider*>(widget);
    case ControlKind::DateTime: return qobject_cast<QDateTimeEdit*>(widget);
    default: return false;
    }
}

// Widgets without a caption, such as edits and combos, give an empty string, so their template
// text must be empty as well.
QString TextOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    return QString();
}

// Every named control of the template once, of its kind, with its text, at
// its converted rectangle (a closed combo only as high as its field).
void ExpectBuiltAsTheTemplate(QWidget& dialog, const DialogTemplate& dialogTemplate)
{
    // Controls with id -1 have no object name and are skipped. Every other control is found by its
    // id as object name and must occur exactly once.
    EXPECT_EQ(dialog.size(), dialogTemplate.PixelSize());
    for (const DialogControl& control : dialogTemplate.controls) {
        if (control.id == -1)
            continue;
        SCOPED_TRACE(control.id);
        const QList<QWidget*> found = dialog.findChildren<QWidget*>(QString::number(control.id));
        ASSERT_EQ(found.size(), 1);
        QWidget* widget = found.front();
        EXPECT_TRUE(HasKindClass(widget, control.kind));
        EXPECT_EQ(TextOf(widget), control.text);
        const QRect place = DialogTemplate::DluToPixels(control.rect);
        EXPECT_EQ(widget->pos(), place.topLeft());
        EXPECT_EQ(widget->width(), place.width());
        // A closed combo is only as tall as its field, so its template height is an upper bound
        // rather than an exact value.
        if (control.kind == ControlKind::Combo)
            EXPECT_LE(widget->height(), place.height());
        else
            EXPECT_EQ(widget->height(), place.height());
    }
}

class Templates : public SettingsDialogTest {};

TEST_F(Templates, SettingsDialogIsBuiltAsItsTemplate)
{
    const DialogTemplate& dialogTemplate = DialogTemplate::Get(272);
    EXPECT_EQ(dialogTemplate.PixelSize(), QSize(668, 655));
    EXPECT_EQ(dialogTemplate.caption, "");
    // 68 controls in all, of which the 31 ids below are named; the rest carry id -1.
    EXPECT_EQ(dialogTemplate.controls.size(), 68u);
    std::vector<int> ids;
    for (const DialogControl& control : dialogTemplate.controls) {
        if (control.id != -1)
            ids.push_back(control.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1015, 1018, 1029, 1030, 1031, 1032, 1049, 1053, 1054, 1055, 1056,
                                     1058, 1060, 1061, 1062, 1063, 1068, 1071, 1072, 1074, 1075, 1082,
                                     1083, 1084, 1085, 1086, 1087, 1088, 1089, 1094, 32796}));
    OpenDialog(QString(), false);
    ExpectBuiltAsTheTemplate(*dialog, dialogTemplate);
    EXPECT_TRUE(Button(1054)->isDefault()) << "Enter saves";
    EXPECT_TRUE(Get<QLineEdit>(1062)->isReadOnly());
    EXPECT_TRUE(Get<QLineEdit>(1049)->isReadOnly());
    EXPECT_TRUE(Get<QDateEdit>(1074)->calendarPopup());
    EXPECT_EQ(Get<QDateEdit>(1074)->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(Get<QTimeEdit>(1075)->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(Get<QDateEdit>(1074)->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(Get<QDateEdit>(1074)->maximumDate(), QDate(2099, 12, 31));
    EXPECT_EQ(Get<QSlider>(1061)->minimum(), 1);
    EXPECT_EQ(Get<QSlider>(1061)->maximum(), 10);
    EXPECT_EQ(Get<QSlider>(1061)->tickPosition(), QSlider::TicksBothSides);

    // The label text must match exactly, including the space before the line break.
    bool gmtNote = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        gmtNote = gmtNote
                  || label->text()
                         == "Можете установить часовой пояс для каждого региона. \n"
                            "Эта функция доступна при подключении внешнего GPS-модуля.";
    EXPECT_TRUE(gmtNote);
}

TEST_F(Templates, DriveSelectionIsBuiltAsItsTemplate)
{
    const DialogTemplate& dialogTemplate = DialogTemplate::Get(273);
    EXPECT_EQ(dialogTemplate.PixelSize(), QSize(378, 115));
    // Built over the fixture's drives and checked against template 273 the same way.
    DriverSelectDlg selection(drives);
    ExpectBuiltAsTheTemplate(selection, dialogTemplate);
    EXPECT_EQ(selection.windowTitle(), " Выбор диска");
    EXPECT_EQ(selection.findChildren<QPushButton*>().size(), 1) << "no Cancel button";
    EXPECT_TRUE(selection.Controls().Get<QPushButton>(1)->isDefault());
}

TEST_F(Templates, ClickAtTheFormatButtonsCentreReachesIt)
{
    const QString card = AddCard("CARD", 0);
    OpenDialog(card);
    dialog->show();
    // The window must be exposed before a mouse event can reach it by position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The scripted Cancel answers the box that the click raises, so the test does not block.
    notifier.ScriptAnswers({UserNotifier::Button::Cancel});
    // The group box "Выбрать диск" around the button comes later in the
    // template and lies below it.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, Button(1018)->geometry().center());
    // Exactly one box with Text(227) shows that the click reached button 1018 and not the group
    // box.
    ASSERT_EQ(notifier.Count(), 1u);
    EXPECT_EQ(notifier.Boxes()[0].text, Text(227));
}

}  // namespace
