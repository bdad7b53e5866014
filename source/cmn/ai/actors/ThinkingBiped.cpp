// The thinking actors.
#include "cmn/ai/actors/ThinkingBiped.h"

#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/anim/PlayerAnimState.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/anim/player/PlayerAnimationLink.h"
#include "cmn/core/archive/XmlDump.h"

namespace {

// The decision interval that every Reset restores.
constexpr float kThinkingDecisionInterval = 72.0f;

}  // namespace

// Members start in declaration order, so ownController_ is made before animController_ copies it.
// The tactician gets this actor as its owner only for slots up to kRefereeSlot.
tThinkingBiped::tThinkingBiped(std::uint8_t slot)
    : CAIObject(slot),
      tactician_(slot <= kRefereeSlot ? this : nullptr),
      stateMachine_(this),
      controlRecord_(::GetControlRecord(slot)),
      ownController_(CreatePlayerAnimationInterface(kPlayerAnimationInterfaceType, static_cast<CAIObject*>(this))),
      animController_(ownController_.get())
{
}

// The unique_ptr releases only the controller made here; one set through SetAnimationController is
// not released.
tThinkingBiped::~tThinkingBiped() = default;

void tThinkingBiped::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tThinkingBiped", this);
    CAIObject::Archive(archive);
    tactician_.Archive(archive);
    XmlDump::CloseTag(archive);
}

void tThinkingBiped::Reset()
{
    CAIObject::Reset();
    stateMachine_.Reset();
    decisionInterval_ = kThinkingDecisionInterval;
    const bool endsFlag = AreEndsSwitched();
    // Team 0 with the flag set gives true, team 1 with the flag set gives false, and any other
    // team byte gives false either way.
    attacksPositiveEnd_ = (team_ == 0 && endsFlag) || (team_ == 1 && !endsFlag);
}

bool tThinkingBiped::GetAnimationFlag() const
{
    return animController_ && (animController_->GetFlags() & PlayerAnimationInterface::kFlagEndReached) != 0;
}

bool tThinkingBiped::AnimationEndsWithin(float time) const
{
    // A list number of -1 is taken as no animation playing.
    if (!animController_ || animController_->GetListNumber() == -1) return false;
    return GetAnimationTimeLeft() <= time;
}

float tThinkingBiped::GetAnimationTimeLeft() const
{
    if (!animController_ || animController_->GetListNumber() == -1) return 0.0f;
    // Example: a duration of 40 at frame 25 leaves 15.
    return animController_->GetCurrentDuration() - animController_->GetCurrentFrame();
}

void tThinkingBiped::StartAnimation(std::int32_t animation, std::int32_t playMode, MotionCallback update,
                                    MotionCallback motion, float rate, float start)
{
    // StartActorAnimation takes motion before update, the reverse of this method's parameter
    // order.
    StartActorAnimation(this, animation, playMode, rate, start, kScriptedBlendTime, motion, update);
}

void tThinkingBiped::ResetAnimationNode()
{
    // Does nothing until a head look is set; LookAtPoint below does the same.
    if (headLook_) headLook_->Reset();
}

void tThinkingBiped::LookAtPoint(const ZK::Math::Vector3& point)
{
    if (headLook_) headLook_->LookAt(point);
}

bool tThinkingBiped::CallStateSlot8() const { return stateMachine_.CallStateSlot8(); }
