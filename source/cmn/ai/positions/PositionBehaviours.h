// The positional behaviours an actor can be asked to run through its role
// record: none, the skater code's move to its spot, and holding position
// facing the puck; and the offset along the rink that an actor's position
// code asks for.
#pragma once

#include "cmn/ai/positions/RoleRecord.h"

#include <cstdint>

class tCanSkate;

using PositionBehaviourFn = bool (*)(tCanSkate* actor);

inline constexpr std::int32_t kNoPositionBehaviourIndex = 0;
inline constexpr std::int32_t kMoveToSpotBehaviourIndex = 1;
inline constexpr std::int32_t kHoldPositionBehaviourIndex = 2;
inline constexpr std::int32_t kPositionBehaviourCount = 3;

// Entry 1 is null until the skater code installs its move-to-spot behaviour.
using PositionBehaviourTable = PositionBehaviourFn[kPositionBehaviourCount];
extern PositionBehaviourTable g_positionBehaviourTable;

// Answers false.
bool NoPositionBehaviour(tCanSkate* actor);
// A movement goal to the actor's own x and z with speed scale 0, goal type
// and approach 1, facing the puck with wanted facing 1.0; answers true.
bool HoldPositionFacingPuck(tCanSkate* actor);

// Runs the request's behaviour with the actor, clears its pending flag and
// answers the behaviour's flag; an index outside the table, or an entry not
// installed, answers false.
bool RunPositionBehaviour(PositionBehaviourRequest* request, tCanSkate* actor);
// The request of the actor's role record; index 0 answers false without
// running anything.
bool RunPositionBehaviour(tCanSkate* actor);

// Along the rink's length, by the position code: 0 and 2 give 192, 1 gives
// 96, each towards the end of the actor's second reference net; 3 gives 192
// and 5 gives 96 towards the end of its first; every other code 0.
float GetPositionNetOffset(const tCanSkate* actor);
