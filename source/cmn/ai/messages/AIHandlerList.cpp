// The pooled handler lists of the AI event dispatcher.
#include "cmn/ai/messages/AIHandlerList.h"

#include <cassert>

// Each state holds the entry's index shifted left one bit, with bit 0 (in use) clear; each record
// starts with value word 1, which is enabled at priority 0.
CAIHandlerPool::CAIHandlerPool(std::int32_t capacity) : entries_(new Entry[capacity]), capacity_(capacity)
{
    for (std::int32_t i = 0; i < capacity; ++i)
        entries_[i] = {static_cast<std::uint32_t>(i) << 1, {0, nullptr, 1u, nullptr}};
}

CAIHandlerPool::~CAIHandlerPool() { delete[] entries_; }

CAIHandlerPool::Entry* CAIHandlerPool::FindFree()
{
    // With a capacity of 0 this returns null at once; otherwise the cursor, 0 or the index of the
    // last entry taken, is below the capacity.
    if (cursor_ >= capacity_) return nullptr;
    for (std::int32_t n = 0; n < capacity_; ++n) {
        // The search starts at the last entry taken, normally still in use: with capacity 4,
        // entries 0 and 1 taken and cursor 1, entry 1 is tried, then 2, which is returned.
        Entry& entry = entries_[(cursor_ + n) % capacity_];
        if ((entry.state & 1u) == 0) return &entry;
    }
    return nullptr;
}

void CAIHandlerPool::MarkInUse(Entry& entry)
{
    entry.state |= 1u;
    ++inUse_;
    // The next search starts here; freeing leaves the cursor alone, so an entry freed behind it is
    // found only after the wrap.
    cursor_ = static_cast<std::int32_t>(entry.state >> 1);
}

void CAIHandlerPool::MarkFree(Entry& entry)
{
    entry.state &= ~1u;
    --inUse_;
}

void CAIHandlerList::Bind(std::int32_t capacity, CAIHandlerPool* pool)
{
    capacity_ = capacity;
    pool_ = pool;
}

CAIHandlerRecord* CAIHandlerList::AllocRecord(const CAIHandlerRecord& templateRecord)
{
    // Compares the shared pool's count with this list's capacity, so once every entry of the pool
    // is taken by any list, no list can allocate.
    if (!pool_ || pool_->InUse() == capacity_) return nullptr;
    CAIHandlerPool::Entry* entry = pool_->FindFree();
    if (!entry) return nullptr;
    entry->record = templateRecord;
    // The index comes from the entry's own state, so FreeRecord can find the entry again from the
    // record alone.
    entry->record.index = static_cast<std::int32_t>(entry->state >> 1);
    pool_->MarkInUse(*entry);
    return &entry->record;
}

void CAIHandlerList::FreeRecord(CAIHandlerRecord* record)
{
    if (pool_) pool_->MarkFree(pool_->EntryOf(record));
}

CAIHandlerRecord* CAIHandlerList::InsertFirst(const CAIHandlerRecord& item)
{
    CAIHandlerRecord* record = AllocRecord({0, nullptr, item.valueWord, item.handler});
    if (!record) return nullptr;
    head_ = tail_ = record;
    ++count_;
    return record;
}

void CAIHandlerList::FollowTail()
{
    // One step is enough: only an insertion right after the tail puts a record behind it.
    if (tail_->next) tail_ = tail_->next;
}

CAIHandlerRecord* CAIHandlerList::InsertAfter(const CAIHandlerRecord& item, CAIHandlerRecord* after)
{
    if (IsEmpty()) return InsertFirst(item);
    if (!after) after = tail_;
    CAIHandlerRecord* record = AllocRecord({0, after->next, item.valueWord, item.handler});
    if (!record) return nullptr;
    after->next = record;
    FollowTail();
    ++count_;
    return record;
}

CAIHandlerRecord* CAIHandlerList::InsertBefore(const CAIHandlerRecord& item, CAIHandlerRecord* before)
{
    if (IsEmpty()) return InsertFirst(item);
    if (!before) return InsertAfter(item, nullptr);
    CAIHandlerRecord* previous = nullptr;
    // The list has no back links, so the predecessor is found by walking from the head.
    if (before != head_) {
        previous = head_;
        while (previous && previous->next != before) previous = previous->next;
        assert(previous && "the record to insert before is not in this list");
        if (!previous) return nullptr;
    }
    CAIHandlerRecord* record = AllocRecord({0, before, item.valueWord, item.handler});
    if (!record) return nullptr;
    if (previous)
        previous->next = record;
    else
        head_ = record;
    FollowTail();
    ++count_;
    return record;
}

CAIHandlerRecord* CAIHandlerList::Remove(CAIHandlerRecord* record)
{
    if (!record || !head_) return nullptr;
    if (record == head_) {
        head_ = record->next;
    } else {
        CAIHandlerRecord* previous = head_;
        while (previous->next && previous->next != record) previous = previous->next;
        if (previous->next != record) return nullptr;
        previous->next = record->next;
    }
    // Freeing only clears the entry's in-use bit, so the record's next is still readable below and
    // by a walk standing on it.
    FreeRecord(record);
    // Removing the tail walks the list again; an emptied list gets a null tail.
    if (record == tail_) tail_ = FindLast();
    --count_;
    return record->next ? record->next : tail_;
}

CAIHandlerRecord* CAIHandlerList::Clear()
{
    while (head_) Remove(head_);
    count_ = 0;
    return nullptr;
}

CAIHandlerRecord* CAIHandlerList::FindLast() const
{
    CAIHandlerRecord* record = head_;
    while (record && record->next) record = record->next;
    return record;
}

CAIHandlerRecord* CAIHandlerListIterator::InsertAfterHere(const CAIHandlerRecord& item)
{
    CAIHandlerRecord* record = list_->InsertAfter(item, current_);
    // With no current record InsertAfter appends, and the iterator then stands on the new tail.
    if (!current_) current_ = record;
    return record;
}

CAIHandlerRecord* CAIHandlerListIterator::InsertBeforeHere(const CAIHandlerRecord& item)
{
    CAIHandlerRecord* record = list_->InsertBefore(item, current_);
    if (!current_) current_ = record;
    return record;
}

void CAIHandlerListIterator::EraseHere()
{
    // The successor is read first; Remove leaves the record's next intact anyway.
    CAIHandlerRecord* next = CAIHandlerList::Next(current_);
    list_->Remove(current_);
    current_ = next;
}
