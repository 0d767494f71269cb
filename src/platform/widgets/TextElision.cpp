/*
 * Decides whether a control's text fits the room its style gives the text, and if not, works out
 * the lines to draw. The Fits functions answer yes or no. Each Shown function returns the text
 * unchanged when it fits and otherwise calls ElideToRoom; group titles use their own shrinking
 * loop instead. Rooms come from the style's sub-element and sub-control rectangles, with style
 * options filled from the widget, so the room measured is the room the widget draws in.
 */
#include "platform/widgets/TextElision.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>

namespace platform {

namespace {

// Half of INT_MAX, so adding a rectangle's position to this height stays within int.
constexpr int kUnbounded = INT_MAX / 2;

QString WithoutTrailingBlanks(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// How many lines of font fit a room height; one at least.
int LinesInHeight(const QFont& font, int height)
{
    const QFontMetrics metrics(font);
    // The last line needs no leading below it. For example, lineSpacing 16, leading 3 and height
    // 29 give (29+3)/16 = 2 lines, while height 13 gives 0, raised to 1.
    return std::max(1, (height + metrics.leading()) / std::max(1, metrics.lineSpacing()));
}

QStyleOptionButton ButtonOption(const QAbstractButton& button)
{
    QStyleOptionButton option;
    // Filled from the button's public getters; a push button's default, auto-default and flat
    // features can change the contents rectangle the style returns.
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

QRect GroupTitleRect(const QGroupBox& group, const QString& title)
{
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = title;
    option.textAlignment = group.alignment();
    // A checkable box adds its indicator, so the label rectangle leaves room for it.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

}  // namespace

ShownText ElideToRoom(const QString& text, const QFont& font, QSize room, bool wrap)
{
    const QFontMetrics metrics(font);
    // Kept at least 1 so line widths and elidedText get a positive width.
    const int width = std::max(room.width(), 1);
    const int lineCount = LinesInHeight(font, room.height());

    // The text's own breaks as line separators, so the layout keeps them.
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);

    QStringList lines;
    int lastStart = 0;
    bool goesOn = false;
    bool tooWide = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Without wrap the width is unbounded, so lines break only at the text's own breaks, and
        // tooWide catches a line that runs over.
        line.setLineWidth(wrap ? width : kUnbounded);
        // One line more than the room holds is created only to learn that the text goes on. For
        // example, with a room of 2 lines and a text that wraps to 3, the third line sets goesOn
        // and lastStart stays at the second line's start.
        if (lines.size() == lineCount) {
            goesOn = true;
            break;
        }
        lastStart = line.textStart();
        lines << WithoutTrailingBlanks(flowing.mid(line.textStart(), line.textLength()));
        tooWide = tooWide || line.naturalTextWidth() > width;
    }
    layout.endLayout();

    ShownText shown;
    if (!goesOn && !tooWide) {
        shown.text = lines.join(QLatin1Char('\n'));
        // Wrapped lines count as reflowed even when nothing is cut. For example, "Save all files"
        // broken into "Save all" and "files" differs from the text, so the widget must draw these
        // lines rather than wrap the text itself.
        shown.reflowed = shown.text != text;
        return shown;
    }
    // The last line takes the rest of the text, cut where it runs out.
    QString rest = flowing.mid(lastStart);
    // The rest becomes one line, so the last shown line holds all the remaining text, cut at
    // width.
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    lines.back() = metrics.elidedText(rest, Qt::ElideRight, width);
    if (!wrap) {
        // Without wrap any line may be too wide, not only the last, so each one is cut.
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    shown.text = lines.join(QLatin1Char('\n'));
    shown.elided = true;
    shown.reflowed = true;
    return shown;
}

QRect LabelTextRoom(const QLabel& label)
{
    const int margin = label.margin();
    // QLabel draws inside its contents rectangle less its margin on every side.
    return label.contentsRect().adjusted(margin, margin, -margin, -margin);
}

QRect ButtonTextRoom(const QAbstractButton& button)
{
    const QStyleOptionButton option = ButtonOption(button);
    // The contents element of a check box or radio button lies beside the indicator.
    const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(&button) ? QStyle::SE_RadioButtonContents
                                        : qobject_cast<const QCheckBox*>(&button)  ? QStyle::SE_CheckBoxContents
                                                                                   : QStyle::SE_PushButtonContents;
    return button.style()->subElementRect(contents, &option, &button);
}

bool LabelFits(const QLabel& label, const QFont& font)
{
    const QRect room = LabelTextRoom(label);
    // Laying the text out at the room's width with unbounded height gives the height the text
    // really takes.
    const int flags = label.alignment() | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(room.topLeft(), QSize(room.width(), kUnbounded)), flags, label.text());
    // Lines counted as the template's platform counts them, in whole-pixel
    // line heights: a line of 13.4 pixels fits a 13-pixel rectangle there.
    const int lines = qRound(needed.height() / QFontMetricsF(font).lineSpacing());
    // Both must hold: width catches a line too long to wrap, and the line count catches too many
    // lines.
    return needed.width() <= room.width() && lines <= LinesInHeight(font, room.height());
}

bool ButtonFits(const QAbstractButton& button, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(button.text()) <= ButtonTextRoom(button).width();
}

ShownText ShownLabelText(const QLabel& label)
{
    if (LabelFits(label, label.font()))
        return {label.text(), false, false};
    return ElideToRoom(label.text(), label.font(), LabelTextRoom(label).size(), label.wordWrap());
}

ShownText ShownButtonText(const QAbstractButton& button)
{
    // A text with a line break always goes through ElideToRoom, since ButtonFits measures one line
    // only; if every line fits, it comes back unchanged and not reflowed.
    if (!button.text().contains(QLatin1Char('\n')) && ButtonFits(button, button.font()))
        return {button.text(), false, false};
    return ElideToRoom(button.text(), button.font(), ButtonTextRoom(button).size(), true);
}

ShownText ShownGroupTitle(const QGroupBox& group)
{
    const QString title = group.title();
    const QRect whole = GroupTitleRect(group, title);
    // The title keeps the same distance from the right edge as from the left.
    const int room = group.width() - 2 * whole.left();
    if (whole.width() <= room || title.isEmpty())
        return {title, false, false};
    const QFontMetrics metrics(group.font());
    for (int width = room - (whole.width() - metrics.horizontalAdvance(title)); width > 0; --width) {
        const QString cut = metrics.elidedText(title, Qt::ElideRight, width);
        if (GroupTitleRect(group, cut).width() <= room)
            return {cut, true, true};
        width = std::min(width, metrics.horizontalAdvance(cut));
    }
    // When not even the ellipsis fits, the title shows empty and is still marked elided, so the
    // tooltip carries it.
    return {QString(), true, true};
}

ShownText ShownComboText(const QComboBox& combo, const QString& itemText)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // Editable and framed fields have different edit-field rectangles.
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    // The style draws the closed field's text one pixel in from each side.
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    if (QFontMetrics(combo.font()).horizontalAdvance(itemText) <= field.width() - 2)
        return {itemText, false, false};
    // A room one line high and no wrap keep the closed field to a single cut line.
    return ElideToRoom(itemText, combo.font(), QSize(field.width() - 2, QFontMetrics(combo.font()).height()), false);
}

std::optional<ShownText> ShownTextOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return ShownLabelText(*label);
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return ShownGroupTitle(*group);
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return ShownComboText(*combo, combo->currentText());
    if (qobject_cast<const QPushButton*>(&widget) || qobject_cast<const QCheckBox*>(&widget)
        || qobject_cast<const QRadioButton*>(&widget))
        return ShownButtonText(static_cast<const QAbstractButton&>(widget));
    return std::nullopt;
}

}  // namespace platform
