#pragma once
// A TrueType font as the original platform lays out its lines. That
// platform takes a line's height from the font's win metrics and draws its
// dialog font from the outlines; FreeType, and Qt over it, take the line
// metrics of an embedded bitmap strike at its size, or the typographic
// metrics when the font asks for them. Wine's Tahoma does both, which gives
// 11-pixel Tahoma 10-pixel lines where the templates count 13.

#include <QByteArray>

namespace gdi {

// The font with its embedded bitmap strikes hidden (their tables renamed)
// and its request for typographic line metrics withdrawn, so that its
// outlines and hhea metrics are used. Anything that is not a well-formed
// TrueType font comes back unchanged.
QByteArray WithWindowsLineMetrics(QByteArray font);

}  // namespace gdi
