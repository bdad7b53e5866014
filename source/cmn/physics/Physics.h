// The physics library's allocator: the game's "PHYSICS" forwarding allocator,
// installed at start-up and removed at shutdown. As yet the library holds
// nothing else.
#pragma once

class ForwardingAllocator;

namespace Physics {

// Null removes it; the allocator stays the caller's.
void SetAllocator(ForwardingAllocator* allocator);
ForwardingAllocator* GetAllocator();

} // namespace Physics
