// Reading an event and its payload, and the event lists of animation nodes.
#include "cmn/anim/Event.h"

#include "cmn/anim/AnimBank.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Stream.h"

#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <algorithm>
#include <cstring>

namespace Dravo {
namespace {

// strncmp over 8 characters compares only the name's first eight, so any member whose name begins
// with "Duration" matches.
constexpr char kDurationMemberName[] = "Duration";
constexpr std::size_t kDurationCompareLength = 8;
constexpr float kEventSortTimeScale = 10000.0f;
// The largest float, so entries without a key sort after every event.
constexpr float kNoEventSortKey = 3.4028235e38f;

// The byte offset of the structure's float member named "Duration", or -1.
int EventDurationOffset(const YOM::TypeDescriptor& type)
{
    if (type.Kind() != YOM::kTypeStruct) return -1;
    const int count = type.MemberCount();
    for (int i = 0; i < count; ++i) {
        const char* name = type.MemberName(i);
        if (name && std::strncmp(name, kDurationMemberName, kDurationCompareLength) == 0 &&
            YOM::ValueSizeOf(type.MemberType(i)) == static_cast<int>(sizeof(float)))
            return type.MemberOffset(i);
    }
    return -1;
}

// Entries that are not events, and keys that are not numbers, sort last, so
// the order stays strict whatever the file holds.
float EventSortKey(const Handle* entry)
{
    const Event* event = Event::Of(entry);
    const float key = event ? event->GetTime() * kEventSortTimeScale + event->GetDuration() : kNoEventSortKey;
    // Only NaN differs from itself.
    return key == key ? key : kNoEventSortKey;
}

} // namespace

Event::Event(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindEvent, database)
{
}

Event::~Event() { FreePayload(); }

const Event* Event::Of(const Handle* handle)
{
    const Record* record = handle ? handle->GetOfKind(kKindEvent) : nullptr;
    // Both the kind and the class name "Event" must match; a record of the event kind with another
    // class name yields null.
    return record && std::strcmp(record->GetClassName(), "Event") == 0 ? static_cast<const Event*>(record) : nullptr;
}

void Event::FreePayload()
{
    AnimFree(payload_);
    YOM::EngineFree(payloadObject_);
    payload_ = nullptr;
    payloadObject_ = nullptr;
    duration_ = nullptr;
}

bool Event::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // Rereading frees the old payload first, so a failed read leaves the event without one.
    FreePayload();
    if (stream.ReadFloat(&time_) != 4 || stream.ReadUInt32(&typeId_) != 4) return false;
    const YOM::TypeDescriptor type = YOM::FindType(typeId_);
    if (!type) {
        // An unknown type leaves no type id and no payload.
        typeId_ = 0;
        return false;
    }
    const auto size = static_cast<std::uint32_t>(type.ValueSize());
    if (size > 0) {
        // The size is checked against the remaining bytes before allocating, so an oversized type
        // fails without allocating.
        if (!stream.Holds(1, size)) return false;
        payload_ = static_cast<std::uint8_t*>(AnimAlloc(size, "Dravo::Event", 1));
        if (!payload_) return false;
        stream.Read(size, payload_);
        const int offset = EventDurationOffset(type);
        // The duration pointer is set only when the whole float lies inside the payload.
        if (offset >= 0 && static_cast<std::uint32_t>(offset) + sizeof(float) <= size)
            duration_ = reinterpret_cast<const float*>(payload_ + offset);
    }
    // If this allocation fails the event keeps no payload object, and FireEvents then notifies
    // nothing for it.
    payloadObject_ = static_cast<YOM::TypedValue*>(YOM::EngineAlloc(sizeof(YOM::TypedValue), "DataObject"));
    if (payloadObject_) *payloadObject_ = YOM::TypedValue{typeId_, payload_};
    return ReadHandleList(targets_, stream, database);
}

const Event* FindEventInWindow(const CAnimBank& events, float from, float to, bool* started)
{
    for (const Handle* entry : events) {
        const Event* event = Event::Of(entry);
        // The first event in list order that overlaps [from, to) is returned; with time 1 and
        // duration 2, the window 2 to 4 finds it and sets started.
        if (!event || event->GetTime() + event->GetDuration() < from || !(event->GetTime() < to)) continue;
        if (started) *started = event->GetTime() < from;
        return event;
    }
    return nullptr;
}

void FireEvents(YOM::Listener* listener, const AnimNode& node, float from, float to)
{
    if (!listener) return;
    for (const Handle* entry : node.GetEvents()) {
        const Event* event = Event::Of(entry);
        if (!event) continue;
        // Events must be sorted by time (SortEvents), since the loop stops at the first one past
        // to.
        if (event->GetTime() > to) return;
        // Steps fire events in (from, to], so one at a step's border fires once; a zero-length
        // step fires those at or after from.
        const bool inside = from == to ? event->GetTime() >= from : event->GetTime() > from;
        if (inside && event->GetPayloadObject()) listener->OnNotify(event->GetPayloadObject());
    }
}

} // namespace Dravo

const Dravo::Event* CAnimBank::FindByKey(std::uint32_t key) const
{
    for (const Dravo::Handle* entry : *this) {
        const Dravo::Event* event = Dravo::Event::Of(entry);
        // The first event in list order with that type id.
        if (event && event->GetTypeId() == key) return event;
    }
    return nullptr;
}

void CAnimBank::SortEvents()
{
    if (sorted_) return;
    // The stable sort keeps file order among equal keys.
    std::stable_sort(begin(), end(),
                     [](const Dravo::Handle* a, const Dravo::Handle* b) { return Dravo::EventSortKey(a) < Dravo::EventSortKey(b); });
    sorted_ = true;
}

bool CAnimBank::Read(Dravo::DataStream& stream, Dravo::Database& database)
{
    // A new list must be sorted again.
    sorted_ = false;
    return Dravo::ReadHandleList(*this, stream, database);
}
