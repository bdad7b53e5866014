// What the sampling plug-ins share: the externals of the skeletal sampling
// plug-ins, the check that an animation is of a plug-in's own kind, and the
// statistics of the compressed plug-ins' decoding.
#pragma once

#include "cmn/anim/zkgl/Evaluator.h"

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace ZkglAnim {

// A 4-byte slot of private state holding the address of data of any type.
using DataSlot = Ptr32<const std::uint8_t>;
inline const std::uint8_t* SlotValue(const void* data) { return static_cast<const std::uint8_t*>(data); }

// The externals of RawAnimEval and SkelDeltaAnimEval: time, pose,
// animation, mirror, boneMask.
enum SkeletalExternal { kSampleTime, kSamplePose, kSampleAnimation, kSampleMirror, kSampleMask };
extern const EvalExternal kSkeletalSampleExternals[5];

// The animation bound to an instance, when it starts with the type name of
// the instance's plug-in; null otherwise (a kind no plug-in samples stays
// unsampled).
const void* OwnKindAnimation(const Evaluator* instance, int animationIndex);
// A bool external; false while unbound.
bool FlagOf(const Evaluator* instance, int index);
// A float external; 0 while unbound.
float ValueOf(const Evaluator* instance, int index);

// Keys a compressed plug-in decoded since its animation last changed: those
// reached by one delta row and those decoded from a block start.
struct DecodeCounts {
    std::uint32_t rows;
    std::uint32_t starts;
};
DecodeCounts GetDecodeCounts(Evaluator* instance);

} // namespace ZkglAnim
