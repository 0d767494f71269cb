#pragma once
// What the C library's allocator keeps of a recording's decoders. libvlc's
// decoder threads allocate their frames from glibc's arenas, one per thread
// up to eight per core; each recording's threads come and go, and what they
// freed stays with the arenas, fragmented, growing with every recording
// opened (measured over an auto-advance: scripts/bench-playback memory).

namespace platform {

// At most `arenas` arenas for the process, unless MALLOC_ARENA_MAX is set in
// the environment. Before any thread starts.
void LimitHeapArenas(int arenas);

// Hands the allocator's free memory back to the system (malloc_trim). Any
// thread; costs a walk over the arenas.
void ReturnFreeHeap();

}  // namespace platform
