// tCanSkate: the skating actors, players and referee. So far the role
// queries: which of the two mirrored bone sets and attack directions the
// actor takes.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"

class tCanSkate : public tThinkingBiped {
public:
    // 0 or 1; for a player its hand bit.
    virtual std::int32_t GetRole() const = 0;
    virtual bool IsRoleZero() const { return GetRole() == 0; }
    virtual bool IsRoleOne() const { return GetRole() == 1; }

protected:
    explicit tCanSkate(std::uint8_t slot) : tThinkingBiped(slot) {}
};
