// The puck reception record.
#include "cmn/ai/puck/PuckReception.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/PuckCarrier.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/core/Print.h"

#include <algorithm>

namespace {

// The receiver's attribute ratings that the reception reads.
constexpr std::int32_t kDekeRating = 9;
constexpr std::int32_t kPuckControlRating = 10;
// The control state of a skater whose own move holds the puck.
constexpr std::int32_t kReceptionHoldState = 5;
constexpr std::int32_t kHardestSkillLevel = 3;
constexpr float kComputerRecoveryBonus = 0.21f;

float ReceiverRating(const tCanSkate* receiver, std::int32_t n)
{
    // Actors that are not players rate 0 on every attribute.
    return receiver->IsPlayer() ? static_cast<const tPlayer*>(receiver)->GetAttributeFactor(n) : 0.0f;
}

bool IsReferee(const tCanSkate* actor) { return actor->GetKind() == kActorKindReferee; }

}  // namespace

CPuckReception g_puckReception = {};

// This resets every field, and the receiver becomes null.
void CPuckReception::Clear() { *this = {}; }

void CPuckReception::Begin(tCanSkate* newReceiver)
{
    PrintDebug("ReceivedPuck %d\n", g_matchRecord.frameCounter);
    // The frame count restarts on each reception.
    framesSinceReception = 0;
    receiver = newReceiver;
    if (IsReferee(newReceiver)) {
        framesKept = 0;
        // A referee always starts with the full countdown from the tuning, whatever his ratings.
        controlCountdown = g_aiTuning.receptionCountdown;
        return;
    }
    const CAIObject* previous = g_matchAIGlobals.puckController;
    // Possession that stays with the same team keeps counting the frames kept; a loose puck or a
    // change of team restarts the count.
    if (!previous || previous->GetTeam() != newReceiver->GetTeam()) framesKept = 0;
    // For example, a rating of 0.5 and a scale of 10 give a countdown of 15.
    controlCountdown = (ReceiverRating(newReceiver, kPuckControlRating) + 1.0f) * g_aiTuning.receptionCountdownScale;
}

void CPuckReception::DoFrame()
{
    // This counts even when there is no receiver.
    ++framesSinceReception;
    if (!receiver) return;
    if (IsReferee(receiver)) {
        framesKept = 0;
        controlCountdown = g_aiTuning.receptionCountdown;
        return;
    }
    ++framesKept;
    PrintDebug("DoFrame=%d IsGoalie=d Time=%d\n", framesSinceReception, g_matchRecord.frameCounter);
    if (receiver->GetKind() == kActorKindGoalie) {
        // A goalie is held at the full countdown, so ticks never take the puck from him.
        controlCountdown = g_aiTuning.receptionCountdown;
        return;
    }
    const PlayStateRecord* control = receiver->GetControlRecord();
    // While the receiver's own move holds the puck, no recovery happens this frame.
    if (control && control->state == kReceptionHoldState) return;
    Recover(ReceiverRating(receiver, kPuckControlRating));
}

void CPuckReception::Recover(float rating)
{
    const float fatigue = receiver->GetEnergy();
    const float share = g_aiTuning.receptionFatigueShare;
    // For example, energy 40, share 0.5 and rating 0 give (0.6 x 0.5 + 0.5) x 0.35 = 0.28 times
    // the recovery value.
    controlCountdown += ((1.0f - fatigue * 0.01f) * share + (1.0f - share)) * (rating * 0.65f + 0.35f) *
                        g_aiTuning.receptionRecovery;
    if (GetSkillLevel() == kHardestSkillLevel && !TeamHasHumanController(receiver->GetTeam()))
        controlCountdown += kComputerRecoveryBonus;
    // Recovery never lifts the countdown above the full value.
    controlCountdown = std::min(controlCountdown, g_aiTuning.receptionCountdown);
}

float CPuckReception::GetTickAmount(std::int32_t eventKind) const
{
    // No receiver, or a referee, gives 0, so a Tick then leaves the countdown unchanged.
    if (!receiver || IsReferee(receiver)) return 0.0f;
    const CAITuning& tune = g_aiTuning;
    const float base = tune.receptionBaseAmount;
    switch (eventKind) {
    case kReceptionEventSpinDeke:
    case kReceptionEventTapDeke: {
        const float deke = eventKind == kReceptionEventSpinDeke ? tune.spinDekeAmount : tune.tapDekeAmount;
        // A rating r gives a skill of 0.5r + 0.5; at r = 1 the dekeScale term drops out and the
        // amount is deke x base.
        const float skill = ReceiverRating(receiver, kDekeRating) * 0.5f + 0.5f;
        return deke * ((1.0f - skill) * tune.dekeScale + 1.0f) * base;
    }
    case 3:
    case 4:
        // Events 3 and 4 share one amount, made from base and both stick-handling factors.
        return base * tune.stickHandlingFactor[0] * tune.stickHandlingFactor[1];
    case kReceptionEventUnscaled:
        // This event ignores the base amount.
        return tune.event5Amount;
    default:
        if (eventKind > kReceptionEventUnscaled && eventKind <= kReceptionEventLast)
            return base * tune.eventFactor[eventKind - kReceptionEventUnscaled - 1];
        return 0.0f;
    }
}

void CPuckReception::Tick(float amount)
{
    controlCountdown -= amount;
    // For example, a countdown of 0.3 ticked by 0.5 goes to -0.2, is clamped to 0 and loses
    // control.
    if (controlCountdown >= 0.0f) return;
    controlCountdown = 0.0f;
    // The state code is set before the puck is released.
    if (receiver) receiver->SetStateCode(g_aiTuning.lostControlCode);
    ReleasePuckFromCarrier(receiver, false);
}

std::int32_t CPuckReception::Update(std::int32_t eventKind)
{
    if (!receiver) return 0;
    const std::int32_t kind = receiver->GetKind();
    // Goalies and referees answer their kind without any check or tick.
    if (kind == kActorKindGoalie || kind == kActorKindReferee) return kind;
    if (eventKind != kReceptionEventUnscaled) {
        // A non-zero check result answers at once and skips the tick; the unscaled event skips the
        // check.
        if (const std::int32_t kept = TryStickHandlingCheck(receiver)) return kept;
    }
    Tick(GetTickAmount(eventKind));
    return 0;
}
