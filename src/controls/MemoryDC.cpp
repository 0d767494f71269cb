/*
 * Gives a painter that draws into an offscreen image covering one area of a target painter, and
 * copies that image back onto the target in a single draw when the object is destroyed. The
 * constructor picks the area, chooses how the image starts, and translates its painter so callers
 * keep the target's logical coordinates. painter() hands out that painter, or the target itself
 * when a printer is drawn on directly.
 */
#include "controls/MemoryDC.h"

#include <QPaintDevice>

namespace {

// The target's clip box in logical coordinates.
QRect ClipBox(const QPainter& target)
{
    // Without clipping, the whole device is mapped back through the inverse transform.
    if (target.hasClipping())
        return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    return target.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
}

}  // namespace

OffscreenSurface::OffscreenSurface(QPainter& target, std::optional<QRect> rect, Start start, bool directOnPrinter)
    : target(target), area(rect.value_or(ClipBox(target)))
{
    const int deviceType = target.device()->devType();
    if (directOnPrinter && deviceType == QInternal::Printer)
        return;

    // A zero-sized surface still gets a painter, so owners draw as usual.
    const QSize size = area.size().expandedTo(QSize(1, 1));
    switch (start) {
    case Start::TargetPixels:
        // An image target is read back, so the surface starts with the pixels already there. Other
        // devices cannot be read, so the surface starts transparent and is later blended over the
        // target.
        if (deviceType == QInternal::Image) {
            const auto* pixels = static_cast<const QImage*>(target.device());
            surface =
                pixels->copy(target.transform().mapRect(area)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
            surface.fill(Qt::transparent);
            layOver = true;
        }
        break;
    case Start::TargetBackground:
        surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
        surface.fill(target.background().color());
        break;
    case Start::Black:
        surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::black);
        break;
    }
    // Any start that left a null image falls back to a transparent one, so the painter always has
    // a device.
    if (surface.isNull()) {
        surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
    }
    surfacePainter = std::make_unique<QPainter>(&surface);
    // The shift makes a draw at the area's top-left land at the surface's (0,0).
    surfacePainter->translate(-area.topLeft());
}

OffscreenSurface::~OffscreenSurface()
{
    if (!surfacePainter)
        return;
    surfacePainter->end();
    // Nothing is copied back for an empty area, although a 1x1 image was painted.
    if (area.isEmpty())
        return;
    const QPainter::CompositionMode previous = target.compositionMode();
    // Source replaces the target's pixels with the surface, which already holds them or the chosen
    // fill. SourceOver blends a transparent-started surface so untouched pixels keep the target's
    // colour.
    target.setCompositionMode(layOver ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    target.drawImage(area.topLeft(), surface);
    target.setCompositionMode(previous);
}

QPainter& OffscreenSurface::painter()
{
    return surfacePainter ? *surfacePainter : target;
}
