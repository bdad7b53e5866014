// CPuckReception: the one record of who is receiving the puck and how well
// he keeps it. The puck actor begins a reception when it gets a carrier and
// clears the record when it loses one. The receiver's control countdown is
// his budget against the events played on him: they take from it, each
// frame of possession gives some back (never above the fixed countdown of
// the tuning), and when it runs out he loses the puck.
#pragma once

#include <cstdint>

class tCanSkate;

// Events played against the receiver, by kind.
enum PuckReceptionEvent : std::int32_t {
    kReceptionEventNone = 0,
    kReceptionEventSpinDeke = 1,
    kReceptionEventTapDeke = 2,
    kReceptionEventUnscaled = 5,
    kReceptionEventLast = 12,
};

struct CPuckReception {
    // Everything 0 and no receiver.
    void Clear();
    // A new reception: the frame count from 0; the referee gets the fixed
    // countdown; a player his puck-control rating's countdown, and his kept
    // count goes on only when the puck comes from his own team.
    void Begin(tCanSkate* receiver);
    // One frame of possession: the counts go on and the countdown recovers.
    void DoFrame();
    // countdown += ((1 - fatigue x 0.01) x share + 1 - share) x (r x 0.65 +
    // 0.35) x recovery, 0.21 more for a computer team at skill level 3,
    // capped at the fixed countdown.
    void Recover(float rating);
    // What the event takes from the countdown; 0 for the referee and for
    // unknown kinds.
    float GetTickAmount(std::int32_t eventKind) const;
    // Below 0 the countdown stops at 0, the receiver takes the lost-control
    // state code and loses the puck.
    void Tick(float amount);
    // An event played against the receiver. Goalies and the referee are left
    // alone (their kind is answered); otherwise, except for event 5, a
    // successful stick-handling check answers first; else the event ticks
    // the countdown and 0 is answered.
    std::int32_t Update(std::int32_t eventKind);

    // The player or the referee who has the puck; null while it is loose.
    tCanSkate* receiver;
    std::int32_t framesSinceReception;
    std::int32_t framesKept;
    float controlCountdown;
};

// Cleared at match start.
extern CPuckReception g_puckReception;
