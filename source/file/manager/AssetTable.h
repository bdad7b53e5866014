// Fsm::AssetTable: the hash table of named entries that every file handler
// keeps. Names are matched ignoring case; the table keeps each name, so two
// names with one hash stay two entries. It holds at most its bucket count of
// entries and refuses more.
#pragma once

#include "file/manager/FileHandler.h"

#include <cstdint>

class VorAllocator;

namespace Fsm {

// A caller waiting for an entry whose load is in flight.
struct AsyncHandlerRecord {
    FileHandler* handler;
    Completion completion;
    void* user;
    AsyncHandlerRecord* next;
};

// What a handler knows of one of its names.
struct AssetEntry {
    const char* name;               // the table's copy
    std::int32_t refCount;
    std::uint32_t size;             // the unpacked size for packed entries
    void* data;                     // null until loaded
    void* extra;                    // a name copy for directory loads
    bool stored;                    // not packed, or added from outside
    bool loading;                   // an asynchronous load is in flight
    std::uint64_t offset;           // of the bytes in the archive
    std::uint32_t storedSize;       // bytes in the archive
    VorAllocator* owner;            // frees data when the handler owns it
    bool owned;
    AsyncHandlerRecord* waiters;    // in the order they came
};

class AssetTable {
public:
    enum class AddResult { Added, Present, Full, NoMemory };

    AssetTable() = default;
    ~AssetTable() { Destroy(); }
    AssetTable(const AssetTable&) = delete;
    AssetTable& operator=(const AssetTable&) = delete;

    // Room for the requested count rounded up to a power of two (at least 1);
    // the buckets come from the hash-table allocator ("Fsm::AssetMan::Hash
    // Table"), each entry from the entries allocator. False without memory.
    bool Create(int requested);
    // Frees every entry (not their data) and the buckets.
    void Destroy();
    bool IsCreated() const { return block_ != nullptr; }

    AssetEntry* Find(const char* name) const;
    // A new, cleared entry of that name; Present with the existing one; Full
    // (reported on the file channel) when the table holds its capacity.
    AddResult Add(const char* name, AssetEntry** entry);
    void Remove(AssetEntry* entry);

    int Count() const { return count_; }
    int Capacity() const { return mask_ + 1; }

    // Calls visit(entry) for every entry; visit may remove the entry it is given.
    template <typename Visit>
    void ForEach(Visit&& visit)
    {
        for (int bucket = 0; block_ && bucket <= static_cast<int>(mask_); ++bucket)
            for (Node* node = buckets_[bucket]; node;) {
                Node* next = node->next;
                visit(*node->value);
                node = next;
            }
    }

    // seed 5381; h = h * 33 + byte for every byte of the name, terminator
    // included, with a-z folded to A-Z.
    static std::uint32_t Hash(const char* name);

private:
    struct Node {
        std::uint32_t hash;
        AssetEntry* value;
        Node* next;
    };

    Node** Link(const char* name, std::uint32_t hash) const;

    void* block_ = nullptr;
    std::uint32_t mask_ = 0;
    Node* nodes_ = nullptr;
    Node** buckets_ = nullptr;
    Node* freeNodes_ = nullptr;
    int count_ = 0;
};

// Queues a caller behind the entry's load in flight ("Fsm::AsyncHandlerRecord"
// from the handler-records allocator); false without memory.
bool AddWaiter(AssetEntry& entry, FileHandler* handler, Completion completion, void* user);
// Takes the entry's waiters off it, to be completed once its lock is let go.
AsyncHandlerRecord* TakeWaiters(AssetEntry& entry);
// Calls every waiter's routine with the outcome and frees the records.
void CompleteWaiters(AsyncHandlerRecord* waiters, void* data, const char* name, bool success);

} // namespace Fsm
