// The AI event dispatcher and the posting of AI messages.
#include "cmn/ai/messages/AIEventDispatcher.h"

#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/messages/AIMessage.h"

namespace {

// Bit 0 of valueWord is the enabled flag; the priority sits in the bits above it.
constexpr std::uint32_t kHandlerEnabledBit = 1u;

std::uint32_t HandlerPriority(const CAIHandlerRecord& record) { return record.valueWord >> 1; }

// Priority 3, enabled, gives 3 << 1 | 1 = 7.
std::uint32_t HandlerValueWord(std::uint32_t priority, std::uint32_t enabledBit) { return priority << 1 | enabledBit; }

// Only the first match is returned, so a callback registered twice is found, moved and removed one
// record at a time.
CAIHandlerRecord* FirstHandlerRecordOf(const CAIHandlerList& list, AIHandlerFn callback)
{
    for (CAIHandlerRecord* record = list.Head(); record; record = record->next)
        if (record->handler == callback) return record;
    return nullptr;
}

}  // namespace

CAIEventDispatcher* g_aiEventDispatcher = nullptr;

CAIEventDispatcher::~CAIEventDispatcher() { Destroy(); }

void CAIEventDispatcher::Create(std::int32_t kinds, std::int32_t records)
{
    // A second Create on a live dispatcher does nothing; Destroy must come first to change the
    // sizes.
    if (kinds_) return;
    pool_ = new CAIHandlerPool(records);
    kinds_ = new CAIHandlerList[kinds];
    // Every kind's list draws its records from the one pool made above.
    for (std::int32_t kind = 0; kind < kinds; ++kind) kinds_[kind].Bind(records, pool_);
    kindCount_ = kinds;
}

void CAIEventDispatcher::Destroy()
{
    // Returns at once when never created or already destroyed, so the destructor after an explicit
    // Destroy frees nothing twice.
    if (!kinds_) return;
    // The lists are cleared before the pool they draw from is deleted.
    for (std::int32_t kind = 0; kind < kindCount_; ++kind) kinds_[kind].Clear();
    delete[] kinds_;
    delete pool_;
    kinds_ = nullptr;
    pool_ = nullptr;
    kindCount_ = 0;
}

std::uint32_t CAIEventDispatcher::NextPriority(const CAIHandlerList& list)
{
    // New records go after the tail: a tail priority of 4 gives 5, and an empty list starts at 0.
    return list.IsEmpty() ? 0u : HandlerPriority(*list.Tail()) + 1u;
}

bool CAIEventDispatcher::Register(std::int32_t kind, AIHandlerFn callback, std::int32_t priority)
{
    // Also fails when the pool has no free record, since InsertAfter then returns false.
    if (!callback || priority > kMaxPriority || !HasKind(kind)) return false;
    CAIHandlerList& list = kinds_[kind];
    const CAIHandlerRecord item{0, nullptr, HandlerValueWord(NextPriority(list), kHandlerEnabledBit), callback};
    if (!list.InsertAfter(item, nullptr)) return false;
    // The SetPriority result is ignored, so registration succeeds even when the move is refused.
    if (priority >= 0) SetPriority(kind, callback, priority);
    return true;
}

CAIHandlerRecord* CAIEventDispatcher::PlaceByPriority(CAIHandlerList& list, const CAIHandlerRecord& item)
{
    // Stops at the first record whose priority is not lower, so the new record goes in front of
    // equal ones.
    CAIHandlerRecord* at = list.Head();
    while (at && HandlerPriority(*at) < HandlerPriority(item)) at = at->next;
    CAIHandlerRecord* placed = list.InsertBefore(item, at);
    if (!placed) return nullptr;
    // Adding 2 to valueWord raises the priority by one and keeps the enabled bit; inserting a 3
    // into 2, 3, 4 gives 2, 3, 3, 4, then 2, 3, 4, 4, then 2, 3, 4, 5.
    for (CAIHandlerRecord* previous = placed; previous->next; previous = previous->next)
        if (HandlerPriority(*previous->next) == HandlerPriority(*previous)) previous->next->valueWord += 2u;
    return placed;
}

// Empty list: false. Negative priority: the record moves to the tail with the
// tail's priority + 1 (true also when the callback has no record). One record:
// its priority is set. Two or more: false when the record already has the
// priority or is disabled, else it is taken out and placed by priority.
bool CAIEventDispatcher::SetPriority(std::int32_t kind, AIHandlerFn callback, std::int32_t priority)
{
    if (!HasKind(kind)) return false;
    CAIHandlerList& list = kinds_[kind];
    if (list.IsEmpty()) return false;
    CAIHandlerRecord* record = FirstHandlerRecordOf(list, callback);
    if (priority < 0) {
        if (!record) return true;
        const std::uint32_t enabledBit = record->valueWord & kHandlerEnabledBit;
        list.Remove(record);
        list.InsertAfter({0, nullptr, HandlerValueWord(NextPriority(list), enabledBit), callback}, nullptr);
        return true;
    }
    if (!record) return false;
    const std::uint32_t wanted = static_cast<std::uint32_t>(priority);
    const std::uint32_t enabledBit = record->valueWord & kHandlerEnabledBit;
    if (list.Count() == 1) {
        record->valueWord = HandlerValueWord(wanted, enabledBit);
        return true;
    }
    if (HandlerPriority(*record) == wanted || !enabledBit) return false;
    list.Remove(record);
    PlaceByPriority(list, {0, nullptr, HandlerValueWord(wanted, enabledBit), callback});
    return true;
}

void CAIEventDispatcher::Unregister(std::int32_t kind, AIHandlerFn callback)
{
    if (!callback || !HasKind(kind)) return;
    // Removes only the first record of the callback; a duplicate registration stays.
    if (CAIHandlerRecord* record = FirstHandlerRecordOf(kinds_[kind], callback)) kinds_[kind].Remove(record);
}

void CAIEventDispatcher::ClearKind(std::int32_t kind)
{
    if (HasKind(kind)) kinds_[kind].Clear();
}

CAIHandlerRecord* CAIEventDispatcher::FindHandler(std::int32_t kind, AIHandlerFn callback) const
{
    return HasKind(kind) ? FirstHandlerRecordOf(kinds_[kind], callback) : nullptr;
}

std::int32_t CAIEventDispatcher::GetPriority(std::int32_t kind, AIHandlerFn callback) const
{
    const CAIHandlerRecord* record = FindHandler(kind, callback);
    // -1 means no record or an unknown kind; a stored priority is never negative.
    return record ? static_cast<std::int32_t>(HandlerPriority(*record)) : -1;
}

bool CAIEventDispatcher::SetEnabled(std::int32_t kind, AIHandlerFn callback, bool on)
{
    CAIHandlerRecord* record = FindHandler(kind, callback);
    if (!record) return false;
    // Only the enabled bit changes; the priority and place stay, so a re-enabled handler runs
    // where it did before.
    record->valueWord = (record->valueWord & ~kHandlerEnabledBit) | (on ? kHandlerEnabledBit : 0u);
    return true;
}

bool CAIEventDispatcher::IsEnabled(std::int32_t kind, AIHandlerFn callback) const
{
    const CAIHandlerRecord* record = FindHandler(kind, callback);
    return record && (record->valueWord & kHandlerEnabledBit) != 0;
}

void CAIEventDispatcher::Dispatch(CAIMessage* message) const
{
    const std::int32_t kind = message->GetKind();
    // Messages of a kind outside the created range are dropped.
    if (!HasKind(kind)) return;
    const CAIHandlerList& list = kinds_[kind];
    // A handler may unregister itself: its record keeps its link, so the walk
    // goes on; the count taken first bounds the walk whatever is added.
    CAIHandlerRecord* record = list.Head();
    for (std::int32_t n = list.Count(); n > 0 && record; --n, record = record->next)
        if (record->valueWord & kHandlerEnabledBit) record->handler(message);
}

void PostAIMessage(CAIMessage* message)
{
    // The history records every message, even while no dispatcher exists.
    g_gameEventHistory.Add(*message);
    if (g_aiEventDispatcher) g_aiEventDispatcher->Dispatch(message);
}

void DestroyAIEventDispatcher()
{
    if (!g_aiEventDispatcher) return;
    // Destroy runs before delete, so the destructor's own Destroy finds nothing left.
    g_aiEventDispatcher->Destroy();
    delete g_aiEventDispatcher;
    // Once null, PostAIMessage only records history and a later call here returns at once.
    g_aiEventDispatcher = nullptr;
}
