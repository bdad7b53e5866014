// What the instant replay viewer and the replay camera share: the game
// flow's request for a replay, and the five control values with the reset
// and restart requests that the viewer writes and the replay camera reads.
#pragma once

#include <cstdint>

struct ReplayCameraControls {
    static constexpr int kValueCount = 5;

    float             values[kValueCount] = {};
    std::uint8_t      resetRequest = 0;
    std::uint8_t      restartRequest = 0;
};

// Non-zero while the game flow holds a replay.
extern std::int32_t g_replayRequested;
extern ReplayCameraControls g_replayCameraControls;
