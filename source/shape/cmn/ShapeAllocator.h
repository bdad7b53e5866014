// The allocator behind the 2D image library's allocation hooks: one
// forwarding allocator installed at start-up ("RENDER::VorGraph") and
// removed at shutdown.
#pragma once

class ForwardingAllocator;

namespace VorShape {

// Null removes it; the allocator stays the caller's.
void SetAllocator(ForwardingAllocator* allocator);
ForwardingAllocator* GetAllocator();

} // namespace VorShape
