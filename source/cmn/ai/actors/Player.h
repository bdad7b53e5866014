// tPlayer: a team player, slots 0-39 (team = slot / 20; within a team 0-17
// skaters, 18 and 19 goalies). So far its role: the hand bit.
#pragma once

#include "cmn/ai/actors/CanSkate.h"

class tPlayer : public tCanSkate {
public:
    std::int32_t GetRole() const override { return handBit_; }

protected:
    explicit tPlayer(std::uint8_t slot) : tCanSkate(slot) {}

    // Bit 30 of the player's rating word in the match roster: selects the
    // mirrored bone set.
    std::int32_t handBit_ = 0;
};
