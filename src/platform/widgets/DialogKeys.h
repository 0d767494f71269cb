#pragma once
// Return and Esc in a dialog built from a template, as the template's
// platform gives them to a dialog:
// - Return and the keypad's Enter press the push button that has the focus,
//   else the template's `default` button, else its OK (id 1); a hidden or
//   disabled button is not pressed, and nothing happens without one.
// - Esc presses the dialog's Cancel (id 2) when it has one, else rejects the
//   dialog, as its close button does.
// A control that takes the key itself (an open list, a text field that
// accepts Return) keeps it. Not for the main window, which keeps its own
// keys.

#include "platform/DialogTemplate.h"
#include "platform/widgets/DialogBuilder.h"

class QDialog;

namespace platform {

// The template's ids of OK and Cancel.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;

// Gives dialog those keys (UI thread; once, after DialogBuilder::Build).
void InstallDialogKeys(QDialog& dialog, const DialogTemplate& dialogTemplate, const ControlMap& controls);

}  // namespace platform
