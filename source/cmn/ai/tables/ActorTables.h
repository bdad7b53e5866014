// The tables through which the AI finds a match's fixed cast of actors: by
// slot (0-39 players, 40 referee, 41 crowd member, 42 and 43 coaches, 44 and
// 45 nets, 46 puck), by handle (0-39 players, 40 referee), by team and index,
// the team records and the nets, with lookups that map -1 to none. The match
// AI set-up fills them; they hold until match stop.
#pragma once

#include <cstdint>

class CAIObject;
class CTeamAI;
class CTeamLineup;
class tCanSkate;
class tNet;
class tPlayer;
class tPuck;
struct CPairEntry;

inline constexpr std::int32_t kActorSlotCount = 47;
inline constexpr std::int32_t kActorHandleCount = 41;
inline constexpr std::int32_t kTeamPlayerCount = 20;
// Within a team, indices 18 and 19 are the goalies.
inline constexpr std::int32_t kFirstGoalieIndex = 18;
inline constexpr std::int32_t kRefereeSlot = 40;
inline constexpr std::int32_t kCrowdSlot = 41;
inline constexpr std::int32_t kFirstCoachSlot = 42;
inline constexpr std::int32_t kFirstNetSlot = 44;
inline constexpr std::int32_t kPuckSlot = 46;

extern CAIObject* g_aiActorSlotTable[kActorSlotCount];
// The team players and the referee.
extern tCanSkate* g_aiHandleTable[kActorHandleCount];
// Team x 20 + index: the same players as handles 0 to 39.
extern tPlayer* g_aiTeamPlayerTable[2 * kTeamPlayerCount];
extern CTeamAI* g_teamAITable[2];
extern CTeamLineup* g_teamLineupTable[2];
// Net 0 is slot 44, net 1 slot 45.
extern tNet* g_aiNetTable[2];
extern tPuck* g_aiPuck;

// The actor of a handle 0-40; null for -1. Any other handle prints an error
// line and gives null.
tCanSkate* HandleToSkaterPtr(std::int32_t handle);
// Table entries; null for -1 and for anything outside the table.
CAIObject* GetActorBySlot(std::int32_t slot);
CTeamAI* GetTeamAI(std::int32_t team);
CTeamLineup* GetTeamLineup(std::int32_t team);
// The team's player at an index within the team; null outside 0-19.
tPlayer* GetTeamPlayer(std::int32_t team, std::int32_t index);
tNet* GetNet(std::int32_t net);
// 0 or 1 for the two line-ups or nets, -1 for anything else.
std::int32_t GetTeamLineupIndex(const CTeamLineup* lineup);
std::int32_t GetNetIndex(const CAIObject* actor);

// Index callbacks of lookup tables: -1 for none.
std::int32_t ActorSlotOrNone(const CAIObject* actor);
std::int32_t TeamIndexOrNone(const CTeamAI* teamAI);
std::int32_t EntryActorSlotOrNone(const CPairEntry* entry);

// The other team's player whose index within the team is that team's
// starting goalie in the game data.
tPlayer* GetGoalieOfOtherTeam(std::int32_t team);

// The slot of the player in one of the seven on-ice places of a team's
// line-up; -1 for an empty or missing place.
std::int32_t SlotOfUnitPlayer(std::int32_t team, std::int32_t place);
// The seven on-ice places of a team's line-up: the slot of the first player
// who is none of the three slots; -1 when there is none.
std::int32_t FindUnitPlayerExcept(std::int32_t team, std::int32_t one, std::int32_t two, std::int32_t three);
// The slot of the first player in places 1 to 6; -1 when there is none.
std::int32_t GetFirstUnitPlayer(std::int32_t team);
// The slot of the player in the place; for an empty place -1 for team 0 and
// -2 for team 1.
std::int32_t GetUnitPlayerSlot(std::int32_t team, std::int32_t place);
