// CShootMachine: every skater's small machine that carries him from the
// decision to shoot through the wind-up to the release. So far its mode with
// the carry timer that its setter keeps, its five embedded counting states
// and its owner.
#pragma once

#include "cmn/ai/shooting/ShootHandlers.h"

#include <cstdint>

class CAIObject;
class tCanSkate;

class CShootMachine {
public:
    static constexpr std::int32_t kEmbeddedStates = 5;
    // The shot modes 0 and 1 that the skater's decisions set, and none.
    static constexpr std::int32_t kModeIdle = 2;

    explicit CShootMachine(tCanSkate* owner) : owner_(owner) {}
    CShootMachine(const CShootMachine&) = delete;
    CShootMachine& operator=(const CShootMachine&) = delete;

    // The first call starts the timer at the current AI frame with nothing
    // carried. While the owner carries the puck the mode is stored and the
    // carried count grows by 1; otherwise the mode is stored once the frames
    // since the start are not negative.
    void SetState(std::int32_t mode);

    std::int32_t GetMode() const { return mode_; }
    // -1 while the timer is not started.
    std::int32_t GetStartTick() const { return startTick_; }
    float GetCarriedTicks() const { return carriedTicks_; }
    tCanSkate* GetOwner() const { return owner_; }
    CountingHandler& GetEmbeddedState(std::int32_t n);

private:
    friend void SetStateTimerMode(CShootMachine* machine, std::int32_t mode);

    std::int32_t mode_ = kModeIdle;
    std::int32_t startTick_ = -1;
    float carriedTicks_ = 0.0f;
    CountingHandler embedded_[kEmbeddedStates];
    tCanSkate* owner_;
};

// Modes 0 and 1 go through SetState; mode 2 is stored at once with the timer
// stopped; negative modes are ignored.
void SetStateTimerMode(CShootMachine* machine, std::int32_t mode);

// A skater's shoot machine timer set with mode 0; other actors have none.
void ResetActorStateTimer(CAIObject* actor);
