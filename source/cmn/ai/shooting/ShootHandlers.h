// The handlers a skater's shoot machine runs, one at a time: a shared
// interface of three operations (Enter, Exit, Update) and the handler
// classes of the shot and skater families. The bases do nothing; the
// counting handlers keep one counter; the others are the shells that the
// shooting code gives its Exit and Update steps.
#pragma once

#include <cstdint>

class CShootMachine;

class ShootHandlerBase {
public:
    virtual ~ShootHandlerBase() = default;
    virtual void Enter(CShootMachine* machine);
    virtual void Exit(CShootMachine* machine);
    virtual void Update(CShootMachine* machine);
};

class ShootHandlerA : public ShootHandlerBase {};
class ShootHandlerB : public ShootHandlerBase {};
class ShootHandlerC : public ShootHandlerBase {};
class ShootHandlerD : public ShootHandlerBase {};
class ShootHandlerE : public ShootHandlerBase {};
class ShootHandlerF : public ShootHandlerBase {};

// Counts the steps spent in the handler; entering and leaving clear it.
class CountingHandler : public ShootHandlerBase {
public:
    void Enter(CShootMachine* machine) override;
    void Exit(CShootMachine* machine) override;
    std::int32_t GetCounter() const { return counter_; }
    void SetCounter(std::int32_t counter) { counter_ = counter; }

protected:
    std::int32_t counter_ = 0;
};

// Adds 1 on every update; leaving clears it.
class TickCountingHandler : public CountingHandler {
public:
    void Enter(CShootMachine* machine) override;
    void Update(CShootMachine* machine) override;
};

class SkaterHandlerBase : public ShootHandlerBase {};
class SkaterHandlerA : public SkaterHandlerBase {};
class SkaterHandlerB : public SkaterHandlerBase {};
