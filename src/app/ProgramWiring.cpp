/*
 * Builds the concrete services the main window runs on. Pane factories create the player (with its
 * gyroscope graph), the map and the list. A loader makes a fresh file loader per call, and one
 * Drives object is shared by the startup chooser, the open picker and the command dialogs. The
 * release step destroys the process singletons. Application pairs the PNG check with a lambda that
 * calls WindowServices, so the services are built only when that lambda runs.
 */
#include "app/ProgramWiring.h"

#include "app/ProgramCommandDialogs.h"
#include "controls/ImageSource.h"
#include "core/resources/ResourceManager.h"
#include "platform/OpenFolder.h"
#include "platform/Paths.h"
#include "platform/UserNotifier.h"
#include "playback/CVideoPlayerPane.h"
#include "playback/VlcFunctionExecutor.h"
#include "recordings/CFileLoader.h"
#include "settings/dialogs/DriverSelectDlg.h"
#include "ui/dialogs/CSelDialog.h"
#include "ui/panes/GPSMapControl.h"
#include "ui/panes/GyroscopeGraphControl.h"
#include "ui/panes/VideoListControl.h"

#include <memory>
#include <stdexcept>

namespace ProgramWiring {

namespace {

PaneFactory ProgramPanes()
{
    PaneFactory panes;
    panes.makePlayer = [](const PaneContext& pane) -> IPlayerCommands* {
        // The binding first: without libvlc the start-up ends with its text
        // before any pane is made.
        VlcFunctionExecutor* binding = VlcFunctionExecutor::GetInstance();
        // A released binding is a wiring error, reported as an exception instead of dereferencing
        // null.
        if (!binding)
            throw std::logic_error("the libvlc binding was released before the player pane was made");
        PlayerPaneParts parts = PlayerPaneParts::Defaults(*binding);
        parts.gyroscope = [](CVideoPlayerPane& player) -> IGyroscopePane* {
            // The graph is created as a child of the player pane it plots for.
            auto* graph = new GyroscopeGraphControl(player.Hub());
            graph->Create(&player);
            return graph;
        };
        // Held in a unique_ptr so the pane is deleted if OnInitDialog throws. release() then
        // passes ownership to the caller.
        auto player =
            std::make_unique<CVideoPlayerPane>(pane.parent, pane.host, pane.hub, pane.images, std::move(parts));
        player->OnInitDialog();
        return player.release();
    };
    panes.makeMap = [](const PaneContext& pane) -> IMapSlot* {
        // The map reports position changes through the callback carried in the pane context.
        auto* map = new GPSMapControl(pane.parent, pane.hub, MapPaneServices::ForProgram(pane.mapPositionChange));
        map->Create(pane.parent);
        return map;
    };
    panes.makeList = [](const PaneContext& pane) -> QWidget* {
        return new VideoListControl(pane.parent, pane.hub, pane.images);
    };
    return panes;
}

}  // namespace

RecordingLoader Loader()
{
    return [](const QStringList& folders, const QStringList& files) {
        // The notifier and documents folder are looked up on each call, not when the loader is
        // made.
        return CFileLoader(UserNotifier::Current(), Paths::DocumentsFolder()).LoadVideoFiles(folders, files);
    };
}

MainWindowServices WindowServices(ProgramOverrides overrides)
{
    MainWindowServices services;
    services.hub = ApplicationHub::GetInstance();
    services.images = &ImageSource::Resources();
    services.notifier = &UserNotifier::Current();
    services.paneFactory = ProgramPanes();
    // Created once and shared by the chooser, the picker and the dialogs. Unset overrides give
    // default-constructed DriveSources.
    const auto drives = std::make_shared<const Drives>(overrides.driveSources.value_or(DriveSources{}));
    services.startupDriveChooser = [drives](QWidget* owner) { return ChooseDrive(drives, owner); };
    services.openPicker = [drives](QWidget* owner, const QString& startFolder) -> std::optional<PickedPaths> {
        // A cancelled picker yields no paths, so nothing is opened.
        if (!CSelDialog::Run(owner, startFolder, *drives))
            return std::nullopt;
        return PickedPaths{CSelDialog::SelectedFolder(), CSelDialog::SelectedPaths()};
    };
    services.recordingLoader = Loader();
    services.commandDialogs =
        std::make_shared<ProgramCommandDialogs>(*services.hub, drives, std::move(overrides.makeFormatter));
    services.openFolder = [](const QString& folder) { return platform::OpenFolder(folder); };
    services.clock = [] { return QDateTime::currentDateTime(); };
    // Destruction order is hub, then libvlc binding, then resources.
    services.releaseSingletons = [] {
        ApplicationHub::DestroyInstance();
        VlcFunctionExecutor::DestroyInstance();
        ResourceManager::DestroyInstance();
    };
    return services;
}

AppServices Application(ProgramOverrides overrides)
{
    // Overrides are captured by copy, so every call of the lambda builds new services from the
    // same overrides.
    return {&CKestrovViewerApp::CanReadPng, [overrides] { return WindowServices(overrides); }};
}

}  // namespace ProgramWiring
