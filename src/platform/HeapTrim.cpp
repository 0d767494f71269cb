/*
 * Wraps glibc's mallopt and malloc_trim to cap arenas and release free heap.
 */
#include "platform/HeapTrim.h"

#include <cstdlib>
#include <malloc.h>

namespace platform {

void LimitHeapArenas(int arenas)
{
    if (!std::getenv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, arenas);
}

void ReturnFreeHeap()
{
    malloc_trim(0);
}

}  // namespace platform
