// Handles, their table and the reading of the "#HND" and "#HNDLST" encodings.
#include "cmn/anim/Handle.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/Stream.h"

#include <cstring>

namespace Dravo {
namespace {

// A handle takes at least its marker's length byte and its id.
constexpr std::uint32_t kLeastHandleBytes = 5;
// ReadHandleList compares only these 7 characters, so a longer marker with this prefix also
// passes.
constexpr char kHandleListMarker[] = "#HNDLST";

} // namespace

Record* Handle::GetOfKind(int kind) const
{
    return target_ && target_->GetKind() == kind ? target_ : nullptr;
}

Record* Handle::GetNode(int subkind) const
{
    // Both tests are needed: a record of another kind could share the sub-kind number.
    return target_ && target_->GetKind() == kKindNode && target_->GetSubkind() == subkind ? target_ : nullptr;
}

Record* Handle::Resolve(std::uint32_t id) const
{
    // A handle with no table, or a table with no database, resolves nothing. The id need not be
    // the handle's own.
    const Database* database = table_ ? table_->GetDatabase() : nullptr;
    return database ? database->FindRecordById(id) : nullptr;
}

bool HandleTable::Grow(std::uint64_t slots)
{
    if (slots <= capacity_) return true;
    // The limit keeps the byte count within 31 bits, so the 32-bit cast below cannot overflow.
    if (slots > kMaxSlots) return false;
    const auto bytes = static_cast<std::uint32_t>(slots * sizeof(Handle*));
    auto** items = static_cast<Handle**>(AnimAlloc(bytes, "Dravo::HandleTable", 1));
    if (!items) return false;
    // New slots are zeroed so that ids above the old capacity read as having no handle. The old
    // slots are then copied over them.
    std::memset(static_cast<void*>(items), 0, bytes);
    if (items_) std::memcpy(static_cast<void*>(items), items_, capacity_ * sizeof(Handle*));
    // The old buffer is released only after the new one exists, so a failed allocation leaves the
    // table unchanged.
    AnimFree(items_);
    items_ = items;
    capacity_ = static_cast<std::uint32_t>(slots);
    return true;
}

Handle* HandleTable::GetOrCreate(std::uint32_t id)
{
    // Slot 0 is never filled, and an id at or above the capacity needs a Grow first.
    if (id == 0 || id >= capacity_) return nullptr;
    if (items_[id]) return items_[id];
    Handle* handle = new Handle(id, this);
    if (!handle) return nullptr;
    items_[id] = handle;
    // used_ and highest_ change only when a new handle is stored; highest_ bounds the loop in
    // DeleteAll.
    ++used_;
    if (id > highest_) highest_ = id;
    return handle;
}

void HandleTable::DeleteAll()
{
    // Slots above highest_ were never filled, so stopping there misses no handle.
    for (std::int64_t id = 1; id <= highest_; ++id) delete items_[id];
    AnimFree(items_);
    items_ = nullptr;
    capacity_ = 0;
    used_ = 0;
    highest_ = -1;
}

Handle* ReadHandle(DataStream& stream, Database& database)
{
    char marker[kStringBufferSize];
    // The marker's text and result are not checked; only the id that follows decides the handle.
    stream.ReadString(marker, sizeof(marker));
    // A handle that ends the image is read like any other.
    std::uint32_t id = 0;
    // An id cut short by the stream's end gives null rather than a partial id.
    if (stream.ReadUInt32(&id) != 4) return nullptr;
    return database.GetHandle(id);
}

bool ReadHandleList(HandleList& list, DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    char marker[kStringBufferSize];
    const bool marked = stream.ReadString(marker, sizeof(marker)) != 0 &&
                        std::strncmp(marker, kHandleListMarker, sizeof(kHandleListMarker) - 1) == 0;
    // The list is emptied before the marker is judged, so a wrong marker leaves it empty while an
    // earlier bad stream leaves it untouched.
    list.Clear();
    if (!marked) return false;
    std::int32_t count = 0;
    // The count is checked against at least 5 bytes per handle before memory is reserved. A count
    // of 1000 with 100 bytes left therefore fails without allocating.
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, kLeastHandleBytes) || !list.Reserve(count, 1))
        return false;
    // Null handles are appended too, so entry i always matches the i-th handle in the stream.
    for (std::int32_t i = 0; i < count; ++i) list.Append(ReadHandle(stream, database));
    return stream.IsGood();
}

} // namespace Dravo
