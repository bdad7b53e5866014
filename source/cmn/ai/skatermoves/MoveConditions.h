// The move conditions: one test per move category (0-14) that an entry must
// pass to be chosen, with a memo cleared before each selection so that a
// category's test runs at most once per selection while it answers non-zero.
// An answer of 1 passes; 0 is not remembered and is asked again.
#pragma once

#include "cmn/ai/skatermoves/SkaterMove.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

using MoveConditionFn = std::int32_t (*)(tCanSkate* actor, const ZK::Math::Vector3& target);

// Condition 0 always holds; the others are installed by the skater code and
// answer 0 while they are not.
extern MoveConditionFn g_moveConditionTable[kMoveCategoryCount];

void ClearMoveConditions();
// The memoised answer of the entry's category for the actor and target; 0
// for a category outside the table.
std::int32_t GetMoveCondition(const CSkaterMove* entry, tCanSkate* actor, const ZK::Math::Vector3& target);
