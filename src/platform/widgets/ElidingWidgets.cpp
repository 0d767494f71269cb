/*
 * Paint overrides for the eliding widgets. Each one calls Refresh, which also updates the tooltip,
 * to learn what to show. A text that is not reflowed goes to Qt's own paint. Otherwise the
 * widget's style option is filled as usual and drawn through the style with the prepared lines
 * swapped in.
 */
#include "platform/widgets/ElidingWidgets.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace platform {

void ElisionToolTip::Update(QWidget& widget, const ShownText& shown, const QString& whole)
{
    const QString current = widget.toolTip();
    // A non-empty tooltip that differs from the one last set here belongs to the owner. Once the
    // owner clears it, current reads as empty and updating starts again.
    if (!current.isEmpty() && current != given) {
        given.clear();  // the owner's
        return;
    }
    // A cut text gets the whole text as its tooltip; a whole text gets an empty one, which removes
    // the tooltip.
    const QString wanted = shown.elided ? whole : QString();
    if (current != wanted)
        widget.setToolTip(wanted);
    given = wanted;
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    const ShownText shown = Refresh();
    if (!shown.reflowed) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), this->alignment());
    // The lines are already broken by ElideToRoom for this same room, so word wrap is taken out to
    // keep the style from breaking them again.
    style()->drawItemText(&painter, LabelTextRoom(*this), int(alignment & ~Qt::TextWordWrap), palette(), isEnabled(),
                          shown.text, foregroundRole());
}

void ElidingGroupBox::paintEvent(QPaintEvent* event)
{
    const ShownText shown = Refresh();
    if (!shown.reflowed) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = shown.text;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

ElidingComboBox::ElidingComboBox(QWidget* parent) : ElidingWidget(parent)
{
    // Changing the item updates the tooltip at once, so the previous item's tooltip does not
    // linger until the next paint.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
}

void ElidingComboBox::paintEvent(QPaintEvent* event)
{
    const ShownText shown = Refresh();
    if (!shown.reflowed) {
        QComboBox::paintEvent(event);
        return;
    }
    // As QComboBox paints, with the item cut.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn from the untouched option first, and the label with the cut
    // text goes on top.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shown.text;
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace platform
