/*
 * Paints the list header itself: a flat strip, a background image stretched across it, and each
 * visible section's heading centred in its own inset rectangle. Each heading gets a font from
 * platform::NarrowedToFit whose text width fits that rectangle. When none fits, the widget's font
 * is used, the text ends in an ellipsis, and only then does a tooltip show the whole heading.
 */
#include "controls/CSkinHeaderCtrl.h"

#include "controls/MemoryDC.h"
#include "platform/widgets/FitTexts.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "platform/widgets/gdi/GdiDraw.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr gdi::ColorRef kStripColor = 0x333333;
constexpr gdi::ColorRef kTextColor = 0xC8C8C8;

}  // namespace

CSkinHeaderCtrl::CSkinHeaderCtrl(QWidget* parent, const ImageSource& images)
    : QHeaderView(Qt::Horizontal, parent), background(images.Bitmap(kBackgroundImage))
{
    // Fixed mode keeps users from dragging section widths; a minimum of 1 lets columns be set very
    // narrow.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setSectionsMovable(true);
    setStretchLastSection(false);
    setMinimumSectionSize(1);
    setFixedHeight(kHeight);
    setFont(gdi::MakeFont(QStringLiteral("Sevenet 7"), 14, 0));
}

QSize CSkinHeaderCtrl::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), kHeight);
}

void CSkinHeaderCtrl::paintEvent(QPaintEvent*)
{
    QPainter target(viewport());
    const QRect client = viewport()->rect();
    CMemoryDC memory(client, target);
    QPainter& painter = memory.painter();
    painter.fillRect(client, gdi::ToQColor(kStripColor));
    // Only the image's first pixel column is stretched, from 2 pixels in, across the full width.
    gdi::Stretch(painter, QRect(client.left() + 2, client.top(), client.width(), kHeight), background,
                 QRect(0, 0, 1, kHeight));

    painter.setPen(gdi::ToQColor(kTextColor));
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        painter.setFont(HeadingFont(section).value_or(font()));
        gdi::DrawText(painter, HeadingRect(section), Heading(section),
                      gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
    }
}

QString CSkinHeaderCtrl::Heading(int section) const
{
    // Empty without a model; longer headings are cut to 255 characters.
    return model() ? model()->headerData(section, orientation()).toString().left(kMaxHeadingLength) : QString();
}

QRect CSkinHeaderCtrl::HeadingRect(int section) const
{
    // A 2-pixel inset on every side of the section's span in the viewport.
    return QRect(sectionViewportPosition(section), 0, sectionSize(section), viewport()->height())
        .adjusted(2, 2, -2, -2);
}

std::optional<QFont> CSkinHeaderCtrl::HeadingFont(int section) const
{
    const QString heading = Heading(section);
    const int room = HeadingRect(section).width();
    return platform::NarrowedToFit(
        font(), [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(heading) <= room; });
}

bool CSkinHeaderCtrl::IsHeadingCut(int section) const
{
    return !HeadingFont(section);
}

bool CSkinHeaderCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int section = logicalIndexAt(help->pos());
    // Off every section logicalIndexAt gives -1. Passing HeadingRect makes Qt hide the tooltip
    // once the pointer leaves the heading.
    if (section >= 0 && IsHeadingCut(section))
        QToolTip::showText(help->globalPos(), Heading(section), viewport(), HeadingRect(section));
    else
        QToolTip::hideText();
    return true;
}
