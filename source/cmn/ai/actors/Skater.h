// tSkater: a team's skater (kind 0), slots 0-17 and 20-37. So far the search
// for the opposing skater nearest to him.
#pragma once

#include "cmn/ai/actors/Player.h"

class tSkater : public tPlayer {
public:
    bool HandTest() const override { return IsRoleZero(); }

    // The opposing team's on-ice skater with the smallest ice-plane distance
    // to this one, the first of equal distances; null when there is none.
    tSkater* FindNearestOpponentSkater() const;

protected:
    explicit tSkater(std::uint8_t slot) : tPlayer(slot) { kind_ = kActorKindSkater; }
};
