// The penalty box: per team and player a PenaltyBoxRecord of the penalty he
// serves and three more stacked behind it, which players sit in the box, the
// queue of delayed penalties (those that would leave a team below three
// skaters), and the team strength that the penalties change. The power-play
// time the heads-up display and commentary show is read from here.
#pragma once

#include "cmn/ai/tables/ActorTables.h"

#include <cstdint>

class tPlayer;

inline constexpr std::int32_t kPenaltyStackDepth = 3;

struct StackedPenalty {
    std::uint8_t active;
    std::int32_t time;
};

struct PenaltyBoxRecord {
    std::uint8_t boxKind;
    // Non-zero: the penalty counts against the team (it costs a skater).
    std::uint8_t kind;
    std::uint8_t active;
    // 0 when served at once, else the penalty's place in the team's queue of
    // delayed penalties.
    std::uint8_t delayOrder;
    std::int32_t time;
    StackedPenalty stacked[kPenaltyStackDepth];
};

struct PenaltyBoxTable {
    PenaltyBoxRecord records[2][kTeamPlayerCount];
    // The last delay number given out, per team.
    std::uint8_t delayCount[2];
    std::uint8_t inBox[2][kTeamPlayerCount];
    // The last (server slot, last slot) pair sent to the box; -1 none.
    std::int32_t lastSentServer;
    std::int32_t lastSentSlot;
};

extern PenaltyBoxTable g_penaltyBox;

// A teammate serves the player's penalty: the first of the team's on-ice
// places 0-6 whose player is neither in the box nor a goalie goes in, the
// player leaves it. The server's record takes the box kind, the kind, the
// time and active 1; a counting penalty (kind set) is delayed while the team
// is down to three skaters, else it costs the team a skater. The match
// penalty list's first record of this player in state 2 or 4 (with a box
// kind) or 8 (without) names the server. Unless code is 16 the server is
// sent to the box, but not twice in a row for the same (server, last slot).
// Nothing when no teammate can serve.
void ServePenalty(const tPlayer* player, std::uint8_t kind, std::int32_t time, std::uint8_t boxKind,
                  std::int32_t lastSlot, std::int32_t code);
bool IsInPenaltyBox(std::int32_t team, std::int32_t index);
void LeavePenaltyBox(std::int32_t team, std::int32_t index);

// One skater more, up to 5.
void AddSkater(std::int32_t team);
// One skater fewer; at 3 the team keeps its three and the first active, not
// yet delayed penalty of the team is delayed instead.
void RemoveSkater(std::int32_t team);

// The power-play time of the team with fewer skaters; 0 at equal strength or
// while a team record is missing.
std::int32_t GetPenaltyTimerSum();
