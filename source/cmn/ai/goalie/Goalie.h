// tGoalie: a team's goalie (kind 1), slots 18, 19, 38 and 39. So far its kind,
// its hand test, which answers its role-1 test, and its fixed answers to the
// body-contest, puck-taking and checking queries.
#pragma once

#include "cmn/ai/actors/Player.h"

class tGoalie : public tPlayer {
public:
    // Heavier than any skater in a body contest.
    static constexpr float kGoalieReachValue = 50000.0f;

    bool HandTest() const override { return IsRoleOne(); }
    float GetRatingReachValue() const override { return kGoalieReachValue; }
    bool MayTakePuck() const override { return false; }
    std::int32_t IntegerTest() const override { return 1; }

protected:
    explicit tGoalie(std::uint8_t slot) : tPlayer(slot) { kind_ = kActorKindGoalie; }
};
