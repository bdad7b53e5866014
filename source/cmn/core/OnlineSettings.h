// The online connection settings: one program-wide record that the game
// never creates (this edition has no online service to reach), so its
// accessor answers null. Were it made, the two endpoints of the outside
// service would stay empty: no address is made up for them.
#pragma once

#include <cstdint>

struct OnlineSettings {
    static constexpr int kHostSize = 64;

    std::int32_t      state[2] = {-99, -99};
    std::int32_t      port = 3658;
    char              endpointHosts[2][kHostSize] = {};
    void              (*routine)() = nullptr;
    std::int32_t      longTimeoutsMs[3] = {30000, 30000, 30000};
    std::int32_t      shortTimeoutsMs[3] = {1000, 1000, 1000};
    std::int32_t      retryTimeoutsMs[2] = {1500, 1500};
    std::int32_t      lastTimeoutMs = 2000;
    std::int32_t      counts[2] = {4, 6};
    std::int32_t      unset[2] = {-1, -1};
};

// Always null in this game.
const OnlineSettings* GetOnlineSettings();
