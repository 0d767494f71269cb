/*
 * Converts between the 0x00BBGGRR colour word and QColor, builds rectangles from exclusive edges,
 * and does raster copies, stretches and colour-key work on 32-bit images through a QPainter. Copy
 * and Stretch switch the painter to Source composition so that alpha is written as it is, then
 * restore the painter's previous mode. MakeKeyMask builds the image and mask pair that MaskedCopy
 * combines. MaskedCopy writes straight into the painter's QImage when it has one and otherwise
 * draws with alpha. MakeFont finds a pixel size by measuring the font, and PointFont turns points
 * at 96 dpi into the negative height MakeFont takes.
 */
#include "platform/widgets/gdi/GdiCompat.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <cstdlib>

namespace gdi {

QColor ToQColor(ColorRef color)
{
    // The low byte is red, the next green and the third blue; the top byte is ignored. For
    // example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

ColorRef ToColorRef(const QColor& color)
{
    // Alpha is dropped, and the top byte of the result is always zero.
    return Rgb(color.red(), color.green(), color.blue());
}

QRect RectLTRB(int left, int top, int right, int bottom)
{
    // For example, RectLTRB(10, 20, 30, 25) gives width 20 and height 5. When right < left the
    // width is negative and the QRect is empty.
    return QRect(left, top, right - left, bottom - top);
}

int Right(const QRect& rect)
{
    // The result is one more than QRect::right(), so it matches a right edge given to RectLTRB.
    return rect.x() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.y() + rect.height();
}

namespace {

// This keeps the red, green and blue bytes of a QRgb and drops alpha, so key matches ignore alpha.
constexpr QRgb kRgbMask = 0x00FFFFFF;

QRgb KeyAsRgb(ColorRef key)
{
    // The bytes are reordered into Qt's 0xAARRGGBB. qRgb sets alpha to 0xFF and the mask clears
    // it, so the value compares directly with (pixel & kRgbMask).
    return qRgb(int(key & 0xFF), int((key >> 8) & 0xFF), int((key >> 16) & 0xFF)) & kRgbMask;
}

bool IsRaster32(const QImage& image)
{
    const QImage::Format f = image.format();
    // Only these two formats are written per pixel. Any other format, plain ARGB32 included, sends
    // MaskedCopy down its drawing path.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// The image behind a painter when it draws on one we can write per pixel.
QImage* RasterTarget(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    // Any device that is not a QImage gives nullptr here.
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return IsRaster32(*image) ? image : nullptr;
}

// Source index for target index i of a stretch of `srcLen` over `dstLen`.
int NearestSource(int i, int srcLen, int dstLen)
{
    // The target pixel's centre is sampled: (2i + 1)·srcLen / (2·dstLen), with 64-bit math so the
    // product cannot overflow. For example, srcLen 3 over dstLen 6 gives 0, 0, 1, 1, 2, 2 for i =
    // 0 to 5.
    return int((std::int64_t(2 * i + 1) * srcLen) / (std::int64_t(2) * dstLen));
}

// Target indexes [first, last) whose stretched source lies in [0, limit).
std::pair<int, int> ValidSpan(int srcStart, int srcLen, int dstLen, int limit)
{
    // NearestSource never decreases as i grows, so the valid indexes form one run and trimming
    // from both ends finds it. For example, srcStart −1, srcLen 3 and dstLen 6 give first = 2,
    // where the source column becomes 0.
    int first = 0;
    while (first < dstLen && srcStart + NearestSource(first, srcLen, dstLen) < 0)
        ++first;
    int last = dstLen;
    while (last > first && srcStart + NearestSource(last - 1, srcLen, dstLen) >= limit)
        --last;
    return {first, last};
}

}  // namespace

void Copy(QPainter& target, QPoint at, const QImage& source, const QRect& srcRect)
{
    // Only the part inside the image is drawn, shifted so it lands where it would have been. For
    // example, srcRect (−2, 0, 5, 5) drawn at (10, 10) draws the image from column 0 at (12, 10).
    const QRect inside = srcRect & source.rect();
    if (inside.isEmpty())
        return;
    const QPainter::CompositionMode previous = target.compositionMode();
    // Source mode replaces the target pixels, alpha included, instead of blending.
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(at + (inside.topLeft() - srcRect.topLeft()), source, inside);
    target.setCompositionMode(previous);
}

void Stretch(QPainter& target, const QRect& dstRect, const QImage& source, const QRect& srcRect)
{
    const int dw = dstRect.width(), dh = dstRect.height();
    const int sw = srcRect.width(), sh = srcRect.height();
    // A null image or any empty rectangle draws nothing.
    if (source.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // i0 and i1 bound the columns of dstRect whose sampled source column lies inside the image; j0
    // and j1 do the same for rows.
    const auto [i0, i1] = ValidSpan(srcRect.x(), sw, dw, source.width());
    const auto [j0, j1] = ValidSpan(srcRect.y(), sh, dh, source.height());
    if (i0 >= i1 || j0 >= j1)
        return;

    // RGB32 is used as it is and every other format becomes premultiplied ARGB32, so each scan
    // line holds one QRgb per pixel. `part` takes that same format, so the Source draw keeps its
    // alpha.
    const QImage src =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage part(i1 - i0, j1 - j0, src.format());
    for (int j = j0; j < j1; ++j) {
        // Rows are sampled with the same formula as ValidSpan, so only rows inside the image are
        // read.
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(srcRect.y() + NearestSource(j, sh, dh)));
        auto* out = reinterpret_cast<QRgb*>(part.scanLine(j - j0));
        for (int i = i0; i < i1; ++i)
            out[i - i0] = in[srcRect.x() + NearestSource(i, sw, dw)];
    }
    const QPainter::CompositionMode previous = target.compositionMode();
    target.setCompositionMode(QPainter::CompositionMode_Source);
    // `part` begins at the first valid pixel, so target pixels along the trimmed edges stay
    // untouched.
    target.drawImage(dstRect.topLeft() + QPoint(i0, j0), part);
    target.setCompositionMode(previous);
}

MaskedImage MakeKeyMask(const QImage& source, ColorRef key)
{
    // A null source gives a MaskedImage whose isNull() is true.
    if (source.isNull())
        return {};
    MaskedImage result;
    result.image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Every mask pixel is written in the loop below, so the uninitialised contents never show.
    result.mask = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb keyRgb = KeyAsRgb(key);
    for (int y = 0; y < source.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(result.image.scanLine(y));
        auto* mask = reinterpret_cast<QRgb*>(result.mask.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Alpha is ignored in the match. At a key pixel the mask is all ones and the image is
            // zero, so (target AND mask) OR image keeps the target there; elsewhere the zero mask
            // lets the image replace the target.
            const bool isKey = (pixels[x] & kRgbMask) == keyRgb;
            mask[x] = isKey ? 0xFFFFFFFFu : 0u;
            if (isKey)
                pixels[x] = 0;
        }
    }
    return result;
}

void MaskedCopy(QPainter& target, QPoint at, const QImage& image, const QImage& mask, const QRect& srcRect)
{
    if (image.isNull() || mask.isNull())
        return;
    // The copy is clipped to both the image and the mask.
    const QRect inside = srcRect & image.rect() & mask.rect();
    if (inside.isEmpty())
        return;
    const QPoint origin = at + (inside.topLeft() - srcRect.topLeft());
    // Both images are read as QRgb words below, so they are brought to one 32-bit format.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage msk = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage* raster = RasterTarget(target);
    if (raster == nullptr) {
        // No pixels to combine with: show the image where the mask is clear.
        QImage visible(inside.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < inside.height(); ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(img.constScanLine(inside.y() + y)) + inside.x();
            const auto* m = reinterpret_cast<const QRgb*>(msk.constScanLine(inside.y() + y)) + inside.x();
            auto* out = reinterpret_cast<QRgb*>(visible.scanLine(y));
            for (int x = 0; x < inside.width(); ++x)
                out[x] = m[x] == 0 ? s[x] : 0u;
        }
        target.drawImage(origin, visible);
        return;
    }

    // Only the origin goes through the painter's transform; the block is copied at its own size.
    const QPoint device = target.transform().map(origin);
    // Only the part that falls on the raster image is written.
    const QRect onTarget = QRect(device, inside.size()) & raster->rect();
    // Adding `shift` to a device coordinate gives the matching image coordinate. At the first
    // pixel, device + shift = inside.topLeft().
    const QPoint shift = inside.topLeft() - device;
    for (int y = onTarget.top(); y <= onTarget.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(raster->scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(img.constScanLine(y + shift.y()));
        const auto* m = reinterpret_cast<const QRgb*>(msk.constScanLine(y + shift.y()));
        for (int x = onTarget.left(); x <= onTarget.right(); ++x)
            out[x] = (out[x] & m[x + shift.x()]) | s[x + shift.x()];
    }
}

QImage KeyToAlpha(const QImage& source, ColorRef key)
{
    if (source.isNull())
        return {};
    // The result is non-premultiplied ARGB32, so zeroing a pixel makes it fully transparent while
    // the other pixels keep their alpha.
    QImage result = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = KeyAsRgb(key);
    for (int y = 0; y < result.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Only an exact match of red, green and blue counts; a colour one step away stays.
            if ((pixels[x] & kRgbMask) == keyRgb)
                pixels[x] = 0;
        }
    }
    return result;
}

void TransparentCopy(QPainter& target, QPoint at, const QImage& source, ColorRef key)
{
    const QPainter::CompositionMode previous = target.compositionMode();
    // SourceOver lets the target show through the zeroed key pixels. The key conversion is redone
    // on every call.
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target.drawImage(at, KeyToAlpha(source, key));
    target.setCompositionMode(previous);
}

QFont MakeFont(const QString& face, int height, int weight)
{
    QFont font(face);
    // A weight of 0 or below means Normal. Any other weight is clamped to 1–1000 and kept as a
    // number on Qt's 1–1000 weight scale.
    font.setWeight(weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(weight, 1, 1000)));
    if (height < 0) {
        // A negative height is the character height; for example, −11 gives an 11-pixel size.
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell grows with the pixel size, so the nearest lies at or below height + 1.
        int best = 1;
        int bestDistance = -1;
        // Every size from 1 to height + 1 is measured, and the first with the smallest |ascent +
        // descent − height| wins, so ties go to the smaller size. A height of 0 leaves the face's
        // default size.
        for (int pixels = 1; pixels <= height + 1; ++pixels) {
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font);
            const int distance = std::abs(metrics.ascent() + metrics.descent() - height);
            if (bestDistance < 0 || distance < bestDistance) {
                best = pixels;
                bestDistance = distance;
            }
        }
        font.setPixelSize(best);
    }
    return font;
}

QFont PointFont(const QString& face, int points)
{
    // Points become 96-dpi pixels, rounded half up. For example, 8 pt gives (768 + 36) / 72 = 11,
    // passed as −11 so it is a character height.
    return MakeFont(face, -((points * 96 + 36) / 72), 0);
}

}  // namespace gdi
