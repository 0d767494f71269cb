/*
 * Draws aliased lines and text over QPainter in the original platform's way. ForEachPixel steps
 * one pixel at a time along a line's longer axis, rounds the other coordinate, and begins at the
 * first step inside the drawable area. LinePixels collects those pixels. LineTo paints them as
 * points or as squares in the pen's colour, leaving out the gaps of a dotted pen. DrawText removes
 * or keeps the ampersand prefixes, elides the text if asked, and maps the DT_ flags to Qt
 * alignment inside a clip.
 */
#include "platform/widgets/gdi/GdiDraw.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPolygon>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace gdi {

namespace {

// round(a / n) for n > 0, halves rounded up.
std::int64_t RoundDiv(std::int64_t a, std::int64_t n)
{
    // The result is floor((2a + n) / 2n), taking the negative case through the ceiling of its
    // negation. For example, a = 3, n = 2 gives 2, and a = −3, n = 2 gives −1, so halves go up.
    const std::int64_t twice = 2 * a + n;
    const std::int64_t d = 2 * n;
    return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

// The indexes i in [0, n) for which start + step·i lies in [low, high].
std::pair<std::int64_t, std::int64_t> StepsInside(int start, int step, std::int64_t n, int low, int high)
{
    // The step is ±1, so index i lands on start ± i. Clamping to [0, n − 1] means index n, the end
    // point, is never visited; when first > last the caller's loop does not run.
    std::int64_t first = step > 0 ? std::int64_t(low) - start : std::int64_t(start) - high;
    std::int64_t last = step > 0 ? std::int64_t(high) - start : std::int64_t(start) - low;
    return {std::max<std::int64_t>(first, 0), std::min<std::int64_t>(last, n - 1)};
}

// What the painter can still change, in its logical coordinates.
QRect DrawableArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // The device rectangle is mapped back into logical coordinates. With no device the area is
    // empty and nothing is drawn.
    QRect area =
        device ? painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height())) : QRect();
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}

// Calls visit(x, y, index) for the pixels of the line inside `area`; index
// counts from the line's start, so a pattern does not move with the clip.
template <typename Visit>
void ForEachPixel(QPoint from, QPoint to, const QRect& area, Visit visit)
{
    const std::int64_t dx = std::int64_t(to.x()) - from.x();
    const std::int64_t dy = std::int64_t(to.y()) - from.y();
    // When |dx| equals |dy|, x is the major axis.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    // A zero-length line draws nothing, since `to` is always left out.
    if (n == 0 || area.isEmpty())
        return;
    const int majorStart = xMajor ? from.x() : from.y();
    const int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const int minorStart = xMajor ? from.y() : from.x();
    const auto [first, last] = xMajor ? StepsInside(majorStart, majorStep, n, area.left(), area.right())
                                      : StepsInside(majorStart, majorStep, n, area.top(), area.bottom());
    for (std::int64_t i = first; i <= last; ++i) {
        const int major = int(majorStart + majorStep * i);
        // The minor offset i·minorDelta/n is rounded half up. For example, (0, 0) to (4, 1) gives
        // (0, 0), (1, 0), (2, 1), (3, 1).
        const int minor = int(minorStart + RoundDiv(i * minorDelta, n));
        const QPoint pixel = xMajor ? QPoint(major, minor) : QPoint(minor, major);
        // The major coordinate is already inside the area, but the minor one may still fall
        // outside it.
        if (area.contains(pixel))
            visit(pixel, i);
    }
}

// "&x" shows x, so "&&" shows one "&"; a last "&" shows nothing.
QString WithoutPrefixes(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For example, "Save && &Exit" shows as "Save & Exit".
        if (text[i] != QLatin1Char('&'))
            shown += text[i];
        else if (++i < text.size())
            shown += text[i];
    }
    return shown;
}

}  // namespace

std::vector<QPoint> LinePixels(QPoint from, QPoint to)
{
    std::vector<QPoint> pixels;
    // The box spans both ends, so no pixel of the line is clipped away.
    const QRect everywhere(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                           QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    ForEachPixel(from, to, everywhere, [&](QPoint p, std::int64_t) { pixels.push_back(p); });
    return pixels;
}

QPen SolidPen(const QColor& colour, int width)
{
    // Cosmetic keeps the width in device pixels whatever the transform.
    QPen pen(colour, std::max(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

QPen DotPen(const QColor& colour)
{
    QPen pen = SolidPen(colour);
    pen.setStyle(Qt::DotLine);
    return pen;
}

void LineTo(QPainter& painter, QPoint from, QPoint to)
{
    const QPen pen = painter.pen();
    if (pen.style() == Qt::NoPen)
        return;
    const int width = std::max(1, pen.width());
    const bool dotted = pen.style() == Qt::DotLine;
    // Each pixel becomes a square `width` wide starting at p − width/2; for example, width 3
    // covers p−1 to p+1. The area grows by `spread` so that squares centred just outside the area
    // still reach into it.
    const int spread = width / 2;
    QPolygon points;
    ForEachPixel(from, to, DrawableArea(painter).adjusted(-spread, -spread, spread, spread),
                 [&](QPoint p, std::int64_t index) {
                     // Indexes 0–2 are painted and 3–5 skipped, counted from `from`, so the dots
                     // do not move when the clip changes.
                     if (!dotted || index % 6 < 3)
                         points << p;
                 });
    if (points.isEmpty())
        return;

    // save and restore keep the caller's pen and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (width == 1) {
        // A cosmetic 1-pixel pen with antialiasing off gives each point exactly one pixel.
        painter.setPen(SolidPen(pen.color()));
        painter.drawPoints(points);
    } else {
        for (const QPoint& p : std::as_const(points))
            painter.fillRect(QRect(p.x() - spread, p.y() - spread, width, width), pen.color());
    }
    painter.restore();
}

void DrawText(QPainter& painter, const QRect& rect, const QString& text, unsigned flags)
{
    const bool singleLine = (flags & DT_SINGLELINE) != 0;
    QString shown = (flags & DT_NOPREFIX) ? text : WithoutPrefixes(text);
    if (flags & DT_END_ELLIPSIS)
        shown = QFontMetrics(painter.font()).elidedText(shown, Qt::ElideRight, std::max(0, rect.width()));

    // DT_CENTER wins over DT_RIGHT; DT_LEFT is zero, so left is the default.
    int alignment = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Without DT_SINGLELINE, DT_VCENTER is ignored and the text stays at the top.
    alignment |= (singleLine && (flags & DT_VCENTER)) ? Qt::AlignVCenter : Qt::AlignTop;
    if (singleLine)
        alignment |= Qt::TextSingleLine;

    painter.save();
    // IntersectClip keeps any clip the caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, alignment, shown);
    painter.restore();
}

}  // namespace gdi
