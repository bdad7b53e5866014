// Small searches over the AI's lists: a key among a word array's entries,
// the first slot of a stack that is none of a few given slots, and the first
// event of an animation record's list at or after a time with a given type.
#pragma once

#include <cstdint>

class WordArray;

namespace Dravo {
class Event;
class HandleList;
}  // namespace Dravo

// A stack of slot values; its unused entries hold kSlotStackEmpty. Searched
// as a CArrayRef view of its items.
struct SlotStack {
    static constexpr std::int32_t kSlotStackEmpty = -1;

    std::int32_t* items;
    // The number of items held.
    std::int32_t top;
};

// False for an empty list.
bool IntListContains(const WordArray& list, std::int32_t key);
// The first item that is neither of the keys nor the empty value; the empty
// value when there is none.
std::int32_t FirstItemExcept(const SlotStack& stack, std::int32_t first, std::int32_t second);
std::int32_t FirstItemExcept(const SlotStack& stack, std::int32_t first, std::int32_t second, std::int32_t third);
// Over the events of the list (kept in ascending time; other records are
// passed over): the first at or after the threshold time, then from there the
// first whose type is the key. Null when either search runs off the end.
const Dravo::Event* FindEntryByKeyAboveThreshold(const Dravo::HandleList& list, std::uint32_t key, float threshold);
