// The AI generator in tests: its states before known draws of AIRand(100),
// and a guard that gives the generator back the state the test found.
#pragma once

#include "cmn/ai/random/AIRand.h"

#include <cstdint>

namespace AITest {

// Generator states before the draws 0, 25 and 71 of 100.
inline constexpr std::uint32_t kRandBeforeDraw0 = 0u;
inline constexpr std::uint32_t kRandBeforeDraw25 = 1u;
inline constexpr std::uint32_t kRandBeforeDraw71 = 3141592622u;

class KeepAIRand {
public:
    KeepAIRand() : saved_(GetAIRandState()) {}
    ~KeepAIRand() { SeedAIRand(saved_); }
    KeepAIRand(const KeepAIRand&) = delete;
    KeepAIRand& operator=(const KeepAIRand&) = delete;

private:
    std::uint32_t saved_;
};

}  // namespace AITest
