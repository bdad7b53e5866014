// What the skater's move requests and the carrier's protection logic ask
// besides the move tables: where the puck will be, the move instances of an
// actor, whether the puck sits on the carrier's protected side, and which of
// the two rush values applies.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;

// The puck's expected position after n steps: the path predictor's point
// min(n, 59) for a loose puck, else the carrier's position + n x its
// velocity.
void PredictPuckPositionAt(ZK::Math::Vector3* record, std::int32_t n);

// A move under way for an actor, found by a key byte and a key word.
struct MoveInstance {
    CAIObject* actor;
    std::int8_t keyByte;
    std::int32_t keyWord;
};

// The first instance of the actor with both keys; null when none.
const MoveInstance* FindMoveInstance(const MoveInstance* list, std::int32_t count, const CAIObject* actor,
                                     std::int8_t keyByte, std::int32_t keyWord);
// Every instance whose key word is the key, in list order, into out (room
// for count); answers how many.
std::int32_t CollectMoveInstances(const MoveInstance* list, std::int32_t count, std::int32_t key, MoveInstance* out);

// For the puck carrier only: whether the puck lies in the window of the
// carrier's octant towards its first reference net.
bool PuckSideWindowTest(const tCanSkate* actor);

// The first rush value for the carrier and for a user-controlled actor, the
// second for an actor that is no skater; else the second while the other
// team rushes, the first otherwise.
float ChooseRushValue(const tCanSkate* actor);
