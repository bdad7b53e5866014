// CTeamAI: the team-level AI record, one per team. So far its team index, its
// strength (the skaters it has on the ice, 5 at full strength and never fewer
// than 3; the penalty bookkeeping changes it), its goalies, its rush flag,
// its pass count, its two counters and the counter that holds its shooters
// in their shot animations.
#pragma once

#include <cstdint>

class tPlayer;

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
    // The goalie in the net (null while it is empty) and the other one.
    tPlayer* GetActiveGoalie() const { return activeGoalie_; }
    tPlayer* GetSecondGoalie() const { return secondGoalie_; }
    void SetGoalies(tPlayer* active, tPlayer* second)
    {
        activeGoalie_ = active;
        secondGoalie_ = second;
    }
    // Set while the team has pulled its goalie for an extra attacker.
    bool IsGoaliePulled() const { return goaliePulled_ != 0; }
    void SetGoaliePulled(bool pulled) { goaliePulled_ = pulled ? 1 : 0; }
    // Above 0 while the team rushes up the ice.
    std::int32_t GetRushFlag() const { return rushFlag_; }
    void SetRushFlag(std::int32_t flag) { rushFlag_ = flag; }
    // The team's passes, and its two counters that play events copy.
    std::int32_t GetPassCount() const { return passCount_; }
    void SetPassCount(std::int32_t count) { passCount_ = count; }
    std::int16_t GetCounter(std::int32_t n) const { return counters_[n]; }
    void SetCounter(std::int32_t n, std::int16_t value) { counters_[n] = value; }
    // While above 0 the team's shooters stay in their shot animations past
    // its idle event.
    std::int32_t GetShotIdleCounter() const { return shotIdleCounter_; }
    void SetShotIdleCounter(std::int32_t count) { shotIdleCounter_ = count; }

private:
    std::uint8_t team_;
    std::uint8_t skatersOnIce_ = kFullStrength;
    tPlayer* activeGoalie_ = nullptr;
    tPlayer* secondGoalie_ = nullptr;
    std::uint8_t goaliePulled_ = 0;
    std::int32_t rushFlag_ = 0;
    std::int32_t passCount_ = 0;
    std::int16_t counters_[2] = {};
    std::int32_t shotIdleCounter_ = 0;
};
