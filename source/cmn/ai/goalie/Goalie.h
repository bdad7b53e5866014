// tGoalie: a team's goalie (kind 1), slots 18, 19, 38 and 39. So far its kind
// and its hand test, which answers its role-1 test.
#pragma once

#include "cmn/ai/actors/Player.h"

class tGoalie : public tPlayer {
public:
    bool HandTest() const override { return IsRoleOne(); }

protected:
    explicit tGoalie(std::uint8_t slot) : tPlayer(slot) { kind_ = kActorKindGoalie; }
};
