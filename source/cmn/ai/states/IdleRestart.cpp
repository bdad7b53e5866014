// Idle restarts at the end of a scripted move.
#include "cmn/ai/states/IdleRestart.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tables/OnIceSkater.h"
#include "cmn/ai/team/TeamAI.h"

namespace {

constexpr float kNeutralBlendTime = 1.0f;
constexpr std::uint8_t kIdleRestartPerPlayByte = 1;
// The scripted moves end this close to the end of their animation.
constexpr float kIdleRestartBlendTime = 3.0f;
// The control state in which a shooter goes idle at the shot's idle event.
constexpr std::int32_t kShotIdleControlState = 2;

// Players and the referee skate and may hold an on-ice record.
OnIceSkater* OnIceRecordOf(tThinkingBiped* actor)
{
    return actor->GetSlot() <= kRefereeSlot ? static_cast<tCanSkate*>(actor)->GetOnIceRecord() : nullptr;
}

} // namespace

std::int32_t ResetActorToIdle(tThinkingBiped* actor)
{
    if (actor->IsPlayer()) actor->SetPerPlayBytes(kIdleRestartPerPlayByte, kIdleRestartPerPlayByte);
    if (OnIceRecordOf(actor))
        actor->GetStateMachine()->RestartIdle();
    else
        StartActorAnimation(actor, kNeutralAnimation, kNeutralPlayMode, 1.0f, 0.0f, kNeutralBlendTime, nullptr,
                            nullptr);
    PlayStateRecord* control = actor->GetControlRecord();
    if (control) control->flags = static_cast<std::uint8_t>(control->flags & ~kControlBusy);
    if (g_pairManager) g_pairManager->ReleaseActor(actor, true);
    if (control) control->flags = static_cast<std::uint8_t>(control->flags & ~kControlCarrierMove);
    return actor->GetKind();
}

void ResetActorToIdleWhenAnimationEnds(tThinkingBiped* actor)
{
    if (actor->AnimationEndsWithin(kIdleRestartBlendTime)) ResetActorToIdle(actor);
}

void FinishActorMove(tThinkingBiped* actor)
{
    if (OnIceSkater* record = OnIceRecordOf(actor)) record->MarkMoveFinished();
    ResetActorToIdle(actor);
}

void IdleAfterShotEvent(tThinkingBiped* actor)
{
    const CTeamAI* teamAI = GetTeamAI(actor->GetTeam());
    const PlayStateRecord* control = actor->GetControlRecord();
    if (!teamAI || teamAI->GetShotIdleCounter() > 0 || !control || control->state != kShotIdleControlState) return;
    ResetActorToIdle(actor);
}
