// Two-player animations: a move that two actors play together (a check and
// its victim, a tie-up), tied to one pair record of the pair manager. The
// entry that the two-player animation chooser makes names both actors'
// animations, the length and two marks within it.
#pragma once

#include <cstdint>

class tCanSkate;
class tThinkingBiped;

struct TwoPlayerAnimEntry {
    std::int32_t firstAnimation;
    std::int32_t secondAnimation;
    // In the animation controller's time units.
    float length;
    // Read by the chooser as whether the entry may start (>= 0).
    float lead;
    float markA;
    float markB;
};

// Stores the entry in both actors' interaction records, pairs them with the
// kind, active, with the entry as data, and gives each pair value its
// actor's animation (an actor without a pair record keeps none); false when
// no pair record is free.
bool BeginTwoPlayerAnim(tCanSkate* first, tCanSkate* second, std::int32_t kind, const TwoPlayerAnimEntry* entry);

// The pairing of the first actor released, active or not, then each actor's
// move finished (FinishActorMove).
void EndTwoPlayerAnim(tThinkingBiped* first, tThinkingBiped* second);

// Read off the actor's animation against the entry of its pair record; each
// answers no without an entry or an animation controller.
// The current frame is before the entry's length - 1.
bool IsBeforeTwoPlayerAnimEnd(const tThinkingBiped* actor);
// The entry's second animation plays and has reached mark A / mark B.
bool HasReachedTwoPlayerMarkA(const tThinkingBiped* actor);
bool HasReachedTwoPlayerMarkB(const tThinkingBiped* actor);
