// The match record: the one global state of the running match that every
// part of the AI, presentation and audio reads. So far the counters and the
// clock that the game event history stamps its entries with.
#pragma once

#include <cstdint>

struct MatchRecord {
    // +1 on every AI step of the match (30 a second) while the game runs.
    std::int32_t frameCounter;
    // Whole seconds left on the period clock, and the sub-second part.
    std::int16_t clockSeconds;
    std::int16_t clockTicks;
    // Periods started, overtimes included; -1 before the first.
    std::int16_t periodSegment;
};

// Lives for the whole program; the match flow re-initialises it per match.
extern MatchRecord g_matchRecord;
