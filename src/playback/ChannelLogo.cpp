/*
 * Holds one image, set on the UI thread, and paints it stretched over the whole widget.
 */
#include "playback/ChannelLogo.h"

#include "platform/UiThread.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QPainter>

ChannelLogo::ChannelLogo(QWidget* parent) : QWidget(parent) {}

void ChannelLogo::SetBitmap(QImage image)
{
    Q_ASSERT(UiThread::IsUiThread());
    bitmap = std::move(image);
    update();
}

void ChannelLogo::paintEvent(QPaintEvent*)
{
    // With no image set, nothing is painted.
    if (bitmap.isNull())
        return;
    QPainter painter(this);
    gdi::Stretch(painter, rect(), bitmap, bitmap.rect());
}
