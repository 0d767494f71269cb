#pragma once
// The playlist's lock for tests: to hold it as a reader on another thread
// would, or to change an entry's fields as the hub's worker does. Off the
// worker the program reads entries only as ApplicationHub::CurrentEntryAt
// and EntryAt copy them.

#include "hub/ApplicationHub.h"

struct HubTestAccess {
    static platform::RecursiveLock& FileLock(ApplicationHub& hub) { return hub.fileLock; }
};
