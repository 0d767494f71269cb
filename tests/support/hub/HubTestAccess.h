#pragma once
// The playlist's lock for tests: to hold it as a reader on another thread
// would, or to change an entry's fields as the hub's worker does. The
// program reads entries only through ApplicationHub::CurrentEntryAt and
// EntryAt.

#include "hub/ApplicationHub.h"

struct HubTestAccess {
    static platform::RecursiveLock& FileLock(ApplicationHub& hub) { return hub.fileLock; }
};
