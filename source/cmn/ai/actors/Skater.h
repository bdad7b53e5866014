// tSkater: a team's skater (kind 0), slots 0-17 and 20-37. So far his shoot
// machine and the search for the opposing skater nearest to him.
#pragma once

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/shooting/ShootMachine.h"

#include <memory>

class tSkater : public tPlayer {
public:
    bool HandTest() const override { return IsRoleZero(); }

    // The skater's own, made with him (null when memory ran out).
    CShootMachine* GetShootMachine() const { return shootMachine_.get(); }

    // The opposing team's on-ice skater with the smallest ice-plane distance
    // to this one, the first of equal distances; null when there is none.
    tSkater* FindNearestOpponentSkater() const;

protected:
    explicit tSkater(std::uint8_t slot);

private:
    std::unique_ptr<CShootMachine> shootMachine_;
};
