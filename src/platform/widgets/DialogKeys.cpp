/*
 * Turns plain Return, keypad Enter and Esc in a template-built dialog into button clicks.
 * InstallDialogKeys picks the buttons from the ControlMap and hands them to a DialogKeyFilter
 * installed on the dialog and parented to it, so the dialog deletes the filter. The filter holds
 * the buttons by QPointer, so a button deleted later reads as null. Pressable then turns away a
 * null, hidden or disabled button, the same as for any other.
 */
#include "platform/widgets/DialogKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

bool Pressable(const QAbstractButton* button)
{
    return button && button->isVisible() && button->isEnabled();
}

class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(QDialog& dialog, QAbstractButton* defaultButton, QAbstractButton* cancelButton)
        : QObject(&dialog), dialog(dialog), defaultButton(defaultButton), cancelButton(cancelButton)
    {
    }

protected:
    // Key presses the focused control left reach the dialog's filters on
    // their way up, before the dialog's own handler.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the dialog's own events are handled; key releases and other events go on untouched.
        if (watched != &dialog || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier but the keypad's turns the key away, so Ctrl+Return or Shift+Esc reach the
        // dialog's own handler, while keypad Enter still counts.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        // The key is taken even when no button can be pressed, so it never reaches QDialog's own
        // default-button handling.
        case Qt::Key_Enter: Press(ReturnButton()); return true;
        case Qt::Key_Escape:
            if (Pressable(cancelButton))
                cancelButton->click();
            else
                dialog.reject();
            return true;
        default: return false;
        }
    }

private:
    // A focused check box is not a QPushButton, and a focused button in another window is not
    // inside this dialog, so both fall back to defaultButton, which may be null.
    QAbstractButton* ReturnButton() const
    {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (Pressable(focused) && dialog.isAncestorOf(focused))
            return focused;
        return defaultButton;
    }

    static void Press(QAbstractButton* button)
    {
        if (Pressable(button))
            button->click();
    }

    QDialog& dialog;
    QPointer<QAbstractButton> defaultButton;
    QPointer<QAbstractButton> cancelButton;
};

}  // namespace

void InstallDialogKeys(QDialog& dialog, const DialogTemplate& dialogTemplate, const ControlMap& controls)
{
    // The first button flagged `default`, in template order, replaces OK; if its widget is not a
    // QAbstractButton, the default is null, not OK.
    QAbstractButton* defaultButton = controls.Get<QAbstractButton>(kOkId);
    for (const DialogControl& control : dialogTemplate.controls) {
        if (control.kind == ControlKind::Button && control.HasFlag(QStringLiteral("default"))) {
            defaultButton = controls.Get<QAbstractButton>(control.id);
            break;
        }
    }
    dialog.installEventFilter(new DialogKeyFilter(dialog, defaultButton, controls.Get<QAbstractButton>(kCancelId)));
}

}  // namespace platform
