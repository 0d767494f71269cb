// The main window offscreen: templates, construction, drawing, the hub
// listener, the loads and the start-up, against fake panes, its own hub and
// the real skin.

#include "app/ProgramWiring.h"
#include "ui/mainwindow/MainWindowFixtures.h"

#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "core/Common.h"
#include "core/Logger.h"
#include "hub/HubCodes.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "playback/VlcFunctionExecutor.h"
#include "support/AviFixtureBuilder.h"
#include "support/FileFixtures.h"
#include "support/gui/NextModal.h"
#include "support/gui/Screenshot.h"
#include "ui/dialogs/CAbout.h"
#include "ui/mainwindow/CKestrovViewerApp.h"
#include "ui/mainwindow/CLoadingDlg.h"
#include "ui/mainwindow/MainWindowLayout.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/stat.h>

namespace uitest {
namespace {

// Runs the main window and its two small dialogs offscreen, mostly through the MainWindowTest
// fixture, which provides fake player, map and list panes, a private hub that journals every code
// each pane receives, and hooks for the loader, the picker answer and the notifier. Most tests
// call Open(), then post codes or call window handlers. They wait with Eventually until the list
// pane, which is notified after the player and the map, has seen a code, because delivery runs on
// a hub thread rather than the UI thread. Drawing checks compare grabbed pixels with images
// rebuilt from skin bitmaps. The Startup cases run InitInstance in-process. kCodeA and the two
// codes after it are marker codes that the tests post to delimit and pace delivery.
constexpr int kCodeA = 101;

// Fetches a skin bitmap by id from the resources, so the drawing tests can rebuild the expected
// pictures from the same source the window uses.
QImage SkinBitmap(int id)
{
    return ImageSource::Resources().Bitmap(id);
}

// What a toolbar button shows: its piece of 108 stretched, the icon over it.
QImage ButtonFace(QPoint place, int icon)
{
    // Painted as a widget is grabbed: onto transparent premultiplied pixels.
    QImage face(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent matters: any pixel the stretch and the icon leave uncovered stays
    // zero and turns black in the RGB32 conversion, just as it does in a grab.
    face.fill(Qt::transparent);
    QPainter painter(&face);
    // The source rectangle depends on the button's place and size, so the same icon at two places
    // can give two different faces; callers pass each button's own position.
    gdi::Stretch(painter, face.rect(), SkinBitmap(108), BackgroundSourceRect(108, place, face.size()));
    painter.drawImage(QPoint(0, 0), ImageSource::Resources().Icon(icon));
    painter.end();
    // Converted to RGB32 so that both sides of an EXPECT_EQ against Crop of a grab are in one
    // format.
    return face.convertToFormat(QImage::Format_RGB32);
}

QImage Crop(const QImage& image, const QRect& rect)
{
    // The cut-out loses its alpha in the same way as ButtonFace's result, so QImage equality
    // compares pixels rather than failing on a format difference.
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// Counts paint events of one widget, or of every widget of a class.
class PaintCounter : public QObject {
public:
    // A filter installed on qApp sees every object's events before the object does, so one counter
    // also catches paints of widgets created after it, such as a loading notice shown later. The
    // destructor removes the filter so later tests are not counted.
    explicit PaintCounter(const char* className) : className(className) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // inherits() matches the named class and every subclass through the meta-object, so the
        // name must belong to a QObject class that declares Q_OBJECT.
        if (event->type() == QEvent::Paint && object->inherits(className))
            ++count;
        // Returning false passes the paint on to the widget, so counting never changes what is
        // drawn.
        return false;
    }

private:
    // Only the pointer is kept, so the string must outlive the counter; the string literals passed
    // here do.
    const char* className;
};

// Lists the threads under /proc/self/task, which exists only on Linux, and reports whether any of
// them is named hub-worker. The start-up tests use it to check that the hub's thread is gone after
// InitInstance returns.
bool HubWorkerAlive()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // comm holds the thread name plus a newline, hence trimmed(). A thread that ends between
        // the listing and the read simply fails to open and is skipped.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "hub-worker")
            return true;
    }
    return false;
}

// ---- Templates and the two small dialogs ----

TEST(MainWindowTemplates, ParseAndTheLoadingDialogMatchesItsTable)
{
    // Get throws on a template that fails to parse, so each id is checked separately and the
    // failure names its id.
    for (int id : {230, 133, 40059})
        EXPECT_NO_THROW(DialogTemplate::Get(id)) << id;
    EXPECT_EQ(DialogTemplate::Get(230).controls.size(), 12u);
    // These four controls carry the hidden flag in template 230; the cancelled-drive test checks
    // that the main window keeps the same four ids hidden.
    for (int hidden : {1018, 1019, 1020, 1135})
        EXPECT_TRUE(DialogTemplate::Get(230).Control(hidden)->HasFlag("hidden")) << hidden;

    QWidget owner;
    CLoadingDlg loading(&owner);
    EXPECT_TRUE(loading.isWindow());
    EXPECT_EQ(loading.size(), QSize(309, 93));
    EXPECT_EQ(loading.windowTitle(), QStringLiteral("загрузка..."));
    // With no close button, the notice can only go away when its owner ends it; the drop test
    // checks that it is gone once the loader returns.
    EXPECT_FALSE(loading.windowFlags() & Qt::WindowCloseButtonHint) << "no close button";
    QList<QLabel*> lines = loading.findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 3);
    // findChildren gives no layout order, so the labels are sorted top to bottom before being
    // matched against places and texts.
    std::sort(lines.begin(), lines.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    const QRect places[] = {{9, 13, 290, 18}, {9, 34, 206, 16}, {9, 54, 288, 34}};
    const QString texts[] = {QStringLiteral("Загрузка файла"), QStringLiteral("Пожалуйста, подождите немного."),
                             QStringLiteral("Загрузка может занять некоторое время в зависимости от емкости карты "
                                            "памяти.")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->geometry(), places[i]) << i;
        EXPECT_EQ(lines[i]->text(), texts[i]) << i;
        // QFontInfo reports the font actually resolved, so this also fails when the family is
        // missing and the system has substituted another one.
        EXPECT_EQ(QFontInfo(lines[i]->font()).family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(QFontInfo(lines[i]->font()).pixelSize(), 11);
    }
}

TEST(AboutBox, FramelessDarkPanelWithTitlePictureClosedByOkOrEsc)
{
    controlstest::ScopedSkinModule skin;
    QWidget owner;
    // A parent with a known geometry lets the modal callback check that the box is centred on it.
    owner.setGeometry(100, 100, 800, 600);
    CAbout about(&owner);
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.size(), QSize(291, 140));
    EXPECT_EQ(about.OkButton()->geometry(), QRect(200, 100, 60, 25));
    auto* version = about.findChild<QLabel*>(QStringLiteral("32793"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral("Version 1.2.1 (Build 1405)"));

    // The fixed points probe the title bitmap near the top, the panel fill below the button, and
    // the black border at the left edge and the far corner.
    const QImage picture = testsupport::Grab(about);
    const QImage title = SkinBitmap(101);
    EXPECT_EQ(picture.pixel(150, 14), title.pixel(150, 14)) << "101 on top";
    EXPECT_EQ(picture.pixel(100, 130), qRgb(75, 75, 75));
    EXPECT_EQ(picture.pixel(0, 70), qRgb(0, 0, 0)) << "the border is painted last";
    EXPECT_EQ(picture.pixel(290, 139), qRgb(0, 0, 0));
    // Text is antialiased, so instead of testing one pixel, the whole version label is scanned for
    // at least one pixel in the exact text colour.
    bool lightText = false;
    const QRect versionRect = version->geometry();
    for (int y = versionRect.top(); y <= versionRect.bottom(); ++y)
        for (int x = versionRect.left(); x <= versionRect.right(); ++x)
            lightText = lightText || picture.pixel(x, y) == qRgb(200, 200, 200);
    EXPECT_TRUE(lightText) << "the version in (200, 200, 200)";

    // The callback gets the box while its exec is running, so the centring check and the Escape
    // key both happen inside the modal loop, and Escape must end that loop with Rejected.
    testsupport::OnNextModal<CAbout>([](CAbout* box) {
        EXPECT_EQ(box->geometry().center(), box->parentWidget()->geometry().center()) << "centred on its parent";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(about.exec(), QDialog::Rejected);
    // The same box is shown a second time to check that exec can run again; the OK button then
    // ends it with Accepted.
    testsupport::OnNextModal<CAbout>([](CAbout* box) { box->OkButton()->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

// ---- Construction and start-up ----

TEST_F(MainWindowTest, ConstructionTitleSizesListenerOrderAndSeekStepBeforeTheDriveLoad)
{
    // The saved drive folder exists, yet start-up must load startupDrive, the fixture's answer to
    // the drive choice, while keeping the saved path in memory and leaving option.ini byte for
    // byte as it was.
    const QString oldDrive = work.Path() + QStringLiteral("/old/");
    ASSERT_TRUE(QDir().mkpath(oldDrive));
    // PLAY_VALUE=7 is expected to come back as the seekStep of the first journal entry.
    WriteOptions("[OPTION]\r\nPLAY_VALUE=7\r\nDRIVE_PATH=" + oldDrive.toUtf8() + "\r\n");
    const QByteArray optionsBefore = testsupport::ReadFileBytes(OptionsPath());
    startupDrive = work.Path() + QStringLiteral("/card/");
    QRect playerBefore;
    onMapMade = [&](FakeMap&) {
        // A resize before the end of the start-up lays nothing out.
        playerBefore = player->geometry();
        // The event carries the new and old sizes directly, so no real resize happens; only the
        // window's handler runs, and it must leave the player where it was captured.
        QResizeEvent resize(QSize(1300, 900), window->size());
        QCoreApplication::sendEvent(window.get(), &resize);
        EXPECT_EQ(player->geometry(), playerBefore);
    };
    std::vector<unsigned> indexSeenByPlayer;
    // The player records the hub index at the moment it is notified of SET_CURRENT_VIDEO_INDEX.
    // This shows that the window, which runs first, has already moved the index.
    onPlayerMade = [&](FakePlayer& made) {
        made.OnUpdate([&](int code, const MessageParam&) {
            if (code == SET_CURRENT_VIDEO_INDEX)
                indexSeenByPlayer.push_back(hub->GetCurrentIndex());
        });
    };
    Open();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmark Tarsim QV7"));
    EXPECT_EQ(window->frameGeometry().size(), QSize(1065, 758));
    EXPECT_EQ(window->size(), QSize(1061, 754));
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(0, 0));
    window->resize(800, 500);
    EXPECT_EQ(window->size(), QSize(1061, 749)) << "1065 x 753 less the frame";

    // NEW_VIDEO_PLAY reaching the list, the last pane, means every listener has seen the start-up
    // load.
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].folders, QStringList{*startupDrive});
    EXPECT_TRUE(loads[0].files.isEmpty());
    EXPECT_EQ(window->CurrentDrive(), *startupDrive);
    EXPECT_EQ(window->GetOptionRecord().drivePath, oldDrive) << "the start-up choice";
    EXPECT_EQ(testsupport::ReadFileBytes(OptionsPath()), optionsBefore);

    // Window, player, map, list: the window moves the index before the
    // player sees the 10, and every pane sees the same sequence.
    hub->Post(SET_CURRENT_VIDEO_INDEX, hubtest::Index(1));
    // The second delivery to the list is the one posted just above; the first came with the
    // start-up load.
    ASSERT_TRUE(Eventually([&] { return Delivered("list", SET_CURRENT_VIDEO_INDEX, 2); }));
    // 0 is recorded for the load's own index change and 1 for the post, so the player already sees
    // the index the window has just set.
    EXPECT_EQ(indexSeenByPlayer, (std::vector<unsigned>{0, 1}));
    const std::vector<std::string> sequence = journal.Sequence();
    // The journal opens with the first two start-up codes. Each one is delivered to the player,
    // the map and the list in that order before the next code begins, and entries are compared as
    // pane:code strings.
    const std::vector<std::string> expectedHead{"player:15", "map:15", "list:15", "player:0", "map:0", "list:0"};
    ASSERT_GE(sequence.size(), expectedHead.size());
    EXPECT_EQ(std::vector<std::string>(sequence.begin(), sequence.begin() + 6), expectedHead);
    EXPECT_EQ(journal.Entries().front().payload.seekStep, 7);
}

TEST_F(MainWindowTest, CancelledDriveStartsEmptyWithCaptureCutPrintDisabled)
{
    Open();
    // With no drive chosen there is no load, so the test waits for this start-up code instead of
    // NEW_VIDEO_PLAY.
    ASSERT_TRUE(Eventually([&] { return Delivered("list", VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED); }));
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(hub->GetVideoFiles().empty());
    // With an empty playlist, capture, cut and print stay disabled while open stays enabled.
    for (MainWindowId id : {MainWindowId::CaptureButton, MainWindowId::CutButton, MainWindowId::PrintButton})
        EXPECT_FALSE(window->ToolbarButton(id)->isEnabled()) << static_cast<int>(id);
    EXPECT_TRUE(window->ToolbarButton(MainWindowId::OpenButton)->isEnabled());
    for (int hidden : {1018, 1019, 1020, 1135})
        EXPECT_FALSE(window->Controls().Widget(hidden)->isVisible()) << hidden;
    EXPECT_EQ(window->ToolbarButton(MainWindowId::OpenButton)->toolTip(), QStringLiteral("Открыть"));
    EXPECT_EQ(window->ToolbarButton(MainWindowId::CutButton)->toolTip(), QStringLiteral("Вырезать и сохранить"));
    // 5 is the play value the defaults give, the same one a written option.ini is expected to
    // contain.
    EXPECT_EQ(window->GetOptionRecord().playValue, 5);
    EXPECT_FALSE(QDir(work.Path() + "/LOG").exists()) << "logging is off by default";
    EXPECT_TRUE(QFile::exists(OptionsPath())) << "written with the defaults";
}

TEST_F(MainWindowTest, StartupLogLinesComeInOrderWithLoggingOn)
{
    // USE_LOG=TRUE makes the window write a log under the working folder's LOG directory, which
    // LogText reads and which stays absent without it.
    WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\n");
    Open();
    // Start, init, the working folder's files, then the four summary lines.
    QStringList heads;
    QStringList windowLines;
    // A line of its own starts with a date, a time, a tab and a bracket. Its tab-separated fields
    // are time, class, method and message, so the class and method together name the writer.
    static const QRegularExpression lineHead(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\["));
    for (const QString& line : LogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!lineHead.match(line).hasMatch())
            continue;  // the rest of a message of several lines
        const QStringList fields = line.split('\t');
        ASSERT_GE(fields.size(), 4) << line.toStdString();
        const QString head = fields[1] + fields[2];
        // Runs of lines from the same writer collapse into one head, so heads shows the order of
        // the writers rather than the number of lines.
        if (heads.isEmpty() || heads.back() != head)
            heads.append(head);
        if (head == "[CKestrovViewerNewDlg][OnInitDialog]")
            windowLines.append(fields[3]);
    }
    EXPECT_EQ(heads, (QStringList{"[CKestrovViewerNewDlg][OnInitDialog]", "[Common][GetFileNames]",
                                  "[CKestrovViewerNewDlg][OnInitDialog]"}));
    // OnInitDialog writes six lines in total; the OS name and CPU speed are pinned by their
    // positions, while the lines at indices 3 and 5 are left free.
    ASSERT_EQ(windowLines.size(), 6);
    EXPECT_EQ(windowLines[0], QStringLiteral("Log Start!"));
    EXPECT_EQ(windowLines[1], QStringLiteral("KestrovViewerDlg Init"));
    EXPECT_EQ(windowLines[2], Common::GetOSName());
    EXPECT_EQ(windowLines[4], Common::GetCPUSpeed());
}

TEST_F(MainWindowTest, CloseWritesTheOptionsLogsTheEndAndStopsTheHub)
{
    WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\n");
    Open();
    // close() runs the window's close handling. Afterwards the hub must have stopped, option.ini
    // must be written and the log must end with a blank line.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(hub->GetRunning());
    EXPECT_TRUE(testsupport::ReadFileBytes(OptionsPath()).contains("PLAY_VALUE=5")) << "option.ini written";
    EXPECT_TRUE(LogText().contains("[OnClose]\tLog End\r\n\r\n"));
    // Destroy deletes the window. There must be exactly one release, and the panes must die in the
    // order map, list, player.
    Destroy();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(probe.deaths, (std::vector<std::string>{"map", "list", "player"}));
}

TEST_F(MainWindowTest, EnterAndEscapeNeitherCloseNorReject)
{
    Open();
    // Each key goes straight to the window's event handling. None of them may close it, and
    // neither may reject(), which on a plain QDialog would hide it.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
    }
    window->reject();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(hub->GetRunning());
}

TEST_F(MainWindowTest, LayoutFollowsTheClientAndAFloatingMapKeepsItsPlace)
{
    Open();
    EXPECT_EQ(player->geometry(), QRect(5, 46, 766, 709));
    EXPECT_EQ(map->geometry(), QRect(776, 46, 280, 301));
    EXPECT_EQ(list->geometry(), QRect(776, 347, 280, 405));
    // The logo sits 6 pixels in from the right edge of the 1061-wide client and 6 pixels down.
    EXPECT_EQ(window->LogoButton()->geometry(), QRect(1061 - 120 - 6, 6, 120, 34));

    map->slot = nullptr;  // floating, no placeholder
    window->resize(1300, 900);
    // Worked: the right column starts at 1300 - 5 - 280 = 1015, so the player spans from 5 to 1015
    // - 5, which gives 1005.
    EXPECT_EQ(player->geometry(), QRect(5, 46, 1005, 855));
    // A floating map keeps its old rectangle, while the list follows the right column to x = 1015.
    EXPECT_EQ(map->geometry(), QRect(776, 46, 280, 301));
    EXPECT_EQ(list->geometry(), QRect(1015, 396, 280, 503));

    // A maximised hub makes the player fill the whole client, and this layout pass does not move
    // the list.
    hub->SetMaximized(true);
    window->LayoutControls();
    EXPECT_EQ(player->geometry(), QRect(0, 0, 1300, 900));
    EXPECT_EQ(list->geometry(), QRect(1015, 396, 280, 503)) << "left where it was";
    hub->SetMaximized(false);
}

// ---- Drawing, with the real skin ----

TEST_F(MainWindowTest, TitleStripSidesAndToolbarFacesFollowTheHub)
{
    Open();
    // Two widths show that the stretched layer follows the window width while the copied bitmap
    // keeps its own size.
    for (const int width : {1061, 1300}) {
        SCOPED_TRACE(width);
        window->resize(width, 754);
        const QImage picture = testsupport::Grab(*window);
        // The expected strip is bitmap 108 stretched over the full width, with the first 320
        // columns of bitmap 350 copied unscaled at the left.
        QImage strip(width, kTitleStripHeight, QImage::Format_RGB32);
        {
            QPainter painter(&strip);
            gdi::Stretch(painter, strip.rect(), SkinBitmap(108), SkinBitmap(108).rect());
            gdi::Copy(painter, QPoint(0, 0), SkinBitmap(350), QRect(0, 0, 320, kTitleStripHeight));
        }
        int differing = 0;
        for (int y = 0; y < kTitleStripHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const QPoint at(x, y);
                // Pixels under a child widget are skipped, so only the window's own painting of
                // the strip is compared.
                QWidget* child = window->childAt(at);
                if (!child && picture.pixel(at) != strip.pixel(at))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "the strip is 108 stretched, 350 unscaled at (0, 0)";
        // Both points fall in the gaps beside the player: x = 2 is left of the player's edge at 5,
        // and width - 288 lies between the player and the right column, for example 773 for a
        // width of 1061.
        EXPECT_EQ(picture.pixel(2, 400), qRgb(59, 59, 59));
        EXPECT_EQ(picture.pixel(width - 288, 400), qRgb(59, 59, 59));
    }
    window->resize(1061, 754);

    const auto face = [&](MainWindowId id) {
        CButtonStyle* button = window->ToolbarButton(id);
        // Every face is cut from a fresh grab at the button's current geometry, so a change of
        // state shows up without reusing an old picture.
        return Crop(testsupport::Grab(*window), button->geometry());
    };
    const auto expectFaces = [&](std::array<int, 3> icons) {
        const MainWindowId ids[] = {MainWindowId::CaptureButton, MainWindowId::CutButton, MainWindowId::PrintButton};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(face(ids[i]), ButtonFace(window->ToolbarButton(ids[i])->pos(), icons[i])) << icons[i];
    };
    EXPECT_EQ(face(MainWindowId::OpenButton), ButtonFace(QPoint(15, 9), 194));
    // The first set of icons is for the start-up state with no playlist; the second is for after a
    // load has enabled the three buttons.
    expectFaces({210, 206, 202});
    window->OpenVideoFiles({"/card/"}, {});
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    expectFaces({208, 204, 200});

    // Idle, nothing asks for paint after paint.
    PaintCounter paints("CKestrovViewerNewDlg");
    QElapsedTimer idle;
    idle.start();
    // The return value is ignored because only the time matters: the event loop runs for half a
    // second while the counter watches.
    Eventually([&] { return idle.elapsed() >= 500; }, 2s);
    // At most two paints allow for any that were already queued when counting began.
    EXPECT_LE(paints.count, 2);
}

// ---- The hub listener ----

TEST_F(MainWindowTest, IndexMovesOnlyForAnEntryOfThePlaylist)
{
    Open();
    // Three entries give valid indexes 0 to 2, so 3 is past the end and -1 is below the start.
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT, RECORDING_NORMAL, RECORDING_MOTION}));
    hub->SetCurrentIndex(1);
    std::vector<unsigned> seen;
    list->OnUpdate([&](int code, const MessageParam&) {
        if (code == SET_CURRENT_VIDEO_INDEX)
            seen.push_back(hub->GetCurrentIndex());
    });
    for (int index : {3, -1, 2})
        hub->Post(SET_CURRENT_VIDEO_INDEX, hubtest::Index(index));
    ASSERT_TRUE(Eventually([&] { return seen.size() == 3; }));
    // For 3 and -1 the list still receives the code but the index stays at 1; only 2 moves it.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 1, 2}));
}

// code is the hub code under test; enables is the state the capture, cut and print buttons must be
// in once the window has handled that code.
struct ButtonCase {
    int code;
    bool enables;
};

class ToolbarCodes : public MainWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolbarCodes, SetTheButtonsBeforeTheNextListenerAndDropWhatIsQueuedBehindButKeptBatches)
{
    const ButtonCase c = GetParam();
    Open();
    // The buttons start in the opposite state, so a match at the end proves the code set them.
    window->EnableCaptureButtons(!c.enables);
    hubtest::Gate entered, release;
    // The list blocks inside kCodeA until release opens, which holds the hub's delivery so that
    // the next posts queue up behind it.
    list->OnUpdate([&](int code, const MessageParam&) {
        if (code == kCodeA) {
            entered.Open();
            EXPECT_TRUE(release.Wait());
        }
    });
    std::optional<bool> enabledForPlayer;
    // The player is notified of c.code after the window. Reading the print button on the UI thread
    // at that moment shows the window changed it before the next listener ran.
    player->OnUpdate([&](int code, const MessageParam&) {
        if (code == c.code)
            UiThread::Invoke([&] { enabledForPlayer = window->ToolbarButton(MainWindowId::PrintButton)->isEnabled(); });
    });
    hub->Post(kCodeA);
    ASSERT_TRUE(entered.Wait());
    // Posted while the list is blocked. When the window handles this code, it drops the single
    // messages queued behind it.
    hub->Post(c.code);
    hub->Post(kCodeA + 1);  // a single behind: dropped
    std::vector<HubMessage> kept;
    kept.emplace_back(kCodeA + 2);
    // A batch posted with KeepOnClear::Yes survives that drop and must still arrive, as the last
    // code the list sees.
    hub->PostBatch(std::move(kept), KeepOnClear::Yes);
    release.Open();
    ASSERT_TRUE(Eventually([&] { return Delivered("list", kCodeA + 2); }));
    EXPECT_EQ(CodesOf("list").back(), kCodeA + 2);
    EXPECT_FALSE(Delivered("list", kCodeA + 1));
    ASSERT_TRUE(enabledForPlayer);
    EXPECT_EQ(*enabledForPlayer, c.enables);
    for (MainWindowId id : {MainWindowId::CaptureButton, MainWindowId::CutButton})
        EXPECT_EQ(window->ToolbarButton(id)->isEnabled(), c.enables);
}

// Each case is named after its code number, so a failure shows which code broke.
INSTANTIATE_TEST_SUITE_P(Codes, ToolbarCodes,
                         ::testing::Values(ButtonCase{VIDEO_PLAY, true}, ButtonCase{VIDEO_PREVIOUS, true},
                                           ButtonCase{VIDEO_NEXT, true}, ButtonCase{NEW_VIDEO_PLAY, true},
                                           ButtonCase{VIDEO_STOP, false}),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST_F(MainWindowTest, PositionAndMetadataGoToTheHub)
{
    std::vector<QString> parsed;
    // Records each entry the window asks to parse, giving false for every call.
    metadataLoader = [&](RecordingEntry& entry) {
        parsed.push_back(entry.fileName);
        return false;
    };
    Open();
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT, RECORDING_NORMAL}));
    hub->SetCurrentIndex(1);
    auto position = std::make_unique<MessageParam>();
    position->position = 0.25f;
    hub->Post(VIDEO_FRAME_POSITION_CHANGED, std::move(position));
    hub->Post(CREATE_VIDEO_METADATA);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", CREATE_VIDEO_METADATA); }));
    // The posted position is stored in the hub, and metadata is built only for the current entry,
    // index 1.
    EXPECT_EQ(hub->GetPosition(), 0.25f);
    EXPECT_EQ(parsed, std::vector<QString>{hub->GetVideoFiles()[1]->fileName});
}

TEST_F(MainWindowTest, NotFoundPostsOneBoxPerDeliveryAndTheNextListenerDoesNotWait)
{
    Open();
    window->EnableCaptureButtons(true);
    std::vector<std::size_t> openBoxesSeenByPlayer;
    // The player counts the boxes open at each delivery. 1 and then 2 means each box was posted
    // without waiting for it to close.
    player->OnUpdate([&](int code, const MessageParam&) {
        if (code == VIDEO_FILE_NOT_FOUND)
            openBoxesSeenByPlayer.push_back(notifier.Count());
    });
    hub->Post(VIDEO_FILE_NOT_FOUND);
    hub->Post(VIDEO_FILE_NOT_FOUND);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", VIDEO_FILE_NOT_FOUND, 2); }));
    EXPECT_EQ(openBoxesSeenByPlayer, (std::vector<std::size_t>{1, 2})) << "boxes still open, delivery went on";
    const auto boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.kind, RecordingNotifier::Kind::Posted);
        EXPECT_EQ(box.text, QStringLiteral("Невозможно найти файл."));
    }
    // Capture was enabled above, so a not-found must turn it off.
    EXPECT_FALSE(window->ToolbarButton(MainWindowId::CaptureButton)->isEnabled());
}

// ---- Loads: drop, open, map position ----

TEST_F(MainWindowTest, DropHandsTheLoaderTheFullLocalPathsUnderTheLoadingNotice)
{
    WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\n");
    Open();
    const QString root = work.Path() + QStringLiteral("/drop");
    ASSERT_FALSE(root.contains('.')) << "the rule for dotless paths needs a dotless base";
    for (const char* folder : {"folder", "2013.04", "locked"})
        ASSERT_TRUE(QDir(root).mkpath(folder));
    // Read and execute only, so the loader receives a folder it cannot write to; the mode is
    // restored at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/locked").constData(), 0555), 0);
    ASSERT_TRUE(QFile::link(root + "/folder", root + "/link"));
    testsupport::WriteFileBytes(root + "/clip.avi", "x");
    testsupport::WriteFileBytes(root + "/clip", "x");
    // Worked: root.size() + 1 + 200 + 1 + (300 - root.size() - 206) + 4 = 300, so the full path is
    // exactly 300 characters long.
    const QString longPath = root + "/" + QString(200, 'd') + "/" + QString(300 - root.size() - 206, 'f') + ".avi";
    ASSERT_EQ(longPath.size(), 300);
    testsupport::WriteFileBytes(longPath, "x");

    QList<QUrl> urls;
    for (const QString& path : {root + "/folder", root + "/2013.04", root + "/locked", root + "/link",
                                root + "/clip.avi", root + "/clip", longPath})
        urls.append(QUrl::fromLocalFile(path));
    // An http URL is inserted between 2013.04 and locked; it is not local and must not reach the
    // loader.
    urls.insert(2, QUrl(QStringLiteral("http://127.0.0.1/clip.avi")));
    QMimeData data;
    data.setUrls(urls);

    PaintCounter loadingPaints("CLoadingDlg");
    bool noticeUp = false;
    // The check runs from inside the loader, the only moment the notice is up, and its result is
    // kept for the assertions after the drop.
    loader = [&](const LoaderCall&) {
        const QList<CLoadingDlg*> notices = window->findChildren<CLoadingDlg*>();
        noticeUp = notices.size() == 1 && notices[0]->isVisible() && loadingPaints.count > 0
                   && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // An empty result keeps the test from depending on any of the dropped files being
        // readable.
        return ApplicationHub::Entries{};
    };
    QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);

    ASSERT_EQ(loads.size(), 1u);
    // The dotless regular file clip is sorted with the folders, and the directory 2013.04 stays a
    // folder despite its dot. The two .avi paths, the 300-character one included, are files, and
    // the drop order is kept in both lists.
    EXPECT_EQ(loads[0].folders,
              (QStringList{root + "/folder", root + "/2013.04", root + "/locked", root + "/link", root + "/clip"}));
    EXPECT_EQ(loads[0].files, (QStringList{root + "/clip.avi", longPath}));
    EXPECT_TRUE(noticeUp) << "the loading dialog is shown and painted, the wait cursor on, while the loader runs";
    // Once the loader returns, the notice is gone and the override cursor has been restored.
    EXPECT_TRUE(window->findChildren<CLoadingDlg*>().isEmpty());
    EXPECT_FALSE(QApplication::overrideCursor());
    const QString log = LogText();
    EXPECT_LT(log.indexOf("[OnDropFiles]\tDrop Files start"), log.indexOf("[OnDropFiles]\tDrop Files end"));
    EXPECT_GE(log.indexOf("[OnDropFiles]\tDrop Files start"), 0);
    EXPECT_FALSE(log.contains("Video Data")) << "only the open command logs it";
    ::chmod(QFile::encodeName(root + "/locked").constData(), 0755);
}

TEST_F(MainWindowTest, CancelledPickerPausesOnceAndKeepsThePlaylist)
{
    Open();
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT}));
    const ApplicationHub::Entries before = hub->GetVideoFiles();
    // No picker answer is set, so the click cancels; kCodeA is posted afterwards to give the test
    // a point to wait for.
    window->ToolbarButton(MainWindowId::OpenButton)->click();
    hub->Post(kCodeA);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", kCodeA); }));
    const std::vector<int> codes = CodesOf("list");
    // Opening the picker pauses playback exactly once, even though nothing is chosen.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<int>(VIDEO_PAUSE)), 1);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(hub->GetVideoFiles(), before);
    EXPECT_EQ(pickerStarts, QStringList{QString()}) << "the first open starts nowhere in particular";
}

TEST_F(MainWindowTest, OpenedFolderAndFileGiveOneSortedNumberedPlaylistAndTheNextOpenStartsThere)
{
    WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\n");
    // The program's own loader replaces the fake, so the files below are read as real recordings.
    const RecordingLoader program = ProgramWiring::Loader();
    loader = [&](const LoaderCall& call) { return program(call.folders, call.files); };
    Open();
    const QString cards = work.Path() + QStringLiteral("/cards");
    ASSERT_TRUE(QDir().mkpath(cards + "/day") && QDir().mkpath(cards + "/single"));
    testsupport::AviFixtureOptions small;
    small.seconds = 2;
    testsupport::AviFixtureBuilder(small).Write(cards + "/day/20130405_130000_NOR.avi");
    testsupport::AviFixtureBuilder(small).Write(cards + "/day/20130405_110000_EVT.avi");
    testsupport::AviFixtureBuilder(small).Write(cards + "/single/20130405_120000_NOR.avi");
    // The picker ends in cards and answers with two chosen paths: a folder and a single file.
    pickerAnswer = PickedPaths{cards, {cards + "/day", cards + "/single/20130405_120000_NOR.avi"}};

    window->OnBnClickedOpenVideoBtn();
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    const ApplicationHub::Entries playlist = hub->GetVideoFiles();
    ASSERT_EQ(playlist.size(), 3u);
    // Sorted by the times in the names across both sources, so the file from single falls between
    // the two from day, and numbering starts at 1.
    const QString names[] = {"20130405_110000_EVT.avi", "20130405_120000_NOR.avi", "20130405_130000_NOR.avi"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(playlist[i]->fileName, names[i]);
        EXPECT_EQ(playlist[i]->number, i + 1);
    }
    // Only the chosen folder is passed as a folder; the single file is not among them.
    EXPECT_EQ(loads[0].folders, QStringList{cards + "/day"});
    EXPECT_TRUE(LogText().contains("[OnBnClickedOpenVideoBtn]\tVideo Data"));

    // With no answer the picker cancels, but it must start in cards, the folder where the last
    // pick ended.
    pickerAnswer.reset();
    window->OnBnClickedOpenVideoBtn();
    EXPECT_EQ(pickerStarts, (QStringList{QString(), cards}));
    EXPECT_EQ(window->LastOpenFolder(), cards);
}

TEST_F(MainWindowTest, MapPositionNeedsBothCoordinatesNonZero)
{
    Open();
    // Only the third fix, with both coordinates non-zero, reaches the map; a zero in either
    // coordinate drops the fix.
    for (const auto& [latitude, longitude] : {std::pair{0.0, 127.0}, {37.5, 0.0}, {37.5, 127.0}}) {
        GpsFix fix;
        fix.latitude = latitude;
        fix.longitude = longitude;
        window->OnMapPositionChange(fix);
    }
    ASSERT_EQ(map->shown.size(), 1u);
    EXPECT_EQ(map->shown[0].latitude, 37.5);
    EXPECT_EQ(map->shown[0].longitude, 127.0);
}

// ---- Bad input through the program's loader ----

class BadInput : public MainWindowTest {
protected:
    BadInput()
    {
        const RecordingLoader program = ProgramWiring::Loader();
        // Every BadInput test loads through the program's loader, capturing a copy of it.
        loader = [program](const LoaderCall& call) { return program(call.folders, call.files); };
    }

    // Every file of the folder and its bytes (FIFOs and links by name).
    std::map<QString, QByteArray> Snapshot(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        // System lets FIFOs and broken links be listed as well. The keys are names, so snapshots
        // taken before and after compare entry by entry.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QFileInfo info(folder + "/" + name);
            // Only regular files are read: reading the FIFO would block, and the links cannot be
            // followed.
            files[name] = info.isFile() && !info.isSymLink() ? testsupport::ReadFileBytes(info.filePath())
                                                             : QByteArray("(not a regular file)");
        }
        return files;
    }

    // Unreadable files, a FIFO, link loops and a text file; with readable
    // ones also files of another layout and a truncated one, which the
    // reader takes as they are, and a recording cut by a power loss.
    QString MakeHostileFolder(bool withReadable)
    {
        // The power-cut recording comes with the readable files, so the two calls give two
        // separate folders, hostile and plain.
        const bool withPowerCut = withReadable;
        const QString folder = work.Path() + (withPowerCut ? QStringLiteral("/hostile") : QStringLiteral("/plain"));
        EXPECT_TRUE(QDir().mkpath(folder));
        // 64 KiB of bytes from a fixed formula, laid out as no recording would be.
        QByteArray noise(64 * 1024, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919) >> 3);
        testsupport::WriteFileBytes(folder + "/a.avi", noise);
        testsupport::WriteFileBytes(folder + "/b.avi", QByteArray());
        if (withReadable) {
            testsupport::AviFixtureOptions foreign;
            foreign.seconds = 2;
            foreign.foreignLayout = true;
            testsupport::AviFixtureBuilder(foreign).Write(folder + "/c.avi");
            testsupport::AviFixtureOptions truncated;
            truncated.seconds = 2;
            truncated.truncateAt = 40000;
            testsupport::AviFixtureBuilder(truncated).Write(folder + "/d.avi");
        }
        // A FIFO with a recording's extension: opening it for reading would wait for a writer, so
        // the load must get through without blocking on it.
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder + "/e.avi").constData(), 0644), 0);
        // loop points back at its own folder, so a recursive scan would never end, and self.avi
        // points at itself and cannot be resolved.
        EXPECT_TRUE(QFile::link(folder, folder + "/loop"));
        EXPECT_TRUE(QFile::link(folder + "/self.avi", folder + "/self.avi"));
        testsupport::WriteFileBytes(folder + "/notes.txt", "notes");
        if (withPowerCut) {
            testsupport::AviFixtureOptions cut;
            cut.seconds = 2;
            cut.powerCut = 0.6;
            testsupport::AviFixtureBuilder(cut).Write(folder + "/20130405_120000_NOR.avi");
        }
        return folder;
    }
};

TEST_F(BadInput, HostileFilesAreLeftAsTheyAreAndBrokenRecordingsAreRepairedWithABackup)
{
    Open();
    const QString folder = MakeHostileFolder(true);
    const std::map<QString, QByteArray> before = Snapshot(folder);
    // A power cut and a truncation both leave a recording the repair mends.
    const QStringList repaired{"20130405_120000_NOR.avi", "d.avi"};

    // Opened, then dropped: nothing crashes, nothing else changes.
    pickerAnswer = PickedPaths{folder, {folder}};
    window->OnBnClickedOpenVideoBtn();
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    // The power-cut recording is dated by its name, so it comes first and
    // plays; the other readable files follow as they are.
    ApplicationHub::Entries playlist = hub->GetVideoFiles();
    // Three entries come through: the two recordings the repair mends and the foreign-layout one,
    // with the power-cut recording first.
    ASSERT_EQ(playlist.size(), 3u);
    EXPECT_EQ(playlist[0]->fileName, QStringLiteral("20130405_120000_NOR.avi"));
    EXPECT_EQ(hub->GetCurrentVideoFile(), playlist[0]) << "the repaired recording is the one played";

    // Dropping the same folder runs the load again over files that are already mended, and the
    // playlist must come out the same.
    window->OnDropFiles({folder});
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY, 2); }));
    playlist = hub->GetVideoFiles();
    ASSERT_EQ(playlist.size(), 3u);
    EXPECT_EQ(playlist[0]->fileName, QStringLiteral("20130405_120000_NOR.avi"));

    // Backups go to Documents/BROKENFILES under the fixture's home, one per repaired file and
    // under the original name.
    const QString backups = home.path() + QStringLiteral("/Documents/BROKENFILES");
    EXPECT_EQ(QDir(backups).entryList(QDir::Files, QDir::Name), (QStringList{"20130405_120000_NOR.avi", "d.avi"}));
    const std::map<QString, QByteArray> after = Snapshot(folder);
    // Each repaired file's backup must hold its original bytes, and every other entry must be
    // unchanged byte for byte, so the loader writes only to the two files it mends.
    for (const auto& [name, bytes] : before) {
        if (repaired.contains(name)) {
            EXPECT_EQ(testsupport::ReadFileBytes(backups + "/" + name), bytes)
                << "the backup of " << name.toStdString();
        } else {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString() << " changed";
        }
    }
}

TEST_F(BadInput, NothingPlayableOrNotARecordingLeavesThePlaylistAndSaysWhy)
{
    Open();
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT}));
    const ApplicationHub::Entries before = hub->GetVideoFiles();
    const QString folder = MakeHostileFolder(false);

    pickerAnswer = PickedPaths{folder, {folder}};
    // Three failing loads in a row: the plain folder, a drop of x.mp4 before it exists, then a
    // drop after text has been written into it.
    window->OnBnClickedOpenVideoBtn();
    window->OnDropFiles({work.Path() + "/x.mp4"});
    testsupport::WriteFileBytes(work.Path() + "/x.mp4", "not a recording");
    window->OnDropFiles({work.Path() + "/x.mp4"});
    hub->Post(kCodeA);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", kCodeA); }));
    // None of the failures may replace the playlist that was set before them.
    EXPECT_EQ(hub->GetVideoFiles(), before);

    testsupport::AviFixtureOptions small;
    small.seconds = 2;
    testsupport::AviFixtureBuilder(small).Write(work.Path() + "/y.avi");
    // A mixed drop keeps only y.avi in the playlist, and it also raises a box, the last of the
    // four.
    window->OnDropFiles({work.Path() + "/x.mp4", work.Path() + "/y.avi"});
    ASSERT_TRUE(Eventually([&] { return Delivered("list", NEW_VIDEO_PLAY); }));
    ASSERT_EQ(hub->GetVideoFiles().size(), 1u);
    EXPECT_EQ(hub->GetVideoFiles()[0]->fileName, QStringLiteral("y.avi"));

    std::vector<QString> texts;
    for (const auto& box : notifier.Boxes())
        texts.push_back(box.text);
    // The texts are the resource strings for these ids, one box per load, in the order the loads
    // ran.
    EXPECT_EQ(texts, (std::vector<QString>{Common::GetResourceString(300), Common::GetResourceString(299),
                                           Common::GetResourceString(299), Common::GetResourceString(298)}));
}

// ---- Start-up, in-process ----

class Startup : public MainWindowTest {
protected:
    // Counts how often InitInstance asks for the window's services; the unreadable-PNG path must
    // never get this far.
    int servicesMade = 0;
    // Changes the fixture's services before the window receives them, which is how a test injects
    // a failure.
    std::function<void(MainWindowServices&)> adjust;

    // The first function answers the PNG check; the second builds the services only when called.
    AppServices App(bool pngReadable = true)
    {
        return {[pngReadable] { return pngReadable; },
                [this] {
                    ++servicesMade;
                    MainWindowServices services = Services();
                    if (adjust)
                        adjust(services);
                    return services;
                }};
    }
};

TEST_F(Startup, MissingLibvlcShowsItsTextOnceAndEndsWithOne)
{
    adjust = [](MainWindowServices& services) {
        // The player factory throws VlcLoadError with the library-missing text, so InitInstance
        // fails while it is building the panes.
        services.paneFactory.makePlayer = [](const PaneContext&) -> IPlayerCommands* {
            throw VlcLoadError(VlcFunctionExecutor::kLibraryMissingText);
        };
    };
    // The hub has already started on this path, so HubWorkerAlive also checks that its thread is
    // gone.
    EXPECT_EQ(CKestrovViewerApp().InitInstance(App()), 1);
    const auto boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Message);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(VlcFunctionExecutor::kLibraryMissingText));
    EXPECT_FALSE(HubWorkerAlive());
    EXPECT_EQ(releases, 1);
}

TEST_F(Startup, UnreadablePngAsksOnceAndTouchesNothing)
{
    // With PNG unreadable, InitInstance stops before it builds services or writes options and
    // logs.
    EXPECT_EQ(CKestrovViewerApp().InitInstance(App(false)), 1);
    const auto boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Asked);
    EXPECT_EQ(boxes[0].text, QStringLiteral("GDI+ 라이브러리를 초기화할 수 없습니다."));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("알림"));
    EXPECT_EQ(boxes[0].buttons, UserNotifier::Buttons(UserNotifier::Button::Ok));
    EXPECT_EQ(servicesMade, 0);
    EXPECT_FALSE(QFile::exists(OptionsPath()));
    EXPECT_FALSE(QDir(work.Path() + "/LOG").exists());
    // CanReadPng is asked on its own to show that the real check passes here; the false came only
    // from App(false).
    EXPECT_TRUE(CKestrovViewerApp::CanReadPng());
}

TEST_F(Startup, CloseEndsTheRunWithZeroAndNoWindowLeft)
{
    // Closing the window as soon as it is shown modally ends the run, and InitInstance returns 0.
    testsupport::OnNextModal<CKestrovViewerNewDlg>([](CKestrovViewerNewDlg* shown) { shown->close(); });
    EXPECT_EQ(CKestrovViewerApp().InitInstance(App()), 0);
    EXPECT_EQ(servicesMade, 1);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    EXPECT_TRUE(QFile::exists(OptionsPath()));
    EXPECT_FALSE(HubWorkerAlive());
}

TEST_F(Startup, TerminationRejectsTheOpenBoxThenClosesLikeTheCloseButton)
{
    int boxResult = -1;
    testsupport::OnNextModal<CKestrovViewerNewDlg>([&](CKestrovViewerNewDlg* shown) {
        // singleShot(0) defers the box until the window's own modal loop is running, so the box is
        // nested inside it.
        QTimer::singleShot(0, shown, [&, shown] {
            QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("box"), QMessageBox::Ok, shown);
            // SIGTERM is raised while the nested box is open. The box must be ended and the window
            // closed as if by its close button.
            testsupport::OnNextModal<QMessageBox>([](QMessageBox*) { std::raise(SIGTERM); });
            boxResult = box.exec();
        });
    });
    EXPECT_EQ(CKestrovViewerApp().InitInstance(App()), 0);
    EXPECT_NE(boxResult, -1) << "the box was ended";
    // Closing like the close button writes option.ini.
    EXPECT_TRUE(testsupport::ReadFileBytes(OptionsPath()).contains("PLAY_VALUE=5"));
    // Passing null as the new action reads the current SIGTERM disposition without changing it.
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the handler goes with the window";
}

}  // namespace
}  // namespace uitest
