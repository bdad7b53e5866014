// The library-wide settings a physics test runs under, restored afterwards.
#pragma once

#include "cmn/physics/Library.h"

#include <gtest/gtest.h>

namespace PhysicsTest {

// Gravity along -y, as the game sets it.
class UpGravity : public ::testing::Test {
protected:
    UpGravity() : saved_(Physics::GetGravityDirection()) { Physics::SetGravityDirection({0.0f, 1.0f, 0.0f, 0.0f}); }
    ~UpGravity() override { Physics::SetGravityDirection(saved_); }

private:
    Physics::Vector4 saved_;
};

}  // namespace PhysicsTest
