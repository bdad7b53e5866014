// The thinking actors.
#include "cmn/ai/actors/ThinkingBiped.h"

#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/core/archive/XmlDump.h"

namespace {

constexpr float kThinkingDecisionInterval = 72.0f;

}  // namespace

tThinkingBiped::tThinkingBiped(std::uint8_t slot)
    : CAIObject(slot),
      tactician_(slot <= kRefereeSlot ? this : nullptr),
      stateMachine_(this),
      controlRecord_(::GetControlRecord(slot))
{
}

float tThinkingBiped::GetAnimationTimeLeft() const
{
    if (!animController_ || animController_->GetListNumber() < 0) return 0.0f;
    return animController_->GetCurrentFrameCount() - animController_->GetCurrentFrame();
}

bool tThinkingBiped::AnimationEndsWithin(float frames) const
{
    return animController_ && animController_->GetListNumber() >= 0 && GetAnimationTimeLeft() <= frames;
}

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
    attacksPositiveEnd_ = (team_ == 0 && endsFlag) || (team_ == 1 && !endsFlag);
}
