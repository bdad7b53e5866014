// A cycle counter that tests move by hand, installed for the lifetime of the
// object.
#pragma once

#include "cmn/core/CycleTimer.h"

#include <cstdint>

class FakeCycleCounter {
public:
    static constexpr std::uint64_t kRate = 1000000;  // cycles per second

    explicit FakeCycleCounter(std::uint64_t start = 0)
    {
        value_ = start;
        CycleTimer::SetCounter(&Read, &Rate);
    }
    ~FakeCycleCounter() { CycleTimer::SetCounter(nullptr, nullptr); }
    FakeCycleCounter(const FakeCycleCounter&) = delete;
    FakeCycleCounter& operator=(const FakeCycleCounter&) = delete;

    static void Advance(std::uint64_t cycles) { value_ += cycles; }
    static void AdvanceSeconds(double seconds) { value_ += static_cast<std::uint64_t>(seconds * kRate + 0.5); }

private:
    static std::uint64_t Read() { return value_; }
    static std::uint64_t Rate() { return kRate; }

    static inline std::uint64_t value_ = 0;
};
