#pragma once
// Shows a sink's latest frame in the largest centred rectangle of the 16:9
// display aspect, black around it. A frame of the painted size (the size the
// pane asks libvlc for) is copied as it is; any other, such as the last frame
// of an output of the old size after a resize, is scaled until frames of the
// new size come. The sink asks for a repaint from libvlc's threads, one at a
// time; the surface only ever paints on the UI thread, and only its own
// rectangle.

#include <QRect>
#include <QWidget>
#include <cstdint>

class VideoFrameSink;

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    // The sink must outlive the surface.
    explicit VideoSurface(VideoFrameSink& sink, QWidget* parent = nullptr);
    ~VideoSurface() override;

    // Black until a frame newer than the ones shown so far arrives.
    void Clear();

    // The picture's rectangle inside a widget of the given size.
    static QRect PictureRect(const QSize& size);
    // The frame size painted as it comes in a widget of the given size: its
    // picture rectangle in device pixels, both even (libvlc's converters want
    // them so); empty for an empty rectangle.
    static QSize PaintedSize(const QSize& size, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VideoFrameSink& sink;
    bool cleared = false;
    std::uint64_t clearedAt = 0;  // the sink's count when cleared
};
