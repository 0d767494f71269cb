/*
 * Tests platform::InstallDialogKeys, which gives a built dialog its Return and Esc handling.
 * KeyedDialog parses a 200 by 80 template with caption and system menu, builds it, counts clicks
 * per push-button id and rejections of the dialog, installs the keys, then shows the dialog and
 * makes it active. Type sends a key to the focused child, or to the dialog when no child of it has
 * the focus. Each case builds a fresh KeyedDialog and compares the click counts and rejections
 * that one key produced.
 */
#include "platform/widgets/DialogKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// Prepends the fixed header to the control rows; the parse result is not checked, so only rows
// that parse are passed.
DialogTemplate Template(const QByteArray& controls)
{
    return *DialogTemplate::Parse("DIALOG\t200\t80\tMS Shell Dlg\t8\tcaption|sysmenu\tKeys\n" + controls, "keys.tsv")
                .dialog;
}

// A dialog built and given the keys, its buttons counting their clicks.
class KeyedDialog {
public:
    // dialogTemplate is declared before dialog and map, so it is set first and can be parsed in
    // the initialiser list.
    explicit KeyedDialog(const QByteArray& controls) : dialogTemplate(Template(controls))
    {
        // Assigned in the body, because Build needs the dialog member to exist.
        map = DialogBuilder::Build(dialogTemplate, &dialog);
        for (int id : map.Ids()) {
            // Only push buttons are counted; the combo and any other kind have no entry in clicks.
            if (auto* button = map.Get<QPushButton>(id))
                QObject::connect(button, &QPushButton::clicked, [this, id] { ++clicks[id]; });
        }
        QObject::connect(&dialog, &QDialog::rejected, [this] { ++rejections; });
        // The keys are installed on the dialog after the counting connections are made.
        platform::InstallDialogKeys(dialog, dialogTemplate, map);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    // The key typed where the focus is (the dialog when nothing has it).
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, key, modifiers);
    }

    DialogTemplate dialogTemplate;
    QDialog dialog;
    ControlMap map;
    // Counts per id; an id that was never clicked has no entry, so comparing whole maps also fails
    // on any unexpected click.
    std::map<int, int> clicks;
    int rejections = 0;
};

// Id 1 is the OK button, 2 the cancel button that the Esc case expects, 1003 the default, 1004 a
// plain button and 1005 a combo that can hold the focus.
const QByteArray kOkCancelAndDefault = "1\tbutton\t5\t60\t50\t14\t-\tOK\n"
                                       "2\tbutton\t60\t60\t50\t14\t-\tОтменить\n"
                                       "1003\tbutton\t115\t60\t50\t14\tdefault\tСохранить\n"
                                       "1004\tbutton\t115\t40\t50\t14\t-\tВыбрать\n"
                                       "1005\tcombo\t5\t5\t80\t40\t-\t\n";

TEST(DialogKeys, ReturnPressesTheDefaultThenOkAndEscTheCancelButton)
{
    const struct {
        const char* name;
        QByteArray controls;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::map<int, int> clicks;
        int rejections;
    } cases[] = {
        {"Return: the default", kOkCancelAndDefault, Qt::Key_Return, Qt::NoModifier, {{1003, 1}}, 0},
        {"keypad Enter: the default", kOkCancelAndDefault, Qt::Key_Enter, Qt::KeypadModifier, {{1003, 1}}, 0},
        {"Esc: Cancel", kOkCancelAndDefault, Qt::Key_Escape, Qt::NoModifier, {{2, 1}}, 1},
        {"Return without a default: OK",
         "1\tbutton\t5\t60\t50\t14\t-\tOK\n",
         Qt::Key_Return,
         Qt::NoModifier,
         {{1, 1}},
         0},
        {"Esc without Cancel: rejected", "1\tbutton\t5\t60\t50\t14\t-\tOK\n", Qt::Key_Escape, Qt::NoModifier, {}, 1},
        {"Return without OK or default: nothing",
         "1005\tcombo\t5\t5\t80\t40\t-\t\n1058\tbutton\t5\t60\t50\t14\t-\tСохранить\n",
         Qt::Key_Return,
         Qt::NoModifier,
         {},
         0},
        {"Return on a disabled default: nothing",
         "1003\tbutton\t5\t60\t50\t14\tdefault|disabled\tСохранить\n",
         Qt::Key_Return,
         Qt::NoModifier,
         {},
         0},
        {"Alt+Return: not ours", kOkCancelAndDefault, Qt::Key_Return, Qt::AltModifier, {}, 0},
        {"Alt+Esc: not ours", kOkCancelAndDefault, Qt::Key_Escape, Qt::AltModifier, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedDialog keyed(c.controls);
        // The cancel button is wired to reject only here, so the Esc case counts both a click on 2
        // and a rejection, while the case without a cancel button shows the dialog rejecting by
        // itself.
        if (auto* cancel = keyed.map.Get<QPushButton>(platform::kCancelId))
            QObject::connect(cancel, &QPushButton::clicked, &keyed.dialog, &QDialog::reject);
        // From the list, so no push button has the focus.
        if (QWidget* list = keyed.map.Widget(1005))
            list->setFocus();
        // Each case sends exactly one key, so every count in the expected map is at most one.
        keyed.Type(c.key, c.modifiers);
        EXPECT_EQ(keyed.clicks, c.clicks);
        EXPECT_EQ(keyed.rejections, c.rejections);
    }
}

TEST(DialogKeys, ReturnPressesTheFocusedButtonAndPassesAClosedListBy)
{
    KeyedDialog keyed(kOkCancelAndDefault);
    // A closed combo passes Return on, so the default button 1003 takes it rather than the combo.
    keyed.map.Get<QComboBox>(1005)->setFocus();
    keyed.Type(Qt::Key_Return);
    EXPECT_EQ(keyed.clicks, (std::map<int, int>{{1003, 1}})) << "a closed list lets Return by";

    // With a plain push button focused, Return presses that button; counts add up, so 1003 stays
    // at one.
    keyed.map.Get<QPushButton>(1004)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), keyed.map.Widget(1004));
    keyed.Type(Qt::Key_Return);
    EXPECT_EQ(keyed.clicks, (std::map<int, int>{{1003, 1}, {1004, 1}}));
}

}  // namespace
