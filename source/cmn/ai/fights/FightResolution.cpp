// Fight resolution.
#include "cmn/ai/fights/FightResolution.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/fights/FightRecords.h"
#include "cmn/ai/fights/FightTables.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/outputs/AIRenderOutput.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/PlayerAnimationInterface.h"

#include <cassert>

namespace {

// Runs each fighter's side of a duel. Each tick FightDecisionStep scans the action table for
// records matching the fighter's state key and current frame, and asks their decision draws for an
// action. It passes that action, or 0, to RequestFightAction, which marks requests made near the
// animation's end and applies the punch cooldown. ResolveFightRequest turns the stored request
// into an outcome, started at once or left pending until a frame. StartFightOutcome sets both
// fighters' keys and animations, and DispatchFightEvents runs the outcome's event handlers once
// per event key.
constexpr const char* kFightRandSource = "source/cmn/ai/fights";
constexpr std::int32_t kFightAttribute = 17;
// Decision draws compare AIRand out of 1600 with a chance; e.g. a chance of 400 succeeds when the
// draw is below 400.
constexpr std::int32_t kFightDrawRange = 1600;
constexpr std::int32_t kFightModeNever = 0;
constexpr std::int32_t kFightModeAlways = 2;
// Lead times (frames) within which a request counts as made at the end of
// the animation: without an end record of the state, and with one before
// the first outcome.
constexpr float kFightLeadWithoutEnd = 3.0f;
constexpr float kFightLeadBeforeOutcome = 10.0f;
constexpr std::int32_t kFightPlayMode = 1;
constexpr float kFightRate = 1.0f;
constexpr std::int32_t kFightKnockoutPercentage = 10000;
constexpr std::int32_t kFightBurnMark = -1;
constexpr std::int32_t kFightBoostDraw = 1000;
constexpr std::int32_t kFightBoostBonus = 15;
constexpr std::int32_t kFightBoostFactor = 3;
// Masking keeps a strength draw within 0-127.
constexpr std::int32_t kFightStrengthMask = 0x7F;
// Below this strength a skater may lose his helmet.
constexpr std::int32_t kFightHelmetLossStrength = 50;

bool IsFightPunch(std::int32_t action) { return action == 1 || action == 2; }
bool IsFightReply(std::int32_t action) { return action == 3 || action == 4; }

// The team follows from which array element the record is; any record but g_fighters[1] counts as
// team 0.
std::int32_t FighterTeam(const FighterRecord* fighter) { return fighter == &g_fighters[1] ? 1 : 0; }

// The end marker is the table's last record.
const FightAction* FightActionEnd() { return FightActionTable() + kFightActionCount - 1; }

// Every table scan here stops at the record with state key -1, so the table must end with it.
bool IsFightActionEnd(const FightAction* record) { return record->stateKey == -1; }

// Fighters always play their animations.
PlayerAnimationInterface& FighterAnimation(const tPlayer* actor)
{
    assert(actor->GetAnimationController());
    return *actor->GetAnimationController();
}

bool FightFrameInRange(const FightAction& record, std::int32_t frame)
{
    return frame >= record.firstFrame && frame <= record.lastFrame;
}

// The fighter of the event list's side: 0 the acting team's, 1 the other.
FighterRecord& FightEventFighter(const FightEvent& entry)
{
    // Side 0 is the acting team's fighter; any other side is the opponent.
    const std::int32_t team = entry.side == 0 ? g_fightRecord.actingTeam : 1 - g_fightRecord.actingTeam;
    return g_fighters[team];
}

// A draw out of 1600 against the chance: the record's action when below it.
std::int32_t DrawFightAction(const FightAction& record, std::int32_t chance)
{
    // Answers 0, no action, when the draw fails.
    return AIRand(kFightDrawRange, kFightRandSource) < chance ? record.action : 0;
}

void StartFighterAnimation(tPlayer* actor, std::int32_t number, float start, float blend,
                           CActorStateMachine::MotionCallback movement)
{
    PlayStateRecord* control = actor->GetControlRecord();
    // The start runs with the scripted-animation flag off, and afterwards the flag is set whatever
    // its earlier value.
    control->flags = static_cast<std::uint8_t>(control->flags & ~kControlScriptedAnimation);
    StartActorAnimation(actor, number, kFightPlayMode, kFightRate, start, blend, movement, IdleStep);
    control->flags = static_cast<std::uint8_t>(control->flags | kControlScriptedAnimation);
}

// Where the outcome's animations start, and their blend, after the one that
// played before.
void FightOutcomeTiming(std::int32_t outcome, std::int32_t previous, float* start, float* blend)
{
    *start = 0.0f;
    if (outcome == 0) {
        // Example: a duel's first outcome 0 blends in over 10 frames from frame 0; outcome 0 after
        // another outcome starts at frame 15 with the table's blend.
        if (previous == kNoFightOutcome) *blend = 10.0f;
        else *start = 15.0f;
    }
    if ((outcome == 1 || outcome == 6) && previous == outcome) *start = 2.0f;
    if ((outcome == 14 && previous == 6) || (outcome == 19 && previous == 1)) *start = 5.0f;
    // Switching between outcomes 1 and 6 starts at frame 2 with a 4-frame blend; repeating either
    // one starts at frame 2 with the table's blend.
    if ((outcome == 6 && previous == 1) || (outcome == 1 && previous == 6)) {
        *start = 2.0f;
        *blend = 4.0f;
    }
}

}  // namespace

FighterRecord* FindFighter(const tPlayer* actor)
{
    // A null actor never matches, not even an unfilled record whose actor is null.
    for (FighterRecord& fighter : g_fighters)
        if (actor && fighter.actor == actor) return &fighter;
    return nullptr;
}

const FightAction* FindFightAction(const tPlayer* actor, std::int32_t action)
{
    const FighterRecord* fighter = FindFighter(actor);
    // A non-fighter gets the end marker, which callers treat as no match.
    if (!fighter) return FightActionEnd();
    const std::int32_t frame = FighterAnimation(actor).GetCurrentFrameIndex();
    const FightAction* record = FightActionTable();
    for (; !IsFightActionEnd(record); ++record)
        if (record->stateKey == fighter->stateKey && FightFrameInRange(*record, frame) && record->action == action) break;
    return record;
}

void RequestFightAction(tPlayer* actor, std::int32_t action)
{
    FighterRecord* fighter = FindFighter(actor);
    if (!fighter) return;
    const FightAction* ended = FindFightAction(actor, kFightAnimationEnded);
    // The lead is 3 frames when the state has no animation-end record. Otherwise it is 10 frames
    // before any outcome has played, and after that the blend time of the outcome the end record
    // would start.
    float lead = kFightLeadWithoutEnd;
    if (!IsFightActionEnd(ended)) {
        lead = g_fightRecord.currentOutcome == kNoFightOutcome ? kFightLeadBeforeOutcome
                                                               : FightOutcomeTable()[ended->outcome].blendTime;
    }
    // The end mark is OR-ed in beside the base action, so one request can carry both.
    if (actor->AnimationEndsWithin(lead)) action |= kFightAnimationEnded;
    // While the cooldown runs, each request spends one count, and a punch after a punch is cut to
    // 0, keeping only the end mark.
    if (fighter->cooldown > 0) {
        --fighter->cooldown;
        // The end mark stays: the animation's end is still answered.
        if (IsFightPunch(action & ~kFightAnimationEnded) && IsFightPunch(fighter->lastAction)) action &= kFightAnimationEnded;
    }
    fighter->requestedAction = action;
    const std::int32_t base = action & ~kFightAnimationEnded;
    if (IsFightPunch(base)) {
        // Each accepted punch restarts the cooldown from the tuning value; replies change neither
        // it nor lastAction.
        fighter->cooldown = g_aiTuning.fightCooldown;
        fighter->lastAction = base;
    }
}

void FightDecisionStep(tPlayer* actor)
{
    if (g_fightRecord.phase != kFightPhaseDuel) return;
    const FighterRecord* fighter = FindFighter(actor);
    if (!fighter) return;
    // Mode 0 skips every decision and requests 0, which can still carry the end mark.
    if (g_aiTuning.fightMode != kFightModeNever) {
        const std::int32_t frame = FighterAnimation(actor).GetCurrentFrameIndex();
        for (const FightAction* record = FightActionTable(); !IsFightActionEnd(record); ++record) {
            if (record->stateKey != fighter->stateKey || !FightFrameInRange(*record, frame) || !record->decision) continue;
            const std::int32_t action = record->decision(actor, *record);
            // The first nonzero decision is requested and the scan ends.
            if (action != 0) {
                RequestFightAction(actor, action);
                return;
            }
        }
    }
    RequestFightAction(actor, 0);
}

std::int32_t FightDrawA(tPlayer* actor, const FightAction& record)
{
    const std::int32_t skill = actor->GetAttribute(kFightAttribute);
    std::int32_t chance = 0;
    if (IsFightPunch(record.action)) chance = skill + g_aiTuning.fightOffsetA;
    else if (IsFightReply(record.action)) chance = g_aiTuning.fightOffsetB - skill / 4;
    // Only mode 2 leaves a chance, which is doubled off state key 0. Example: skill 60 and offset
    // A 20 on a punch in state 3 give (60 + 20) * 2 = 160 out of 1600.
    if (g_aiTuning.fightMode != kFightModeAlways) chance = 0;
    if (record.stateKey != 0) chance *= 2;
    return DrawFightAction(record, chance);
}

std::int32_t FightDrawB(tPlayer* actor, const FightAction& record)
{
    std::int32_t chance = 0;
    if (IsFightReply(record.action))
        chance = g_aiTuning.fightOffsetB * 3 / 2 + actor->GetAttribute(kFightAttribute) + 30;
    if (g_aiTuning.fightMode == kFightModeNever) chance = 0;
    return DrawFightAction(record, chance);
}

std::int32_t FightDrawC(tPlayer* actor, const FightAction& record)
{
    std::int32_t chance = 0;
    if (IsFightPunch(record.action)) chance = actor->GetAttribute(kFightAttribute) + g_aiTuning.fightOffsetC;
    if (g_aiTuning.fightMode == kFightModeNever) chance = 0;
    return DrawFightAction(record, chance);
}

void ResolveFightRequest(tPlayer* actor)
{
    FighterRecord* fighter = FindFighter(actor);
    // Nothing resolves while another outcome waits for its frame.
    if (!fighter || g_fightRecord.pendingOutcome != kNoFightOutcome) return;
    const std::int32_t team = FighterTeam(fighter);
    const std::int32_t request = fighter->requestedAction;
    // Matches on the base action with the end mark stripped.
    const FightAction* record = FindFightAction(actor, request & ~kFightAnimationEnded);
    if (!IsFightActionEnd(record)) {
        const PlayerAnimationInterface& animation = FighterAnimation(actor);
        // An end frame of -1 means the animation's frame count. The outcome starts its blend time
        // before that end: with 40 frames and blend 6 it waits until frame 34, and at 34 or later
        // it starts at once.
        const float end = record->endFrame == -1 ? animation.GetCurrentFrameCount()
                                                 : static_cast<float>(record->endFrame);
        const float startFrame = end - FightOutcomeTable()[record->outcome].blendTime;
        if (animation.GetCurrentFrame() < startFrame) {
            g_fightRecord.pendingOutcome = record->outcome;
            g_fightRecord.pendingTeam = team;
            g_fightRecord.pendingFrame = startFrame;
        } else {
            StartFightOutcome(record->outcome, team);
        }
    } else if (request & kFightAnimationEnded) {
        const FightAction* ended = FindFightAction(actor, kFightAnimationEnded);
        if (!IsFightActionEnd(ended)) StartFightOutcome(ended->outcome, team);
    }
    // The request is spent whatever happened.
    fighter->requestedAction = 0;
}

void PlaceFighter(const FightAnimHolder& holder)
{
    // SetFrom leaves no velocity and the heading sets only its ice-plane
    // part, so the vertical part is already 0; deriving the heading again
    // from a body at rest would turn it to 0.
    CTrajectory* body = holder.actor->GetBody();
    body->SetFrom({holder.markX, 0.0f, holder.markZ});
    body->SetHeading(holder.heading);
}

void StartFightOutcome(std::int32_t outcome, std::int32_t actingTeam)
{
    FighterRecord& acting = g_fighters[actingTeam];
    FighterRecord& other = g_fighters[1 - actingTeam];
    for (const FightEvent& entry : FightOutcomeTable()[outcome].events) {
        // Only the outcome's first strength-drain event is tried. When the acting fighter's draw
        // reaches the other's strength, the knockout outcome is played instead, and the draw
        // spends random numbers either way.
        if (entry.handler != FightStrengthDrain) continue;
        if (FightStrengthDraw(acting, entry) >= other.strength) outcome = RemapKnockoutOutcome(outcome);
        break;
    }
    const FightOutcome& played = FightOutcomeTable()[outcome];
    // Each fighter and his holder share the outcome's key: the first key for the acting team, the
    // second for the other.
    acting.stateKey = g_fightHolders[actingTeam].stateKey = played.firstKey;
    other.stateKey = g_fightHolders[1 - actingTeam].stateKey = played.secondKey;

    float start = 0.0f;
    float blend = played.blendTime;
    FightOutcomeTiming(outcome, g_fightRecord.currentOutcome, &start, &blend);
    StartFighterAnimation(acting.actor, played.firstAnimation, start, blend, nullptr);
    // Only the other fighter gets a movement step.
    StartFighterAnimation(other.actor, played.secondAnimation, start, blend, TurnStep);

    g_fightRecord.actingTeam = actingTeam;
    g_fightRecord.currentOutcome = outcome;
    g_fightRecord.pendingOutcome = kNoFightOutcome;
    g_fightRecord.pendingFrame = kNoPendingFightFrame;
    for (FightAnimHolder& holder : g_fightHolders) holder.flags &= ~kFightAnimationEnded;
}

void DispatchFightEvents(std::int32_t eventKey)
{
    const std::int32_t outcome = g_fightRecord.currentOutcome;
    // The same outcome and key pair runs only once in a row; a new key or a new outcome runs
    // again.
    if (outcome == g_fightRecord.dispatchedOutcome && eventKey == g_fightRecord.dispatchedKey) return;
    g_fightRecord.dispatchedOutcome = outcome;
    g_fightRecord.dispatchedKey = eventKey;
    // The pair is recorded even with no outcome, so the same key is not tried again.
    if (outcome == kNoFightOutcome) return;
    for (const FightEvent& entry : FightOutcomeTable()[outcome].events)
        if (entry.eventKey == eventKey) entry.handler(entry);
}

std::int32_t FightStrengthDraw(const FighterRecord& fighter, const FightEvent& entry)
{
    // Example: power 80 with 50% and 40% gives a = 40 and b = 16, so the result is 40 plus
    // AIRand(16). A boost adds 15 and triples b to 48. The sum is masked to 0-127.
    const std::int32_t a = fighter.power * entry.firstPercentage / 100;
    std::int32_t b = a * entry.secondPercentage / 100;
    std::int32_t bonus = 0;
    if (entry.boost && AIRand(kFightBoostDraw, kFightRandSource) < g_aiTuning.fightBoostChance) {
        bonus = kFightBoostBonus;
        b *= kFightBoostFactor;
    }
    return (a + AIRand(b, kFightRandSource) + bonus) & kFightStrengthMask;
}

void FightStrengthDrain(const FightEvent& entry)
{
    if (g_aiTuning.fightsDisabled) return;
    FighterRecord& fighter = FightEventFighter(entry);
    assert(fighter.opponent);
    std::int32_t strength = fighter.strength - FightStrengthDraw(*fighter.opponent, entry);
    // Percentage 10000 sets strength to 0, though its draw is still made. Any other drain stops at
    // 1, so only that event reaches 0.
    if (entry.firstPercentage == kFightKnockoutPercentage) strength = 0;
    else if (strength <= 0) strength = 1;
    fighter.strength = static_cast<std::int8_t>(strength);
}

void FightHitEffect(const FightEvent& entry)
{
    GetAIRenderOutput()->AddCharacterEffect(kEffectFightHit, FightEventFighter(entry).actor->GetSlot());
}

void FightHelmetCheck(const FightEvent& entry)
{
    FighterRecord& fighter = FightEventFighter(entry);
    // Goalies never, and skaters only below strength 50.
    if (fighter.strength < kFightHelmetLossStrength && fighter.actor->GetKind() != kActorKindGoalie)
        fighter.actor->AcquireWorldObjectSlot();
}

void FightSound(const FightEvent&)
{
    // The sound is posted only while team 0 is acting.
    if (g_fightRecord.actingTeam != 0) return;
    const std::int32_t argument = 0;
    GetAIAudioOutput()->PostEvent(kAudioEventFightHit, 1, &argument);
}

void BurnRandomIfMarked(const FightEvent& entry)
{
    // An event marked -1 advances the random stream by one draw.
    if (entry.firstPercentage == kFightBurnMark) AIRandRawDraw();
}
