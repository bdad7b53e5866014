// The anchor evaluator's steps and its replay record.
#include "cmn/app/replay/AnchorEvaluator.h"

namespace ANIM {

AnchorEvaluator::AnchorEvaluator(AnimRig& rig, ZK::Math::Matrix44* pose, Dravo::Database& database)
    : controller_(database)
{
    controller_.SetAnchorSource(&position_.x, &orientation_.x);
    controller_.Bind(&rig, pose);
}

void AnchorEvaluator::Evaluate()
{
    const AnimBlendOutput& output = controller_.GetBlendOutput();
    controller_.TakeChannels(output, kBlendWeight);
    controller_.UpdateFromBlendOutput(output, &position_.x, &orientation_.x, &position_.x, &orientation_.x,
                                      AnimAnchorController::kManageSlots | AnimAnchorController::kApplyRootMotion);
}

void AnchorEvaluator::Apply()
{
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowSkinning);
}

void AnchorEvaluator::Record(REPLAY::StreamWriter& writer)
{
    TrajectoryEvaluator::Record(writer);
    controller_.WriteChannels(writer);
}

void AnchorEvaluator::Playback(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                               ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation)
{
    TrajectoryEvaluator::Playback(frameA, frameB, blend, position, orientation);
    controller_.PlaybackChannels(frameA, frameB, blend);
}

void AnchorEvaluator::Skip(REPLAY::StreamReader& reader)
{
    TrajectoryEvaluator::Skip(reader);
    controller_.SkipChannels(reader);
}

} // namespace ANIM
