#pragma once
// What the main window is given: the hub, the skin, the boxes, the makers of
// its panes and the dialogs and loader it runs. The program's set is wired
// in src/app (ProgramWiring.h); tests hand in their own.

#include "hub/ApplicationHub.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CommandDialogs;
class IMapSlot;
class IPlayerCommands;
class ImageSource;
class PlayerPaneHost;
class QWidget;
class UserNotifier;
struct GpsFix;

// What the main window lends a pane maker.
struct PaneContext {
    // The window: each pane's parent.
    QWidget* parent;
    // The player pane's host (the window again).
    PlayerPaneHost& host;
    ApplicationHub& hub;
    const ImageSource& images;
    // Hands the map pane's fix to the window, on the UI thread.
    std::function<void(const GpsFix&)> mapPositionChange;
};

// The pane makers. Each is called once by CreatePanes; a pane attaches to
// the hub in its constructor, so the order of the calls (player, map, list)
// is the order of delivery after the window.
struct PaneFactory {
    std::function<IPlayerCommands*(const PaneContext&)> makePlayer;
    std::function<IMapSlot*(const PaneContext&)> makeMap;
    std::function<QWidget*(const PaneContext&)> makeList;
};

// What the open command's picker reports: the folder it ended in, and every
// path chosen there (files and folders alike).
struct PickedPaths {
    QString folder;
    QStringList paths;
};

// The drive chosen at start-up (its root), or none after a cancel.
using StartupDriveChooser = std::function<std::optional<QString>(QWidget* owner)>;
// The open command's picker, starting at startFolder; none after a cancel.
using OpenPicker = std::function<std::optional<PickedPaths>(QWidget* owner, const QString& startFolder)>;
// The recordings found in folders (recursively) and among files, sorted and
// numbered. Runs on the UI thread; its boxes are modal there.
using RecordingLoader = std::function<ApplicationHub::Entries(const QStringList& folders, const QStringList& files)>;
// Opens a folder in the desktop's file manager; false when it could not.
using FolderOpener = std::function<bool(const QString& folder)>;

struct MainWindowServices {
    ApplicationHub* hub = nullptr;
    const ImageSource* images = nullptr;
    UserNotifier* notifier = nullptr;
    PaneFactory paneFactory;
    StartupDriveChooser startupDriveChooser;
    OpenPicker openPicker;
    RecordingLoader recordingLoader;
    // The cut dialog, the report's printer and the settings session.
    std::shared_ptr<CommandDialogs> commandDialogs;
    FolderOpener openFolder;
    // The local time of capture and report file names.
    std::function<QDateTime()> clock;
    // Runs last in the window's destructor, once the hub's worker has ended
    // and the panes are gone.
    std::function<void()> releaseSingletons;
};
