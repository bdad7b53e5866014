// The script origin and the rigid matrices of script placements.
#include "cmn/anim/ScriptPlacement.h"

#include "cmn/anim/ScriptRecord.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <cstring>

namespace Dravo {
namespace {

// The y mirror reflects about pi/2 using this value.
constexpr float kOriginPi = 3.1415927f;

// Bit 0 reflects the y angle about pi/2 and bit 1 negates y and z. With both bits set, the bit 0
// result is then negated, so y = 1 becomes pi - 1 ≈ 2.1416 and then -2.1416.
void MirrorScriptAngles(std::int32_t flags, float* angles)
{
    if (flags & 1) angles[1] = kOriginPi - angles[1];
    if (flags & 2) {
        angles[1] = -angles[1];
        angles[2] = -angles[2];
    }
}

// The mirror flags, 0 when the position stays as it is.
std::int32_t TransformByOrigin(const ScriptRecord* script, float* position)
{
    // A null script counts as flags 0, so the position and any angles are left untouched and the
    // origin is never read.
    const std::int32_t flags = script ? script->GetMirrorFlags() : 0;
    if (flags == 0) return 0;
    // All four components are read, so the position must hold four floats. A w of 1 takes the
    // origin's full translation, a w of 0 none of it.
    ZK::Math::Vector4 point{position[0], position[1], position[2], position[3]};
    ZK::Math::Vector4::Transform(&point, &script->GetOrigin(), &point);
    position[0] = point.x;
    position[1] = point.y;
    position[2] = point.z;
    position[3] = point.w;
    return flags;
}

} // namespace

void ApplyScriptOrigin(const ScriptRecord* script, float* position, float* angles)
{
    const std::int32_t flags = TransformByOrigin(script, position);
    if (flags != 0 && angles) MirrorScriptAngles(flags, angles);
}

void ApplyScriptOriginToQuaternion(const ScriptRecord* script, float* position, float* rotation)
{
    const std::int32_t flags = TransformByOrigin(script, position);
    if (flags == 0) return;
    // The quaternion is mirrored by a round trip through a rotation matrix and its Euler angles,
    // then rebuilt from the mirrored angles.
    const ZK::Math::Quaternion q{rotation[0], rotation[1], rotation[2], rotation[3]};
    ZK::Math::Matrix33 turn;
    ZK::Math::Quaternion::ToMatrix33(&q, &turn);
    ZK::Math::Vector3 angles;
    ZK::Math::Matrix33::ToEuler(&turn, &angles);
    float mirrored[3] = {angles.x, angles.y, angles.z};
    MirrorScriptAngles(flags, mirrored);
    const ZK::Math::Vector3 back{mirrored[0], mirrored[1], mirrored[2]};
    ZK::Math::Quaternion out;
    ZK::Math::Quaternion::FromEuler(&back, &out);
    rotation[0] = out.x;
    rotation[1] = out.y;
    rotation[2] = out.z;
    rotation[3] = out.w;
}

void RigidFromEuler(const float* angles, const float* position, ZK::Math::Matrix44* out)
{
    const ZK::Math::Vector3 euler{angles[0], angles[1], angles[2]};
    ZK::Math::Quaternion q;
    ZK::Math::Quaternion::FromEuler(&euler, &q);
    const ZK::Math::Vector3 translation{position[0], position[1], position[2]};
    ZK::Math::Matrix44::ComposeRotationTranslation(&q, &translation, out);
}

void PlacementFromMatrix(const ZK::Math::Matrix44& matrix, float* position, float* angles)
{
    // Four floats are copied, so the position also receives the row's w and must have room for it.
    std::memcpy(position, matrix.Row(3), 4 * sizeof(float));
    ZK::Math::Vector3 euler;
    ZK::Math::Matrix44::ToEuler(&matrix, &euler);
    angles[0] = euler.x;
    angles[1] = euler.y;
    angles[2] = euler.z;
}

} // namespace Dravo
