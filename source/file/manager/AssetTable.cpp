// The asset table: one block of buckets and nodes, entries with their names
// in blocks of their own, and the waiters queued behind loads in flight.
#include "file/manager/AssetTable.h"

#include "cmn/core/Print.h"
#include "file/cmn/BigFileFormat.h"
#include "file/manager/Loader.h"

#include <cstring>
#include <new>

namespace Fsm {

using FileSystem::AllocatorRole;

std::uint32_t AddressAlignment(const void* data)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    if (!address) return 0;
    // address & (~address + 1) isolates the lowest set bit: 0x1030 gives 0x10; null gives 0 and
    // larger alignments are capped at 0x80000000.
    const std::uintptr_t lowest = address & (~address + 1);
    return lowest > 0x80000000u ? 0x80000000u : static_cast<std::uint32_t>(lowest);
}

std::uint32_t AssetTable::Hash(const char* name)
{
    // Multiply by 33 and add each byte, lower-case letters raised to upper case so names that
    // differ only in case hash alike, as CompareNoCase requires; the do-while also folds in the
    // terminator, so "a" gives (5381*33+65)*33 = 5862054.
    std::uint32_t hash = 5381;
    const auto* byte = reinterpret_cast<const unsigned char*>(name);
    do {
        const unsigned c = *byte;
        hash = hash * 33 + (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    } while (*byte++);
    return hash;
}

bool AssetTable::Create(int requested)
{
    // Destroying first completes the old entries' waiters with failure and frees the old block.
    Destroy();
    std::uint32_t capacity = 1;
    // Capacity rounds up to a power of two, at least 1 and at most 2^30: a request of 100 gives
    // 128 and a mask of 127.
    while (capacity < static_cast<std::uint32_t>(requested > 0 ? requested : 1) && capacity < 0x40000000u)
        capacity <<= 1;
    // One block holds capacity nodes followed by capacity bucket pointers.
    const std::size_t bytes = capacity * (sizeof(Node) + sizeof(Node*));
    block_ = FileSystem::AllocateFor(AllocatorRole::HashTables, bytes, "Fsm::AssetMan::Hash Table");
    if (!block_) return false;
    mask_ = capacity - 1;
    nodes_ = static_cast<Node*>(block_);
    buckets_ = reinterpret_cast<Node**>(nodes_ + capacity);
    freeNodes_ = nullptr;
    // Built from the last node down, so the free list runs from nodes_[0] upwards.
    for (std::uint32_t i = capacity; i-- > 0;) {
        nodes_[i] = Node{0, nullptr, freeNodes_};
        freeNodes_ = &nodes_[i];
    }
    std::memset(static_cast<void*>(buckets_), 0, capacity * sizeof(Node*));
    count_ = 0;
    return true;
}

void AssetTable::Destroy()
{
    if (!block_) return;
    ForEach([](AssetEntry& entry) {
        // Each entry's waiters are completed with failure and null data before the entry and its
        // name are freed.
        CompleteWaiters(TakeWaiters(entry), nullptr, entry.name, false);
        FileSystem::FreeFor(AllocatorRole::Entries, &entry);
    });
    FileSystem::FreeFor(AllocatorRole::HashTables, block_);
    block_ = nullptr;
    nodes_ = nullptr;
    buckets_ = nullptr;
    freeNodes_ = nullptr;
    mask_ = 0;
    count_ = 0;
}

AssetTable::Node** AssetTable::Link(const char* name, std::uint32_t hash) const
{
    // The result is the link pointing at the match, or the null link ending the chain, so Add can
    // store into it and Remove can unlink through it.
    Node** link = &buckets_[hash & mask_];
    for (; *link; link = &(*link)->next)
        if ((*link)->hash == hash && CompareNoCase((*link)->value->name, name) == 0) break;
    return link;
}

AssetEntry* AssetTable::Find(const char* name) const
{
    if (!block_ || !name) return nullptr;
    Node* node = *Link(name, Hash(name));
    return node ? node->value : nullptr;
}

AssetTable::AddResult AssetTable::Add(const char* name, AssetEntry** entry)
{
    *entry = nullptr;
    if (!block_) return AddResult::NoMemory;
    const std::uint32_t hash = Hash(name);
    Node** link = Link(name, hash);
    if (*link) {
        *entry = (*link)->value;
        // An existing entry is returned as it is; nothing is allocated.
        return AddResult::Present;
    }
    // Nodes are fixed at capacity; the table never grows.
    if (!freeNodes_) {
        PrintToChannel(kPrintChFile, "Fsm::AssetTable: full at %d entries, %s refused\n", Capacity(), name);
        return AddResult::Full;
    }
    const std::size_t length = std::strlen(name);
    // The entry and its name copy share one block, the name right behind the entry, so freeing the
    // entry frees the name.
    void* block = FileSystem::AllocateFor(AllocatorRole::Entries, sizeof(AssetEntry) + length + 1, "Fsm::AssetMan::Entry");
    if (!block) return AddResult::NoMemory;
    char* copy = static_cast<char*>(block) + sizeof(AssetEntry);
    std::memcpy(copy, name, length + 1);
    AssetEntry* made = new (block) AssetEntry{};
    made->name = copy;
    Node* node = freeNodes_;
    freeNodes_ = node->next;
    *node = Node{hash, made, nullptr};
    *link = node;
    ++count_;
    *entry = made;
    return AddResult::Added;
}

void AssetTable::Remove(AssetEntry* entry)
{
    if (!block_ || !entry) return;
    Node** link = Link(entry->name, Hash(entry->name));
    Node* node = *link;
    // An entry not in the table is left unfreed.
    if (!node) return;
    *link = node->next;
    node->next = freeNodes_;
    freeNodes_ = node;
    --count_;
    // The entry's waiters are not completed here.
    FileSystem::FreeFor(AllocatorRole::Entries, entry);
}

bool AddWaiter(AssetEntry& entry, FileHandler* handler, Completion completion, void* user)
{
    void* block = FileSystem::AllocateFor(AllocatorRole::HandlerRecords, sizeof(AsyncHandlerRecord),
                                          "Fsm::AsyncHandlerRecord");
    if (!block) return false;
    auto* record = new (block) AsyncHandlerRecord{handler, completion, user, nullptr};
    AsyncHandlerRecord** tail = &entry.waiters;
    while (*tail) tail = &(*tail)->next;
    *tail = record;
    return true;
}

AsyncHandlerRecord* TakeWaiters(AssetEntry& entry)
{
    AsyncHandlerRecord* waiters = entry.waiters;
    // The list is detached before completion so the entry holds no records that are about to be
    // freed.
    entry.waiters = nullptr;
    return waiters;
}

void CompleteWaiters(AsyncHandlerRecord* waiters, void* data, const char* name, bool success)
{
    while (waiters) {
        AsyncHandlerRecord* next = waiters->next;
        // On failure every completion gets null data whatever data was passed; a record without a
        // completion is still freed, and next was read before the free.
        if (waiters->completion) waiters->completion(waiters->user, success ? data : nullptr, name, success);
        FileSystem::FreeFor(AllocatorRole::HandlerRecords, waiters);
        waiters = next;
    }
}

} // namespace Fsm
