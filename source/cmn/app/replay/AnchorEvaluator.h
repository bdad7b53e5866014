// ANIM::AnchorEvaluator: the evaluator of a character whose root follows its
// animations. Its controller, bound to the character's rig and pose
// matrices, evaluates the blend output that the character's state player
// fills into the rig's pose and moves the evaluator's position and
// orientation by the animations' root motion; the apply step turns the pose
// into skinning matrices. A replay frame holds the evaluator's trajectory
// sample followed by its controller's channel list.
#pragma once

#include "cmn/app/replay/ReplayAnchorController.h"
#include "cmn/app/replay/TrajectoryEvaluator.h"

class AnimRig;

namespace Dravo {
class Database;
}

namespace ZK::Math {
struct Matrix44;
}

namespace ANIM {

class AnchorEvaluator : public TrajectoryEvaluator {
public:
    // The share of the blend that the channels take.
    static constexpr float kBlendWeight = 1.0f;

    // The rig and the pose matrices outlive the evaluator; the database
    // resolves the animations of replayed channels.
                      AnchorEvaluator(AnimRig& rig, ZK::Math::Matrix44* pose, Dravo::Database& database);

    // The blend output becomes the channel list and the current pose row,
    // and the position and orientation move by its root motion and offsets.
    void              Update() override;
    // The current row as skinning matrices, with the evaluator's own
    // position and orientation as its anchor (the given root is left);
    // converts nothing while they and the row are unchanged.
    const ZK::Math::Quaternion* PostUpdate(ZK::Math::Vector4* position, ZK::Math::Quaternion* rotation) override;
    // The trajectory sample, then the channel list.
    void              RecordReplay(REPLAY::StreamWriter& writer) override;
    // The blended trajectory into the outputs, then both frames' channels
    // into the controller's list.
    void              PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                                 ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation) override;
    void              SkipReplay(REPLAY::StreamReader& reader) override;

    ReplayAnchorController& GetController() { return controller_; }
    const ReplayAnchorController& GetController() const { return controller_; }

private:
    ReplayAnchorController controller_;
};

} // namespace ANIM
