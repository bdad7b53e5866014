// How cut-scene script objects are placed in the match: a position and
// rotation pass through the script's origin and mirroring, and a rotation
// with a position makes a rigid matrix (row-vector convention, translation
// in the fourth row).
#pragma once

namespace ZK::Math {
struct Matrix44;
}

namespace Dravo {

class ScriptRecord;

// With the script's mirror flags 0 (or no script) nothing changes.
// Otherwise the position, the row vector (x, y, z, w) of four floats, is
// multiplied by the origin (so its translation counts in proportion to w);
// then bit 0 turns the y angle into pi - y and bit 1 negates the y and z
// angles. The angles (three, in radians) may be null.
void ApplyScriptOrigin(const ScriptRecord* script, float* position, float* angles);
// The same with a rotation quaternion (x, y, z, w), mirrored through its
// Euler angles.
void ApplyScriptOriginToQuaternion(const ScriptRecord* script, float* position, float* rotation);
// The rotation of the Euler angles (as a quaternion) with the position
// (three floats) as the fourth row.
void RigidFromEuler(const float* angles, const float* position, ZK::Math::Matrix44* out);
// The matrix's fourth row as the position (four floats) and its rotation as
// Euler angles.
void PlacementFromMatrix(const ZK::Math::Matrix44& matrix, float* position, float* angles);

} // namespace Dravo
