#pragma once
// What the graph and map panes share: how a press asks for a window move,
// and which entry a metadata message is about.

#include "platform/widgets/WindowMove.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ApplicationHub;
class RecordingEntry;

// The thin frame the map and list panes draw round their client area.
inline constexpr gdi::ColorRef kPaneFrameColor = gdi::Rgb(100, 100, 100);

using WindowMoveRequest = platform::WindowMoveRequest;

// The playlist entry at the hub's current index, or null when the index is
// not below the playlist's size. Any thread; no lock is held on return.
std::shared_ptr<RecordingEntry> EntryAtCurrentIndex(ApplicationHub& hub);

// Pane log lines: type 3, level 3.
void LogPane(const QString& message, const QString& className, const QString& function);
