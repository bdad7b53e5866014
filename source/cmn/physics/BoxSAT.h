// Separating-axis tests for pairs of boxes that remember, in a pair-cache
// entry, the axis that separated the pair last time: the next test starts
// with that axis and usually needs no other. Axes 0 to 2 are box A's, 3 to 5
// box B's, 6 + 3 i + j the cross product of A's axis i and B's axis j (the
// aligned tests use the world axes 0 to 2). Separations are distances along
// unit axes. Every test sets the entry's age to 3 and returns true when the
// boxes overlap: a separation of 0 or more on an axis parts them (state 4,
// that axis); else the entry keeps the axis of the largest separation (state
// 3).
#pragma once

#include "cmn/physics/VectorOps.h"

namespace Physics {

struct BoxShape;
struct OrientedBoxShape;
struct PairCacheEntry;

// On each axis |centre A - centre B| <= half extent A + half extent B.
bool BoxesOverlap(const BoxShape& a, const BoxShape& b);

// onlyCachedAxis stops after the first axis tested.
bool AlignedBoxSAT(const BoxShape& a, const BoxShape& b, PairCacheEntry& entry, bool onlyCachedAxis);
// B moves by the displacement relative to A during the step. On each axis the
// signed centre distance at the start (g) and at the end (d) are compared
// with the sum s of the half extents: centres passing each other go on to
// the next axis (state 2 on the cached axis); apart at both ends parts the
// boxes (state 4, separation 0); on the cached axis, coming together gives
// state 3 and |d| - s, overlapping at the start state 1 and |g| - s.
bool AlignedBoxSweptSAT(const Vector4& displacement, const BoxShape& a, const BoxShape& b, PairCacheEntry& entry,
                        bool onlyCachedAxis);
bool OrientedBoxSAT(const OrientedBoxShape& a, const OrientedBoxShape& b, PairCacheEntry& entry);
// The swept scheme of AlignedBoxSweptSAT over the 15 axes.
bool OrientedBoxSweptSAT(const Vector4& displacement, const OrientedBoxShape& a, const OrientedBoxShape& b,
                         PairCacheEntry& entry);
// Only the six face axes.
bool OrientedBoxFaceSAT(const OrientedBoxShape& a, const OrientedBoxShape& b, PairCacheEntry& entry);
// The same with the pair's entry in the collision world's cache; without a
// world, or with its cache full, the test starts afresh and keeps nothing.
bool OrientedBoxFaceSAT(const OrientedBoxShape& a, const OrientedBoxShape& b);

// The entry's axis as a unit normal pointing from A's centre towards B's,
// and its separation; false when the entry holds no usable axis.
bool OrientedBoxContactNormal(Vector4* normal, float* separation, const OrientedBoxShape& a,
                              const OrientedBoxShape& b, const PairCacheEntry& entry);
bool AlignedBoxContactNormal(Vector4* normal, float* separation, const BoxShape& a, const BoxShape& b,
                             const PairCacheEntry& entry);

}  // namespace Physics
