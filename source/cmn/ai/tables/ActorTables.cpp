// The actor tables of the match and their lookups.
#include "cmn/ai/tables/ActorTables.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/core/Print.h"
#include "cmn/league/gamedata/GameData.h"

// constinit zero-fills every table, so every lookup gives null until the match AI set-up fills the
// tables.
constinit CAIObject* g_aiActorSlotTable[kActorSlotCount] = {};
constinit tCanSkate* g_aiHandleTable[kActorHandleCount] = {};
constinit tPlayer* g_aiTeamPlayerTable[2 * kTeamPlayerCount] = {};
constinit CTeamAI* g_teamAITable[2] = {};
constinit CTeamLineup* g_teamLineupTable[2] = {};
constinit tNet* g_aiNetTable[2] = {};
constinit tPuck* g_aiPuck = nullptr;

namespace {

// The entry of a table of n, null outside it.
template <typename T, std::int32_t n>
T* TableEntry(T* const (&table)[n], std::int32_t index)
{
    // Both bounds are checked, so -1 and any index past the end give null rather than reading
    // outside the table.
    return index >= 0 && index < n ? table[index] : nullptr;
}

// 0 or 1 for the item of a two-entry table, -1 for null or anything else.
template <typename T, typename Item>
std::int32_t IndexInPair(T* const (&pair)[2], const Item* item)
{
    if (!item) return -1;
    // Null entries are skipped, so a table that is not yet filled never matches, and a null item
    // answers -1 before either entry is read.
    if (pair[0] && static_cast<const Item*>(pair[0]) == item) return 0;
    if (pair[1] && static_cast<const Item*>(pair[1]) == item) return 1;
    return -1;
}

}  // namespace

tCanSkate* HandleToSkaterPtr(std::int32_t handle)
{
    // -1 is the quiet way of saying "no handle"; any other out-of-range handle is logged. An entry
    // within range can still be null.
    if (handle == -1) return nullptr;
    if (handle < 0 || handle >= kActorHandleCount) {
        PrintDebug("HandleToSkaterPtr: Error, handle = %d\n", handle);
        return nullptr;
    }
    return g_aiHandleTable[handle];
}

CAIObject* GetActorBySlot(std::int32_t slot) { return TableEntry(g_aiActorSlotTable, slot); }

CTeamAI* GetTeamAI(std::int32_t team) { return TableEntry(g_teamAITable, team); }

CTeamLineup* GetTeamLineup(std::int32_t team) { return TableEntry(g_teamLineupTable, team); }

tPlayer* GetTeamPlayer(std::int32_t team, std::int32_t index)
{
    // Only the index is checked; the team is not. For example, team 1 with index 18 reads entry
    // 38, the first goalie of team 1.
    return index >= 0 && index < kTeamPlayerCount ? g_aiTeamPlayerTable[team * kTeamPlayerCount + index] : nullptr;
}

tNet* GetNet(std::int32_t net) { return TableEntry(g_aiNetTable, net); }

std::int32_t GetTeamLineupIndex(const CTeamLineup* lineup) { return IndexInPair(g_teamLineupTable, lineup); }

std::int32_t GetNetIndex(const CAIObject* actor) { return IndexInPair(g_aiNetTable, actor); }

std::int32_t ActorSlotOrNone(const CAIObject* actor) { return actor ? actor->GetSlot() : -1; }

std::int32_t TeamIndexOrNone(const CTeamAI* teamAI) { return teamAI ? teamAI->GetTeamIndex() : -1; }

std::int32_t EntryActorSlotOrNone(const CPairEntry* entry) { return entry ? entry->slot : -1; }

tPlayer* GetGoalieOfOtherTeam(std::int32_t team)
{
    // Any team other than 0 is treated as team 1 here, so team 5 looks up the goalie of team 0.
    const std::int32_t other = team == 0 ? 1 : 0;
    // The game data comes from the front end or the league: an index beyond
    // the team finds no goalie rather than a player of the other team.
    const std::int32_t index = g_gameData.teams[other].lineSlots[kLineSlotStartingGoalie];
    // GetTeamPlayer turns an out-of-range index from the game data into null.
    return GetTeamPlayer(other, index);
}

std::int32_t SlotOfUnitPlayer(std::int32_t team, std::int32_t place)
{
    const CTeamLineup* lineup = GetTeamLineup(team);
    if (!lineup || place < 0 || place >= CTeamLineup::kOnIcePlaces) return -1;
    const tPlayer* player = lineup->GetPlayer(place);
    // An empty place gives -1 in the same way as a missing line-up or a place out of range.
    return player ? player->GetSlot() : -1;
}

std::int32_t FindUnitPlayerExcept(std::int32_t team, std::int32_t one, std::int32_t two, std::int32_t three)
{
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        const std::int32_t slot = SlotOfUnitPlayer(team, place);
        // Because slot >= 0 is checked first, passing -1 for unused arguments never excludes a
        // real player. The places are scanned in order, so the lowest place wins.
        if (slot >= 0 && slot != one && slot != two && slot != three) return slot;
    }
    return -1;
}

std::int32_t GetFirstUnitPlayer(std::int32_t team)
{
    // The scan begins at place 1, so place 0 is never returned here.
    for (std::int32_t place = 1; place < CTeamLineup::kOnIcePlaces; ++place)
        if (const std::int32_t slot = SlotOfUnitPlayer(team, place); slot >= 0) return slot;
    return -1;
}

std::int32_t GetUnitPlayerSlot(std::int32_t team, std::int32_t place)
{
    const std::int32_t slot = SlotOfUnitPlayer(team, place);
    // Team 1 gets -2 and any other team gets -1, which lets callers tell an empty place on team 1
    // apart.
    return slot >= 0 ? slot : (team == 1 ? -2 : -1);
}
