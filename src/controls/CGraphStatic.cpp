/*
 * Draws a line graph into an off-screen image sized to the layout's client rectangle and copies
 * that image to the widget in paintEvent. RecalcLayout must run first: until it has made the
 * surface, every drawing step returns at once and paintEvent draws nothing. Redraw repaints the
 * image in a fixed order (background, grid, axis labels, then one polyline per series) and only
 * then asks for a repaint. Series are held through unique pointers, so the pointers AddSeries
 * hands out stay valid until RemoveAllSeries.
 */
#include "controls/CGraphStatic.h"

#include "controls/ControlSupport.h"
#include "platform/widgets/gdi/GdiDraw.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr gdi::ColorRef kLabelColor = 0xC8C8C8;

// Whole pixels for a pen: NaN, infinities and widths under 1 give 1, and larger ones are capped at
// 1000 and truncated, so 2.7 gives 2.
int PenWidth(double width)
{
    return std::isfinite(width) && width >= 1.0 ? int(std::min(width, 1000.0)) : 1;
}

}  // namespace

CGraphStatic::CGraphStatic(QWidget* parent) : QWidget(parent) {}

CGraphStatic::~CGraphStatic() = default;

GraphSeries* CGraphStatic::AddSeries(gdi::ColorRef color, double width)
{
    controls::AssertUiThread(this);
    auto added = std::make_unique<GraphSeries>();
    added->color = color;
    added->pen = gdi::SolidPen(gdi::ToQColor(color), PenWidth(width));
    added->brush = QBrush(gdi::ToQColor(color));
    // The series lives on the heap, so the returned pointer stays the same as more series are
    // pushed.
    series.push_back(std::move(added));
    return series.back().get();
}

void CGraphStatic::AppendValue(GraphSeries* target, double value)
{
    controls::AssertUiThread(this);
    // The pointer is compared against the owned series, so one not found here is dropped instead
    // of being written through.
    const auto owned =
        std::find_if(series.begin(), series.end(), [target](const auto& one) { return one.get() == target; });
    if (owned == series.end())
        return;
    target->values.push_back(value);
    target->writeIndex = target->values.size();
}

void CGraphStatic::RemoveAllSeries()
{
    controls::AssertUiThread(this);
    series.clear();
}

void CGraphStatic::SetYRange(double range)
{
    controls::AssertUiThread(this);
    yRange = range;
}

void CGraphStatic::RecalcLayout()
{
    controls::AssertUiThread(this);
    // Marks the layout as done so later resize events no longer redo it; from then on the owner
    // calls this after each resize.
    laidOut = true;
    layout = graph::LayoutFor(rect());
    clientWidth = layout.client.width();
    clientHeight = layout.client.height();
    // The old surface is dropped first, so an empty client leaves it null and every drawing step
    // skips.
    surface = QImage();
    if (layout.client.isEmpty())
        return;
    surface = QImage(layout.client.size(), QImage::Format_RGB32);
    surface.fill(gdi::ToQColor(backgroundColor));
}

void CGraphStatic::FillBackground()
{
    controls::AssertUiThread(this);
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    painter.fillRect(layout.client, gdi::ToQColor(backgroundColor));
}

void CGraphStatic::DrawGrid()
{
    controls::AssertUiThread(this);
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    const graph::Grid grid = graph::GridLines(layout.plot);
    const QColor colour = gdi::ToQColor(gridColor);
    painter.setPen(gdi::SolidPen(colour));
    for (const QLine& line : grid.solid)
        gdi::LineTo(painter, line.p1(), line.p2());
    painter.setPen(gdi::DotPen(colour));
    for (const auto* lines : {&grid.dottedX, &grid.dottedY})
        for (const QLine& line : *lines)
            gdi::LineTo(painter, line.p1(), line.p2());
}

void CGraphStatic::DrawAxisLabels()
{
    controls::AssertUiThread(this);
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    painter.setFont(gdi::MakeFont(QStringLiteral("MS Shell Dlg"), 10, 300));
    painter.setPen(gdi::ToQColor(kLabelColor));
    for (const graph::AxisLabel& label : graph::AxisLabelBoxes(layout.labels))
        gdi::DrawText(painter, label.box, label.text, gdi::DT_RIGHT);
}

void CGraphStatic::ShowSurface()
{
    controls::AssertUiThread(this);
    update();
}

void CGraphStatic::Redraw()
{
    controls::AssertUiThread(this);
    if (surface.isNull())
        return;
    FillBackground();
    DrawGrid();
    DrawAxisLabels();
    // With no series the picture stays on the surface, but no update is asked for.
    if (series.empty())
        return;
    {
        QPainter painter(&surface);
        for (const auto& one : series)
            DrawSeries(painter, *one);
    }
    ShowSurface();
}

// A point's own dot has no size and draws nothing, so the pixels come from
// the segments, each drawn from the new point back to the one before.
void CGraphStatic::DrawSeries(QPainter& painter, const GraphSeries& one) const
{
    const std::vector<double>& values = one.values;
    const std::vector<QPoint> points = graph::GraphPoints(values, layout.plot);
    painter.setPen(one.pen);
    painter.setBrush(one.brush);
    // Starting at 1 pairs each point with the one before; a series with fewer than two values
    // draws nothing.
    for (std::size_t k = 1; k < points.size(); ++k)
        gdi::LineTo(painter, points[k], points[k - 1]);
}

void CGraphStatic::paintEvent(QPaintEvent*)
{
    if (surface.isNull())
        return;
    QPainter painter(this);
    // Copies from the surface's origin at the client size stored by RecalcLayout.
    gdi::Copy(painter, QPoint(0, 0), surface, QRect(0, 0, int(clientWidth), int(clientHeight)));
}

void CGraphStatic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!laidOut)
        RecalcLayout();
}
