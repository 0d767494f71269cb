#pragma once
// The skinned list's column header: a dark strip under image 124 with the
// headings centred in their own font, a heading wider than its section
// narrowed as dialog texts are (platform::FitTexts), and beyond that cut
// with "…" and whole in its tooltip. Sections keep their widths (the list
// pane refuses changes) but can be clicked and moved.

#include "controls/ImageSource.h"

#include <QHeaderView>
#include <QImage>
#include <optional>

class CSkinHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kBackgroundImage = 124;
    static constexpr int kHeight = 18;
    static constexpr int kMaxHeadingLength = 255;

    explicit CSkinHeaderCtrl(QWidget* parent = nullptr, const ImageSource& images = ImageSource::Resources());

    QSize sizeHint() const override;

    QString Heading(int section) const;
    // The heading does not fit its section, narrowed as far as it may be,
    // and is drawn cut.
    bool IsHeadingCut(int section) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Where a section's heading is drawn, in viewport coordinates.
    QRect HeadingRect(int section) const;
    // The font that fits the heading, narrowed; none when none does.
    std::optional<QFont> HeadingFont(int section) const;

    QImage background;
};
