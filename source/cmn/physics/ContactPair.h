// Physics::ContactPair: a pair of bodies in contact during one island step,
// with the contact its pair test found and the relative velocity there.
#pragma once

#include "cmn/physics/Contact.h"

#include <cstdint>

namespace Physics {

class Body;

// How a pair stands at its contact.
enum ContactPairState : std::int32_t {
    kContactNone = 0,
    kContactPenetrating = 1,
    kContactTouching = 2,  // touching and approaching, or at rest
    kContactSeparating = 4,
};

struct ContactPair {
    Body* bodyA;
    Body* bodyB;
    // The last contact taken from the buffer: of several from one test, the
    // first that the test wrote.
    Contact contact;
    // A's point velocity minus B's, without its normal part.
    Vector4 tangentialVelocity;
    // The normal part of that relative velocity; negative when approaching.
    float normalSpeed;
    // The simulation's time target when the pair was classified.
    float time;
    // Impulses applied to this record.
    std::int32_t impulseCount;
    std::int32_t state;
};

}  // namespace Physics
