/*
 * Drives an ApplicationHub for tests. A listener in the main window's place answers the codes the
 * real window would by calling back into the hub. Load parks the playlist so that listener picks
 * it up when SET_VIDEO_FILES reaches it. Drain posts a numbered marker and waits until the
 * recorder has logged it, serving the UI thread meanwhile, so that whatever was queued ahead of it
 * has been delivered. Codes, CountOf and WaitForCode read the shared journal, keeping only
 * deliveries logged under kRecorder. Destruction stops the hub before detaching its listeners.
 */
#include "support/hub/HubHarness.h"

#include "platform/UiThread.h"

#include <QCoreApplication>

#include <algorithm>

namespace hubtest {

namespace {

// A test waiting on the UI thread keeps serving it: a delivery may wait in
// an Invoke, a frame's repaint in the event loop.
void ServeUiThread()
{
    // Off the UI thread there is nothing this thread could serve.
    if (!UiThread::IsUiThread())
        return;
    UiThread::ServePending();
    QCoreApplication::processEvents();
}

}  // namespace

HubHarness::HubHarness(ApplicationHub::MetadataLoader loader) : hub(std::make_unique<ApplicationHub>(std::move(loader)))
{
    // The window listener is attached for the harness's whole life; the recorder is attached only
    // on request.
    hub->AttachListener(&window);
}

HubHarness::~HubHarness()
{
    // The hub is stopped first, so the worker no longer calls into window or recorder while they
    // are being detached.
    StopAndWait();
    hub->DetachListener(&window);
    if (recorderAttached)
        hub->DetachListener(&recorder);
}

RecordingListener& HubHarness::AttachRecorder()
{
    // The flag keeps a second call from attaching the recorder again, and tells the destructor
    // whether to detach it.
    if (!recorderAttached) {
        hub->AttachListener(&recorder);
        recorderAttached = true;
    }
    return recorder;
}

void HubHarness::MainWindowStandIn::update(int code, const MessageParam* payload)
{
    ApplicationHub& hub = harness.Hub();
    switch (code) {
    case SET_VIDEO_FILES: {
        ApplicationHub::Entries entries;
        {
            // The swap under the lock leaves parked empty, so a later SET_VIDEO_FILES finds
            // nothing and skips SetVideoFiles.
            std::lock_guard lock(harness.parkedMutex);
            entries.swap(harness.parked);
        }
        if (!entries.empty())
            hub.SetVideoFiles(std::move(entries));
        break;
    }
    case SET_CURRENT_VIDEO_INDEX: hub.SetCurrentIndex(payload->index); break;
    case CREATE_VIDEO_METADATA: hub.LoadCurrentVideoMetadata(); break;
    case VIDEO_PLAY:
    case VIDEO_STOP:
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY: hub.ClearMessages(); break;
    default: break;
    }
}

void HubHarness::Load(ApplicationHub::Entries entries)
{
    {
        std::lock_guard lock(parkedMutex);
        // Parked before the batch is posted, so the SET_VIDEO_FILES at its head always finds the
        // entries.
        parked = std::move(entries);
    }
    std::vector<HubMessage> batch;
    batch.emplace_back(SET_VIDEO_FILES);
    batch.emplace_back(VIDEO_FILES_OPENED);
    batch.emplace_back(SET_CURRENT_VIDEO_INDEX, Index(0));
    batch.emplace_back(SET_CURRENT_VIDEO_MEDIA);
    batch.emplace_back(NEW_VIDEO_PLAY);
    hub->PostBatch(std::move(batch), KeepOnClear::Yes);
}

void HubHarness::Select(int index, int play)
{
    std::vector<HubMessage> batch;
    batch.emplace_back(SET_CURRENT_VIDEO_INDEX, Index(index));
    batch.emplace_back(SET_CURRENT_VIDEO_MEDIA);
    // play is a bare code with no payload, such as VIDEO_PLAY or NEW_VIDEO_PLAY.
    batch.emplace_back(play);
    hub->PostBatch(std::move(batch), KeepOnClear::No);
}

void HubHarness::Post(int code, std::unique_ptr<MessageParam> payload)
{
    hub->Post(code, std::move(payload));
}

bool HubHarness::Drain(std::chrono::milliseconds limit)
{
    int mark = 0;
    {
        std::lock_guard lock(drainMutex);
        // Each drain takes the next number, e.g. the second posts mark 2. A mark left over from an
        // earlier timed-out drain then never matches this one.
        mark = ++drainsPosted;
    }
    std::vector<HubMessage> batch;
    batch.emplace_back(kDrainMark, Index(mark));
    // If the hub refuses the batch, no mark will ever arrive to wait for.
    if (!hub->PostBatch(std::move(batch), KeepOnClear::Yes))
        return false;
    const auto until = std::chrono::steady_clock::now() + limit;
    const auto isMark = [mark](const Delivery& d) {
        return d.listener == kRecorder && d.code == kDrainMark && d.payload.index == mark;
    };
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < until) {
        // Size is taken before the scan, and seen advances only to that size, so entries added
        // during the scan are checked on the next round.
        const std::size_t size = journal.Size();
        if (journal.AnyFrom(seen, isMark))
            return true;
        seen = size;
        ServeUiThread();
        // Wakes at the next delivery; the short limit keeps serving the UI
        // thread, whose hand-offs a delivery may wait for.
        journal.WaitForMore(seen, std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<int> HubHarness::Codes()
{
    std::vector<int> codes;
    for (const Delivery& delivery : journal.Entries())
        if (delivery.listener == kRecorder && delivery.code != kDrainMark)
            codes.push_back(delivery.code);
    return codes;
}

int HubHarness::CountOf(int code)
{
    return journal.Count([code](const Delivery& d) { return d.listener == kRecorder && d.code == code; });
}

bool HubHarness::WaitForCode(int code, int count, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (CountOf(code) >= count)
            return true;
        ServeUiThread();
        // Polls with a 1 ms sleep instead of waiting on the journal, so the UI thread keeps being
        // served between checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check after the deadline, so a delivery that landed right at the limit still
    // counts.
    return CountOf(code) >= count;
}

void HubHarness::ClearJournal()
{
    journal.Clear();
}

void HubHarness::StopAndWait()
{
    // The flag lets a test stop the hub itself and the destructor call this again harmlessly.
    if (stopped)
        return;
    stopped = true;
    // While the hub stops, pending UI-thread work keeps being served when this runs on the UI
    // thread, so a delivery waiting on that thread can finish.
    hub->StopAndWait([] {
        if (UiThread::IsUiThread())
            UiThread::ServePending();
    });
}

}  // namespace hubtest
