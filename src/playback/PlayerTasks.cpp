/*
 * Runs one pane's queued player tasks in order on a thread of its own, each only if its generation
 * is still current when it comes up; Stop empties the queue and joins the thread.
 */
#include "playback/PlayerTasks.h"

#include <pthread.h>

#include <cassert>

// The thread is the last member, so everything Run reads is built before it starts.
PlayerTasks::PlayerTasks(const char* name) : name(name), thread(&PlayerTasks::Run, this) {}

PlayerTasks::~PlayerTasks()
{
    Stop();
}

void PlayerTasks::Queue(std::uint64_t forGeneration, Task task)
{
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        queue.emplace_back(forGeneration, std::move(task));
    }
    changed.notify_all();
}

bool PlayerTasks::Pause(std::chrono::milliseconds pause)
{
    std::unique_lock lock(mutex);
    // Queue's notifications wake this wait too, but the predicate sends it back to sleep unless
    // stopping.
    changed.wait_for(lock, pause, [this] { return stopping; });
    return !stopping;
}

void PlayerTasks::Stop()
{
    assert(!OnTasksThread() && "a pane's tasks cannot stop themselves");
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void PlayerTasks::Run()
{
    pthread_setname_np(pthread_self(), name);
    for (;;) {
        std::pair<std::uint64_t, Task> next;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            next = std::move(queue.front());
            queue.pop_front();
        }
        if (next.first == generation)
            next.second(next.first);
    }
}
