// The puck carrier's reaction moves and the start of a chosen pickup. The
// reaction table groups reaction entries by animation: a group applies while
// the carrier is nearer to its opponent than the group's maximum distance,
// and an entry when the carrier's position angle, speed, heading and
// distance all lie in the entry's windows, measured against the carrier's
// first reference net and mirrored for the role-zero hand.
#pragma once

#include <cstdint>

class tCanSkate;
class tPlayer;

// Half widths and tolerances about their centres; angles in radians.
struct ReactionWindow {
    float positionHalfWidth;
    float distanceTolerance;
    float headingHalfWidth;
    float speedTolerance;
    float speedCentre;
    float positionCentre;
    float distanceCentre;
    float headingCentre;
};

struct ReactionEntry {
    float start;
    ReactionWindow window;
};

struct ReactionGroup {
    std::int32_t animation;
    float maxDistance;
    const ReactionEntry* entries;
    std::int32_t count;
};

struct ReactionTable {
    const ReactionGroup* groups;
    std::int32_t count;
};

// What a move start answers.
inline constexpr std::int32_t kMoveStarted = 2;

// The first entry, in group and entry order, whose windows hold the
// carrier's state; null (and no group) when none does or the actor does not
// carry the puck.
const ReactionEntry* FindReactionMove(const tPlayer* actor, const ReactionTable& table,
                                      const ReactionGroup** group);
// Starts the match's matching reaction (mode 2, blend 3.0, the scaled move
// step); a computer-controlled carrier takes aim mode 1 with value 0.
// Answers 2, or 0 when nothing matched.
std::int32_t ChooseReactionMove(tPlayer* actor);
// Starts the actor's chosen pickup entry from the start frame up to the
// entry's end frame (its order byte), taking the actor's control when the
// entry says so; the pending move then has no end frame of its own. Answers
// 2; 0 without a chosen entry.
std::int32_t StartPickupMove(tCanSkate* actor, float startFrame);
