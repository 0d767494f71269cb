// The main window as the hub's first listener, and the loads of recordings.

#include "ui/mainwindow/CKestrovViewerNewDlg.h"

#include "core/Common.h"
#include "hub/HubCodes.h"
#include "platform/UiThread.h"
#include "platform/UserNotifier.h"
#include "recordings/RecordingEntry.h"
#include "ui/UiAssert.h"
#include "ui/mainwindow/LoadingNotice.h"
#include "ui/mainwindow/MainWindowSeams.h"
#include "ui/mainwindow/PathSorting.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <mutex>

namespace {

// The resource text shown when a recording file is not found.
constexpr int kNotFoundText = 292;

// The local files among dropped URLs; anything else is not ours to open.
QStringList LocalPaths(const QMimeData* data)
{
    // Null mime data gives an empty list, so the drag and drop handlers simply ignore it.
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

}  // namespace

void CKestrovViewerNewDlg::update(int code, const MessageParam* payload)
{
    // Runs on the hub's worker thread, so widget work goes through UiThread::Invoke and everything
    // else acts on the hub directly.
    switch (code) {
    case SET_VIDEO_FILES: HandOverParkedEntries(); break;
    case VIDEO_PLAY:
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY:
        // The capture buttons come on for any kind of start, and the hub's queued messages are
        // then cleared.
        UiThread::Invoke([this] { EnableCaptureButtons(true); });
        Hub().ClearMessages();
        break;
    case VIDEO_STOP:
        UiThread::Invoke([this] { EnableCaptureButtons(false); });
        Hub().ClearMessages();
        break;
    // This message must carry a payload; its index becomes the hub's current one.
    case SET_CURRENT_VIDEO_INDEX: Hub().SetCurrentIndex(payload->index); break;
    case CREATE_VIDEO_METADATA: Hub().LoadCurrentVideoMetadata(); break;
    case VIDEO_FRAME_POSITION_CHANGED: Hub().SetPosition(payload->position); break;
    case VIDEO_FILE_NOT_FOUND:
        // Shown on the UI thread later; the delivery goes on at once.
        services.notifier->PostMessage(Common::GetResourceString(kNotFoundText));
        UiThread::Invoke([this] { EnableCaptureButtons(false); });
        break;
    default: break;
    }
}

void CKestrovViewerNewDlg::HandOverParkedEntries()
{
    // Taken on the worker thread, and shared with SetPendingVideoFiles on the UI thread.
    std::lock_guard lock(pendingLock);
    // Reset before the empty check, so the next load posts a fresh batch even when nothing was
    // handed over.
    batchQueued = false;
    // A SET_VIDEO_FILES whose entries a newer batch took over leaves the
    // playlist alone.
    if (pendingVideoFiles.empty())
        return;
    // The playlist is replaced while the lock is still held, so a load cannot park new entries
    // between the handover and the clear.
    Hub().SetVideoFiles(std::move(pendingVideoFiles));
    // A moved-from vector is valid but unspecified, so it is cleared to make the empty check
    // reliable.
    pendingVideoFiles.clear();
}

void CKestrovViewerNewDlg::SetPendingVideoFiles(ApplicationHub::Entries entries)
{
    ui::AssertUiThread();
    std::lock_guard lock(pendingLock);
    pendingVideoFiles = std::move(entries);
    // Example: load A posts its batch; before the worker reaches SET_VIDEO_FILES, load B parks its
    // entries here and returns; that single SET_VIDEO_FILES then hands B's entries over, and A's
    // never reach the hub.
    if (batchQueued)
        return;  // the batch on its way hands these over
    std::vector<HubMessage> batch;
    batch.emplace_back(SET_VIDEO_FILES);
    batch.emplace_back(VIDEO_FILES_OPENED);
    auto first = std::make_unique<MessageParam>();
    // The new playlist always starts at its first entry.
    first->index = 0;
    batch.emplace_back(SET_CURRENT_VIDEO_INDEX, std::move(first));
    batch.emplace_back(SET_CURRENT_VIDEO_MEDIA);
    batch.emplace_back(NEW_VIDEO_PLAY);
    // Set only when PostBatch reports the batch posted; after a refused post, the next load posts
    // again.
    batchQueued = Hub().PostBatch(std::move(batch), KeepOnClear::Yes);
}

std::size_t CKestrovViewerNewDlg::ParkedEntryCount()
{
    std::lock_guard lock(pendingLock);
    return pendingVideoFiles.size();
}

void CKestrovViewerNewDlg::OpenVideoFiles(const QStringList& folders, const QStringList& files)
{
    ui::AssertUiThread();
    // The loader runs synchronously on the UI thread.
    ApplicationHub::Entries entries = services.recordingLoader(folders, files);
    // An empty result posts nothing and leaves the current playlist as it was.
    if (entries.empty())
        return;
    SetPendingVideoFiles(std::move(entries));
    Log(QStringLiteral("Video Data"), "OnBnClickedOpenVideoBtn");
}

void CKestrovViewerNewDlg::OnBnClickedOpenVideoBtn()
{
    ui::AssertUiThread();
    Log(QStringLiteral("Video Open Button Click"), "OnBnClickedOpenVideoBtn");
    Hub().Post(VIDEO_PAUSE);
    const std::optional<PickedPaths> picked = services.openPicker(this, lastOpenFolder);
    // Cancelling the picker leaves lastOpenFolder unchanged.
    if (!picked)
        return;
    lastOpenFolder = picked->folder;
    // The notice lives until the method returns, so it covers both the sorting and the loading.
    LoadingNotice notice(*this, true);
    const SortedPaths sorted = SortPickedPaths(picked->paths);
    OpenVideoFiles(sorted.folders, sorted.files);
}

void CKestrovViewerNewDlg::OnDropFiles(const QStringList& paths)
{
    ui::AssertUiThread();
    Log(QStringLiteral("Drop Files start"), "OnDropFiles");
    {
        // Scoped so the notice is gone before the end line is logged.
        LoadingNotice notice(*this, false);
        if (!paths.isEmpty()) {
            const SortedPaths sorted = SortDroppedPaths(paths);
            ApplicationHub::Entries entries = services.recordingLoader(sorted.folders, sorted.files);
            if (!entries.empty())
                SetPendingVideoFiles(std::move(entries));
        }
    }
    Log(QStringLiteral("Drop Files end"), "OnDropFiles");
}

void CKestrovViewerNewDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when it carries at least one local file.
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CKestrovViewerNewDlg::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CKestrovViewerNewDlg::OnMapPositionChange(const GpsFix& fix)
{
    ui::AssertUiThread();
    // A fix with either coordinate exactly 0 is not shown, and nothing is shown before the map
    // pane exists.
    if (fix.latitude != 0 && fix.longitude != 0 && mapPane)
        mapPane->ShowPosition(fix);
}
