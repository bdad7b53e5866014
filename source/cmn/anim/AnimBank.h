// CAnimBank: the list of Event records (kind 5) that an animation node
// places on its timeline, looked up by event type id (the transitions'
// anchors, the time warper's markers, the state player's phase markers) and
// sorted once by time.
#pragma once

#include "cmn/anim/Handle.h"

#include <cstdint>

namespace Dravo {
class Event;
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
