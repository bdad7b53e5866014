// The word array and the linked list.
#include "cmn/ai/lists/AIContainers.h"

#include "cmn/core/VorMemory.h"

#include <cstring>

bool WordArray::Grow()
{
    // The new capacity is the old one plus the growth step. A step of 8 takes a full array of 8
    // words to 16.
    const std::int32_t capacity = capacity_ + growthStep_;
    auto* storage = static_cast<std::int32_t*>(
        MemAlloc(capacity * static_cast<std::int32_t>(sizeof(std::int32_t)), allocationFlags_ & kPassedAllocationFlag));
    // On failure the old storage, count and capacity are left untouched.
    if (!storage) return false;
    // Only the used words are copied, and the copy happens before the old block is freed.
    if (count_ > 0) std::memcpy(storage, storage_, count_ * sizeof(std::int32_t));
    MemFree(storage_);
    storage_ = storage;
    capacity_ = capacity;
    return true;
}

void WordArray::Free()
{
    MemFree(storage_);
    storage_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

bool WordArray::Append(std::int32_t word)
{
    if (static_cast<std::int32_t>(count_) >= capacity_ && !Grow()) return false;
    // A growth step of 0 or less leaves no room.
    if (static_cast<std::int32_t>(count_) >= capacity_) return false;
    storage_[count_++] = word;
    return true;
}

LinkedListNode* LinkedList::PushFront(LinkedListNode* node)
{
    // The node must not already be in a list; its old links are overwritten without being
    // unlinked.
    node->next = head_;
    node->previous = nullptr;
    // Pushing onto an empty list makes the node both head and tail.
    if (head_)
        head_->previous = node;
    else
        tail_ = node;
    head_ = node;
    ++count_;
    return node;
}

LinkedListNode* LinkedList::Remove(LinkedListNode* node)
{
    if (!node) return nullptr;
    // The node must belong to this list. Its neighbours, or head and tail at the ends, are rewired
    // and count drops regardless.
    if (node->previous)
        node->previous->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail_ = node->previous;
    node->previous = node->next = nullptr;
    --count_;
    return node;
}
