// CycleTimer: a stopwatch over the processor's cycle counter that adds up
// seconds while running. Only the low 32 bits of the counter are kept, so the
// interval between two updates must stay under one wrap of that word.
#pragma once

#include <cstdint>

class CycleTimer {
public:
    using CounterRead = std::uint64_t (*)();
    using CounterRate = std::uint64_t (*)();

    CycleTimer() { Reset(); }
    virtual ~CycleTimer() = default;

    // Zero totals, paused, counting from now.
    void Reset();
    void Start();
    void Pause();
    // Adds the cycles since the last start or update, when running, to the
    // total.
    void Update();

    float Total() const { return total_; }
    // What the last update added.
    float LastDelta() const { return total_ - previousTotal_; }
    bool IsPaused() const { return paused_; }

    // The counter every cycle timer reads: the processor's unless a test
    // installs its own; null arguments restore the processor's.
    static void SetCounter(CounterRead read, CounterRate ticksPerSecond);
    static std::uint32_t ReadCounter();
    static float CyclesToSeconds(std::uint32_t cycles);

private:
    bool paused_;
    std::uint32_t start_;
    float previousTotal_;
    float total_;
};
