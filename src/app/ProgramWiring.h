#pragma once
// The program's wiring, in one place: the real panes, loader, dialogs and
// singletons the main window is given, and what the application runs
// before it. Everything below src/app takes these as seams.

#include "platform/Drives.h"
#include "ui/mainwindow/CKestrovViewerApp.h"
#include "ui/mainwindow/MainWindowServices.h"

#include <functional>
#include <memory>
#include <optional>

class CardFormatter;

// What a test may change in the program's services: where the drives are
// read from, and the card formatter. Unset: the machine's.
struct ProgramOverrides {
    std::optional<DriveSources> driveSources;
    std::function<std::shared_ptr<CardFormatter>()> makeFormatter;
};

namespace ProgramWiring {

// The main window's: the process-wide hub and skin, the installed notifier,
// the real panes (the player with its channels and G-sensor graph, the map,
// the list), the drive selection, the picker and the command dialogs over
// the machine's drives (or the overrides'), the discovery over the documents
// folder, the desktop's folder opener, the wall clock, and at the end the
// hub, the libvlc binding and the skin module destroyed in that order.
MainWindowServices WindowServices(ProgramOverrides overrides = {});

// The program's loader alone: the discovery, its boxes through the installed
// notifier, repairs backed up under the documents folder.
RecordingLoader Loader();

// The application's: PNG images must be readable, then WindowServices.
AppServices Application(ProgramOverrides overrides = {});

}  // namespace ProgramWiring
