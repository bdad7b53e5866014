// The puck's touchers.
#include "cmn/ai/puck/PuckTouches.h"

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"

namespace {

// All three places -1, the empty-place marker, so a cleared list holds no toucher.
constexpr PuckTouchers kNoPuckTouchers = {{-1, -1, -1}};

}  // namespace

PuckTouchers g_puckTouchers[2] = {kNoPuckTouchers, kNoPuckTouchers};

void ClearPuckTouchers() { g_puckTouchers[0] = g_puckTouchers[1] = kNoPuckTouchers; }

void RecordPuckTouch(const CAIObject* actor, bool newPossession)
{
    if (!IsPlayLive() && !IsPlayState3()) return;
    SetLastTouchIndex(actor);
    if (!actor->IsPlayer()) return;
    // The team number indexes a two-entry array, so it must be 0 or 1.
    PuckTouchers& team = g_puckTouchers[actor->GetTeam()];
    const CAIObject* controller = g_matchAIGlobals.puckController;
    if (newPossession && (!controller || controller->GetTeam() != actor->GetTeam())) team = kNoPuckTouchers;
    std::int32_t* slots = team.slots;
    const std::int32_t slot = actor->GetSlot();
    // A toucher who is already first changes nothing, so repeated touches by one player never
    // shift the others down.
    if (slots[0] == slot) return;
    // The list stays distinct: a toucher who was second leaves no one third.
    slots[2] = slots[1] == slot ? -1 : slots[1];
    // Example: {4, 7, 9} touched by 7 gives {7, 4, -1}, while touched by 2 it gives {2, 4, 7} and
    // 9 drops off.
    slots[1] = slots[0];
    slots[0] = slot;
}
