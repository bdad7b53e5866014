// The physics tests' allocator and library settings.
#include "PhysicsFixture.h"

#include "cmn/physics/RigidBody.h"
#include "support/LowMemory.h"

namespace PhysicsTest {

// Both option fields are checked on every request, so any call that passes a non-zero kind or a
// chained option fails the running test, although the block is still handed out.
void* CountingAllocator::Alloc(std::size_t size, const Physics::AllocOption& options)
{
    EXPECT_EQ(0, options.kind);
    EXPECT_EQ(nullptr, options.next);
    // A budget of 0 refuses the request. A negative budget is never decremented, so it never
    // reaches 0 and allows everything. With FailAfter(1) the first call drops the budget to 0, and
    // the second call returns null.
    if (budget_ == 0) return nullptr;
    if (budget_ > 0) --budget_;
    void* block = lowmem::Alloc(size);
    // Only a block that was actually returned is counted, so a refused or failed request leaves
    // LiveBlocks unchanged.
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

// The current library allocator and gravity are captured in the initializer list, before the body
// replaces them, so the destructor can put them back.
LibraryFixture::LibraryFixture()
    : savedAllocator_(Physics::GetAllocator()), savedGravity_(Physics::GetGravityDirection())
{
    Physics::SetAllocator(&allocator);
    Physics::SetGravityDirection({0.0f, 1.0f, 0.0f, 0.0f});
}

LibraryFixture::~LibraryFixture()
{
    // This runs after the test body, and objects owned there are gone by then. Any block still
    // counted here is one the library never freed.
    EXPECT_EQ(0, allocator.LiveBlocks()) << "blocks of the physics allocator left behind";
    Physics::SetAllocator(savedAllocator_);
    Physics::SetGravityDirection(savedGravity_);
}

RunningLibrary::RunningLibrary(Physics::CollisionWorld::ContactCallback callback)
{
    Physics::Config config{};
    config.allocator = &allocator;
    config.gravityDirection = {0.0f, 1.0f, 0.0f, 0.0f};
    config.contactCallback = callback;
    // EXPECT rather than ASSERT lets construction go on after a failed Init. The handle may then
    // be null, which is why AddShape is guarded below.
    EXPECT_TRUE(Physics::Init(config));
    const float restitution = 0.99f;
    ice = Physics::CreateStaticBodyHandle(&restitution, 0, "ice");
    EXPECT_NE(nullptr, ice);
    // icePlane is a member, so it lives as long as the fixture that owns the ice body.
    icePlane.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    icePlane.point = {0.0f, 0.0f, 0.0f, 1.0f};
    if (ice) ice->AddShape(&icePlane);
}

RunningLibrary::~RunningLibrary()
{
    // This is the reverse of construction: the ice body is destroyed, then the library shuts down.
    Physics::DestroyStaticBodyHandle(ice);
    Physics::Shutdown();
}

Physics::BodyDesc RunningLibrary::PuckDesc(const Physics::Vector4& position, float gravity)
{
    // CylinderInertia gives diagonals per unit mass, so scaling by 0.5 matches the 0.5 mass. The
    // diagonal then fills the nine-element matrix, and the orientation starts as the identity
    // quaternion.
    const Physics::Vector4 inertia = Physics::Scale4(Physics::CylinderInertia(0.0508f, 0.0762f), 0.5f);
    return Physics::BodyDesc{0.5f,
                             gravity,
                             0.0f,
                             0.001f,
                             0.35f,
                             {inertia.x, 0, 0, 0, inertia.y, 0, 0, 0, inertia.z},
                             position,
                             {0.0f, 0.0f, 0.0f, 1.0f}};
}

}  // namespace PhysicsTest
