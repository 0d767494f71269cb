/*
 * Test helpers for driving the hub across threads. Gate is a one-shot flag that threads wait on.
 * Watchdog aborts the process if its owner's scope outlives a time limit. Journal records each
 * listener delivery under one mutex and wakes waiters whenever one is added; RecordingListener is
 * what feeds it. Deliveries and Mark notes share one notes list under that lock, so Sequence shows
 * marks interleaved with deliveries in the order they happened. EntryFactory numbers each entry it
 * makes, and the entry's deleter bumps the counter that destroyed points at.
 */
#include "support/hub/HubFixtures.h"

#include <cstdio>
#include <cstdlib>

namespace hubtest {

// Notified under the lock: a waiter that sees the gate open may destroy it
// as soon as it can take the lock.
void Gate::Open()
{
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
}

bool Gate::Wait(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    // wait_for with a predicate returns the predicate's last value: true means the gate opened,
    // false means the limit ran out while it was shut. A gate already open returns at once.
    return opened.wait_for(lock, limit, [this] { return open; });
}

bool Gate::IsOpen()
{
    std::lock_guard lock(mutex);
    return open;
}

Watchdog::Watchdog(const char* what, std::chrono::milliseconds limit)
    : thread([this, what, limit] {
          // The thread waits on done for up to limit. If the destructor has not opened it by then,
          // the whole run is aborted with the message, rather than hanging.
          if (!done.Wait(limit)) {
              std::fprintf(stderr, "watchdog: %s did not return\n", what);
              std::abort();
          }
      })
{
}

Watchdog::~Watchdog()
{
    // Opening the gate before join lets the thread's Wait return at once, so destruction never
    // sits out the limit.
    done.Open();
    thread.join();
}

void Journal::Add(Delivery delivery)
{
    {
        std::lock_guard lock(mutex);
        // The note is built before delivery is moved into entries, because the move empties
        // listener. For example, listener "rec" with code 12 gives the note "rec:12".
        notes.push_back(delivery.listener + ":" + std::to_string(delivery.code));
        entries.push_back(std::move(delivery));
    }
    // Notified after the lock is released; each waiter rechecks its predicate under the lock.
    changed.notify_all();
}

void Journal::Mark(const std::string& note)
{
    std::lock_guard lock(mutex);
    // The "#" prefix sets marks apart from "listener:code" notes in Sequence.
    notes.push_back("#" + note);
}

void Journal::Clear()
{
    std::lock_guard lock(mutex);
    entries.clear();
    notes.clear();
}

void Journal::WaitForMore(std::size_t seen, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    // Returns whether or not the count grew, so callers recheck for themselves.
    changed.wait_for(lock, limit, [&] { return entries.size() > seen; });
}

std::size_t Journal::Size()
{
    std::lock_guard lock(mutex);
    return entries.size();
}

bool Journal::AnyFrom(std::size_t from, const std::function<bool(const Delivery&)>& match)
{
    std::lock_guard lock(mutex);
    // Starting at from lets a caller skip entries it has already checked. A from at or past the
    // end finds nothing and returns false.
    for (std::size_t i = from; i < entries.size(); ++i)
        if (match(entries[i]))
            return true;
    return false;
}

int Journal::Count(const std::function<bool(const Delivery&)>& match)
{
    std::lock_guard lock(mutex);
    int count = 0;
    for (const Delivery& delivery : entries)
        count += match(delivery) ? 1 : 0;
    return count;
}

std::vector<Delivery> Journal::Entries()
{
    std::lock_guard lock(mutex);
    // The copy is taken under the lock, so callers can iterate it while deliveries keep arriving.
    return entries;
}

std::vector<std::string> Journal::Sequence()
{
    std::lock_guard lock(mutex);
    return notes;
}

bool Journal::WaitFor(const std::string& listener, int code, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    // Each wake rescans every entry, so a matching delivery recorded before this call also counts.
    return changed.wait_for(lock, limit, [&] {
        for (const Delivery& d : entries) {
            if (d.listener == listener && d.code == code)
                return true;
        }
        return false;
    });
}

void RecordingListener::update(int code, const MessageParam* payload)
{
    // payload is dereferenced unchecked and must not be null. The before hook runs ahead of
    // recording and the after hook runs once the delivery is in the journal; the thread id records
    // which thread delivered.
    if (before)
        before(code, *payload);
    journal.Add({name, code, *payload, std::this_thread::get_id()});
    if (after)
        after(code, *payload);
}

std::unique_ptr<MessageParam> Index(int index)
{
    auto payload = std::make_unique<MessageParam>();
    payload->index = index;
    return payload;
}

std::shared_ptr<RecordingEntry> EntryFactory::Make(int type, const QString& date, const QString& time)
{
    ++created;
    // The count doubles as the name, e.g. the third entry is "entry3.avi" with the path
    // "/none/entry3.avi".
    const QString name = QStringLiteral("entry%1.avi").arg(created);
    // The deleter holds its own copy of destroyed and bumps what it points at when the entry's
    // last owner lets it go.
    auto counter = destroyed;
    std::shared_ptr<RecordingEntry> entry(
        new RecordingEntry(OleDateTime(), type, QStringLiteral("/none/") + name, name), [counter](RecordingEntry* e) {
            ++*counter;
            delete e;
        });
    entry->dateText = date;
    entry->timeText = time;
    // number matches the name's suffix, so a test can tell entries apart by either.
    entry->number = created;
    return entry;
}

ApplicationHub::Entries EntryFactory::MakeTypes(const std::vector<int>& types)
{
    ApplicationHub::Entries entries;
    // Each type gets a fresh entry, numbered on from whatever this factory has already made.
    for (int type : types)
        entries.push_back(Make(type));
    return entries;
}

}  // namespace hubtest
