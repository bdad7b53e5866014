// The thinking actors.
#include "cmn/ai/actors/ThinkingBiped.h"

#include "cmn/ai/match/MatchRecord.h"

namespace {

constexpr float kThinkingDecisionInterval = 72.0f;

}  // namespace

void tThinkingBiped::Reset()
{
    CAIObject::Reset();
    stateMachine_.Reset();
    decisionInterval_ = kThinkingDecisionInterval;
    const bool endsFlag = AreEndsSwitched();
    attacksPositiveEnd_ = (team_ == 0 && endsFlag) || (team_ == 1 && !endsFlag);
}
