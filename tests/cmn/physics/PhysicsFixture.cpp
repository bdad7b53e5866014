// The physics tests' allocator and library settings.
#include "PhysicsFixture.h"

#include "support/LowMemory.h"

namespace PhysicsTest {

void* CountingAllocator::Alloc(std::size_t size, const Physics::AllocOption& options)
{
    EXPECT_EQ(0, options.kind);
    EXPECT_EQ(nullptr, options.next);
    if (budget_ == 0) return nullptr;
    if (budget_ > 0) --budget_;
    void* block = lowmem::Alloc(size);
    if (block) {
        ++liveBlocks_;
        ++allocations_;
    }
    return block;
}

void CountingAllocator::Free(void* block, std::int32_t flags)
{
    EXPECT_EQ(0, flags);
    --liveBlocks_;
    lowmem::Free(block);
}

LibraryFixture::LibraryFixture()
    : savedAllocator_(Physics::GetAllocator()), savedGravity_(Physics::GetGravityDirection())
{
    Physics::SetAllocator(&allocator);
    Physics::SetGravityDirection({0.0f, 1.0f, 0.0f, 0.0f});
}

LibraryFixture::~LibraryFixture()
{
    EXPECT_EQ(0, allocator.LiveBlocks()) << "blocks of the physics allocator left behind";
    Physics::SetAllocator(savedAllocator_);
    Physics::SetGravityDirection(savedGravity_);
}

}  // namespace PhysicsTest
