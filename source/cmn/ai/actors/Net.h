// tNet: one of the two goal nets, net 0 in slot 44 at z = -4166 and net 1 in
// slot 45 at z = +4166. So far only what makes it an actor of its kind.
#pragma once

#include "cmn/ai/actors/AIObject.h"

class tNet : public CAIObject {
protected:
    explicit tNet(std::uint8_t slot) : CAIObject(slot) { kind_ = kActorKindNet; }
};
