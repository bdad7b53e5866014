// tReferee: the referee (kind 5), the skating official of slot 40. So far
// its kind; it has no hand of its own to test.
#pragma once

#include "cmn/ai/actors/CanSkate.h"

class tReferee : public tCanSkate {
public:
    static constexpr std::uint8_t kSlot = 40;

    bool HandTest() const override { return false; }

protected:
    tReferee() : tCanSkate(kSlot) { kind_ = kActorKindReferee; }
};
