// Searches over the AI's lists.
#include "cmn/ai/lists/ListSearches.h"

#include "cmn/ai/lists/AIContainers.h"
#include "cmn/ai/tables/ArrayRef.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/Handle.h"

bool IntListContains(const WordArray& list, std::int32_t key)
{
    // Linear scan of the used words; an empty array returns false at once.
    for (std::uint32_t i = 0; i < list.Count(); ++i)
        if (list[i] == key) return true;
    return false;
}

std::int32_t FirstItemExcept(const SlotStack& stack, std::int32_t first, std::int32_t second)
{
    return FirstItemExcept(stack, first, second, SlotStack::kSlotStackEmpty);
}

std::int32_t FirstItemExcept(const SlotStack& stack, std::int32_t first, std::int32_t second, std::int32_t third)
{
    CArrayRef view;
    // The view covers the stack's top held items, so its unused entries are not searched.
    view.Init(stack.top, stack.items);
    return view.FirstUsedExcept(first, second, third);
}

const Dravo::Event* FindEntryByKeyAboveThreshold(const Dravo::HandleList& list, std::uint32_t key, float threshold)
{
    // Once an event at or after the threshold is seen, the latch stays set. Later events are
    // matched by type alone, whatever their time.
    bool reached = false;
    for (const Dravo::Handle* entry : list) {
        const Dravo::Event* event = Dravo::Event::Of(entry);
        // Handles that are not events neither set the latch nor match.
        if (!event) continue;
        reached = reached || event->GetTime() >= threshold;
        if (reached && event->GetTypeId() == key) return event;
    }
    return nullptr;
}
