// The program's critical section: a recursive lock placed in memory of its
// owner's choosing, set up and torn down explicitly (Init, Delete).
#pragma once

#include "platform/thread/CriticalSection.h"

class CriticalSection {
public:
    void Init() { section_.Init(); }
    void Delete() { section_.Delete(); }
    void Enter() { section_.Enter(); }
    void Leave() { section_.Leave(); }

private:
    platform::CriticalSection section_;
};
