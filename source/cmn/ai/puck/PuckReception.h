// CPuckReception: the one record of who is receiving the puck and how well
// he keeps it. The puck actor begins a reception when it gets a carrier and
// clears the record when it loses one; the carrier's puck control counts down
// in it. So far the record and the events played against it: the reception
// steps and the amounts of the events come with the puck's possession code.
#pragma once

#include <cstdint>

class tCanSkate;

struct CPuckReception {
    // Everything 0 and no receiver.
    void Clear();
    // What the event takes from the countdown: as yet nothing.
    float GetTickAmount(std::int32_t eventKind) const;
    // An event played against the receiver: its amount leaves the countdown.
    // Answers 0.
    std::int32_t Update(std::int32_t eventKind);

    // The player or the referee who has the puck; null while it is loose.
    tCanSkate* receiver;
    std::int32_t framesSinceReception;
    std::int32_t framesKept;
    float controlCountdown;
};

// Cleared at match start.
extern CPuckReception g_puckReception;
