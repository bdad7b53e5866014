// The handler lists of the AI event dispatcher: singly linked lists whose
// nodes are the records of one fixed pool. No list operation allocates; a
// full pool makes an insertion fail and leaves the list unchanged.
#pragma once

#include <cstdint>

class CAIHandlerListIterator;
class CAIMessage;

using AIHandlerFn = void (*)(CAIMessage* message);

// What a list links and callers see.
struct CAIHandlerRecord {
    std::int32_t index;        // the pool entry's index, written at every allocation
    CAIHandlerRecord* next;    // next record of the same list, null at the end
    std::uint32_t valueWord;   // for the dispatcher: bit 0 enabled, bits 1-31 priority
    AIHandlerFn handler;
};

// The one pool of records, shared by every list bound to it.
class CAIHandlerPool {
public:
    struct Entry {
        std::uint32_t state;   // bit 0 in use; bits 1-31 the entry's own index
        CAIHandlerRecord record;
    };

    // Entries numbered 0 to capacity - 1, none in use; each record enabled
    // with priority 0, unlinked, without a handler.
    explicit CAIHandlerPool(std::int32_t capacity);
    ~CAIHandlerPool();
    CAIHandlerPool(const CAIHandlerPool&) = delete;
    CAIHandlerPool& operator=(const CAIHandlerPool&) = delete;

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t InUse() const { return inUse_; }
    Entry& EntryOf(const CAIHandlerRecord* record) { return entries_[record->index]; }

    // The first free entry from the search cursor on, wrapping round once;
    // null when none is free.
    Entry* FindFree();
    void MarkInUse(Entry& entry);
    void MarkFree(Entry& entry);

private:
    Entry* entries_;
    std::int32_t capacity_;
    std::int32_t inUse_ = 0;
    std::int32_t cursor_ = 0;  // where the next search starts: the entry taken last
};

// Invariants: head is null exactly when the list is empty; tail is the record
// whose next is null; count is the number of records reachable from head.
class CAIHandlerList {
public:
    CAIHandlerList() = default;
    CAIHandlerList(const CAIHandlerList&) = delete;
    CAIHandlerList& operator=(const CAIHandlerList&) = delete;

    // capacity: the number of entries of the pool; count and head untouched.
    void Bind(std::int32_t capacity, CAIHandlerPool* pool);

    // A pool record holding a copy of the template (its next included), its
    // own index and the in-use bit; null when the list has no pool or the
    // pool is full.
    CAIHandlerRecord* AllocRecord(const CAIHandlerRecord& templateRecord);
    // Back to the pool; the record stays linked wherever it was.
    void FreeRecord(CAIHandlerRecord* record);

    bool IsEmpty() const { return head_ == nullptr; }
    std::int32_t Count() const { return count_; }
    CAIHandlerRecord* Head() const { return head_; }
    // Only meaningful while the list is not empty.
    CAIHandlerRecord* Tail() const { return tail_; }

    // Only the item's value word and handler are copied into the new record.
    // A null `after` means the tail; a null `before` appends. Null when no
    // record is free.
    CAIHandlerRecord* InsertAfter(const CAIHandlerRecord& item, CAIHandlerRecord* after);
    CAIHandlerRecord* InsertBefore(const CAIHandlerRecord& item, CAIHandlerRecord* before);
    // Unlinks the record and gives it back, leaving its own next as it was,
    // so that a walk standing on it can still move on. Returns its old next,
    // or the new tail when it had none; null when the record is not in the
    // list (nothing changes) or the list became empty.
    CAIHandlerRecord* Remove(CAIHandlerRecord* record);
    // Removes every record; returns null.
    CAIHandlerRecord* Clear();
    CAIHandlerRecord* FindLast() const;
    static CAIHandlerRecord* Next(const CAIHandlerRecord* record) { return record ? record->next : nullptr; }
    // The iterator's current record (no check).
    static CAIHandlerRecord* ItemAt(const CAIHandlerListIterator& it);

private:
    // The first record of an empty list.
    CAIHandlerRecord* InsertFirst(const CAIHandlerRecord& item);
    // A successor of the old tail becomes the tail.
    void FollowTail();

    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
    CAIHandlerPool* pool_ = nullptr;
    CAIHandlerRecord* head_ = nullptr;
    CAIHandlerRecord* tail_ = nullptr;
};

// A position in a list; a null current is past the end (or not placed).
class CAIHandlerListIterator {
public:
    CAIHandlerListIterator() = default;
    explicit CAIHandlerListIterator(CAIHandlerList& list) : list_(&list), current_(list.Head()) {}

    bool operator==(const CAIHandlerListIterator& other) const = default;

    void ToHead() { current_ = list_->Head(); }
    void ToTail() { current_ = list_->IsEmpty() ? nullptr : list_->Tail(); }
    bool AtHead() const { return current_ == list_->Head(); }
    bool AtTail() const { return current_ == list_->Tail(); }
    CAIHandlerRecord* Current() const { return current_; }
    CAIHandlerList* List() const { return list_; }
    void Advance()
    {
        if (list_) current_ = CAIHandlerList::Next(current_);
    }
    // Takes the other's position when both walk the same list.
    void SyncFrom(const CAIHandlerListIterator& other)
    {
        if (list_ == other.list_) current_ = other.current_;
    }
    // An iterator that stood nowhere stands on the new record afterwards.
    CAIHandlerRecord* InsertAfterHere(const CAIHandlerRecord& item);
    CAIHandlerRecord* InsertBeforeHere(const CAIHandlerRecord& item);
    // Removes the current record and moves on to its successor.
    void EraseHere();

private:
    CAIHandlerList* list_ = nullptr;
    CAIHandlerRecord* current_ = nullptr;
};

inline CAIHandlerRecord* CAIHandlerList::ItemAt(const CAIHandlerListIterator& it) { return it.Current(); }
