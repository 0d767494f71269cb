// The main window's commands: capture, cut, print, settings, the full view
// and the about box.

#include "ui/mainwindow/CKestrovViewerNewDlg.h"

#include "core/Common.h"
#include "hub/HubCodes.h"
#include "platform/Paths.h"
#include "platform/UiThread.h"
#include "platform/UserNotifier.h"
#include "recordings/AviSegmentCutter.h"
#include "recordings/RecordingEntry.h"
#include "ui/UiAssert.h"
#include "ui/dialogs/CAbout.h"
#include "ui/dialogs/PrintReportData.h"
#include "ui/dialogs/TimeText.h"
#include "ui/mainwindow/CommandSeams.h"
#include "ui/mainwindow/CommandText.h"
#include "ui/mainwindow/MainWindowSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kCutFailedText = 318;
constexpr int kCutDoneText = 256;
constexpr int kOpenFolderFailedText = 6020;
// The limit handed to each snapshot wait in LoadSnapshotImages; there is one wait per channel
// file, so a two-channel print makes two such waits.
constexpr auto kSnapshotBound = std::chrono::seconds(3);

// The wait cursor for as long as it lives.
class WaitCursor {
public:
    // Qt stacks override cursors, so each WaitCursor pushes one and its destructor pops exactly
    // that one, which keeps nested uses balanced.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so a set cursor is restored once and only once.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::filesystem::path FileSystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

}  // namespace

// True when the hub has a current recording entry; print and several key commands use it to do
// nothing on an empty playlist.
bool CKestrovViewerNewDlg::HasCurrentEntry() const
{
    return Hub().GetCurrentVideoFile() != nullptr;
}

// ---- Capture ----

void CKestrovViewerNewDlg::OnBnClickedVideoCaptureBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Capture Button Click"), "OnBnClickedVideoCaptureBtn");
    // A copy of the entry's facts at position 0; only its fileName is used below.
    const std::optional<EntryFacts> entry = Hub().CurrentEntryAt(0);
    // With no current entry the capture returns before pausing, unlike cut and print, which pause
    // first whether or not there is an entry.
    if (!entry)
        return;
    Hub().Post(VIDEO_PAUSE);
    const OptionRecord options = GetOptionRecord();
    // The capture folder is built under the options' save directory from the configured capture
    // folder name.
    const QString folder = MakeCaptureFolder(options.GetSaveDirectory(), options.GetCaptureFolderName());
    // One level; when it cannot be made the channels report their own failure.
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    auto payload = std::make_unique<MessageParam>();
    // The file name joins the entry's name with a time suffix taken from services.clock() at the
    // moment of the click.
    payload->snapshotPath = MakeCapturePath(folder, entry->fileName, MakeTimeSuffix(services.clock()));
    payload->snapshotFolder = folder;
    // The payload's ownership moves to the hub with the message.
    Hub().Post(CAPTURE_VIDEO_SNAPSHOT, std::move(payload));
    Log(QStringLiteral("Video Capture end"), "OnBnClickedVideoCaptureBtn");
}

// ---- Cut ----

void CKestrovViewerNewDlg::OnBnClickedVideoRecordBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Record Button Click"), "OnBnClickedVideoRecordBtn");
    Hub().Post(VIDEO_PAUSE);
    const std::shared_ptr<RecordingEntry> entry = Hub().GetCurrentVideoFile();
    if (entry) {
        // A cancelled dialog yields no choice, so nothing is cut and only the end line is logged.
        if (const std::optional<CutChoice> choice = services.commandDialogs->RunCutDialog(this, entry)) {
            const QString destination = Paths::Join(choice->outputFolder, choice->outputFileName);
            const QString source = Hub().EntryAt(*entry, 0).path;
            bool cut = false;
            {
                // The wait cursor is scoped to the cut alone, so the message boxes that follow
                // show the normal cursor.
                WaitCursor wait;
                // The cut runs synchronously on the UI thread; the dialog's start and end texts
                // are parsed into times here.
                cut = AviSegmentCutter::CutSegment(FileSystemPath(source), ParseTimeText(choice->startTime),
                                                   ParseTimeText(choice->endTime), FileSystemPath(destination));
            }
            // A failed cut shows its message and returns without logging the end line.
            if (!cut) {
                services.notifier->ShowMessage(Common::GetResourceString(kCutFailedText));
                return;
            }
            // The question is the destination path followed by the done text, with Yes as the
            // default button.
            const UserNotifier::Button answer =
                services.notifier->Ask(destination + Common::GetResourceString(kCutDoneText), QString(),
                                       UserNotifier::Button::Yes | UserNotifier::Button::No, UserNotifier::Button::Yes);
            // The folder is opened only on Yes; if opening fails, the failure text is shown with
            // the folder on a line of its own.
            if (answer == UserNotifier::Button::Yes && !services.openFolder(choice->outputFolder)) {
                services.notifier->ShowMessage(Common::GetResourceString(kOpenFolderFailedText) + QLatin1Char('\n')
                                               + choice->outputFolder);
            }
        }
    }
    Log(QStringLiteral("Video Record end"), "OnBnClickedVideoRecordBtn");
}

// ---- Print ----

void CKestrovViewerNewDlg::OnBnClickedPrintBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Print Button Click"), "OnBnClickedPrintBtn");
    Hub().Post(VIDEO_PAUSE);
    if (HasCurrentEntry()) {
        PrintReportData record;
        BuildPrintReport(record);
        services.commandDialogs->PrintReport(this, record);
    }
    Log(QStringLiteral("Video print end"), "OnBnClickedPrintBtn");
}

void CKestrovViewerNewDlg::BuildPrintReport(PrintReportData& record)
{
    ui::AssertUiThread();
    // The record is reset first, so the early return below leaves an empty report rather than
    // stale content.
    record = PrintReportData();
    // What the report needs of the entry, a copy: no lock is held while the
    // snapshots are waited for.
    const std::optional<EntryFacts> entry = Hub().CurrentEntryAt(Hub().GetPosition());
    if (!entry)
        return;

    // A folder of this print's own (0700), gone with its files at the end:
    // a name in the shared temporary folder could be planted beforehand.
    QTemporaryDir folder;
    // If the private folder cannot be made the report goes on without snapshots, still carrying
    // the map and the text lines.
    if (folder.isValid()) {
        const QString path = MakeTempSnapshotPath(folder.path());
        playerPane->TakeSnapshot(path, QString());
        // The entry's video stream count decides how many snapshot files are expected and waited
        // for.
        LoadSnapshotImages(record, path, entry->videoStreamCount);
    }
    // A null image when there is no map pane.
    record.mapImage = CaptureMapImage();

    const ReportLines lines = MakeReportLines(entry->fix, entry->sample, entry->dateText, entry->timeText);
    // The gyroscope pane, when there is one, is also set to the sample shown in the report.
    if (entry->sample) {
        if (IGyroscopePane* gyroscope = playerPane->GyroscopePane())
            gyroscope->SetSensorValueLabels(*entry->sample);
    }
    record.SetGSensorText(lines.gSensor);
    record.SetDateTimeText(lines.dateTime);
    record.SetSpeedText(lines.speed);
    record.SetLatitudeText(lines.latitude);
    record.SetLongitudeText(lines.longitude);
}

QString CKestrovViewerNewDlg::MakeTempSnapshotPath(const QString& folder) const
{
    return Paths::Join(folder, QStringLiteral("tempVideoSnapshotFile") + MakeTimeSuffix(services.clock())
                                   + QStringLiteral(".png"));
}

// The front picture first, then the rear; each file goes once read.
void CKestrovViewerNewDlg::LoadSnapshotImages(PrintReportData& record, const QString& path, int videoStreamCount)
{
    // One file per channel, derived from the one snapshot path.
    const std::vector<QString> files = SnapshotFiles(path, videoStreamCount);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The callback serves the UI thread's pending work during the wait, because this wait
        // itself runs on the UI thread.
        const QImage image = WaitForCompletePng(files[i], kSnapshotBound, [] { UiThread::ServePending(); });
        (i == 0 ? record.channel1Image : record.channel2Image) = image;
        // Each file is removed after the attempt whether or not an image was read; the temporary
        // folder goes with the rest when it is destroyed.
        QFile::remove(files[i]);
    }
}

QImage CKestrovViewerNewDlg::CaptureMapImage()
{
    return mapPane ? mapPane->GrabMapImage() : QImage();
}

// ---- Settings ----

void CKestrovViewerNewDlg::OnBnClickedOptionBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Option Button Click"), "OnBnClickedOptionBtn");
    Hub().Post(VIDEO_PAUSE);
    OptionRecord options = GetOptionRecord();
    // The drive chooser is asked only while no drive is chosen; once one is confirmed,
    // currentDrive keeps it for later settings sessions.
    if (currentDrive.isEmpty()) {
        // A cancel goes on with the drive option.ini holds.
        if (const std::optional<QString> drive = services.startupDriveChooser(this)) {
            options.drivePath = *drive;
            currentDrive = *drive;
        }
    } else {
        options.drivePath = currentDrive;
    }
    // The record is stored with the drive before the session, so GetOptionRecord callers see that
    // drive while the session runs.
    SetOptionRecord(options);
    // The session's result replaces the stored options; the callback stops playback when the
    // session formats a card.
    SetOptionRecord(services.commandDialogs->RunSettingsSession(this, options, [this] { StopPlaybackForFormat(); }));
    int error = 0;
    // A failed save is reported only when the options file has a path, with the error code Save
    // filled in.
    if (!GetOptionRecord().Save(&error) && !OptionRecord::FilePath().isEmpty())
        services.notifier->ShowFileError(OptionRecord::FilePath(), error);
    // Reposted because the session may have changed the seek step.
    PostSeekStep();
    Log(QStringLiteral("Video Option end"), "OnBnClickedOptionBtn");
}

void CKestrovViewerNewDlg::StopPlaybackForFormat()
{
    ui::AssertUiThread();
    // The queued messages are cleared before the stop, and VIDEO_STOP is posted after it, so that
    // stop is not among those cleared.
    Hub().ClearMessages();
    playerPane->StopPlayback();
    Hub().Post(VIDEO_STOP);
}

// ---- View ----

void CKestrovViewerNewDlg::ShowNormalView(bool shown)
{
    // The hub keeps the maximized flag that ToggleVideoMaximize reads; shown means the normal,
    // non-maximized view.
    Hub().SetMaximized(!shown);
    // The map and list panes are checked for null because they exist only after CreatePanes.
    if (mapPane)
        mapPane->SetShown(shown);
    if (listPane)
        listPane->setVisible(shown);
    ShowToolbarButtons(shown);
    // Relaid after the visibility changes, so the player pane takes the freed space or gives it
    // back.
    LayoutControls();
}

void CKestrovViewerNewDlg::OnBnClickedVideoMaximizeBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Maximize Button Click"), "OnBnClickedVideoMaximizeBtn");
    ShowNormalView(false);
    Log(QStringLiteral("Video Maximize end"), "OnBnClickedVideoMaximizeBtn");
}

void CKestrovViewerNewDlg::OnBnClickedVideoMinimizeBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Minimize Button Click"), "OnBnClickedVideoMinimizeBtn");
    ShowNormalView(true);
    Log(QStringLiteral("Video Minimize end"), "OnBnClickedVideoMinimizeBtn");
}

void CKestrovViewerNewDlg::ToggleVideoMaximize()
{
    if (Hub().GetMaximized())
        OnBnClickedVideoMinimizeBtn();
    else
        OnBnClickedVideoMaximizeBtn();
}

// ---- About ----

void CKestrovViewerNewDlg::OnBnClickedHelpBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Help Button Click"), "OnBnClickedHelpBtn");
    Hub().Post(VIDEO_PAUSE);
    // The about box runs modally; playback stays paused after it closes.
    CAbout about(this, Images());
    about.exec();
    Log(QStringLiteral("Video Help end"), "OnBnClickedHelpBtn");
}
