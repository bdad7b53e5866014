// The game audio's values fixed before it starts: the channel volume mixer's
// two percentage tables and the audio start defaults (eight flag bytes, then
// one word 1 and three words 0). Constant data: nothing runs before main.
#pragma once

#include <cstdint>

inline constexpr int kAudioMixerPercentages[2][2] = {{40, 40}, {45, 45}};

struct AudioStartDefaults {
    std::uint8_t flags[8];
    std::int32_t words[4];
};

inline constexpr AudioStartDefaults kAudioStartDefaults = {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0}};
