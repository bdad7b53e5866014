// CTeamPlayerList: a team's three sorted player lists (0 by attack depth,
// rearmost first; 1 by distance to the puck; 2 by distance to the net the
// team attacks, nearest first), linked through each player's list nodes.
// So far the lists' first players, appending in order, and the filtered
// walks.
#pragma once

#include "cmn/ai/actors/Player.h"

#include <cstdint>

class CTeamPlayerList {
public:
    // Walk filters: skaters only; players of position types 1 and 2;
    // skaters of the other position types; any other value takes everyone.
    static constexpr std::int32_t kFilterSkaters = 1;
    static constexpr std::int32_t kFilterPositionOneOrTwo = 2;
    static constexpr std::int32_t kFilterOtherSkaters = 3;

    CTeamPlayerList() = default;
    CTeamPlayerList(const CTeamPlayerList&) = delete;
    CTeamPlayerList& operator=(const CTeamPlayerList&) = delete;

    // Null while the list is empty.
    tPlayer* GetFirst(std::int32_t list) const;
    // The list, or every list, empty; the players' nodes unlinked.
    void ClearList(std::int32_t list);
    void Clear();
    // Links the player in after the list's last player.
    void Append(std::int32_t list, tPlayer* player);

    // From the player on (itself included), the first one that passes the
    // filter, through the next links of the list (FindNext) or the previous
    // ones (FindNextAlt); null at the end.
    static tPlayer* FindNext(tPlayer* from, std::int32_t list, std::int32_t filter);
    static tPlayer* FindNextAlt(tPlayer* from, std::int32_t list, std::int32_t filter);
    static bool PassesFilter(const tPlayer* player, std::int32_t filter);

private:
    tPlayer* first_[tPlayer::kSortedListCount] = {};
    tPlayer* last_[tPlayer::kSortedListCount] = {};
};
