// The anchor evaluator's steps and its replay record.
#include "cmn/app/replay/AnchorEvaluator.h"

namespace ANIM {

AnchorEvaluator::AnchorEvaluator(AnimRig& rig, ZK::Math::Matrix44* pose, Dravo::Database& database)
    : controller_(database)
{
    // The controller's anchor points at the evaluator's own position and orientation, so root
    // motion moves these members.
    controller_.SetAnchorSource(&position_.x, &orientation_.x);
    controller_.Bind(&rig, pose);
}

void AnchorEvaluator::Update()
{
    const AnimBlendOutput& output = controller_.GetBlendOutput();
    // The channels take the blend output at full weight before the update reads it.
    controller_.TakeChannels(output, kBlendWeight);
    // Position and orientation are passed as both input and output, so the root motion is added to
    // them where they are.
    controller_.UpdateFromBlendOutput(output, &position_.x, &orientation_.x, &position_.x, &orientation_.x,
                                      AnimAnchorController::kManageSlots | AnimAnchorController::kApplyRootMotion);
}

const ZK::Math::Quaternion* AnchorEvaluator::PostUpdate(ZK::Math::Vector4*, ZK::Math::Quaternion*)
{
    // The given position and rotation go unused; the evaluator's own orientation is returned.
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowSkinning);
    return &orientation_;
}

void AnchorEvaluator::RecordReplay(REPLAY::StreamWriter& writer)
{
    // Trajectory first, then channels: PlayReplay and SkipReplay read in this order, so the stream
    // stays aligned.
    TrajectoryEvaluator::RecordReplay(writer);
    controller_.WriteChannels(writer);
}

void AnchorEvaluator::PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                                 ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation)
{
    TrajectoryEvaluator::PlayReplay(frameA, frameB, blend, position, orientation);
    controller_.PlaybackChannels(frameA, frameB, blend);
}

void AnchorEvaluator::SkipReplay(REPLAY::StreamReader& reader)
{
    TrajectoryEvaluator::SkipReplay(reader);
    controller_.SkipChannels(reader);
}

} // namespace ANIM
