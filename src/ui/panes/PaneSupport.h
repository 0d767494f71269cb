#pragma once
// What the graph and map panes share: their frame's colour, how a press
// asks for a window move, and their log lines.

#include "platform/widgets/WindowMove.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QWidget>

// The thin frame the map and list panes draw round their client area.
inline constexpr gdi::ColorRef kPaneFrameColor = gdi::Rgb(100, 100, 100);

using WindowMoveRequest = platform::WindowMoveRequest;

// Pane log lines: type 3, level 3.
void LogPane(const QString& message, const QString& className, const QString& function);
