// The main window's commands against fake panes and dialogs, its own hub,
// a fixed clock and real option.ini: capture, cut (the real cutter), the
// report, settings, the full view and the about box.

#include "ui/mainwindow/MainWindowFixtures.h"

#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "core/Common.h"
#include "core/Logger.h"
#include "hub/HubCodes.h"
#include "recordings/AVIFileParser.h"
#include "recordings/AviSegmentCutterPlan.h"
#include "support/AviFixtureBuilder.h"
#include "support/FileFixtures.h"
#include "support/gui/NextModal.h"
#include "support/gui/Screenshot.h"
#include "support/hub/HubTestAccess.h"
#include "ui/dialogs/CAbout.h"
#include "ui/dialogs/PrintReportData.h"
#include "ui/mainwindow/CommandText.h"

#include <QDir>
#include <QKeyEvent>

#include <cerrno>
#include <thread>

namespace uitest {
namespace {

// A code posted only by the test, marking how far the list's deliveries have reached; kMarker + 1
// is used to block the list in the stop test.
constexpr int kMarker = 101;

class CommandsTest : public MainWindowTest {
protected:
    ~CommandsTest() override
    {
        // Joins the snapshot writers the report tests start, in case a test ended before joining
        // them itself.
        for (std::thread& writer : writers)
            writer.join();
    }

    // Open with logging on and the save folder given.
    void OpenLogging(const QByteArray& moreOptions = {})
    {
        save = work.Path() + QStringLiteral("/save");
        QDir().mkpath(save);
        // option.ini lines end in CRLF; moreOptions is appended after the save folder, so a test
        // can add keys such as DRIVE_PATH.
        WriteOptions("[OPTION]\r\nUSE_LOG=TRUE\r\nSAVE_DIRECTORY=" + save.toUtf8() + "\r\n" + moreOptions);
        Open();
    }

    // Waits until everything posted so far has reached the list, then gives
    // its codes since the last call.
    std::vector<int> PostedSinceLastLook()
    {
        // Posted after everything else, so its delivery means all earlier posts have reached the
        // list.
        hub->Post(kMarker);
        const int target = ++markers;
        // Waits for the target-th marker, counting markers delivered earlier, so an old marker
        // cannot satisfy the wait.
        EXPECT_TRUE(Eventually([&] { return Delivered("list", kMarker, target); }));
        std::vector<int> codes = CodesOf("list");
        // The codes after the previous look, without the marker just posted; for example a list of
        // [A, M, B, C, M] with looked at 2 gives [B, C].
        std::vector<int> fresh(codes.begin() + std::ptrdiff_t(looked), codes.end() - 1);
        // The next look starts after this marker; nothing else may post kMarker, or the counts
        // would drift.
        looked = codes.size();
        return fresh;
    }

    std::shared_ptr<RecordingEntry> Current(int streams = 1)
    {
        // The hub's only recording, with a date and time the tests expect in names and report
        // lines.
        auto entry = entries.Make(RECORDING_EVENT, QStringLiteral("2013-10-16"), QStringLiteral("09:05:07"));
        entry->fileName = QStringLiteral("clip.avi");
        entry->videoStreamCount = streams;
        entry->duration = 10;
        // SetVideoFiles replaces the whole list, so the new entry is the one the commands act on.
        hub->SetVideoFiles({entry});
        return entry;
    }

    // The payload of the last delivery of code to the list.
    MessageParam LastPayload(int code)
    {
        MessageParam payload;
        // Scans the whole journal and keeps the last match; if code never reached the list, a
        // default MessageParam is returned.
        for (const hubtest::Delivery& delivery : journal.Entries()) {
            if (delivery.listener == "list" && delivery.code == code)
                payload = delivery.payload;
        }
        return payload;
    }

    int LogCount(const char* message) { return LogText().count(QString::fromUtf8(message)); }

    void KeyTo(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent delivers the key press at once on this thread; no release is sent.
        QCoreApplication::sendEvent(widget, &press);
    }

    QString save;
    int markers = 0;
    std::size_t looked = 0;
    std::vector<std::thread> writers;
};

// A small PNG in one colour; its bottom-right pixel (31, 17) is checked to prove a picture was
// read whole.
QByteArray Png(QColor colour)
{
    return testsupport::PngOf(QSize(32, 18), colour);
}

// ---- Capture ----

TEST_F(CommandsTest, CapturePausesThenAsksForBothChannelsInTheCaptureFolder)
{
    OpenLogging();
    PostedSinceLastLook();
    // With no recording the click is logged but posts nothing and writes no end line.
    window->OnBnClickedVideoCaptureBtn();
    EXPECT_TRUE(PostedSinceLastLook().empty()) << "no entry: nothing posted";
    EXPECT_EQ(LogCount("Video Capture Button Click"), 1);
    EXPECT_EQ(LogCount("Video Capture end"), 0);

    Current();
    // Enables the toolbar buttons; click() does nothing on a disabled button.
    window->EnableCaptureButtons(true);
    window->ToolbarButton(MainWindowId::CaptureButton)->click();
    // The player is paused before the snapshot is asked for.
    EXPECT_EQ(PostedSinceLastLook(), (std::vector<int>{VIDEO_PAUSE, CAPTURE_VIDEO_SNAPSHOT}));
    const QString folder = save + QStringLiteral("/CAM_CAPTURE");
    const MessageParam sent = LastPayload(CAPTURE_VIDEO_SNAPSHOT);
    // The file name is the recording's stem plus a time suffix in MakeTimeSuffix's form.
    EXPECT_EQ(sent.snapshotPath, folder + QStringLiteral("/clip-2013-10-16-09h05m07s42.png"));
    EXPECT_EQ(sent.snapshotFolder, folder);
    // The capture folder is created when missing.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(LogCount("Video Capture end"), 1);

    // A file in the folder's place: the snapshot is asked for all the same.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file where the folder should be: the snapshot is still asked for, and the file keeps
    // its contents.
    testsupport::WriteFileBytes(folder, "a file");
    window->OnBnClickedVideoCaptureBtn();
    EXPECT_EQ(PostedSinceLastLook(), (std::vector<int>{VIDEO_PAUSE, CAPTURE_VIDEO_SNAPSHOT}));
    EXPECT_EQ(testsupport::ReadFileBytes(folder), "a file");
}

// ---- Cut ----

TEST_F(CommandsTest, CutTakesTheChosenTimesIntoTheChosenFolderAndOffersToOpenIt)
{
    // An hour at one frame a second, a key frame every five.
    testsupport::AviFixtureOptions hour;
    // 3601 seconds at one frame per second (rate and scale both 1000) with a key frame every 5
    // frames, for both streams.
    hour.seconds = 3601;
    hour.gop = 5;
    for (int stream : {0, 1}) {
        hour.streams[stream].rate = 1000;
        hour.streams[stream].scale = 1000;
    }
    hour.motionPerSecond = 1;
    // The source is written to disk so the real cutter and parser can read it.
    const QString source = work.Path() + QStringLiteral("/20130405_120000_EVT.avi");
    testsupport::AviFixtureBuilder(hour).Write(source);
    OpenLogging();
    const std::shared_ptr<RecordingEntry> entry = Current();
    entry->path = source;
    // A Cyrillic folder name, so the cut must handle non-ASCII paths.
    const QString out = work.Path() + QStringLiteral("/Видео");
    ASSERT_TRUE(QDir().mkpath(out));
    PostedSinceLastLook();

    // 00:01:05 is 65 s and 01:00:00 is 3600 s; the first answer to the open-folder question is No.
    dialogs.cutAnswer =
        CutChoice{QStringLiteral("clip_copy(1).avi"), out, QStringLiteral("00:01:05"), QStringLiteral("01:00:00")};
    notifier.ScriptAnswers({UserNotifier::Button::No});
    window->OnBnClickedVideoRecordBtn();
    // Only the pause is posted; the cut itself is not a hub message.
    EXPECT_EQ(PostedSinceLastLook(), std::vector<int>{VIDEO_PAUSE});
    ASSERT_EQ(dialogs.cutEntries.size(), 1u);
    EXPECT_EQ(dialogs.cutEntries[0], entry);
    const QString cut = out + QStringLiteral("/clip_copy(1).avi");
    AVIFileParser sourceParser, cutParser;
    ASSERT_TRUE(sourceParser.Open(source));
    ASSERT_TRUE(cutParser.Open(cut));
    // The cut file must match the plan the cutter makes for 65 s to 3600 s from the same source.
    const std::optional<AviSegmentCutter::CutPlan> plan = AviSegmentCutter::CutFrames(sourceParser, 65, 3600);
    ASSERT_TRUE(plan);
    // 65 is a multiple of the 5-frame key-frame spacing, so the cut starts exactly there.
    EXPECT_EQ(plan->s, 65u) << "from the key frame at 65 s";
    EXPECT_EQ(plan->e, 3600u);
    // One video frame per second, so the cut holds e - s = 3535 video index entries.
    EXPECT_EQ(cutParser.GetIndexEntries("00dc").size(), plan->e - plan->s);

    std::vector<RecordingNotifier::Box> boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Asked);
    // The question shows the cut file's path followed by resource text 256, with Yes as the
    // default.
    EXPECT_EQ(boxes[0].text, cut + Common::GetResourceString(256));
    EXPECT_EQ(boxes[0].buttons, UserNotifier::Button::Yes | UserNotifier::Button::No);
    EXPECT_EQ(boxes[0].defaultButton, UserNotifier::Button::Yes);
    EXPECT_TRUE(openedFolders.isEmpty()) << "No opens nothing";
    EXPECT_EQ(LogCount("Video Record end"), 1);

    // Yes opens exactly that folder; a folder that does not open says so.
    dialogs.cutAnswer->outputFileName = QStringLiteral("clip_copy(2).avi");
    notifier.ScriptAnswers({UserNotifier::Button::Yes});
    window->OnBnClickedVideoRecordBtn();
    // Yes opens the output folder, and only that one.
    EXPECT_EQ(openedFolders, QStringList{out});
    dialogs.cutAnswer->outputFileName = QStringLiteral("clip_copy(3).avi");
    openFolderAnswer = false;
    notifier.Clear();
    notifier.ScriptAnswers({UserNotifier::Button::Yes});
    window->OnBnClickedVideoRecordBtn();
    boxes = notifier.Boxes();
    // The question plus the message that the folder could not be opened.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, RecordingNotifier::Kind::Message);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Не удалось открыть папку.\n") + out);

    // A name taken meanwhile: the failure box, the file left alone, no end line.
    const QByteArray firstCut = testsupport::ReadFileBytes(cut);
    // This name is already taken by the first cut, so saving must fail.
    dialogs.cutAnswer->outputFileName = QStringLiteral("clip_copy(1).avi");
    notifier.Clear();
    window->OnBnClickedVideoRecordBtn();
    boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Message);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не удалось сохранить запись."));
    // The existing cut is not overwritten.
    EXPECT_EQ(testsupport::ReadFileBytes(cut), firstCut);
    EXPECT_EQ(LogCount("Video Record Button Click"), 4);
    // Four clicks but three end lines: a failed save logs no end line.
    EXPECT_EQ(LogCount("Video Record end"), 3);

    // A cancel, and no entry: paused, nothing cut.
    dialogs.cutAnswer.reset();
    PostedSinceLastLook();
    window->OnBnClickedVideoRecordBtn();
    hub->SetVideoFiles({});
    window->OnBnClickedVideoRecordBtn();
    EXPECT_EQ(PostedSinceLastLook(), (std::vector<int>{VIDEO_PAUSE, VIDEO_PAUSE}));
    // Four earlier dialogs plus the cancelled one; the click without an entry opens none.
    EXPECT_EQ(dialogs.cutEntries.size(), 5u) << "no dialog without an entry";
    EXPECT_EQ(testsupport::EntryNames(out).size(), 3u);
    // The cancel and the click without an entry each still log an end line, making five.
    EXPECT_EQ(LogCount("Video Record end"), 5);
}

// ---- Report ----

struct SnapshotPlan {
    // How many video streams the current entry has.
    int streams;
    // Per file of the snapshot: its colour, or none when it never comes.
    std::vector<std::optional<QColor>> files;
};

// Each parameter combines a stream count with which snapshot files arrive.
class ReportTest : public CommandsTest, public ::testing::WithParamInterface<SnapshotPlan> {};

TEST_P(ReportTest, SnapshotsAreWaitedForWithoutThePlaylistLockAndNothingIsLeftBehind)
{
    const SnapshotPlan c = GetParam();
    Open();
    Current(c.streams);
    QStringList asked;
    QFileDevice::Permissions folderPermissions;
    // Called when the window asks the player for a snapshot; it records the request and the
    // permissions of the folder at that moment, while the folder still exists.
    player->onSnapshot = [&](const QString& path, const QString& folder) {
        asked = {path, folder};
        folderPermissions = QFile::permissions(QFileInfo(path).path());
        const std::vector<QString> files = SnapshotFiles(path, c.streams);
        // Late, the first in two halves; each written under the playlist's
        // lock, which the window must not hold while it waits.
        writers.emplace_back([this, files, plan = c.files] {
            for (std::size_t i = 0; i < files.size(); ++i) {
                // A missing colour means this file never arrives, and the window must give up on
                // it.
                if (!plan[i])
                    continue;
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                const QByteArray bytes = Png(*plan[i]);
                std::lock_guard lock(HubTestAccess::FileLock(*hub));
                QFile file(files[i]);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes.left(bytes.size() / 2));
                file.flush();
                if (i == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                file.write(bytes.mid(bytes.size() / 2));
            }
        });
    };
    PrintReportData record;
    // Returns once the files have arrived or the wait is over; the writers are joined before the
    // checks.
    window->BuildPrintReport(record);
    for (std::thread& writer : writers)
        writer.join();
    writers.clear();

    ASSERT_EQ(asked.size(), 2);
    // A temporary snapshot name with the time suffix, not a name in the capture folder.
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("/tempVideoSnapshotFile-2013-10-16-09h05m07s42.png")));
    EXPECT_TRUE(asked[1].isEmpty()) << "no question about a folder";
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(folderPermissions & QFileDevice::WriteOwner);
    // The folder has only owner bits, so other users cannot read or write the snapshots.
    EXPECT_FALSE(folderPermissions & others) << "a folder of the print's own";
    // The temporary folder is removed along with its files after the report is built.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(asked[0]).path())) << "the print's folder is gone with its files";
    const QImage* images[] = {&record.channel1Image, &record.channel2Image};
    for (std::size_t i = 0; i < 2; ++i) {
        // Streams beyond c.files, or files that never came, must leave their picture null.
        const std::optional<QColor> expected = i < c.files.size() ? c.files[i] : std::nullopt;
        if (expected) {
            ASSERT_FALSE(images[i]->isNull()) << i;
            EXPECT_EQ(images[i]->pixel(31, 17), expected->rgb()) << i << ": the whole picture";
        } else {
            EXPECT_TRUE(images[i]->isNull()) << i;
        }
    }
}

// One stream; two streams with both files; two streams with the second file never written.
INSTANTIATE_TEST_SUITE_P(Streams, ReportTest,
                         ::testing::Values(SnapshotPlan{1, {QColor(Qt::red)}},
                                           SnapshotPlan{2, {QColor(Qt::red), QColor(Qt::blue)}},
                                           SnapshotPlan{2, {QColor(Qt::red), std::nullopt}}));

TEST_F(CommandsTest, ReportLinesComeFromThePlayPositionAndTheMapFromItsPane)
{
    Open();
    const std::shared_ptr<RecordingEntry> entry = Current();
    for (int second = 0; second < 10; ++second) {
        // One fix per second: latitude goes up 0.01 and speed 1 km/h each second.
        entry->gpsFixes.push_back({37.5 + second * 0.01, 126.9, 40.0 + second, 90000 + second, true});
        entry->motionTimes.push_back(second);
        entry->motionSamples.push_back({0, 0, 0, 0.125 * second, -0.25, 1.0});
    }
    // 0.6 of the 10 s duration is second 6: latitude 37.56, speed 46.0 and X = 0.125 × 6 = 0.75.
    hub->SetPosition(0.6f);  // second 6
    map->picture = QImage(8, 8, QImage::Format_RGB32);
    map->picture.fill(Qt::green);
    // The snapshot file is written at once, so the first channel's picture is present.
    player->onSnapshot = [](const QString& path, const QString&) { testsupport::WriteFileBytes(path, Png(Qt::red)); };
    PostedSinceLastLook();
    window->EnableCaptureButtons(true);
    window->ToolbarButton(MainWindowId::PrintButton)->click();
    EXPECT_EQ(PostedSinceLastLook(), std::vector<int>{VIDEO_PAUSE});
    ASSERT_EQ(dialogs.printed.size(), 1u);
    const PrintReportData& record = dialogs.printed[0];
    EXPECT_EQ(record.GetGSensorText(),
              QStringLiteral("Датчик положения в пространстве : X= 0.75000000, Y= -0.25000000, Z= 1.00000000"));
    EXPECT_EQ(record.GetDateTimeText(), QStringLiteral("Время : 2013-10-16 09:05:07"));
    EXPECT_EQ(record.GetSpeedText(), QStringLiteral("Скорость : 46.0 km/h"));
    EXPECT_EQ(record.GetLatitudeText(), QStringLiteral("Широта : 37.56000000"));
    EXPECT_EQ(record.GetLongitudeText(), QStringLiteral("Долгота : 126.90000000"));
    EXPECT_EQ(record.mapImage, map->picture);
    EXPECT_FALSE(record.channel1Image.isNull());
    // The gyroscope pane was given the sample the report uses, once.
    ASSERT_EQ(player->gyroscope.labels.size(), 1u);
    EXPECT_EQ(player->gyroscope.labels[0].x, 0.75) << "the pane shows the sample reported";

    // Without fixes and samples: the N/A lines, the pane left alone.
    entry->gpsFixes.clear();
    entry->motionTimes.clear();
    entry->motionSamples.clear();
    // Without fixes or samples every line reads N/A, and the pane gets no new label.
    window->OnBnClickedPrintBtn();
    ASSERT_EQ(dialogs.printed.size(), 2u);
    EXPECT_EQ(dialogs.printed[1].GetSpeedText(), QStringLiteral("Скорость : N/A"));
    EXPECT_EQ(dialogs.printed[1].GetLongitudeText(), QStringLiteral("Долгота : N/A"));
    EXPECT_EQ(dialogs.printed[1].GetGSensorText(),
              QStringLiteral("Датчик положения в пространстве : X= N/A, Y= N/A, Z= N/A"));
    EXPECT_EQ(player->gyroscope.labels.size(), 1u);

    // No entry: paused, nothing printed.
    hub->SetVideoFiles({});
    window->OnBnClickedPrintBtn();
    EXPECT_EQ(PostedSinceLastLook(), (std::vector<int>{VIDEO_PAUSE, VIDEO_PAUSE}));
    EXPECT_EQ(dialogs.printed.size(), 2u);
}

// ---- Settings ----

TEST_F(CommandsTest, SettingsAskForADriveOnlyWithoutOneThenWriteTheOptionsBeforeTheSeekStep)
{
    const QString old = work.Path() + QStringLiteral("/old/");
    const QString card = work.Path() + QStringLiteral("/card/");
    ASSERT_TRUE(QDir().mkpath(old) && QDir().mkpath(card));
    OpenLogging("DRIVE_PATH=" + old.toUtf8() + "\r\n");
    // The drive chooser already ran once at start-up.
    ASSERT_EQ(chooserRuns, 1) << "the start-up's";
    // The settings dialog returns the options with the seek step changed to 9.
    dialogs.session = [](const OptionRecord& options, const std::function<void()>&) {
        OptionRecord changed = options;
        changed.playValue = 9;
        return changed;
    };
    QByteArray writtenAtSeekStep;
    // Reads option.ini when the seek step message reaches the list, proving the file was written
    // before that message was posted.
    list->OnUpdate([&](int code, const MessageParam&) {
        if (code == VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED)
            writtenAtSeekStep = testsupport::ReadFileBytes(OptionsPath());
    });
    PostedSinceLastLook();

    struct Step {
        std::optional<QString> chooser;
        int chooserRuns;
        QString sessionDrive;
        QString currentDrive;
    };
    // Cancelled: the drive from option.ini is kept and no drive is in use. Chosen: the card
    // becomes the drive. After that a drive is in use, so the chooser does not run.
    const Step steps[] = {
        {std::nullopt, 2, old, QString()},  // cancelled: the drive option.ini holds
        {card, 3, card, card},              // chosen
        {std::nullopt, 3, card, card},      // a drive in use: no question
    };
    for (const Step& step : steps) {
        startupDrive = step.chooser;
        window->ToolbarButton(MainWindowId::SettingsButton)->click();
        EXPECT_EQ(chooserRuns, step.chooserRuns);
        EXPECT_EQ(dialogs.sessionOptions.back().drivePath, step.sessionDrive);
        EXPECT_EQ(window->CurrentDrive(), step.currentDrive);
        const std::vector<int> posted = PostedSinceLastLook();
        // Each settings run posts the pause, then the seek step.
        EXPECT_EQ(posted, (std::vector<int>{VIDEO_PAUSE, VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED}));
        EXPECT_EQ(LastPayload(VIDEO_FRAME_POSITION_SLIDER_INTERVAL_VALUE_CHANGED).seekStep, 9);
        EXPECT_TRUE(writtenAtSeekStep.contains("PLAY_VALUE=9")) << "written before the 15";
        EXPECT_TRUE(writtenAtSeekStep.contains("DRIVE_PATH=" + step.sessionDrive.toUtf8()));
    }
    EXPECT_EQ(window->GetOptionRecord().playValue, 9);
    // Three runs, each logged at start and end, with no message box.
    EXPECT_EQ(LogCount("Video Option Button Click"), 3);
    EXPECT_EQ(LogCount("Video Option end"), 3);
    EXPECT_EQ(notifier.Count(), 0u);
}

TEST_F(CommandsTest, AnUnwritableOptionsFileIsOneFileErrorBox)
{
    Open();
    ASSERT_TRUE(QFile::remove(OptionsPath()));
    // A folder in the file's place makes writing option.ini fail with EISDIR.
    ASSERT_TRUE(QDir().mkdir(OptionsPath()));
    window->OnBnClickedOptionBtn();
    const std::vector<RecordingNotifier::Box> boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // One file-error box naming the path and the error number.
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::FileError);
    EXPECT_EQ(boxes[0].path, OptionsPath());
    EXPECT_EQ(boxes[0].error, EISDIR);
}

TEST_F(CommandsTest, WithoutAConfigurationFolderNothingIsWrittenAndNothingShown)
{
    testsupport::ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    // Without either variable there is no configuration path, so FilePath() is empty.
    testsupport::ScopedEnv noHome("HOME", std::nullopt);
    Open();
    ASSERT_TRUE(OptionRecord::FilePath().isEmpty());
    window->OnBnClickedOptionBtn();
    EXPECT_EQ(notifier.Count(), 0u);
    // The settings dialog still runs once, but nothing is written and no box is shown.
    EXPECT_EQ(dialogs.sessionOptions.size(), 1u);
}

TEST_F(CommandsTest, StopPlaybackForAFormatDropsTheQueueStopsThePlayerAndPostsTheStop)
{
    Open();
    hubtest::Gate entered, release;
    // The list blocks in its handler for kMarker + 1 until release opens, so code 103 waits in the
    // queue behind it.
    list->OnUpdate([&](int code, const MessageParam&) {
        if (code == kMarker + 1) {
            entered.Open();
            EXPECT_TRUE(release.Wait());
        }
    });
    hub->Post(kMarker + 1);
    ASSERT_TRUE(entered.Wait());
    constexpr int kQueued = 103;
    hub->Post(kQueued);
    bool stoppedOnReturn = false;
    // Stopping playback must reach the player before stopPlayback returns.
    dialogs.session = [&](const OptionRecord& options, const std::function<void()>& stopPlayback) {
        stopPlayback();
        stoppedOnReturn = !player->calls.empty() && player->calls.back() == "StopPlayback";
        return options;
    };
    window->OnBnClickedOptionBtn();
    // The list is released only after the settings run, so the queued 103 could still be delivered
    // if it had not been dropped.
    release.Open();
    EXPECT_TRUE(stoppedOnReturn);
    ASSERT_TRUE(Eventually([&] { return Delivered("list", VIDEO_STOP); }));
    // VIDEO_STOP was delivered but 103 never was, so the queue was cleared before the stop was
    // posted.
    EXPECT_FALSE(Delivered("list", kQueued)) << "the queue was dropped first";
}

// ---- The full view, the about box ----

TEST_F(CommandsTest, FullViewHidesAllButThePlayerAndEachWayBackRestoresIt)
{
    Open();
    // Sizes from before the full view; each way back must restore them exactly.
    const QRect playerNormal = player->geometry();
    const QRect listNormal = list->geometry();
    const std::vector<std::pair<const char*, std::function<void()>>> restores = {
        {"the player's full-view button", [&] { window->OnBnClickedVideoMinimizeBtn(); }},
        {"Esc", [&] { KeyTo(window.get(), Qt::Key_Escape); }},
        {"Alt+Enter in the player", [&] { KeyTo(player, Qt::Key_Return, Qt::AltModifier); }},
        {"the toggle", [&] { window->ToggleVideoMaximize(); }},
    };
    for (const auto& [way, restore] : restores) {
        // Labels any failure with the way back being tried.
        SCOPED_TRACE(way);
        window->ToolbarButton(MainWindowId::MaximizeButton)->click();
        EXPECT_TRUE(hub->GetMaximized());
        // In the full view the player fills the whole window.
        EXPECT_EQ(player->geometry(), QRect(QPoint(0, 0), window->size()));
        EXPECT_FALSE(map->isVisible());
        EXPECT_FALSE(list->isVisible());
        EXPECT_FALSE(window->LogoButton()->isVisible());
        // These toolbar buttons, including the full-view button itself, are hidden.
        for (MainWindowId id : {MainWindowId::OpenButton, MainWindowId::MaximizeButton, MainWindowId::AboutButton})
            EXPECT_FALSE(window->ToolbarButton(id)->isVisible());

        restore();
        EXPECT_FALSE(hub->GetMaximized());
        EXPECT_EQ(player->geometry(), playerNormal);
        EXPECT_EQ(list->geometry(), listNormal);
        EXPECT_TRUE(map->isVisible());
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(window->LogoButton()->isVisible());
        // The full-view button is visible again, so the next round can click it.
        EXPECT_TRUE(window->ToolbarButton(MainWindowId::MaximizeButton)->isVisible());
    }
}

TEST_F(CommandsTest, AboutPausesAndRunsTheAboutBox)
{
    OpenLogging();
    PostedSinceLastLook();
    bool shown = false;
    // The about box opened next is closed with its OK button, so the modal run returns.
    testsupport::OnNextModal<CAbout>([&](CAbout* about) {
        shown = true;
        about->OkButton()->click();
    });
    window->ToolbarButton(MainWindowId::AboutButton)->click();
    EXPECT_TRUE(shown);
    // The player is paused before the about box shows.
    EXPECT_EQ(PostedSinceLastLook(), std::vector<int>{VIDEO_PAUSE});
    // The click and the end are each logged once.
    EXPECT_EQ(LogCount("Video Help Button Click"), 1);
    EXPECT_EQ(LogCount("Video Help end"), 1);
}

}  // namespace
}  // namespace uitest
