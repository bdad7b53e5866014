// CTeamAI: the team-level AI record, one per team. So far its team index, its
// strength (the skaters it has on the ice, 5 at full strength and never fewer
// than 3; the penalty bookkeeping changes it) and its rush flag.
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
    // Above 0 while the team rushes up the ice.
    std::int32_t GetRushFlag() const { return rushFlag_; }
    void SetRushFlag(std::int32_t flag) { rushFlag_ = flag; }

private:
    std::uint8_t team_;
    std::uint8_t skatersOnIce_ = kFullStrength;
    std::int32_t rushFlag_ = 0;
};
