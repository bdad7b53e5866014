// PuckHitRecord: what a shot puck striking a player was like, built by the
// hit reaction and read by the injury decisions.
#pragma once

#include <cstdint>

struct PuckHitRecord {
    // The body part hit (the collision shapes' body-part ids, 0-25 for the
    // body and the skates).
    std::int32_t part;
    // The three strength measures: the puck's speed (quarter-inches per AI
    // step), its height and the shot's travel value.
    float speed;
    float height;
    float travel;
    // 1 for a high hit, above the player's middle.
    std::uint8_t high;
    // The sector 0-7 of the puck seen from the player's heading.
    std::int32_t octant;
};
