// The warper base, the time warper and the face-and-move warper.
#include "cmn/anim/Warper.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimRootSampler.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/RootMotion.h"
#include "cmn/anim/Stream.h"

#include "cmn/core/math/Angle.h"
#include "cmn/core/math/Quaternion.h"

#include <cmath>

namespace Dravo {
namespace {

// Added to the time before it is compared with the marker fractions, so a time that falls short of
// a marker by rounding still counts as reached. For example, with a start marker at 0.25, a time
// of 0.24999 becomes about 0.2500053 and lies inside the window.
constexpr float kTimeWarpBias = 0.0000152587890625f;
// Root motion of this length or less is no travel to turn.
constexpr float kLeastTravel = 0.1f;

} // namespace

// The difference is corrected by one turn only, then clamped. For example, from 3.0 to -3.0 gives
// d = -6.0, which is below -pi, so d becomes about 0.283. With a limit of 0.1 the result is 0.1.
float WrapClampAngle(float from, float to, float limit)
{
    float d = to - from;
    if (d > ZK::Math::kPi)
        d -= ZK::Math::kTwoPi;
    else if (d < -ZK::Math::kPi)
        d += ZK::Math::kTwoPi;
    return d > limit ? limit : d < -limit ? -limit : d;
}

Warper::Warper(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database,
               std::int32_t inputCount)
    : Record(recordName, id, headerHandle, kKindWarper, database), inputCount_(inputCount)
{
}

// Inputs are evaluated against the process-wide current block, so this has to run before
// GetTimeScale or ApplyRootOffset read any input.
void Warper::SetVariables(VariableBlock* block) const { SetCurrentBlock(block); }

float Warper::GetTimeScale(const AnimNodeTable&, float) const { return 1.0f; }

void Warper::ApplyRootOffset(const AnimAnchorController&, float*, float*) const {}

bool Warper::ReadWarperBody(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    std::int32_t count = 0;
    // The count comes first; each VariableInput then reads its own "#INS" block in turn.
    if (stream.ReadInt32(&count) != 4) return false;
    // More would overflow the embedded inputs.
    if (count < 0 || count > kMaxInputs) {
        // Zeroing the count makes InputFloat return 0 for every index, so a later call never
        // indexes past inputs_.
        inputCount_ = 0;
        return false;
    }
    inputCount_ = count;
    for (std::int32_t i = 0; i < count; ++i)
        if (!inputs_[i].Read(stream, database)) return false;
    return true;
}

float Warper::InputFloat(std::int32_t i) const
{
    // An unbound input (slot -1) must not be evaluated, so it reads 0 like an index past the
    // count.
    return i < inputCount_ && inputs_[i].GetSlot() >= 0 ? EvaluateFloat(inputs_[i]) : 0.0f;
}

bool TimeWarper::Read(DataStream& stream, Database& database)
{
    return ReadWarperBody(stream, database) && stream.ReadUInt32(&startKey_) == 4 &&
           stream.ReadUInt32(&endKey_) == 4;
}

float TimeWarper::GetTimeScale(const AnimNodeTable& nodes, float time) const
{
    // Only the first node's animation is consulted.
    if (nodes.count <= 0 || !nodes.nodes[0]) return 1.0f;
    const AnimNode* animation = AnimNode::Of(nodes.nodes[0]->animation);
    if (!animation) return 1.0f;
    const Event* start = animation->GetEvents().FindByKey(startKey_);
    const Event* end = animation->GetEvents().FindByKey(endKey_);
    if (!start || !end) return 1.0f;
    // Marker times are in frames, so they are divided by this length to become fractions
    // comparable with time. For example, length 60 with markers at 15 and 45 gives [0.25, 0.75);
    // time 0.5 returns input 0, and time 0.75 returns 1.0. A zero length returns 1 instead of
    // dividing.
    const float length = animation->GetEndValue(0.0f);
    if (length == 0.0f) return 1.0f;
    const float t = time + kTimeWarpBias;
    return t >= start->GetTime() / length && t < end->GetTime() / length ? InputFloat(0) : 1.0f;
}

bool FaceMoveWarper::Read(DataStream& stream, Database& database)
{
    return ReadWarperBody(stream, database) && stream.ReadFloat(&facingLimit_) == 4 &&
           stream.ReadFloat(&travelLimit_) == 4 && stream.ReadFloat(&third_) == 4 && stream.ReadFloat(&fourth_) == 4;
}

void FaceMoveWarper::ApplyRootOffset(const AnimAnchorController& controller, float* position, float* rotation) const
{
    const AnimRootTransform motion = SampleBlendedRootDelta(controller.GetBlendOutput().nodes, controller.IsMirrored());
    const ZK::Math::Quaternion& q = motion.rotation;
    const ZK::Math::Vector3& d = motion.translation;
    const float* base = controller.GetAnchorRotation();
    const ZK::Math::Quaternion baseRotation{base[0], base[1], base[2], base[3]};
    ZK::Math::Quaternion facing;
    ZK::Math::Quaternion::Multiply(&q, &baseRotation, &facing);
    // q and -q are the same rotation. Flipping to y >= 0 lets 2 acos(w) read as a heading about +y
    // in [0, 2pi].
    if (facing.y < 0.0f) facing = ZK::Math::Quaternion{-facing.x, -facing.y, -facing.z, -facing.w};
    // Rounding can push w just past ±1, where acos gives NaN.
    const float w = facing.w < -1.0f ? -1.0f : facing.w > 1.0f ? 1.0f : facing.w;
    const float theta = 2.0f * std::acos(w);
    // Input 0 is in turns. For example, 0.25 targets pi/2; from a facing of 0 with a 30 degree
    // limit, this update adds about 0.5236.
    rotation[1] += WrapClampAngle(theta, InputFloat(0) * ZK::Math::kTwoPi, facingLimit_ * ZK::Math::kDegreesToRadians);

    // The heading of a near-zero travel vector is meaningless, so only the facing correction
    // applies to such an update.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kLeastTravel) return;
    const float travel = HeadingFromDirection(d.x, d.z);
    const float delta = WrapClampAngle(travel, InputFloat(1) * ZK::Math::kTwoPi,
                                       travelLimit_ * ZK::Math::kDegreesToRadians);
    // A rotation by delta about y. Rotating the travel by it and adding the difference moves the
    // position as if this update's travel had pointed delta further round.
    const ZK::Math::Quaternion turn{0.0f, std::sin(delta * 0.5f), 0.0f, std::cos(delta * 0.5f)};
    ZK::Math::Vector3 turned;
    ZK::Math::Quaternion::Rotate(&turned, &turn, &d);
    position[0] += turned.x - d.x;
    position[1] += turned.y - d.y;
    position[2] += turned.z - d.z;
}

} // namespace Dravo
