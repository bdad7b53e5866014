// The library-wide settings a physics test runs under, restored afterwards: a
// counting allocator that can be told to run dry and gravity along -y as the
// game sets it; and the library started as the game starts it.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/BodyHandle.h"
#include "cmn/physics/Library.h"
#include "cmn/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace PhysicsTest {

// Each block is its own mapping below 4 GB (fixed pools link their blocks
// through 4-byte slots), so a use after free faults at once.
class CountingAllocator final : public Physics::Allocator {
public:
    void* Alloc(std::size_t size, const Physics::AllocOption& options) override;
    void Free(void* block, std::int32_t flags) override;

    int LiveBlocks() const { return liveBlocks_; }
    int Allocations() const { return allocations_; }
    // Allocations after the next n fail; a negative n lifts the limit.
    void FailAfter(int n) { budget_ = n; }

private:
    int liveBlocks_ = 0;
    int allocations_ = 0;
    int budget_ = -1;
};

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture();
    ~LibraryFixture() override;

    CountingAllocator allocator;

private:
    Physics::Allocator* savedAllocator_;
    Physics::Vector4 savedGravity_;
};

// The library started as the game starts it, with an ice plane at y = 0
// (restitution 0.99, category 0) and the contact callback given; shut down
// afterwards.
class RunningLibrary : public LibraryFixture {
protected:
    explicit RunningLibrary(Physics::CollisionWorld::ContactCallback callback = nullptr);
    ~RunningLibrary() override;

    // The game's puck: mass 0.5, restitution 0.35, cylinder inertia, at the
    // position; gravity as given.
    static Physics::BodyDesc PuckDesc(const Physics::Vector4& position, float gravity = 9.8f);

    Physics::StaticBodyHandle* ice = nullptr;
    Physics::PlaneShape icePlane;
};

}  // namespace PhysicsTest
