// The container node pool: one program-wide pool of 12-byte nodes for the
// game's small containers, its memory taken from the memory system's default
// allocator. The game object makes it at start-up and ends it at shutdown.
#pragma once

class VorPool;

namespace ContainerPool {

constexpr int kNodeSize = 12;

// Allocates count x 12 bytes under "QOR::ContainerLib" and lays the pool over
// them; an existing pool is ended first. False (reported) when the memory
// cannot be had or the count is not positive: the pool then does not exist.
bool Init(int count);
// Gives the memory back; nothing when there is no pool.
void Shutdown();
// The pool, or null while there is none.
VorPool* Get();

} // namespace ContainerPool
