// CTeamAI: the team-level AI record, one per team. So far its team index and
// its strength: the skaters it has on the ice, 5 at full strength and never
// fewer than 3 (the penalty bookkeeping changes it).
#pragma once

#include <cstdint>

class CTeamAI {
public:
    static constexpr std::uint8_t kFullStrength = 5;
    static constexpr std::uint8_t kLeastStrength = 3;

    explicit CTeamAI(std::uint8_t team) : team_(team) {}
    CTeamAI(const CTeamAI&) = delete;
    CTeamAI& operator=(const CTeamAI&) = delete;

    std::uint8_t GetTeamIndex() const { return team_; }
    std::uint8_t GetSkatersOnIce() const { return skatersOnIce_; }
    void SetSkatersOnIce(std::uint8_t count) { skatersOnIce_ = count; }

private:
    std::uint8_t team_;
    std::uint8_t skatersOnIce_ = kFullStrength;
};
