// Record references of the animation database. A Dravo::Handle is the one
// object per record id of a database that every record and client referring
// to that id shares; the database's Dravo::HandleTable holds them indexed by
// id. A Dravo::HandleList is a fixed-capacity list of handles.
#pragma once

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/Array.h"

#include <cstdint>

namespace Dravo {

class DataStream;
class Database;
class HandleTable;
class Record;

class Handle : public AnimAllocated {
public:
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    std::uint32_t GetId() const { return id_; }
    // The record of the id, or null. The database keeps the target current
    // (set when a record of the id is created, cleared when it is removed),
    // so a miss is as final as a hit and a use never searches.
    Record* Get() const { return target_; }
    // The target when its kind is kind, otherwise null.
    Record* GetOfKind(int kind) const;
    // The target when it is an animation node (kind 1) of that sub-kind.
    Record* GetNode(int subkind) const;
    // The record of that id in the handle's database, or null.
    Record* Resolve(std::uint32_t id) const;
    HandleTable* GetTable() const { return table_; }

    // Handles of one table order by id.
    bool operator<(const Handle& other) const { return id_ < other.id_; }
    bool operator>(const Handle& other) const { return id_ > other.id_; }
    bool operator==(const Handle& other) const { return id_ == other.id_; }

private:
    friend class Database;
    friend class HandleTable;
    Handle(std::uint32_t id, HandleTable* table) : id_(id), table_(table) {}
    ~Handle() = default;

    std::uint32_t id_;            // never 0
    Record* target_ = nullptr;
    HandleTable* table_;
};

// Slot i is null or holds the handle of id i; slot 0 (the null reference)
// stays empty. Handles live until the table is destroyed or emptied.
class HandleTable : public AnimAllocated {
public:
    // The most slots a table can have: blocks of animation memory hold at
    // most 2^31 - 1 bytes.
    static constexpr std::uint64_t kMaxSlots = 0x7FFFFFFF / sizeof(Handle*);

    explicit HandleTable(Database* database) : database_(database) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable() { DeleteAll(); }

    // The handle of the id, made on first request; null for id 0, for an id
    // the table has no slot for (no record can have it) and when memory runs
    // out.
    Handle* GetOrCreate(std::uint32_t id);
    // Never creates.
    Handle* Find(std::uint32_t id) const { return id < capacity_ ? items_[id] : nullptr; }
    // Room for the ids below slots; never shrinks. False when the slots
    // cannot be had (the table is unchanged).
    bool Grow(std::uint64_t slots);
    // Destroys every handle and frees the slots.
    void DeleteAll();

    Database* GetDatabase() const { return database_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::int32_t Used() const { return used_; }
    // The highest id holding a handle, -1 when none.
    std::int64_t Highest() const { return highest_; }

private:
    Database* database_;
    std::uint32_t capacity_ = 0;
    std::int32_t used_ = 0;
    std::int64_t highest_ = -1;
    Handle** items_ = nullptr;
};

// Never grows by itself; an entry may be null (a reference to id 0). The
// handles are the table's: a list never frees them.
class HandleList : public Array<Handle*> {
public:
    HandleList() = default;
    HandleList(std::int32_t capacity, int heap) { Reserve(capacity, heap); }

    // Frees the entries; capacity and count become 0.
    void Clear() { Reserve(0, 1); }
    // The entry at i (the first for an index outside the entries), null when
    // the list is empty.
    Handle* Get(std::int32_t i) const
    {
        Handle** entry = At(i);
        return entry ? *entry : nullptr;
    }
};

// "#HND" (text not checked) and the id: the id's handle; null for id 0, when
// the id cannot be read whole or when it has no slot.
Handle* ReadHandle(DataStream& stream, Database& database);
// "#HNDLST" (checked over 7 characters), the count and that many handles into
// the list, which first is emptied. False when the stream is not good (list
// unchanged), on a wrong marker or a count the stream cannot hold (list left
// empty), and when the stream is not good after the handles.
bool ReadHandleList(HandleList& list, DataStream& stream, Database& database);

} // namespace Dravo
