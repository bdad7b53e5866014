// The loose objects of a match that fly as physics bodies: here the water
// bottle that sits on top of each net and is thrown off when the net is hit
// hard. One table per match, made at match set-up; nets refer to their
// bottle by its index (-1 none). So far the bottles at rest on their nets
// and whether they were knocked off; their flight comes with the physics
// bodies of the loose objects.
#pragma once

#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class tNet;

namespace REPLAY {
class StreamWriter;
}

inline constexpr std::int32_t kBottleCount = 2;

// Both bottle slots empty.
void CreateDebrisTable();
// Releases every bottle.
void DestroyDebrisTable();
bool HasDebrisTable();

// The first empty bottle slot gets a bottle for the net; its index, -1 when
// both are taken or there is no table.
std::int32_t CreateBottle(tNet* net);
// Index -1 is ignored.
void ReleaseBottle(std::int32_t index);
// Knocks the bottle off its net, once.
void LaunchBottle(std::int32_t index);
bool IsBottleLaunched(std::int32_t index);
// The bottle back on its net.
void DestroyBottleBody(std::int32_t index);
// At rest: the net's model matrix applied to the bottle's place on the top
// bar, (-81, 208, -48).
ZK::Math::Vector3 GetBottlePosition(std::int32_t index);
ZK::Math::Quaternion GetBottleOrientation(std::int32_t index);
// The launched flag (4 bytes), then position and orientation (16 bytes each).
inline constexpr int kBottleReplayRecordSize = 4 + 16 + 16;
void WriteBottleReplay(std::int32_t index, REPLAY::StreamWriter& writer);
