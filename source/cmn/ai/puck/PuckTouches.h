// Who touched the puck: the match record's last toucher and, per team, its
// last three distinct touchers, latest first, which a team forgets when it
// touches the puck again after the other team had it.
#pragma once

#include <cstdint>

class CAIObject;

inline constexpr std::int32_t kPuckToucherCount = 3;

// Per team the slots of its touchers, latest first; -1 an empty place.
struct PuckTouchers {
    std::int32_t slots[kPuckToucherCount];
};

extern PuckTouchers g_puckTouchers[2];

// Both teams' lists empty, as at match start.
void ClearPuckTouchers();

// While play is live or in the face-off state: the actor becomes the last
// toucher and, unless it is the referee, the first of its team's list (a
// new possession after the other team had the puck, or after nobody did,
// empties the list first).
void RecordPuckTouch(const CAIObject* actor, bool newPossession);
