// Fight resolution: each fighter requests actions (1 to 4, and the request
// made as its animation ends) from its decision node or the computer's
// draws; the action table turns the request into an outcome, which starts
// one animation on each fighter; at the animations' events the outcome's
// event list drains strength, shows hits, plays a sound and may knock a
// helmet off. A blow that would take all the hit fighter's strength becomes
// a knockout.
#pragma once

#include <cstdint>

class tPlayer;
struct FightAction;
struct FightAnimHolder;
struct FightEvent;
struct FighterRecord;

// The fighter record of the actor; null when it does not fight.
FighterRecord* FindFighter(const tPlayer* actor);
// The first record of the fighter's state key whose frames hold the current
// frame of the actor's animation and whose action is the one given; the end
// marker when none.
const FightAction* FindFightAction(const tPlayer* actor, std::int32_t action);
// The fighter's request: marked as made at the animation's end when the
// animation ends within the lead time (3 frames without an end record of the
// state, else 10, or that record's blend time once an outcome plays). While
// the cooldown runs it counts down and a punch (1 or 2) right after a punch
// is dropped; a punch restarts it.
void RequestFightAction(tPlayer* actor, std::int32_t action);
// The computer's step while the duel runs: the first of the state's records
// at this frame whose draw picks its action is requested, else nothing
// (action 0) is. Fight mode 0 never draws.
void FightDecisionStep(tPlayer* actor);
// Draws out of 1600 against the chance of the record's action: A for every
// action (only in fight mode 2, doubled away from state 0), B for the
// replies 3 and 4, C for the punches 1 and 2 (not in fight mode 0).
std::int32_t FightDrawA(tPlayer* actor, const FightAction& record);
std::int32_t FightDrawB(tPlayer* actor, const FightAction& record);
std::int32_t FightDrawC(tPlayer* actor, const FightAction& record);
// Turns the fighter's request into its outcome, now or, before the frame at
// which its blend must begin, as the pending outcome; clears the request.
// Nothing while an outcome is pending.
void ResolveFightRequest(tPlayer* actor);
// The fighter's body on its mark at height 0, heading as the holder says.
void PlaceFighter(const FightAnimHolder& holder);
// Starts the outcome with the team acting: both state keys, both
// animations, and the fight record's current outcome.
void StartFightOutcome(std::int32_t outcome, std::int32_t actingTeam);
// Runs the current outcome's events of the key, once per change of the
// (outcome, key) pair.
void DispatchFightEvents(std::int32_t eventKey);

// The blow's strength from the fighter's power: 0 to 127.
std::int32_t FightStrengthDraw(const FighterRecord& fighter, const FightEvent& entry);
// The event handlers, each on the entry's fighter.
void FightStrengthDrain(const FightEvent& entry);
void FightHitEffect(const FightEvent& entry);
void FightHelmetCheck(const FightEvent& entry);
void FightSound(const FightEvent& entry);
void BurnRandomIfMarked(const FightEvent& entry);
