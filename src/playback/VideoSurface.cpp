#include "playback/VideoSurface.h"

#include "platform/UiThread.h"
#include "playback/VideoFrameSink.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

VideoSurface::VideoSurface(VideoFrameSink& sink, QWidget* parent) : QWidget(parent), sink(sink)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Runs on libvlc's thread under the sink's lock, which the destructor
    // takes to unhook it, so the surface is alive while the request is
    // queued; the hand-off drops it if the surface is gone by the time the
    // UI thread gets to it.
    sink.SetRepaintRequest([this] { UiThread::Post(this, [this] { update(); }); });
}

VideoSurface::~VideoSurface()
{
    sink.SetRepaintRequest({});
}

void VideoSurface::Clear()
{
    cleared = true;
    clearedAt = sink.FrameCount();
    update();
}

QRect VideoSurface::PictureRect(const QSize& size)
{
    const long long width = size.width();
    const long long height = size.height();
    const long long w = std::min(width, height * 16 / 9);
    const long long h = w * 9 / 16;
    return QRect(static_cast<int>((width - w) / 2), static_cast<int>((height - h) / 2), static_cast<int>(w),
                 static_cast<int>(h));
}

QSize VideoSurface::PaintedSize(const QSize& size, qreal devicePixelRatio)
{
    const QSize picture = PictureRect(size).size();
    if (picture.isEmpty())
        return {};
    const auto even = [](double value) { return std::max(2, int(std::lround(value)) & ~1); };
    return QSize(even(picture.width() * devicePixelRatio), even(picture.height() * devicePixelRatio));
}

void VideoSurface::paintEvent(QPaintEvent*)
{
    sink.RepaintTaken();
    const VideoFrameSink::Latest latest = sink.LatestFrame();
    QPainter painter(this);
    if (!latest.frame || (cleared && latest.count == clearedAt)) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = PictureRect(size());
    const qreal ratio = devicePixelRatioF();
    QRectF shown(picture);
    if (latest.frame->size() == PaintedSize(size(), ratio)) {
        // Centred as it is: the even size may leave a line of the rectangle.
        const QSizeF frame = QSizeF(latest.frame->size()) / ratio;
        shown = QRectF(QPointF(picture.x() + std::floor((picture.width() - frame.width()) / 2),
                               picture.y() + std::floor((picture.height() - frame.height()) / 2)),
                       frame);
    }
    for (const QRect& around : QRegion(rect()).subtracted(shown.toAlignedRect()))
        painter.fillRect(around, Qt::black);
    painter.drawImage(shown, *latest.frame);
}
