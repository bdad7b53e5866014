// CTeamAI: the team-level AI record, one per team. So far its team index.
#pragma once

#include <cstdint>

class CTeamAI {
public:
    explicit CTeamAI(std::uint8_t team) : team_(team) {}
    CTeamAI(const CTeamAI&) = delete;
    CTeamAI& operator=(const CTeamAI&) = delete;

    std::uint8_t GetTeamIndex() const { return team_; }

private:
    std::uint8_t team_;
};
