// The whole viewer as a user meets it: the program's start-up and main
// window over a card of a drive fixture, libvlc playing real H.264, the map
// page over tiles from 127.0.0.1, every command through its button, key or
// menu, each modal dialog answered through its own widgets, the boxes by a
// recording notifier, and the close ending the run. One case per process:
// the program's singletons go once.

#include "app/ProgramWiring.h"
#include "ui/mainwindow/MainWindowFixtures.h"

#include "controls/CButtonStyle.h"
#include "controls/CEnhancedSliderCtrl.h"
#include "controls/CMyBitmapButton.h"
#include "controls/CSkinHeaderCtrl.h"
#include "controls/CSkinListCtrl.h"
#include "core/resources/ResourceManager.h"
#include "hub/HubCodes.h"
#include "platform/Paths.h"
#include "platform/widgets/ChooseFolder.h"
#include "playback/CVideoPlayerPane.h"
#include "playback/RealComponents.h"
#include "playback/VideoSurface.h"
#include "recordings/AVIFileParser.h"
#include "recordings/AviSegmentCutter.h"
#include "recordings/AviSegmentCutterPlan.h"
#include "settings/dialogs/CVelmarkOptionDlg.h"
#include "settings/dialogs/DriverSelectDlg.h"
#include "support/DriveFixture.h"
#include "support/FakeCardFormatter.h"
#include "support/H264Source.h"
#include "support/gui/NextModal.h"
#include "support/gui/Screenshot.h"
#include "support/gui/TextChecks.h"
#include "ui/dialogs/CAbout.h"
#include "ui/dialogs/CSaveVideoDialog.h"
#include "ui/dialogs/CSelDialog.h"
#include "ui/dialogs/CutSlider.h"
#include "ui/mainwindow/CKestrovViewerApp.h"
#include "ui/mainwindow/CLoadingDlg.h"
#include "ui/mainwindow/CommandText.h"
#include "ui/panes/GPSMapControl.h"
#include "ui/panes/LoopbackTileServer.h"
#include "ui/panes/MapPageChecks.h"
#include "ui/panes/PaneFixtures.h"
#include "ui/panes/RecordingListState.h"
#include "ui/panes/VideoListControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineProfile>
#include <QtTest/QTest>

#include <unistd.h>

namespace uitest {
namespace {

using realcheck::Colour;
using realcheck::Describe;
using Clock = std::chrono::steady_clock;

// Default limit for Eventually; the map waits pass a longer one.
constexpr auto kPlayLimit = 5s;

// The card's recordings: two cameras (front red, rear blue, 6 s, GPS and G
// chunks) and one camera (green).
constexpr char kEventRecording[] = "20130405_120000_EVT.avi";
// Names in date_time_kind form; the list shows the event recording as row 0 and the normal one as
// row 1.
constexpr char kNormalRecording[] = "20130405_123456_NOR.avi";

// A solid-colour 6 s H.264 camera with a 16:9 height from the width: 640 gives 360, 320 gives 180.
testsupport::H264Options Camera(const char* colour, int width)
{
    testsupport::H264Options camera;
    camera.pattern = QStringLiteral("color=c=") + colour;
    camera.seconds = 6;
    camera.width = width;
    camera.height = width * 9 / 16;
    return camera;
}

// The share of an image's pixels in area that are near colour.
double ShareOf(const QImage& image, QRect area, QColor colour, int tolerance = 24)
{
    // Clipping first keeps pixel() inside the image; an area wholly outside gives 0 instead of a
    // division by zero.
    area &= image.rect();
    if (area.isEmpty())
        return 0;
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            near += panetest::Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    // For example, 1000 matching pixels in a 100 by 50 area give 0.2.
    return double(near) / (area.width() * area.height());
}

// The text of a file, empty when it cannot be read (a child gone meanwhile).
QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a vanished /proc entry adds nothing to the
    // caller's split.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files this process holds open, as the kernel names them.
QStringList OpenFiles()
{
    QStringList files;
    // Each /proc/self/fd entry is a link to what the descriptor holds; QDir::System keeps links
    // whose targets are not regular files.
    for (const QFileInfo& link : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        files.append(link.symLinkTarget());
    return files;
}

// The command names of this process's children, whatever thread started them.
QStringList ChildNames()
{
    // A task's children file lists only that thread's children, so every task under
    // /proc/self/task is read to find them all.
    QStringList names;
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Each pid's comm is read and trimmed; a child that has already ended yields an empty
        // name.
        for (const QString& pid : ReadText(task.filePath() + "/children").split(' ', Qt::SkipEmptyParts))
            names.append(ReadText("/proc/" + pid + "/comm").trimmed());
    }
    return names;
}

class ViewerEndToEndScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // H264Source needs the encoder tools, and the printing step needs the poppler tools to
        // read back the PDF.
        KESTROV_REQUIRE_REAL_OR_SKIP(testsupport::H264Source::Available(), "ffmpeg and ffprobe are not installed");
        KESTROV_REQUIRE_REAL_OR_SKIP(!QStandardPaths::findExecutable("pdftotext").isEmpty()
                                         && !QStandardPaths::findExecutable("pdftoppm").isEmpty(),
                                     "poppler-utils are not installed");
        // The notifier takes every box from here on, and the guard sees every web engine request;
        // TearDown removes both.
        UserNotifier::Install(&notifier);
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&guard);
        ResourceManager::SetSearchFolders({QStringLiteral(KESTROV_SKIN_FOLDER)});
        // The map page is copied into the working folder as map.htm, next to where the log folder
        // is later read.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROV_MAP_PAGE), work.Path() + "/map.htm"));

        // The trailing '/' lets card + file name form a path and makes the DRIVE_PATH checks
        // include the slash.
        card = drives.MakeFolder(QStringLiteral("TARSIM")) + '/';
        // A removable SD partition whose mount point is the card folder, so the program's drive
        // sources list it.
        drives.AddDrive({.name = "mmcblk0p1",
                         .disk = "mmcblk0",
                         .major = 179,
                         .minor = 1,
                         .label = "TARSIM",
                         .uuid = "1234-ABCD",
                         .removable = true,
                         .mmcType = "SD"},
                        card.toUtf8());
        QString error;
        // The event recording has two cameras, red front and blue rear; encoder.path() is the
        // scratch folder for its encoding.
        ASSERT_TRUE(testsupport::WritePlayableRecording(card + kEventRecording, Camera("red", 640), Camera("blue", 320),
                                                        encoder.path(), &error))
            << error.toStdString();
        ASSERT_TRUE(testsupport::WriteOneCameraRecording(card + kNormalRecording, Camera("lime", 640), &error))
            << error.toStdString();

        // Logging on, so the close can be seen in the log.
        ASSERT_TRUE(QDir().mkpath(config.path() + "/KestrovViewer"));
        QFile options(OptionsPath());
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        // Written before the program starts so its option record reads logging as on; the ending
        // test looks for "Log End".
        options.write("[OPTION]\r\nUSE_LOG=TRUE\r\nLOG_TYPE=3\r\nLOG_LEVEL=3\r\n");
    }

    void TearDown() override
    {
        // Lists every request the guard refused; an empty list is what passes.
        EXPECT_TRUE(guard.refused.isEmpty()) << guard.refused.join(QLatin1Char(' ')).toStdString();
        // Undone in the reverse of SetUp so no global keeps pointing at this fixture's members
        // after they are destroyed.
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
        UserNotifier::Install(nullptr);
        ResourceManager::SetSearchFolders({});
    }

    QString OptionsPath() const { return config.path() + "/KestrovViewer/option.ini"; }

    // The program's services over the fixture's drives and a fake formatter.
    AppServices Services()
    {
        ProgramOverrides overrides;
        overrides.driveSources = drives.Sources();
        // Every formatter the program makes is this one shared fake, so the settings step can
        // check it was never called.
        overrides.makeFormatter = [this] { return formatter; };
        return ProgramWiring::Application(overrides);
    }

    static bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kPlayLimit)
    {
        // Runs the event loop until done returns true or the limit passes, and returns whether
        // done succeeded.
        return testsupport::RunUntil(done, limit);
    }

    static void Settle(std::chrono::milliseconds time)
    {
        // A predicate that never holds makes RunUntil just process events for the whole time.
        testsupport::RunUntil([] { return false; }, time);
    }

    // A key press as the user types it: to the widget with the focus, or the
    // window; the application's key router sees it first.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        // sendEvent delivers at once, so the press and its release are both handled before Press
        // returns.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // A key typed in a dialog: to its control with the focus, or itself.
    static void PressIn(QWidget& dialog, int key, const QString& text = {})
    {
        QWidget* focus = QApplication::focusWidget();
        // Focus in some other window is ignored; the key then goes to the dialog itself.
        QWidget* target = focus && dialog.isAncestorOf(focus) ? focus : &dialog;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // These casts give null when a pane is of another type; the steps call through them without
    // checking.
    CVideoPlayerPane* Player() const { return dynamic_cast<CVideoPlayerPane*>(window->PlayerPane()); }
    VideoListControl* List() const { return qobject_cast<VideoListControl*>(window->ListPane()); }
    GPSMapControl* Map() const { return dynamic_cast<GPSMapControl*>(window->MapPane()); }

    QStringList ListedRows() const
    {
        QStringList rows;
        CSkinListCtrl* list = List()->ListControl();
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.append(list->GetItemText(row, 0) + " " + list->GetItemText(row, 3));
        return rows;
    }

    void DoubleClickRow(int row)
    {
        CSkinListCtrl* list = List()->ListControl();
        // The double-click lands on the centre of the row's first column, in viewport coordinates.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The centre of a channel's picture, as its video surface shows it.
    std::optional<QRgb> Centre(IChannelView* channel) const
    {
        // Empty when there is no channel, no surface or a surface not yet laid out (zero width);
        // otherwise the grabbed surface's centre pixel.
        auto* surface = channel ? channel->Widget()->findChild<VideoSurface*>() : nullptr;
        if (!surface || surface->width() == 0)
            return std::nullopt;
        const QImage shown = testsupport::Grab(*surface);
        return shown.pixel(shown.rect().center());
    }

    bool Shows(IChannelView* channel, Colour colour) const
    {
        return Eventually([&] {
            const std::optional<QRgb> centre = Centre(channel);
            return centre && realcheck::Is(*centre, colour);
        });
    }
    // Describes the centre for failure messages; 0 stands in when nothing is shown.
    std::string Seen(IChannelView* channel) const { return Describe(Centre(channel).value_or(0)); }

    // A view button of the player pane; its click is handled from the event loop.
    void ShowView(playerpane::Control button, int mode)
    {
        Player()->Controls().Get<QAbstractButton>(button)->click();
        // Modes 1, 2 and 3 are front, rear and both, as the view steps use them.
        EXPECT_TRUE(Eventually([&] { return Player()->ViewMode() == mode; })) << mode;
    }

    int SliderPosition() const
    {
        return Player()->Controls().Get<CEnhancedSliderCtrl>(playerpane::PositionSlider)->GetPos();
    }
    // Paused and no position moving any more.
    bool Still()
    {
        int before = SliderPosition();
        return Eventually([&] {
            // Each poll first runs events for 300 ms, so the slider is sampled at least that far
            // apart.
            Settle(300ms);
            return Player()->IsPaused() && std::exchange(before, SliderPosition()) == before;
        });
    }

    // Notes what a user could not read whole in shown, and the templates it
    // was built from; the list's headings count too.
    void CheckTexts(QWidget& shown, const char* where)
    {
        for (const std::string& fault : testsupport::UnreadableTexts(shown))
            unreadable.push_back(std::string(where) + ": " + fault);
        for (CSkinHeaderCtrl* header : shown.findChildren<CSkinHeaderCtrl*>()) {
            for (int section = 0; section < header->count(); ++section) {
                if (!header->IsHeadingCut(section))
                    continue;
                // The tooltip is asked for 2 pixels into the section, halfway down the header.
                const QPoint at(header->sectionViewportPosition(section) + 2, header->height() / 2);
                QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(header->viewport(), &help);
                // A cut heading passes only if its tooltip appears with the whole heading text.
                if (!QToolTip::isVisible() || QToolTip::text() != header->Heading(section))
                    unreadable.push_back(std::string(where) + ": heading " + header->Heading(section).toStdString());
            }
        }
        // Templates are collected from every checked window; the test expects all dialog template
        // ids in the end.
        const std::set<int> ids = testsupport::TemplatesIn(shown);
        templates.insert(ids.begin(), ids.end());
    }

    void Run();
    void StartsWithNothing();
    void OpensTheCard();
    void FiltersAndDoubleClicks();
    void ViewsEachWay();
    void PausesPlaysAndSeeks();
    void Captures();
    void Cuts();
    void Prints();
    void EditsTheCardsSettings();
    void DarkensFromTheMenu();
    void ShowsTheAboutBoxAndTheLoadingNotice();
    void StopsAndCloses();

    testsupport::ScopedWorkingFolder work;
    QTemporaryDir encoder;
    QTemporaryDir home;
    QTemporaryDir config;
    QTemporaryDir output;
    testsupport::ScopedEnv homeEnv{"HOME", home.path()};
    testsupport::ScopedEnv configEnv{"XDG_CONFIG_HOME", config.path()};
    panetest::LoopbackTileServer tiles;
    panetest::RequestGuard guard;
    testsupport::ScopedEnv tileEnv{"KESTROV_MAP_TILE_URL", tiles.TileUrl()};
    testsupport::DriveFixture drives;
    std::shared_ptr<testsupport::FakeCardFormatter> formatter = std::make_shared<testsupport::FakeCardFormatter>();
    RecordingNotifier notifier;
    QString card;
    CKestrovViewerNewDlg* window = nullptr;
    std::vector<std::string> unreadable;
    std::set<int> templates;
    bool closeSent = false;
    Clock::time_point closedAt;
};

// From the drive selection at start-up to the close, in the order a user
// would go; each step leaves the viewer as the next one needs it.
void ViewerEndToEndScreenshots::Run()
{
    // Run is started only once the main window is the active modal widget.
    window = qobject_cast<CKestrovViewerNewDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    using Step = void (ViewerEndToEndScreenshots::*)();
    // The steps run in this order because each leaves the state the next needs, such as the event
    // recording loaded and paused before capture and cut.
    for (Step step : {&ViewerEndToEndScreenshots::StartsWithNothing, &ViewerEndToEndScreenshots::OpensTheCard,
                      &ViewerEndToEndScreenshots::FiltersAndDoubleClicks, &ViewerEndToEndScreenshots::ViewsEachWay,
                      &ViewerEndToEndScreenshots::PausesPlaysAndSeeks, &ViewerEndToEndScreenshots::Captures,
                      &ViewerEndToEndScreenshots::Cuts, &ViewerEndToEndScreenshots::Prints,
                      &ViewerEndToEndScreenshots::EditsTheCardsSettings, &ViewerEndToEndScreenshots::DarkensFromTheMenu,
                      &ViewerEndToEndScreenshots::ShowsTheAboutBoxAndTheLoadingNotice,
                      &ViewerEndToEndScreenshots::StopsAndCloses}) {
        (this->*step)();
        // An ASSERT failure in a step ends the run here; the test body then closes the window.
        if (HasFatalFailure())
            return;
    }
}

// The drive selection was cancelled: nothing listed, nothing to act on.
void ViewerEndToEndScreenshots::StartsWithNothing()
{
    EXPECT_TRUE(ListedRows().isEmpty());
    // Capture, cut and print need a loaded recording, so all three start disabled.
    for (MainWindowId id : {MainWindowId::CaptureButton, MainWindowId::CutButton, MainWindowId::PrintButton})
        EXPECT_FALSE(window->ToolbarButton(id)->isEnabled()) << static_cast<int>(id);
}

// The open button's picker, answered with the card's folder.
void ViewerEndToEndScreenshots::OpensTheCard()
{
    bool picked = false;
    // The handler runs once the picker shows; the click below returns only after the picker has
    // closed, so picked is set by then.
    testsupport::OnNextModal<CSelDialog>([&](CSelDialog* picker) {
        picker->setDirectory(card);
        PressIn(*picker, Qt::Key_Return);
        picked = picker->result() == QDialog::Accepted;
    });
    window->ToolbarButton(MainWindowId::OpenButton)->click();
    ASSERT_TRUE(picked);
    // Listing is waited for, then checked; the event recording comes first.
    ASSERT_TRUE(Eventually([&] { return ListedRows().size() == 2; }));
    EXPECT_EQ(ListedRows(), (QStringList{QStringLiteral("1 Событие"), QStringLiteral("2 Обычный")}));
    // Opening the card plays the first row by itself; red is the event recording's front camera.
    ASSERT_TRUE(Shows(Player()->Channel1(), Colour::Red)) << Seen(Player()->Channel1());
    CheckTexts(*window, "the window");
}

void ViewerEndToEndScreenshots::FiltersAndDoubleClicks()
{
    // The rows are checked right after each click, with no wait.
    List()->Button(FilterButton::Event)->click();
    EXPECT_EQ(ListedRows(), QStringList{QStringLiteral("1 Событие")});
    List()->Button(FilterButton::All)->click();
    EXPECT_EQ(ListedRows().size(), 2);

    // Row 1 is the one-camera recording; its lime camera counts as Colour::Green. Row 0 then goes
    // back to the event recording.
    DoubleClickRow(1);
    ASSERT_TRUE(Shows(Player()->Channel1(), Colour::Green)) << Seen(Player()->Channel1());
    DoubleClickRow(0);
    ASSERT_TRUE(Shows(Player()->Channel1(), Colour::Red)) << Seen(Player()->Channel1());
    // Both cameras side by side.
    ShowView(playerpane::BothViewButton, 3);
    ASSERT_TRUE(Shows(Player()->Channel2(), Colour::Blue)) << Seen(Player()->Channel2());
    EXPECT_TRUE(Shows(Player()->Channel1(), Colour::Red));
}

// The window in each view, and the map floating; a picture of each.
void ViewerEndToEndScreenshots::ViewsEachWay()
{
    // Tiles and marker come through the web engine, so 20 s is allowed instead of kPlayLimit.
    ASSERT_TRUE(Eventually([&] { return panetest::ShowsMarkerOnTiles(Map()->GrabMapImage()); }, 20s))
        << "the docked map";
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::Grab(*window), QStringLiteral("window-both")));

    ShowView(playerpane::FrontViewButton, 1);
    EXPECT_TRUE(Shows(Player()->Channel1(), Colour::Red));
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::Grab(*window), QStringLiteral("window-front")));

    ShowView(playerpane::RearViewButton, 2);
    EXPECT_TRUE(Shows(Player()->Channel2(), Colour::Blue));
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::Grab(*window), QStringLiteral("window-rear")));

    ShowView(playerpane::BothViewButton, 3);
    window->ToolbarButton(MainWindowId::MaximizeButton)->click();
    // Maximized, the player covers the whole window and the list is hidden.
    EXPECT_EQ(Player()->geometry(), QRect(QPoint(0, 0), window->size()));
    EXPECT_FALSE(window->ListPane()->isVisible());
    EXPECT_TRUE(Shows(Player()->Channel2(), Colour::Blue));
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::Grab(*window), QStringLiteral("window-full")));
    Press(Qt::Key_Escape);
    EXPECT_TRUE(window->ListPane()->isVisible()) << "Esc restores the normal view";

    // The same Ctrl+M toggles between floating and docked.
    Press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(Map()->isWindow()) << "Ctrl+M floats the map";
    ASSERT_TRUE(Eventually([&] { return panetest::ShowsMarkerOnTiles(Map()->GrabMapImage()); }, 20s))
        << "the floating map";
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::Grab(*Map()), QStringLiteral("map-floating")));
    CheckTexts(*Map(), "the floating map");
    Press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(Map()->isWindow()) << "and docks it again";
}

void ViewerEndToEndScreenshots::PausesPlaysAndSeeks()
{
    // The text " " goes with the key so widgets that read the text get a space too.
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(Eventually([&] { return Player()->IsPaused(); }));
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(Eventually([&] { return !Player()->IsPaused(); }));
    // Back to the start, then the seek step forward.
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(Still());
    const int before = SliderPosition();
    Press(Qt::Key_Right);
    EXPECT_TRUE(Eventually([&] { return SliderPosition() > before; })) << before;
    ASSERT_TRUE(Still());
}

// Both channels' pictures into the capture folder, whole.
void ViewerEndToEndScreenshots::Captures()
{
    // Captures go into CAM_CAPTURE under the save folder from the window's option record.
    const QString folder = window->GetOptionRecord().GetSaveDirectory() + QStringLiteral("/CAM_CAPTURE");
    window->ToolbarButton(MainWindowId::CaptureButton)->click();
    QStringList pictures;
    ASSERT_TRUE(Eventually([&] {
        // Sorted by name, so the Track1 picture comes before the Track2 one.
        pictures = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        return pictures.size() == 2;
    })) << folder.toStdString();
    ASSERT_TRUE(pictures[0].contains(QStringLiteral("(Track1)")) && pictures[1].contains(QStringLiteral("(Track2)")))
        << pictures.join(' ').toStdString();
    const QImage front = WaitForCompletePng(folder + '/' + pictures[0], 3s, [] {});
    const QImage rear = WaitForCompletePng(folder + '/' + pictures[1], 3s, [] {});
    ASSERT_FALSE(front.isNull() || rear.isNull());
    EXPECT_TRUE(realcheck::Is(front.pixel(front.rect().center()), Colour::Red));
    EXPECT_TRUE(realcheck::Is(rear.pixel(rear.rect().center()), Colour::Blue));
}

// Ctrl+R: from 1 s to 4 s into a folder; no, the folder is not opened.
void ViewerEndToEndScreenshots::Cuts()
{
    const QString folder = output.path() + QStringLiteral("/cuts");
    ASSERT_TRUE(QDir().mkpath(folder));
    // While the chooser lives, asking for a folder returns the cuts folder with no dialog shown.
    platform::ScopedFolderChooser chooser(
        [&](QWidget*, const QString&, const QString&) { return std::optional<QString>(folder); });
    // One No is scripted for the box that comes after the save; exactly one new box is expected.
    notifier.ScriptAnswers({UserNotifier::Button::No});
    const std::size_t boxesBefore = notifier.Count();
    bool cut = false;
    testsupport::OnNextModal<CSaveVideoDialog>([&](CSaveVideoDialog* dialog) {
        CheckTexts(*dialog, "the cut dialog");
        // No default button and no OK: Return presses nothing.
        PressIn(*dialog, Qt::Key_Return);
        // Holds only if Return left the dialog open and raised no box.
        cut = dialog->isVisible() && notifier.Count() == boxesBefore;
        const auto release = [&](CutDialogControl id, int seconds) {
            // Sliders and the save button are found by object names made from their control ids.
            auto* slider = dialog->findChild<CutSlider*>(QString::number(static_cast<int>(id)));
            slider->setValue(seconds);
            // setValue alone is not a release, so releasedCapture is emitted by hand as letting go
            // of the handle would.
            emit slider->releasedCapture();
        };
        release(CutDialogControl::StartSlider, 1);
        release(CutDialogControl::EndSlider, 4);
        dialog->findChild<QPushButton*>(QString::number(static_cast<int>(CutDialogControl::Save)))->click();
    });
    Press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(cut);
    const QStringList made = QDir(folder).entryList(QDir::Files);
    // The piece is named after the source with "_copy(1)" added.
    ASSERT_EQ(made, QStringList{QStringLiteral("20130405_120000_EVT_copy(1).avi")});
    ASSERT_EQ(notifier.Count(), boxesBefore + 1);
    EXPECT_EQ(notifier.Boxes().back().kind, RecordingNotifier::Kind::Asked);
    EXPECT_EQ(notifier.Boxes().back().caption, Paths::ProgramBaseName()) << "the application's name, as every box";

    AVIFileParser source, piece;
    ASSERT_TRUE(source.Open(card + kEventRecording));
    ASSERT_TRUE(piece.Open(folder + '/' + made[0]));
    // The cut plan for 1 to 4 s is worked out again from the source; its start is the key frame at
    // frame 30, and the piece must hold e - s video chunks ("00dc").
    const std::optional<AviSegmentCutter::CutPlan> plan = AviSegmentCutter::CutFrames(source, 1, 4);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->s, 30u) << "the key frame at 1 s";
    EXPECT_EQ(piece.GetIndexEntries("00dc").size(), plan->e - plan->s);
}

// Ctrl+P into a PDF file: two pages, the five lines, both pictures and the map.
void ViewerEndToEndScreenshots::Prints()
{
    // Paused and still, so the position read below is the frame that was printed.
    ASSERT_TRUE(Still());
    const QString pdf = output.path() + QStringLiteral("/report.pdf");
    bool printed = false;
    testsupport::OnNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
        printed = true;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        // The dialog's filename field, when there is one, is set too, so it agrees with the
        // printer.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(pdf);
        dialog->accept();
    });
    Press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(printed);
    ASSERT_TRUE(QFile::exists(pdf));

    QByteArray info, text;
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("pdfinfo"), {pdf}, &info), 0);
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("pdftotext"), {"-enc", "UTF-8", pdf, "-"}, &text), 0);
    const std::shared_ptr<RecordingEntry> entry = window->Hub().GetCurrentVideoFile();
    ASSERT_TRUE(entry);
    // The hub's position is a fraction of the recording: 0.25 of a 6 s recording gives 1.5 s.
    const double seconds = double(window->Hub().GetPosition()) * entry->duration;
    const ReportLines lines = MakeReportLines(entry->GetGpsFixAt(seconds), entry->GetMotionSampleAt(seconds),
                                              entry->GetDateText(), entry->GetTimeText());
    // The date and time line and the speed line are carried, not printed.
    const QString printedText = QString::fromUtf8(text);
    for (const QString& line : {lines.gSensor, lines.latitude, lines.longitude})
        EXPECT_TRUE(printedText.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    for (const QString& line : {lines.dateTime, lines.speed})
        EXPECT_FALSE(printedText.contains(line)) << line.toStdString();

    // Pages are rendered at 50 dpi; pdftoppm names them page-1.png and page-2.png from the prefix.
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("pdftoppm"),
                                      {"-r", "50", "-png", pdf, output.path() + QStringLiteral("/page")}),
              0);
    const QImage first(output.path() + QStringLiteral("/page-1.png"));
    const QImage second(output.path() + QStringLiteral("/page-2.png"));
    ASSERT_FALSE(first.isNull() || second.isNull());
    // Page 1: channel 1 above channel 2; page 2: the map under its heading.
    const int h = first.height();
    // Red fills more than 10% of page 1's top half and none of its bottom half, where blue passes
    // 2%; page 2's top half shows the tile colour.
    EXPECT_GT(ShareOf(first, QRect(0, 0, first.width(), h / 2), Qt::red, 40), 0.1);
    EXPECT_EQ(ShareOf(first, QRect(0, h / 2, first.width(), h / 2), Qt::red, 40), 0.0);
    EXPECT_GT(ShareOf(first, QRect(0, h / 2, first.width(), h / 2), Qt::blue, 40), 0.02);
    EXPECT_GT(ShareOf(second, QRect(0, 0, second.width(), second.height() / 2), panetest::LoopbackTileServer::Body()),
              0.02);
}

// The settings button: the drive asked for (none chosen yet), a field
// changed, the clock set, saved to the card.
void ViewerEndToEndScreenshots::EditsTheCardsSettings()
{
    bool chosen = false, edited = false;
    testsupport::OnNextModal<DriverSelectDlg>([&](DriverSelectDlg* dialog) {
        CheckTexts(*dialog, "the drive selection");
        // With no drive list the selection stays unset and chosen stays false.
        auto* list = dialog->Controls().Get<QComboBox>(static_cast<int>(DriveSelectId::DriveList));
        if (list) {
            // The drive's entry is the one whose text contains the card path.
            list->setCurrentIndex(list->findText(card, Qt::MatchContains));
            list->setFocus();
        }
        chosen = dialog->GetSelectedDrive() == card;
        PressIn(*dialog, Qt::Key_Return);  // OK
        chosen = chosen && dialog->result() == QDialog::Accepted;
    });
    testsupport::OnNextModal<CVelmarkOptionDlg>([&](CVelmarkOptionDlg* dialog) {
        auto* level = dialog->findChild<QComboBox*>(QString::number(static_cast<int>(OptionDlgId::AccTriggerLevel)));
        const int bike = level->findText(QStringLiteral("BIKE"));
        level->setCurrentIndex(bike);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice
        // would.
        emit level->activated(bike);
        // The clock box makes the save write time.cfg, expected to be 20 bytes on the card.
        dialog->findChild<QCheckBox*>(QString::number(static_cast<int>(OptionDlgId::SetClock)))->click();
        edited = bike >= 0;
        CheckTexts(*dialog, "the settings dialog");
        level->setFocus();
        PressIn(*dialog, Qt::Key_Return);  // the default button: save
        // A save the dialog refused leaves it open: end it, so the run goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    window->ToolbarButton(MainWindowId::SettingsButton)->click();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(edited);

    QString setup;
    // setup.cfg may be in any folder under the card; the last one found is kept.
    for (QDirIterator files(card, {QStringLiteral("setup.cfg")}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();)
        setup = files.next();
    ASSERT_FALSE(setup.isEmpty()) << "setup.cfg written on the card";
    EXPECT_TRUE(ReadText(setup).contains(QRegularExpression(QStringLiteral("Acc Trigger Level\\s*[=:]?\\s*0\\r\\n"))))
        << ReadText(setup).toStdString();
    EXPECT_EQ(QFileInfo(card + QStringLiteral("time.cfg")).size(), 20);
    EXPECT_TRUE(ReadText(OptionsPath()).contains(QStringLiteral("DRIVE_PATH=") + card + QStringLiteral("\r\n")));
    EXPECT_EQ(window->CurrentDrive(), card);
    // Saving settings must not format the card.
    EXPECT_TRUE(formatter->Calls().empty());
}

// A right click on the video, then "мрачно" in the brightness submenu.
void ViewerEndToEndScreenshots::DarkensFromTheMenu()
{
    const int before = Player()->BrightnessSlider().GetPos();
    bool chose = false;
    // The context menu runs its own event loop, so this timer, parented to the window, drives it
    // from inside that loop.
    auto* poll = new QTimer(window);
    // By the keyboard, as the menu takes it: onto the submenu, Right opens
    // it, then Return on the item.
    QObject::connect(poll, &QTimer::timeout, poll, [&chose, poll] {
        // On one tick the top menu's submenu item is made active and opened with Right; on a later
        // tick the submenu is the active popup and its item is taken.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* item : menu->actions()) {
            if (item->menu() && item->text() == QStringLiteral("Яркость")) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            if (item->text() == QStringLiteral("мрачно")) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
                chose = true;
                // deleteLater ends the timer once the item is chosen.
                poll->deleteLater();
                return;
            }
        }
    });
    poll->start(20);
    QWidget* video = Player()->Channel1()->Widget();
    const QPoint at(video->width() / 2, video->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, video->mapToGlobal(at));
    // The assertion below relies on the menu having closed when sendEvent returns.
    QCoreApplication::sendEvent(video, &click);
    ASSERT_TRUE(chose);
    // The chosen item takes the brightness slider two steps down.
    EXPECT_EQ(Player()->BrightnessSlider().GetPos(), before - 2);
}

// The about box closes by Return, by Space on its button, by Esc; the
// loading notice as a load shows it.
void ViewerEndToEndScreenshots::ShowsTheAboutBoxAndTheLoadingNotice()
{
    // Return and Space on the button accept; Esc rejects.
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Space, QDialog::Accepted},
          std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        int closedWith = -1;
        testsupport::OnNextModal<CAbout>([&](CAbout* about) {
            CheckTexts(*about, "the about box");
            PressIn(*about, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
            // -1 marks a box left open by the key.
            closedWith = about->isVisible() ? -1 : about->result();
        });
        window->ToolbarButton(MainWindowId::AboutButton)->click();
        EXPECT_EQ(closedWith, result) << key;
    }
    // Made directly here only so its texts can be checked; it ends with this step.
    CLoadingDlg loading(window);
    loading.show();
    CheckTexts(loading, "the loading notice");
}

// Both players stopped and the file let go of; then Alt+F4.
void ViewerEndToEndScreenshots::StopsAndCloses()
{
    // Playback is stopped first so no descriptor under the card stays open.
    Player()->StopPlayback();
    for (const QString& open : OpenFiles())
        EXPECT_FALSE(open.startsWith(card)) << open.toStdString();
    // The test checks that the program ends within 5 s of this moment.
    closedAt = Clock::now();
    closeSent = true;
    Press(Qt::Key_F4, Qt::AltModifier);
}

TEST_F(ViewerEndToEndScreenshots, FromStartToCloseThroughEveryCommand)
{
    // The start-up drive selection is cancelled; then the session runs from
    // the window's own event loop.
    bool startupAsked = false;
    // The first modal is the start-up drive selection; Esc cancels it, leaving the window with
    // nothing listed.
    testsupport::OnNextModal<DriverSelectDlg>([&](DriverSelectDlg* dialog) {
        PressIn(*dialog, Qt::Key_Escape);
        startupAsked = dialog->result() == QDialog::Rejected && !dialog->isVisible();
    });
    // A parentless timer, driven by the event loop inside InitInstance; it waits for the cancelled
    // selection and the modal main window, then runs the steps once.
    auto* start = new QTimer;
    QObject::connect(start, &QTimer::timeout, start, [&, start] {
        // The window runs modally itself: no other modal window above it.
        if (!startupAsked || !qobject_cast<CKestrovViewerNewDlg*>(QApplication::activeModalWidget()))
            return;
        start->deleteLater();
        Run();
        // A failed step still ends the run.
        if (!closeSent && window)
            window->close();
    });
    start->start(20);

    // InitInstance returns only after the main window has closed, and its result is the program's
    // exit code.
    const int exitCode = CKestrovViewerApp().InitInstance(Services());
    const Clock::time_point ended = Clock::now();
    ASSERT_TRUE(startupAsked);
    ASSERT_TRUE(closeSent);
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(ended - closedAt, 5s);
    EXPECT_TRUE(ReadText(OptionsPath()).contains(QStringLiteral("DRIVE_PATH=") + card));
    QString log;
    for (const QFileInfo& file : QDir(work.Path() + "/LOG").entryInfoList(QDir::Files))
        log += ReadText(file.filePath());
    EXPECT_TRUE(log.contains(QStringLiteral("Log End"))) << "the log ends";
    // Only web engine helper processes may still be children once the program has ended.
    for (const QString& child : ChildNames())
        EXPECT_TRUE(child.startsWith(QStringLiteral("QtWebEngine"))) << child.toStdString() << " is left running";

    // Every text of every window whole, or cut with "…" and whole in its
    // tooltip; every template was seen.
    EXPECT_EQ(unreadable, std::vector<std::string>{});
    // Every dialog template id must have been seen by CheckTexts in some window.
    const std::vector<int> all = DialogTemplate::Ids();
    EXPECT_EQ(templates, std::set<int>(all.begin(), all.end()));
}

}  // namespace
}  // namespace uitest
