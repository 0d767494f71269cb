#pragma once
// What a text control shows of its text in its rectangle. The templates'
// rectangles were measured for another platform's font, and some were too
// small even there: a text that does not fit is wrapped over the lines its
// rectangle holds and cut with an ellipsis where it runs out, never clipped
// silently. These rules serve the dialog builder's widgets (ElidingWidgets.h)
// and the checks of the windows alike.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace platform {

struct ShownText {
    // The lines drawn, joined by '\n'.
    QString text;
    // Part of the text is cut off (the last line ends in "…").
    bool elided = false;
    // The widget cannot draw it as it draws its text itself: the lines were
    // wrapped or cut here.
    bool reflowed = false;
};

// text in room with font: wrapped at word boundaries (inside a word only
// where one word is wider than a line) over as many lines as room's height
// holds, at least one, and its last line cut with "…" when the text goes on.
// Without wrap only the text's own line breaks start lines. reflowed is set
// whenever the result differs from the text.
ShownText ElideToRoom(const QString& text, const QFont& font, QSize room, bool wrap);

// Where each kind of control draws its text.
QRect LabelTextRoom(const QLabel& label);
// Beside a check box's or radio button's indicator; inside a push button.
QRect ButtonTextRoom(const QAbstractButton& button);

// Whether a label's text fits its room as the label lays it out, with font.
bool LabelFits(const QLabel& label, const QFont& font);
// Whether a button's text fits its room on one line, with font.
bool ButtonFits(const QAbstractButton& button, const QFont& font);

// What each control shows of its text: a label (wrapped as the label wraps
// when it fits), a push button, check box or radio button, a group box's
// title, and a combo box's closed field holding itemText.
ShownText ShownLabelText(const QLabel& label);
ShownText ShownButtonText(const QAbstractButton& button);
ShownText ShownGroupTitle(const QGroupBox& group);
ShownText ShownComboText(const QComboBox& combo, const QString& itemText);

// The same for any of those kinds (a combo box: its current item); none for
// a widget of another kind, or a button of a class that draws no text of
// its own.
std::optional<ShownText> ShownTextOf(const QWidget& widget);

}  // namespace platform
