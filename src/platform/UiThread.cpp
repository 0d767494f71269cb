/*
 * Runs work on the thread that called Install, woken through an eventfd that a QSocketNotifier
 * watches. Invoke blocks a caller on another thread until its function has run on the UI thread,
 * then rethrows any exception on the caller's side. Post and PostCoalesced queue tasks that nobody
 * waits for; a task can be tied to a QObject, and a key keeps at most one copy of it queued or
 * running. Each wake-up runs all waiting Invoke tasks before every single Post task, and
 * ServePending runs only Invoke tasks while Post tasks wait. Close, on the UI thread, drops all
 * queued work, wakes blocked callers and closes the descriptor.
 */
#include "platform/UiThread.h"

#include "platform/Locks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace UiThread {

namespace {

// One blocking Invoke call, shared by the caller and the UI thread. The caller reads started and
// done under State's mutex, and error carries an exception thrown by fn back to the caller.
struct InvokeTask {
    std::function<void()> fn;
    bool started = false;
    bool done = false;
    std::exception_ptr error;
};

struct PostTask {
    QPointer<QObject> context;
    // Tells a task posted without a context, which always runs, from one whose QPointer has since
    // become null, which is skipped.
    bool hasContext = false;
    std::function<void()> fn;
    std::string key;  // empty: not coalesced
};

// Everything shared across threads, guarded by mutex. finished is signalled after each Invoke task
// ends and on Close.
struct State {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<InvokeTask>> invokes;
    std::deque<PostTask> posts;
    std::set<std::string> activeKeys;  // coalesced tasks queued or running
    bool open = false;
    // -1 before Install and after Close or a failed Install; WakeLocked then does nothing.
    int eventFd = -1;
    // Atomic because IsUiThread reads it without the mutex.
    std::atomic<std::thread::id> uiThread{};

    // UI thread only.
    QSocketNotifier* notifier = nullptr;
    // Counts active ServePending calls; Post tasks are held back while it is above zero.
    int servingDepth = 0;
    // Counts active OnWake frames, so Close can tell it runs inside the notifier's own signal.
    int wakeDepth = 0;
};

State& TheState()
{
    static State* state = new State;  // outlives every thread that may still call in
    return *state;
}

// Per thread: the number of Invoke functions currently running on this thread, as read by
// InInvokeTask.
thread_local int invokeTaskDepth = 0;

struct InvokeTaskScope {
    InvokeTaskScope() { ++invokeTaskDepth; }
    ~InvokeTaskScope() { --invokeTaskDepth; }
};

// Caller holds the mutex, so Close cannot close the descriptor meanwhile.
void WakeLocked(State& s)
{
    if (s.eventFd < 0)
        return;
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes it readable, so the notifier fires. Several writes
    // before one read collapse into a single wake-up. The result is ignored.
    [[maybe_unused]] const ssize_t written = ::write(s.eventFd, &one, sizeof one);
}

void RunInvokeTasks(State& s)
{
    // The mutex is held only to pop, and fn runs unlocked, so fn may queue more work, which this
    // same loop then picks up.
    for (;;) {
        std::shared_ptr<InvokeTask> task;
        {
            std::lock_guard lock(s.mutex);
            if (s.invokes.empty())
                return;
            task = std::move(s.invokes.front());
            s.invokes.pop_front();
            // Once started, the caller no longer gives up on Close; it waits for done.
            task->started = true;
        }
        try {
            InvokeTaskScope scope;
            task->fn();
        } catch (...) {
            task->error = std::current_exception();
        }
        {
            std::lock_guard lock(s.mutex);
            task->done = true;
            // The caller ends up with the last reference: the task, its fn
            // and any exception are released on the caller's thread.
            task.reset();
        }
        // notify_all, because every blocked caller waits on this one condition variable, each for
        // its own task.
        s.finished.notify_all();
    }
}

// Runs the Post tasks queued when it starts; later ones come with their own
// wake-up, so a task that posts again cannot keep the loop here.
void RunPostTasks(State& s)
{
    std::size_t budget;
    {
        std::lock_guard lock(s.mutex);
        budget = s.posts.size();
    }
    for (; budget > 0; --budget) {
        // Invoke tasks go first before each Post task, so blocked callers never wait behind a long
        // run of posts.
        RunInvokeTasks(s);
        PostTask task;
        {
            std::lock_guard lock(s.mutex);
            // Stops as soon as a ServePending call is active and leaves the rest queued;
            // ServePending wakes again when its depth is back to zero.
            if (s.posts.empty() || s.servingDepth > 0)
                return;
            task = std::move(s.posts.front());
            s.posts.pop_front();
        }
        // A deleted context drops the task silently, but its key is still released below.
        if (!task.hasContext || task.context) {
            try {
                // Failures are printed and swallowed, so one task cannot stop the queue or escape
                // into the event loop.
                task.fn();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "UI task failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "UI task failed\n");
            }
        }
        // The key is freed only after the task ran. Two PostCoalesced("x") calls before it runs:
        // the second returns false. A call after it ran is accepted again.
        if (!task.key.empty()) {
            std::lock_guard lock(s.mutex);
            s.activeKeys.erase(task.key);
        }
    }
}

void OnWake()
{
    State& s = TheState();
    {
        // Reading resets the counter, so the notifier stops reporting readable. It is done under
        // the mutex so that Close cannot close the descriptor in between.
        std::lock_guard lock(s.mutex);
        std::uint64_t count = 0;
        if (s.eventFd >= 0) [[maybe_unused]]
            const ssize_t got = ::read(s.eventFd, &count, sizeof count);
    }
    ++s.wakeDepth;
    RunInvokeTasks(s);
    // Post tasks are skipped while a ServePending is active further up the stack; its closing
    // wake-up brings them back.
    if (s.servingDepth == 0)
        RunPostTasks(s);
    --s.wakeDepth;
}

bool Enqueue(PostTask task)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // Refused before Install, after Close, and for a key already queued or running.
    if (!s.open)
        return false;
    if (!task.key.empty() && !s.activeKeys.insert(task.key).second)
        return false;
    s.posts.push_back(std::move(task));
    WakeLocked(s);
    return true;
}

}  // namespace

// Must run on the thread that serves the queues; a second call is ignored while open. After Close
// it opens again with a fresh descriptor. If eventfd fails, nothing is set and every call keeps
// failing.
void Install()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (s.open)
        return;
    s.eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.eventFd < 0) {
        std::perror("eventfd");
        return;
    }
    s.uiThread = std::this_thread::get_id();
    s.notifier = new QSocketNotifier(s.eventFd, QSocketNotifier::Read);
    // The notifier is the connection's context, so the connection ends when Close deletes it.
    QObject::connect(s.notifier, &QSocketNotifier::activated, s.notifier, [] { OnWake(); });
    s.open = true;
}

bool IsUiThread()
{
    // Before Install uiThread holds the default id, which matches no thread, so this is false
    // everywhere.
    return TheState().uiThread.load() == std::this_thread::get_id();
}

bool InInvokeTask()
{
    return invokeTaskDepth > 0;
}

bool Invoke(const std::function<void()>& fn)
{
    platform::LockChecks::CheckInvokeAllowed();
    State& s = TheState();
    // On the UI thread fn runs inline, since queueing would wait for this same thread. Its
    // exceptions propagate directly.
    if (IsUiThread()) {
        {
            std::lock_guard lock(s.mutex);
            if (!s.open)
                return false;
        }
        InvokeTaskScope scope;
        fn();
        return true;
    }

    // Shared, so that whichever side drops its reference last frees the task.
    auto task = std::make_shared<InvokeTask>();
    task->fn = fn;
    std::unique_lock lock(s.mutex);
    if (!s.open)
        return false;
    s.invokes.push_back(task);
    WakeLocked(s);
    // A task already started is waited for even after Close: fn may refer to
    // the caller's locals.
    s.finished.wait(lock, [&] { return task->done || (!s.open && !task->started); });
    // The wait also ends when Close came before the UI thread took the task; fn never ran then,
    // and the result is false.
    if (!task->done)
        return false;
    lock.unlock();
    // Rethrown only after the mutex is released, on the caller's thread.
    if (task->error)
        std::rethrow_exception(task->error);
    return true;
}

bool Post(QObject* context, std::function<void()> fn)
{
    return Enqueue(PostTask{QPointer<QObject>(context), context != nullptr, std::move(fn), {}});
}

bool PostCoalesced(const std::string& key, QObject* context, std::function<void()> fn)
{
    return Enqueue(PostTask{QPointer<QObject>(context), context != nullptr, std::move(fn), key});
}

void ServePending()
{
    // Ignored off the UI thread. Meant for UI-thread code that waits or loops; it runs Invoke
    // tasks only.
    if (!IsUiThread())
        return;
    State& s = TheState();
    {
        std::lock_guard lock(s.mutex);
        ++s.servingDepth;
    }
    RunInvokeTasks(s);
    std::lock_guard lock(s.mutex);
    // Post tasks skipped by nested loops meanwhile need a fresh wake-up.
    if (--s.servingDepth == 0 && !s.posts.empty())
        WakeLocked(s);
}

void Close()
{
    State& s = TheState();
    // Ignored off the UI thread.
    if (!IsUiThread())
        return;
    // Stop watching before the descriptor goes.
    QSocketNotifier* notifier = s.notifier;
    if (notifier)
        notifier->setEnabled(false);
    {
        std::lock_guard lock(s.mutex);
        if (!s.open)
            return;
        s.open = false;
        // Callers of unstarted tasks see the predicate !open && !started and return false. A
        // started task is still held by RunInvokeTasks, and its caller waits for it.
        s.invokes.clear();
        s.posts.clear();
        s.activeKeys.clear();
        if (s.eventFd >= 0)
            ::close(s.eventFd);
        s.eventFd = -1;
        s.notifier = nullptr;
    }
    s.finished.notify_all();
    if (notifier) {
        // A positive wakeDepth means Close runs from a task inside the notifier's activated
        // signal. Deleting the sender there would destroy it mid-emit, so deleteLater is used.
        if (s.wakeDepth > 0)
            notifier->deleteLater();
        else
            delete notifier;
    }
}

}  // namespace UiThread
