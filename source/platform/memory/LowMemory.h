// Memory reserved from the system below 4 GB: the arena of the memory system
// and the bootstrap region of the global allocation operators live there, so
// that 4-byte pointer slots can hold any heap address.
#pragma once

#include <cstddef>

namespace platform {

// Reserves size bytes of zero-filled, readable and writable memory lying wholly
// below 4 GB; pages are committed when first touched. Null when the system has
// no such range left.
void* ReserveLowMemory(std::size_t size);

// Gives back a range obtained from ReserveLowMemory, with the same size.
void ReleaseLowMemory(void* base, std::size_t size);

// Tells the leak checker of a sanitizer build that a range of our own heaps
// holds live pointers (it scans only its own heap, stacks and static data);
// nothing in other builds.
void WatchLowMemory(void* base, std::size_t size);

} // namespace platform
