/*
 * Wires the main window to the program's real pieces. ForProgram fills the services record with
 * the singleton hub, the image resources and the notifier. It adds pane makers that build the
 * concrete panes over the window, plus the pickers, loader and dialogs, which share one Drives
 * object made from the overrides. releaseSingletons tears the singletons down in a fixed order at
 * the very end of the window's life.
 */
#include "ui/mainwindow/MainWindowServices.h"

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
#include "ui/mainwindow/CKestrovViewerNewDlg.h"
#include "ui/mainwindow/CommandSeams.h"
#include "ui/panes/GPSMapControl.h"
#include "ui/panes/GyroscopeGraphControl.h"
#include "ui/panes/VideoListControl.h"

#include <memory>
#include <stdexcept>

RecordingLoader MainWindowServices::ProgramRecordingLoader()
{
    return [](const QStringList& folders, const QStringList& files) {
        // Each call builds a fresh loader with the notifier current at that moment and the
        // documents folder.
        return CFileLoader(UserNotifier::Current(), Paths::DocumentsFolder()).LoadVideoFiles(folders, files);
    };
}

MainWindowServices MainWindowServices::ForProgram(ProgramOverrides overrides)
{
    MainWindowServices services;
    services.hub = ApplicationHub::GetInstance();
    services.images = &ImageSource::Resources();
    services.notifier = &UserNotifier::Current();
    // Missing drive sources become an empty DriveSources; the chooser, the picker and the command
    // dialogs all hold this same object.
    const auto drives = std::make_shared<const Drives>(overrides.driveSources.value_or(DriveSources{}));

    PaneFactory& panes = services.paneFactory;
    panes.makePlayer = [](CKestrovViewerNewDlg& window) -> IPlayerCommands* {
        // The binding first: without libvlc the start-up ends with its text
        // before any pane is made.
        VlcFunctionExecutor* binding = VlcFunctionExecutor::GetInstance();
        if (!binding)
            throw std::logic_error("the libvlc binding was released before the player pane was made");
        // The player makes its gyroscope pane through the window's own factory entry, so a
        // replaced maker is used there too.
        PlayerPaneParts parts = PlayerPaneParts::Defaults(*binding);
        parts.gyroscope = window.Services().paneFactory.makeGyroscope;
        // Held in a unique_ptr so a throw from OnInitDialog deletes the pane; ownership passes to
        // the caller only after it succeeds.
        auto pane =
            std::make_unique<CVideoPlayerPane>(&window, window, window.Hub(), window.Images(), std::move(parts));
        pane->OnInitDialog();
        return pane.release();
    };
    panes.makeGyroscope = [](CVideoPlayerPane& player) -> IGyroscopePane* {
        auto* graph = new GyroscopeGraphControl(player.Hub());
        graph->Create(&player);
        return graph;
    };
    panes.makeMap = [](CKestrovViewerNewDlg& window) -> IMapSlot* {
        // The callback holds a reference to the window, so the map must not call it once the
        // window is gone.
        auto* map = new GPSMapControl(&window, window.Hub(), MapPaneServices::ForProgram([&window](const GpsFix& fix) {
            window.OnMapPositionChange(fix);
        }));
        map->Create(&window);
        return map;
    };
    panes.makeList = [](CKestrovViewerNewDlg& window) -> QWidget* {
        return new VideoListControl(&window, window.Hub(), window.Images());
    };

    services.startupDriveChooser = [drives](QWidget* owner) { return ChooseDrive(drives, owner); };
    services.openPicker = [drives](QWidget* owner, const QString& startFolder) -> std::optional<PickedPaths> {
        if (!CSelDialog::Run(owner, startFolder, *drives))
            return std::nullopt;
        // The folder and paths are read back from the dialog after Run returns true.
        return PickedPaths{CSelDialog::SelectedFolder(), CSelDialog::SelectedPaths()};
    };
    services.recordingLoader = ProgramRecordingLoader();
    services.commandDialogs =
        std::make_shared<ProgramCommandDialogs>(*services.hub, drives, std::move(overrides.makeFormatter));
    services.openFolder = [](const QString& folder) { return platform::OpenFolder(folder); };
    services.clock = [] { return QDateTime::currentDateTime(); };
    // Hub first, then the libvlc binding, then the resources.
    services.releaseSingletons = [] {
        ApplicationHub::DestroyInstance();
        VlcFunctionExecutor::DestroyInstance();
        ResourceManager::DestroyInstance();
    };
    return services;
}
