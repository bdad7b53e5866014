// What the sampling plug-ins share.
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include "cmn/gfx/core/TypeName.h"

namespace ZkglAnim {

using ZkglCore::RegisteredName;

// The order must match SkeletalExternal: time, pose, animation, mirror, boneMask.
const EvalExternal kSkeletalSampleExternals[5] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
    {RegisteredName<"bool">(), RegisteredName<"mirror">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">()},
};

const void* OwnKindAnimation(const Evaluator* instance, int animationIndex)
{
    const void* animation = instance->Get<const void>(animationIndex);
    // An unbound animation, or one whose type name is not the instance's plug-in name, gives null.
    if (!animation || Evaluator::AnimationType(animation) != *instance->Plugin()->typeName) return nullptr;
    return animation;
}

bool FlagOf(const Evaluator* instance, int index)
{
    const auto* flag = instance->Get<const std::uint8_t>(index);
    // The bool is read as one byte, and any nonzero byte counts as true.
    return flag && *flag != 0;
}

float ValueOf(const Evaluator* instance, int index)
{
    const auto* value = instance->Get<const float>(index);
    return value ? *value : 0.0f;
}

} // namespace ZkglAnim
