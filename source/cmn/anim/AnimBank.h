// CAnimBank: the list of Event records (kind 5) that an animation node
// places on its timeline, looked up by event type id (the transitions'
// anchors, the time warper's markers, the state player's phase markers) and
// sorted once by time.
#pragma once

#include "cmn/anim/Handle.h"

#include <cstdint>

namespace Dravo {
class AnimNode;
class Event;
} // namespace Dravo

namespace YOM {
class Listener;
}

class CAnimBank : public Dravo::HandleList {
public:
    // The first Event in list order whose type id equals the key; entries
    // that are not events are skipped. Null when none matches.
    const Dravo::Event* FindByKey(std::uint32_t key) const;
    // Sorts by time x 10000 + duration, ascending, once: the list remembers
    // that it is sorted. Entries that are not events sort last.
    void SortEvents();
    bool IsSorted() const { return sorted_; }

    // The events list is read again as a whole.
    bool Read(Dravo::DataStream& stream, Dravo::Database& database);

private:
    bool sorted_ = false;
};

namespace Dravo {

// The first event in list order whose window [time, time + duration]
// reaches from and starts before to; started tells whether it began before
// from. Null when none does.
const Event* FindEventInWindow(const CAnimBank& events, float from, float to, bool* started);
// Hands the listener the payload object of each event of the node's sorted
// list whose time lies in the window: from (or after it, when from and to
// differ) up to the first event after to.
void FireEvents(YOM::Listener* listener, const AnimNode& node, float from, float to);

} // namespace Dravo
