/*
 * Maps between mouse x and slider value over a channel inset 8 px from each side. The geometry
 * lives in free functions that can be checked alone. A press starts a drag, and each value change
 * is sent through hScroll as SB_THUMBTRACK. The release, or an event that ends the press, finishes
 * the drag with one SB_THUMBPOSITION if the thumb moved. Keys and wheel are ignored so they reach
 * the parent.
 */
#include "controls/CEnhancedSliderCtrl.h"

#include "controls/ControlSupport.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

std::optional<int> ValueFromPoint(int c, int chLeft, int chRight, int min, int max)
{
    if (chRight == chLeft)
        return std::nullopt;
    // f is the fraction along the channel, and the -f term pulls the ends onto min and max. For
    // chLeft 8, chRight 108, range 0..100: c=58 gives trunc(50.5)=50, c=8 gives 0, and c=108 gives
    // trunc(100.5)=100.
    const double f = (double(c) - chLeft) / (double(chRight) - chLeft);
    const double v = std::trunc(f * (double(max) - min + 1) + min + 0.5 - f);
    // Clamped in floating point, so a point far outside never overflows.
    return int(std::clamp(v, double(std::min(min, max)), double(std::max(min, max))));
}

QRect WidenChannel(const QRect& channel)
{
    // Taller than wide is treated as a vertical channel.
    if (channel.height() > channel.width())
        return channel.adjusted(-1, 0, 1, 0);
    return channel.adjusted(0, -2, 0, 2);
}

QRect FillRect(const QRect& thumb)
{
    // Starts at x 8, where the channel starts, and ends 3 px right of the thumb's left: a thumb
    // left of 45 gives width 48.
    return QRect(8, 10, thumb.left() + 3, 6);
}

QRect ThumbRectFor(const QRect& channel, int pos, int min, int max)
{
    const int left = channel.left();
    const int span = gdi::Right(channel) - left;
    // An empty range puts the thumb at the channel's left, avoiding division by zero. Position 50
    // of 0..100 lands halfway along span, rounded to the nearest pixel.
    const int xc = max == min ? left : left + int(std::lround((double(pos) - min) * span / (double(max) - min)));
    return gdi::RectLTRB(xc - 5, 3, xc + 6, 23);
}

CEnhancedSliderCtrl::CEnhancedSliderCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void CEnhancedSliderCtrl::SetRange(int min, int max)
{
    controls::AssertUiThread(this);
    rangeMin = min;
    rangeMax = max;
    // The current position is clamped again into the new range.
    SetPos(position);
}

void CEnhancedSliderCtrl::SetPos(int pos)
{
    controls::AssertUiThread(this);
    // With min above max, the result is always min: range 10..5 and pos 7 gives max(5,10)=10.
    position = std::max(std::min(pos, rangeMax), rangeMin);
    update();
}

void CEnhancedSliderCtrl::SetPageSize(int size)
{
    controls::AssertUiThread(this);
    pageSize = size;
}

void CEnhancedSliderCtrl::SetLineSize(int size)
{
    controls::AssertUiThread(this);
    lineSize = size;
}

void CEnhancedSliderCtrl::SetTicFreq(int frequency)
{
    controls::AssertUiThread(this);
    ticFrequency = frequency;
}

QRect CEnhancedSliderCtrl::ChannelRect() const
{
    return gdi::RectLTRB(8, 12, width() - 8, 14);
}

QRect CEnhancedSliderCtrl::ThumbRect() const
{
    return ThumbRectFor(ChannelRect(), position, rangeMin, rangeMax);
}

bool CEnhancedSliderCtrl::SetPosFromPoint(QPoint point)
{
    const QRect channel = ChannelRect();
    const std::optional<int> value = ValueFromPoint(point.x(), channel.left(), gdi::Right(channel), rangeMin, rangeMax);
    // No change means no repaint and no notification, so moves within one value emit nothing.
    if (!value || *value == position)
        return false;
    SetPos(*value);
    return true;
}

void CEnhancedSliderCtrl::NotifyParent(int code)
{
    emit hScroll(code, position);
}

void CEnhancedSliderCtrl::EndDrag()
{
    controls::AssertUiThread(this);
    // Repeated calls are harmless, so a release after an event already ended the drag does
    // nothing.
    if (!dragging)
        return;
    dragging = false;
    update();
    if (moved) {
        moved = false;
        NotifyParent(SB_THUMBPOSITION);
    }
}

void CEnhancedSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    // moved is reset here so only this press decides whether SB_THUMBPOSITION is sent.
    moved = false;
    setFocus(Qt::MouseFocusReason);
    update();
    if (SetPosFromPoint(event->position().toPoint())) {
        moved = true;
        NotifyParent(SB_THUMBTRACK);
    }
}

void CEnhancedSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging && SetPosFromPoint(event->position().toPoint())) {
        moved = true;
        NotifyParent(SB_THUMBTRACK);
    }
}

void CEnhancedSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging)
        return;
    if (SetPosFromPoint(event->position().toPoint())) {
        moved = true;
        NotifyParent(SB_THUMBTRACK);
    }
    // The release point may send one last SB_THUMBTRACK before EndDrag sends SB_THUMBPOSITION.
    EndDrag();
}

bool CEnhancedSliderCtrl::event(QEvent* event)
{
    if (dragging && controls::EndsPress(*this, *event))
        EndDrag();
    return QWidget::event(event);
}

void CEnhancedSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    // Ignored events propagate to the parent widget.
    event->ignore();
}

void CEnhancedSliderCtrl::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
