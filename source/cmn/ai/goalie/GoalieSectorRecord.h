// The goalie record's blocked sectors: per team, two masks of the 45-degree
// sectors (bit n for sector n) that the goalie covers and a shot cannot use.
#pragma once

#include <cstdint>

struct GoalieSectorRecord {
    std::uint8_t blockedSectors[2];
};

// Indexed by the goalie's team.
extern GoalieSectorRecord g_goalieSectorRecords[2];
