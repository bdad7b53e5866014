// The program's critical section: a recursive lock placed in memory of its
// owner's choosing, set up and torn down explicitly (Init, Delete), and the
// scope that holds one.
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

// Holds a critical section from construction to the end of the scope.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~CriticalSectionLock() { section_.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section_;
};
