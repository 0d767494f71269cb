/*
 * Horizontal slider that reports only left-button releases, after the base class has moved the
 * thumb, and ignores wheel turns.
 */
#include "ui/dialogs/CutSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

CutSlider::CutSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
}

void CutSlider::SetSeconds(int maximum)
{
    setRange(0, std::max(maximum, 0));
    // Integer fifth: a maximum of 12 gives a page step of 2, and anything below 10 gives 1.
    setPageStep(std::max(1, maximum / 5));
}

void CutSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit releasedCapture();
    }
}

void CutSlider::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
