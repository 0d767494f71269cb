/*
 * Test fixtures for the main window: fake panes that journal each hub delivery, a fake player and
 * map, scripted command dialogs, and a test base that builds the window from injected services.
 * Every pane factory, chooser, picker, loader and folder opener the window is given records its
 * call into a fixture field and answers from another field the test sets beforehand. Each fake
 * pane attaches its listener to the fixture's hub on construction and detaches it on destruction.
 * Deliveries in progress and pane deaths are counted in a shared probe, so tests can check that no
 * pane died while the hub was delivering to it.
 */
#include "ui/mainwindow/MainWindowFixtures.h"

#include "controls/ImageSource.h"
#include "core/Logger.h"
#include "platform/UiThread.h"
#include "support/EventLoop.h"
#include "support/FileFixtures.h"
#include "ui/panes/VideoListControl.h"

#include <QDir>

namespace uitest {

FakePane::Listener::Listener(FakePane& pane, std::string name, hubtest::Journal& journal)
    : hubtest::RecordingListener(std::move(name), journal), pane(pane)
{
}

// The counter goes up before journaling and down only after the hook returns, so a pane destroyed
// at any point inside this call finds it above zero. The hook is copied under the mutex and run
// outside it, so OnUpdate may swap it concurrently, and a hook may call OnUpdate without
// deadlocking.
void FakePane::Listener::update(int code, const MessageParam* payload)
{
    ++pane.probe.updatesInProgress;
    hubtest::RecordingListener::update(code, payload);
    FakePane::Hook hook;
    {
        std::lock_guard lock(pane.hookMutex);
        hook = pane.hook;
    }
    if (hook)
        hook(code, *payload);
    --pane.probe.updatesInProgress;
}

void FakePane::OnUpdate(Hook newHook)
{
    std::lock_guard lock(hookMutex);
    hook = std::move(newHook);
}

// The listener is the last member, so the mutex and hook already exist when the hub is allowed to
// deliver to it. The listener is built from the parameter name, which has already been copied into
// the member.
FakePane::FakePane(QWidget* parent, ApplicationHub& hub, std::string name, hubtest::Journal& journal, PaneProbe& probe)
    : QWidget(parent), hub(hub), name(name), probe(probe), listener(*this, name, journal)
{
    hub.AttachListener(&listener);
}

// Detaching comes first so that no new delivery can start. A delivery still counted at that point
// is recorded as a death during delivery. The names are appended in destruction order, which tests
// compare.
FakePane::~FakePane()
{
    hub.DetachListener(&listener);
    if (probe.updatesInProgress > 0)
        ++probe.deathsDuringDelivery;
    probe.deaths.push_back(name);
}

FakePlayer::FakePlayer(QWidget* parent, ApplicationHub& hub, std::string name, hubtest::Journal& journal,
                       PaneProbe& probe)
    : FakePane(parent, hub, std::move(name), journal, probe)
{
    // Speed runs from 1 to 7 starting at 4, and brightness runs from 0 to 100 starting at 50. The
    // sliders and the gyroscope stay hidden.
    speed.SetRange(1, 7);
    speed.SetPos(4);
    brightness.SetRange(0, 100);
    brightness.SetPos(50);
    speed.hide();
    brightness.hide();
    gyroscope.hide();
}

void FakePlayer::ChangeVideoPlaySpeedFromSpeedSlider()
{
    // The current slider position is part of the journaled call, e.g.
    // "ChangeVideoPlaySpeedFromSpeedSlider(4)" on a freshly built player.
    calls.push_back("ChangeVideoPlaySpeedFromSpeedSlider(" + std::to_string(speed.GetPos()) + ")");
}

void FakePlayer::ChangeVideoBrightnessFromBrightnessSlider()
{
    calls.push_back("ChangeVideoBrightnessFromBrightnessSlider(" + std::to_string(brightness.GetPos()) + ")");
}

void FakePlayer::TakeSnapshot(const QString& path, const QString& folder)
{
    calls.push_back("TakeSnapshot");
    if (onSnapshot)
        onSnapshot(path, folder);
}

void FakePlayer::StopPlayback()
{
    calls.push_back("StopPlayback");
    if (onStop)
        onStop();
}

std::optional<CutChoice> FakeCommandDialogs::RunCutDialog(QWidget*, std::shared_ptr<const RecordingEntry> entry)
{
    cutEntries.push_back(std::move(entry));
    // An empty cutAnswer reaches the window as a cancelled dialog. Every entry offered is kept, so
    // entries stay alive until the fixture dies.
    return cutAnswer;
}

bool FakeCommandDialogs::PrintReport(QWidget*, const PrintReportData& record)
{
    printed.push_back(record);
    return true;
}

OptionRecord FakeCommandDialogs::RunSettingsSession(QWidget*, const OptionRecord& options,
                                                    std::function<void()> stopPlayback)
{
    sessionOptions.push_back(options);
    // Without a scripted session, the options come back unchanged.
    return session ? session(options, stopPlayback) : options;
}

// HOME and XDG_CONFIG_HOME point at temporary folders for the whole test, so the window's
// option.ini lives under config. The hub's metadata loader forwards to the member at call time, so
// a test may replace metadataLoader after construction.
MainWindowTest::MainWindowTest() : homeEnv("HOME", home.path()), configEnv("XDG_CONFIG_HOME", config.path())
{
    UserNotifier::Install(&notifier);
    hub = std::make_unique<ApplicationHub>([this](RecordingEntry& entry) { return metadataLoader(entry); });
    loader = [this](const LoaderCall&) { return entries.MakeTypes({RECORDING_EVENT, RECORDING_NORMAL}); };
}

MainWindowTest::~MainWindowTest()
{
    // The teardown order is window, then hub, then the notifier's boxes. Only after that is the
    // global notifier uninstalled and the logger disabled.
    Destroy();
    hub.reset();
    notifier.CloseAll();
    UserNotifier::Install(nullptr);
    Logger::GetInstance().SetEnabled(false);
}

MainWindowServices MainWindowTest::Services()
{
    MainWindowServices services;
    services.hub = hub.get();
    services.images = &ImageSource::Resources();
    services.notifier = &notifier;
    // Each factory call overwrites the fixture's raw pointer, so player, map and list always name
    // the most recently made pane.
    services.paneFactory.makePlayer = [this](const PaneContext& pane) -> IPlayerCommands* {
        player = new FakePlayer(pane.parent, pane.hub, "player", journal, probe);
        if (onPlayerMade)
            onPlayerMade(*player);
        return player;
    };
    services.paneFactory.makeMap = [this](const PaneContext& pane) -> IMapSlot* {
        map = new FakeMap(pane.parent, pane.hub, "map", journal, probe);
        if (onMapMade)
            onMapMade(*map);
        return map;
    };
    services.paneFactory.makeList = [this](const PaneContext& pane) -> QWidget* {
        // The real list is reachable only through listPane, and list stays null in that case.
        if (realList)
            return listPane = new VideoListControl(pane.parent, pane.hub, pane.images);
        list = new FakeList(pane.parent, pane.hub, "list", journal, probe);
        return listPane = list;
    };
    services.startupDriveChooser = [this](QWidget*) {
        ++chooserRuns;
        return startupDrive;
    };
    services.openPicker = [this](QWidget*, const QString& start) {
        pickerStarts.append(start);
        return pickerAnswer;
    };
    // The call is stored before the loader runs, so the loader sees its own record as
    // loads.back().
    services.recordingLoader = [this](const QStringList& folders, const QStringList& files) {
        loads.push_back({folders, files});
        return loader(loads.back());
    };
    services.releaseSingletons = [this] { ++releases; };
    // The fixture owns the dialogs; the window only borrows them.
    services.commandDialogs = std::shared_ptr<CommandDialogs>(std::shared_ptr<void>(), &dialogs);
    services.openFolder = [this](const QString& folder) {
        openedFolders.append(folder);
        return openFolderAnswer;
    };
    services.clock = [this] { return now; };
    return services;
}

void MainWindowTest::Construct()
{
    window = std::make_unique<CKestrovViewerNewDlg>(Services());
    // The window is constructed and initialised but not shown.
    window->OnInitDialog();
}

void MainWindowTest::Open()
{
    Construct();
    window->show();
    window->RunStartupDriveSelection();
}

void MainWindowTest::Destroy()
{
    // Destroy may be called more than once; after the first call it does nothing.
    if (!window)
        return;
    hubtest::Watchdog watchdog("the main window's destructor");
    window.reset();
}

bool MainWindowTest::Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return testsupport::RunUntil(done, limit);
}

std::vector<int> MainWindowTest::CodesOf(const std::string& listener)
{
    std::vector<int> codes;
    for (const hubtest::Delivery& delivery : journal.Entries()) {
        if (delivery.listener == listener)
            codes.push_back(delivery.code);
    }
    return codes;
}

bool MainWindowTest::Delivered(const std::string& listener, int code, int times)
{
    const std::vector<int> codes = CodesOf(listener);
    // The check is "at least times", so extra deliveries still pass.
    return std::count(codes.begin(), codes.end(), code) >= times;
}

QString MainWindowTest::OptionsPath() const
{
    return config.path() + QStringLiteral("/KestrovViewer/option.ini");
}

void MainWindowTest::WriteOptions(const QByteArray& lines)
{
    testsupport::WriteFileBytes(OptionsPath(), lines);
}

QString MainWindowTest::LogText() const
{
    // Every .log file in the working folder's LOG directory is concatenated as Latin-1. The result
    // is empty if none exists.
    const QDir logs(work.Path() + QStringLiteral("/LOG"));
    QString text;
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
        text += QString::fromLatin1(testsupport::ReadFileBytes(logs.filePath(name)));
    return text;
}

}  // namespace uitest
