// tPuck: the puck as an actor, the one instance in slot 46. So far its puck
// code, which the match record keeps with it, and the slot of its carrier.
#pragma once

#include "cmn/ai/actors/AIObject.h"

class tPuck : public CAIObject {
public:
    static constexpr std::uint8_t kSlot = 46;

    std::int16_t GetCode() const { return code_; }
    void SetCode(std::int16_t code) { code_ = code; }
    // -1 while the puck is loose, 0-39 a player, 40 the referee.
    std::int32_t GetCarrierSlot() const { return carrierSlot_; }

protected:
    tPuck() : CAIObject(kSlot) { kind_ = kActorKindPuck; }

    std::int16_t code_ = 0;
    std::int32_t carrierSlot_ = -1;
};
