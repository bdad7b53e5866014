// tPuck: the puck as an actor, the one instance in slot 46. So far its puck
// code, which the match record keeps with it.
#pragma once

#include "cmn/ai/actors/AIObject.h"

class tPuck : public CAIObject {
public:
    static constexpr std::uint8_t kSlot = 46;

    std::int16_t GetCode() const { return code_; }
    void SetCode(std::int16_t code) { code_ = code; }

protected:
    tPuck() : CAIObject(kSlot) { kind_ = kActorKindPuck; }

    std::int16_t code_ = 0;
};
