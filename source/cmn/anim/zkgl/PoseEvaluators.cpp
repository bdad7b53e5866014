// The pose-level evaluator plug-ins: pose blending, animation blending, pose
// to matrices and skeleton matrices.
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/Skeleton.h"

#include "cmn/gfx/core/TypeName.h"

#include <algorithm>

namespace ZkglAnim {

namespace {

using ZK::Math::Matrix44;
using ZkglCore::RegisteredName;

// The mask of a blend: the bound one, else the target pose map's default.
const DofMask* BlendMask(const Evaluator* instance, int maskIndex, const Pose& target)
{
    // The bound mask wins; otherwise the target map's default mask is used. A target without a map
    // gives null, and BlendInputs then returns without touching the target.
    if (const DofMask* mask = instance->Get<const DofMask>(maskIndex)) return mask;
    return target.Map() ? target.Map()->defaultMask.Get() : nullptr;
}

// The number of blend inputs: the count external, cut to what the input
// and weight arrays hold.
int BlendCount(const Evaluator* instance, int countIndex, int inputsIndex, int weightsIndex)
{
    // A missing count external counts as zero inputs.
    const auto* count = instance->Get<const std::uint16_t>(countIndex);
    const int wanted = count ? *count : 0;
    // The count is the smallest of the requested count and what Capacity reports for the inputs
    // and weights arrays. For example, numPoses 5 with capacities 3 and 4 blends 3 inputs.
    return std::min({wanted, instance->Capacity(inputsIndex, wanted), instance->Capacity(weightsIndex, wanted)});
}

int TransformMode(const Evaluator* instance, int index)
{
    // A missing mode external reads as mode 0.
    const auto* mode = instance->Get<const std::int32_t>(index);
    return mode ? *mode : 0;
}

// Both blends: numPoses or numAnims, the inputs, blendWeights, pose, boneMask.
enum BlendExternal { kBlendCount, kBlendInputs, kBlendWeights, kBlendTarget, kBlendMask };

// Clears the target over the mask and adds each input the reader gives
// with its weight.
template <typename ReadInput>
void BlendInputs(Evaluator* instance, ReadInput readInput)
{
    Pose* target = instance->Get<Pose>(kBlendTarget);
    const auto* weights = instance->Get<const float>(kBlendWeights);
    // With no target, weights or input array, the function returns before clearing, so the target
    // keeps its previous values.
    if (!target || !weights || !instance->External(kBlendInputs)->Data()) return;
    const DofMask* mask = BlendMask(instance, kBlendMask, *target);
    if (!mask) return;
    // Clearing comes before the count is known. With zero inputs the target is left in its cleared
    // state: rotations all zero, vectors (0, 0, 0, 1).
    target->ClearForBlend(*mask);
    const int count = BlendCount(instance, kBlendCount, kBlendInputs, kBlendWeights);
    for (int i = 0; i < count; ++i) {
        // A null input is skipped, but its weight slot is still consumed, because weights are
        // indexed by i.
        if (const Pose* input = readInput(i)) Pose::AccumulateWeighted(*mask, weights[i], *input, *target);
    }
}

// The entries follow the BlendExternal order, since Get looks externals up by those indices.
const EvalExternal kBlendPosesExternals[] = {
    {RegisteredName<"unsigned short">(), RegisteredName<"numPoses">()},
    {RegisteredName<"ZkglAnim::PoseArray_0">(), RegisteredName<"blendPoses">()},
    {RegisteredName<"float">(), RegisteredName<"blendWeights">()},
    {RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">()},
};

void EvaluateBlendPoses(Evaluator* instance)
{
    // The inputs are an array of pose pointers. A null entry yields null, and BlendInputs skips
    // it.
    const auto* inputs = instance->Get<const Ptr32<const Pose>>(kBlendInputs);
    BlendInputs(instance, [inputs](int i) { return inputs[i].Get(); });
}

const EvalExternal kBlendAnimsExternals[] = {
    {RegisteredName<"unsigned short">(), RegisteredName<"numAnims">()},
    {RegisteredName<"ZkglAnim::EvaluatorArray_0">(), RegisteredName<"blendAnims">()},
    {RegisteredName<"float">(), RegisteredName<"blendWeights">()},
    {RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">()},
};

// Each input is an evaluator, evaluated first; its own "pose" is blended.
void EvaluateBlendAnims(Evaluator* instance)
{
    const auto* inputs = instance->Get<const Ptr32<Evaluator>>(kBlendInputs);
    BlendInputs(instance, [instance, inputs](int i) -> const Pose* {
        Evaluator* input = inputs[i];
        // An input that is this evaluator is skipped, so the blend never evaluates itself from
        // within its own evaluation.
        if (!input || input == instance) return nullptr;
        // The input is evaluated first so its "pose" external holds this frame's result before it
        // is read.
        Evaluator::Evaluate(input);
        const ZkglCore::ExternalVariable* pose = input->FindExternal(*RegisteredName<"pose">());
        // An input evaluator without a "pose" external contributes nothing.
        if (!pose) return nullptr;
        int result;
        const Pose* evaluated;
        pose->GetData(result, evaluated);
        return evaluated;
    });
}

// ---- PoseToMatricesEval: pose, poseMatrices, skeleton, poseTransformMode, boneMask

enum PoseToMatricesExternal { kToMatricesPose, kToMatricesOut, kToMatricesSkeleton, kToMatricesMode, kToMatricesMask };

// The entries follow the PoseToMatricesExternal order used by Get.
const EvalExternal kPoseToMatricesExternals[] = {
    {RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">()},
    {RegisteredName<"ZK::Math::Matrix44">(), RegisteredName<"poseMatrices">()},
    {RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">()},
    {RegisteredName<"ZkglAnim::PoseTrasformMode">(), RegisteredName<"poseTransformMode">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">()},
};

void EvaluatePoseToMatrices(Evaluator* instance)
{
    const Pose* pose = instance->Get<const Pose>(kToMatricesPose);
    auto* matrices = instance->Get<Matrix44>(kToMatricesOut);
    // A map is required, since its bone count sizes the output.
    if (!pose || !matrices || !pose->Map()) return;
    const int bones = pose->Map()->boneCount;
    // If the matrix array cannot hold one matrix per bone, nothing is written at all.
    if (instance->Capacity(kToMatricesOut, bones) < bones) return;
    const DofMask* mask = instance->Get<const DofMask>(kToMatricesMask);
    // The mask is optional here. Without one every bone is unpacked; with one, only the bones it
    // selects are unpacked and the rest keep their old matrices.
    if (mask) {
        pose->UnpackMatricesMasked(*mask, matrices);
    } else {
        pose->UnpackMatrices(matrices);
    }
    const Skeleton* skeleton = instance->Get<const Skeleton>(kToMatricesSkeleton);
    const int mode = TransformMode(instance, kToMatricesMode);
    // Only modes 1 and 2 go further, and only with a skeleton. Any other mode leaves the unpacked
    // local matrices as they are.
    if (!skeleton || (mode != 1 && mode != 2)) return;
    // Mode 1 stops after the world conversion. Mode 2 also applies the skinning step, which works
    // on the world matrices produced here.
    skeleton->ToWorld(matrices, bones, mask);
    if (mode == 2) skeleton->ToSkinning(matrices, bones, mask);
}

// ---- SkelMatricesEval: poseMatrices, skeleton, matrixTransformMode, boneMask

enum SkelMatricesExternal { kSkelMatricesOut, kSkelMatricesSkeleton, kSkelMatricesMode, kSkelMatricesMask };

const EvalExternal kSkelMatricesExternals[] = {
    {RegisteredName<"ZK::Math::Matrix44">(), RegisteredName<"poseMatrices">()},
    {RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">()},
    {RegisteredName<"ZkglAnim::MatrixTransformMode">(), RegisteredName<"matrixTransformMode">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">()},
};

void EvaluateSkelMatrices(Evaluator* instance)
{
    auto* matrices = instance->Get<Matrix44>(kSkelMatricesOut);
    const Skeleton* skeleton = instance->Get<const Skeleton>(kSkelMatricesSkeleton);
    if (!matrices || !skeleton) return;
    // No pose is read here. The skeleton's bone count is cut to what the output array holds, and
    // the existing matrices are transformed in place.
    const int count = instance->Capacity(kSkelMatricesOut, skeleton->BoneCount());
    const DofMask* mask = instance->Get<const DofMask>(kSkelMatricesMask);
    const int mode = TransformMode(instance, kSkelMatricesMode);
    // These modes differ from poseTransformMode: 0 converts to world only, 1 applies skinning
    // only, and 2 does both. Any other value changes nothing.
    if (mode == 0 || mode == 2) skeleton->ToWorld(matrices, count, mask);
    if (mode == 1 || mode == 2) skeleton->ToSkinning(matrices, count, mask);
}

} // namespace

// Each plug-in binds its registered type name to its evaluate function and to its externals table
// and count.
const EvalPlugin kBlendPosesEvalPlugin = {RegisteredName<"ZkglAnim::BlendPosesEval_0">(), nullptr, nullptr,
                                          EvaluateBlendPoses, ExternalCountOf(kBlendPosesExternals), kBlendPosesExternals, 0};
const EvalPlugin kBlendAnimsEvalPlugin = {RegisteredName<"ZkglAnim::BlendAnimsEval_0">(), nullptr, nullptr,
                                          EvaluateBlendAnims, ExternalCountOf(kBlendAnimsExternals), kBlendAnimsExternals, 0};
const EvalPlugin kPoseToMatricesEvalPlugin = {RegisteredName<"ZkglAnim::PoseToMatricesEval_0">(), nullptr, nullptr,
                                              EvaluatePoseToMatrices, ExternalCountOf(kPoseToMatricesExternals),
                                              kPoseToMatricesExternals, 0};
const EvalPlugin kSkelMatricesEvalPlugin = {RegisteredName<"ZkglAnim::SkelMatricesEval_0">(), nullptr, nullptr,
                                            EvaluateSkelMatrices, ExternalCountOf(kSkelMatricesExternals),
                                            kSkelMatricesExternals, 0};

} // namespace ZkglAnim
