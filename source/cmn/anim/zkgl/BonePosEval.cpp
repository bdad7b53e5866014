// The bone-position plug-in: the scale-rotation-translation triples of the
// queried bones of a skeleton posed by an animation at a time, in world
// space or relative to a reference bone at a reference time. It samples
// through two evaluators of its own, an animation evaluator (of whatever
// kind the animation is) and a pose-to-matrices evaluator, laid out with a
// private pose and matrices in its private state.
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"
#include "cmn/anim/zkgl/Skeleton.h"

#include "cmn/core/math/Quaternion.h"
#include "cmn/gfx/core/TypeName.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZkglAnim {

namespace {

using ZK::Math::Matrix44;
using ZkglCore::RegisteredName;

// ---- BonePosEval: skeleton, animation, refTime, time, query, boneSqts, relative, mirror

enum BonePosExternal {
    kBoneSkeleton, kBoneAnimation, kBoneRefTime, kBoneTime, kBoneQuery, kBoneSqts, kBoneRelative, kBoneMirror
};

const EvalExternal kBonePosExternals[] = {
    {RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
    {RegisteredName<"float">(), RegisteredName<"refTime">()},
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::BonePosQuery_0">(), RegisteredName<"query">()},
    {RegisteredName<"ZkglAnim::Sqt_0">(), RegisteredName<"boneSqts">()},
    {RegisteredName<"bool">(), RegisteredName<"relative">()},
    {RegisteredName<"bool">(), RegisteredName<"mirror">()},
};

// The bones asked for: a reference bone (the first word), then the list.
struct BonePosQuery {
    std::int32_t referenceBone;
    std::uint32_t count;
    const std::int16_t* Bones() const { return reinterpret_cast<const std::int16_t*>(this + 1); }
};

struct BonePosState {
    Ptr32<const Skeleton> skeleton;
    DataSlot animation;
    float refTime;
    std::uint32_t relative;
    std::uint32_t ready;            // the owned parts are laid out
    float reference[16];            // inverse of the reference bone's matrix at refTime
    float time;                     // what the owned evaluators read
    std::uint8_t mirror;
    std::uint8_t reserved[3];
    std::int32_t worldMode;         // the pose-to-matrices mode: 1, world
    std::uint32_t animationEvaluator;  // byte offsets in the private state
    std::uint32_t matricesEvaluator;
    std::uint32_t pose;
    std::uint32_t matrices;
};

template <typename T>
T* InState(Evaluator* instance, std::uint32_t offset)
{
    return reinterpret_cast<T*>(instance->StateBytes() + offset);
}

void ReleaseOwned(Evaluator* instance)
{
    BonePosState* state = instance->StateAs<BonePosState>();
    if (!state->ready) return;
    Evaluator::Destruct(InState<Evaluator>(instance, state->animationEvaluator));
    Evaluator::Destruct(InState<Evaluator>(instance, state->matricesEvaluator));
    state->ready = 0;
}

// Lays out the owned evaluators, pose and matrices for the skeleton and
// binds them; false when the private state is too small or the skeleton
// has no pose map.
bool BindOwned(Evaluator* instance, const Skeleton& skeleton, const void* animation)
{
    ReleaseOwned(instance);
    BonePosState* state = instance->StateAs<BonePosState>();
    const PoseDofMap* map = skeleton.PoseMap();
    if (!map) return false;
    const int poseBytes = static_cast<int>(sizeof(Pose)) + 4 * map->PoseFloatCount();
    // The pose-to-matrices evaluator writes a matrix per bone of the map.
    const int matrixBytes = 64 * std::max<int>(skeleton.BoneCount(), map->boneCount);
    const int matricesEvaluatorBytes = Evaluator::InstanceSize(&kPoseToMatricesEvalPlugin, 0);
    const int fixed = static_cast<int>(sizeof(BonePosState)) + poseBytes + matrixBytes + matricesEvaluatorBytes;
    const int animationState = instance->StateSize() - fixed - Evaluator::InstanceSize(&kRawAnimEvalPlugin, 0);
    if (animationState < kRawAnimEvalPlugin.stateSize || animationState < kSkelDeltaAnimEvalPlugin.stateSize) return false;

    state->pose = sizeof(BonePosState);
    state->matrices = state->pose + static_cast<std::uint32_t>(poseBytes);
    state->matricesEvaluator = state->matrices + static_cast<std::uint32_t>(matrixBytes);
    state->animationEvaluator = state->matricesEvaluator + static_cast<std::uint32_t>(matricesEvaluatorBytes);
    Pose* pose = InState<Pose>(instance, state->pose);
    std::memset(static_cast<void*>(pose), 0, static_cast<std::size_t>(poseBytes));
    pose->SetMap(map);
    pose->SetFloatCount(map->PoseFloatCount());
    state->worldMode = 1;

    // Any animation evaluator: the first evaluation switches it to the kind.
    Evaluator* sampler = Evaluator::Construct(InState<void>(instance, state->animationEvaluator), &kRawAnimEvalPlugin,
                                              animationState);
    sampler->External(kSampleTime)->SetData(&state->time);
    sampler->External(kSamplePose)->SetData(pose);
    sampler->External(kSampleAnimation)->SetData(const_cast<void*>(animation));
    sampler->External(kSampleMirror)->SetData(&state->mirror);
    Evaluator* toMatrices = Evaluator::Construct(InState<void>(instance, state->matricesEvaluator),
                                                 &kPoseToMatricesEvalPlugin, 0);
    toMatrices->External(0)->SetData(pose);
    toMatrices->External(1)->SetData(InState<Matrix44>(instance, state->matrices));
    toMatrices->External(2)->SetData(const_cast<Skeleton*>(&skeleton));
    toMatrices->External(3)->SetData(&state->worldMode);
    state->ready = 1;
    return true;
}

// Poses the private matrices at a time.
const Matrix44* PoseAt(Evaluator* instance, float time)
{
    BonePosState* state = instance->StateAs<BonePosState>();
    state->time = time;
    Evaluator::Evaluate(InState<Evaluator>(instance, state->animationEvaluator));
    Evaluator::Evaluate(InState<Evaluator>(instance, state->matricesEvaluator));
    return InState<Matrix44>(instance, state->matrices);
}

void ComputeReference(Evaluator* instance, const Skeleton& skeleton, const BonePosQuery* query, float refTime)
{
    BonePosState* state = instance->StateAs<BonePosState>();
    auto* reference = reinterpret_cast<Matrix44*>(state->reference);
    Matrix44::SetIdentity(reference);
    const Matrix44* matrices = PoseAt(instance, refTime);
    if (query && query->referenceBone >= 0 && query->referenceBone < skeleton.BoneCount()) {
        Matrix44::Inverse(&matrices[query->referenceBone], reference);
    }
}

void ToSqt(const Matrix44& m, Sqt& out)
{
    Matrix44 rotation = m;
    for (int r = 0; r < 3; ++r) {
        const float length = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
        out.scale[r] = length;
        for (int c = 0; c < 3; ++c) rotation.m[r][c] = length > 0.0f ? m.m[r][c] / length : 0.0f;
    }
    out.scale[3] = 1.0f;
    ZK::Math::Quaternion q;
    Matrix44::ToQuaternion(&rotation, &q);
    out.rotation[0] = q.x, out.rotation[1] = q.y, out.rotation[2] = q.z, out.rotation[3] = q.w;
    out.translation[0] = m.m[3][0], out.translation[1] = m.m[3][1], out.translation[2] = m.m[3][2];
    out.translation[3] = 1.0f;
}

void EvaluateBonePos(Evaluator* instance)
{
    BonePosState* state = instance->StateAs<BonePosState>();
    const Skeleton* skeleton = instance->Get<const Skeleton>(kBoneSkeleton);
    const void* animation = instance->Get<const void>(kBoneAnimation);
    const auto* query = instance->Get<const BonePosQuery>(kBoneQuery);
    Sqt* out = instance->Get<Sqt>(kBoneSqts);
    if (!skeleton || !animation) return;
    const float refTime = ValueOf(instance, kBoneRefTime);
    const bool relative = FlagOf(instance, kBoneRelative);
    state->mirror = FlagOf(instance, kBoneMirror);
    if (skeleton == state->skeleton && animation == state->animation && state->ready) {
        if (refTime != state->refTime || (relative && !state->relative)) ComputeReference(instance, *skeleton, query, refTime);
    } else {
        if (!BindOwned(instance, *skeleton, animation)) return;
        state->skeleton = skeleton;
        state->animation = SlotValue(animation);
        ComputeReference(instance, *skeleton, query, refTime);
    }
    state->refTime = refTime;
    state->relative = relative;
    const Matrix44* matrices = PoseAt(instance, ValueOf(instance, kBoneTime));
    if (!query || !out) return;
    const int count = instance->Capacity(kBoneSqts, static_cast<int>(query->count));
    const auto* reference = reinterpret_cast<const Matrix44*>(state->reference);
    for (int i = 0; i < count && i < static_cast<int>(query->count); ++i) {
        const int bone = query->Bones()[i];
        if (bone < 0 || bone >= skeleton->BoneCount()) continue;
        Matrix44 m = matrices[bone];
        if (relative) Matrix44::Mul(&m, reference, &m);
        ToSqt(m, out[i]);
    }
}

void InitBonePos(const EvalPlugin*, Evaluator* instance)
{
    ReleaseOwned(instance);
    std::memset(instance->StateBytes(), 0, sizeof(BonePosState));
}

} // namespace

const EvalPlugin kBonePosEvalPlugin = {RegisteredName<"ZkglAnim::BonePosEval_0">(), InitBonePos, nullptr, EvaluateBonePos,
                                       ExternalCountOf(kBonePosExternals), kBonePosExternals,
                                       static_cast<int>(sizeof(BonePosState))};

} // namespace ZkglAnim
