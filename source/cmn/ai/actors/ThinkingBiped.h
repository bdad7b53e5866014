// tThinkingBiped: the actor base of everything on the rink side that has a
// skeleton body, plays animations and decides: skaters, goalies, referee,
// coaches and crowd members. So far the three queries every derived class
// supplies.
#pragma once

#include "cmn/ai/actors/AIObject.h"

class tNet;

class tThinkingBiped : public CAIObject {
public:
    // Coaches and crowd members answer no; skaters forward it to their
    // role-0 test, goalies to their role-1 test.
    virtual bool HandTest() const = 0;
    // The net that the actor's team attacks, and the one it defends.
    virtual tNet* GetAttackedNet() const = 0;
    virtual tNet* GetOwnNet() const = 0;

protected:
    explicit tThinkingBiped(std::uint8_t slot) : CAIObject(slot) {}
};
