// The referee's pending call: written by the referee-call code, read by the
// match-state tests.
#pragma once

#include <cstdint>

struct RefereeCallRecord {
    std::uint8_t state;  // 1 or 2 while a call is pending
    std::uint8_t stop;   // 1 stops play
    std::uint8_t team;
};

extern RefereeCallRecord g_refereeCallRecord;
