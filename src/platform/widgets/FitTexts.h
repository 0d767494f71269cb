#pragma once
// Templates were laid out for the original platform's dialog font. Where
// the face standing in for it is wider (DejaVu Sans, when the face with its
// metrics is missing), or a rectangle was tight even there, a text can run
// out of its rectangle.

#include <QFont>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The narrowest a text is squeezed to fit, in percent of its font's width.
inline constexpr int kMinimumTextStretch = 75;

// font narrowed (same face, horizontal stretch) just enough for fits() to
// hold, down to kMinimumTextStretch; none when even that is not enough.
// font itself when it fits as it is.
std::optional<QFont> NarrowedToFit(QFont font, const std::function<bool(const QFont&)>& fits);

// Each label, radio button and check box among window's children whose text
// does not fit its rectangle gets its font narrowed just enough to fit (same
// face, horizontal stretch). A text that would need less than
// kMinimumTextStretch keeps its font; the dialog builder's widgets then cut
// it with an ellipsis (ElidingWidgets.h). Run once the texts and geometry
// are set (UI thread).
void FitTexts(QWidget& window);

}  // namespace platform
