// The move-condition table and its memo.
#include "cmn/ai/skatermoves/MoveConditions.h"

#include <algorithm>
#include <iterator>

namespace {

// The test of category 0; it ignores the actor and the target.
std::int32_t MoveConditionAlways(tCanSkate*, const ZK::Math::Vector3&) { return 1; }

std::int32_t g_moveConditionMemo[kMoveCategoryCount] = {};

}  // namespace

// Only entry 0 is set here; every other entry starts null, and GetMoveCondition answers 0 for it.
MoveConditionFn g_moveConditionTable[kMoveCategoryCount] = {MoveConditionAlways};

void ClearMoveConditions() { std::fill(std::begin(g_moveConditionMemo), std::end(g_moveConditionMemo), 0); }

std::int32_t GetMoveCondition(const CSkaterMove* entry, tCanSkate* actor, const ZK::Math::Vector3& target)
{
    const std::int32_t category = entry->category;
    if (category < 0 || category >= kMoveCategoryCount) return 0;
    // The memo is kept per category, not per actor or target, so the first non-zero answer serves
    // every later ask until ClearMoveConditions.
    std::int32_t& answer = g_moveConditionMemo[category];
    if (answer == 0 && g_moveConditionTable[category]) answer = g_moveConditionTable[category](actor, target);
    return answer;
}
