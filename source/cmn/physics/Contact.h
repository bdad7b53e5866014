// Physics::Contact: one contact found by a pair test, and the buffers the pair
// tests write into. Every contact normal points from the pair's second body
// (B) towards its first (A); a negative distance is a penetration.
#pragma once

#include "cmn/physics/FixedArray.h"
#include "cmn/physics/VectorOps.h"

#include <cstdint>

namespace Physics {

struct Contact {
    Vector4 location;  // world coordinates
    Vector4 normal;    // unit, B towards A; the plane tests carry the plane's offset in w
    float distance;    // signed separation along the normal
    // The sub-shape of each side (corner, sphere or face index), -1 for a
    // whole shape.
    std::int32_t partA;
    std::int32_t partB;
};

// What the pair tests write into: contacts, and the node stack of the
// sphere-tree test. A full contact buffer drops further contacts.
struct PairTestBuffers {
    static constexpr std::int32_t kCapacity = 256;

    FixedArray<Contact> contacts;
    FixedArray<std::int32_t> nodes;

    // False when the allocator has no room for them.
    bool Init() { return contacts.Init(kCapacity) && nodes.Init(kCapacity); }
};

}  // namespace Physics
