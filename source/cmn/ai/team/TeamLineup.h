// CTeamLineup: a team's ordering of its players: entries 0-5 the sorted
// positions, 6 the player on the puck, 7-12 the others in distance order, and
// 13-19 the seven on-ice places (13, place 0, is the goalie's). So far the
// on-ice places and the team's three sorted player lists.
#pragma once

#include "cmn/ai/team/TeamPlayerList.h"

#include <cstdint>

class CTeamAI;
class tPlayer;

class CTeamLineup {
public:
    static constexpr std::int32_t kEntryCount = 20;
    static constexpr std::int32_t kOnIcePlaces = 7;

    explicit CTeamLineup(CTeamAI* teamAI) : teamAI_(teamAI) {}
    CTeamLineup(const CTeamLineup&) = delete;
    CTeamLineup& operator=(const CTeamLineup&) = delete;

    CTeamAI* GetTeamAI() const { return teamAI_; }
    // The count of filled non-goalie on-ice places.
    std::uint8_t GetOnIceCount() const { return onIceCount_; }

    // Count 0 and every on-ice place empty.
    void ClearOnIce();
    // Stores the player in place 0-6; the count grows for a non-goalie put
    // into an empty place other than 0, or into place 6 over a goalie.
    void SetOnIcePlayer(tPlayer* player, std::int32_t place);
    // The player in on-ice place n (null = empty).
    tPlayer* GetPlayer(std::int32_t n) const { return entries_[kFirstOnIceEntry + n]; }
    CTeamPlayerList& GetPlayerList() { return playerList_; }
    const CTeamPlayerList& GetPlayerList() const { return playerList_; }

private:
    static constexpr std::int32_t kFirstOnIceEntry = 13;

    CTeamAI* teamAI_;
    std::uint8_t onIceCount_ = 0;
    tPlayer* entries_[kEntryCount] = {};
    CTeamPlayerList playerList_;
};
