// The built-in evaluator plug-ins of the graphics library's animation part.
// The pose-level ones (blending, matrices, bone positions, inverse
// kinematics) work on poses and matrices; the sampling ones read animation
// channels into poses, values and events.
#pragma once

namespace ZkglAnim {

struct EvalPlugin;

extern const EvalPlugin kPoseToMatricesEvalPlugin;
extern const EvalPlugin kSkelMatricesEvalPlugin;
extern const EvalPlugin kBlendPosesEvalPlugin;
extern const EvalPlugin kBlendAnimsEvalPlugin;
extern const EvalPlugin kIkEvalPlugin;
extern const EvalPlugin kBonePosEvalPlugin;

extern const EvalPlugin kRawAnimEvalPlugin;
extern const EvalPlugin kSkelDeltaAnimEvalPlugin;
extern const EvalPlugin kUserDeltaAnimEvalPlugin;
extern const EvalPlugin kMorphDeltaAnimEvalPlugin;
extern const EvalPlugin kUserAttributeEvalPlugin;
extern const EvalPlugin kEventBitPackAnimEvalPlugin;
extern const EvalPlugin kRootPosEvalPlugin;
extern const EvalPlugin kRootFacingEvalPlugin;

} // namespace ZkglAnim
