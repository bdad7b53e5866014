// The replay heap's free list: first fit from the lowest address, freed
// space linked back in address order and merged.
#include "cmn/app/replay/ReplayFreeList.h"

#include <cassert>
#include <new>

namespace REPLAY {

// Only the first free node is set up here; it is placed inside the heap at offset 0. The list
// links nodes by offset, not by pointer.
void ReplayFreeList::Reset(std::uint8_t* heap, int size)
{
    heap_ = heap;
    first_ = kNone;
    // The size is rounded down to a multiple of 16 so every node starts and ends on a granule,
    // e.g. 1000 bytes gives 992. A heap smaller than 16 bytes, or a null heap, leaves the list
    // empty, so Take returns kNone every time.
    const int usable = size & ~(kGranule - 1);
    if (heap && usable >= kGranule) {
        first_ = 0;
        new (Node(0)) FreeNode{static_cast<std::uint32_t>(usable), kNone};
    }
}

std::uint32_t ReplayFreeList::Take(int size)
{
    assert(size > 0 && size % kGranule == 0);
    const auto wanted = static_cast<std::uint32_t>(size);
    // link points at the field that names the current node (first_ or the previous node's next),
    // so a node is unlinked or replaced by writing through it.
    std::uint32_t* link = &first_;
    for (std::uint32_t offset = first_; offset != kNone; link = &Node(offset)->next, offset = *link) {
        FreeNode* node = Node(offset);
        if (node->size < wanted)
            continue;
        if (node->size == wanted) {
            *link = node->next;
        } else {
            // The front of the node is handed out and the rest becomes a new node that takes its
            // place in the list. E.g. a 256-byte node at 0 and Take(64) return 0 and leave a
            // 192-byte node at 64.
            const std::uint32_t rest = offset + wanted;
            new (Node(rest)) FreeNode{node->size - wanted, node->next};
            *link = rest;
        }
        return offset;
    }
    return kNone;
}

void ReplayFreeList::Give(std::uint32_t offset, int size)
{
    assert(size > 0 && size % kGranule == 0 && offset % kGranule == 0);
    std::uint32_t previous = kNone;
    std::uint32_t next = first_;
    // The walk stops at the first free node at or above offset and remembers the one before it, so
    // the freed node is linked in address order.
    while (next != kNone && next < offset) {
        previous = next;
        next = Node(next)->next;
    }
    FreeNode* node = new (Node(offset)) FreeNode{static_cast<std::uint32_t>(size), next};
    // The freed range ends exactly where the next free node starts, so the two become one node.
    if (next != kNone && offset + node->size == next) {
        node->size += Node(next)->size;
        node->next = Node(next)->next;
    }
    if (previous == kNone) {
        first_ = offset;
        return;
    }
    FreeNode* before = Node(previous);
    // The previous node ends where the freed one starts, so it absorbs it, including a next node
    // already merged in. E.g. with [0,64) and [128,192) free, Give(64, 64) leaves one node at 0 of
    // 192 bytes.
    if (previous + before->size == offset) {
        before->size += node->size;
        before->next = node->next;
    } else {
        before->next = offset;
    }
}

int ReplayFreeList::Largest() const
{
    std::uint32_t largest = 0;
    // An empty list gives 0 here and in TotalFree.
    for (std::uint32_t offset = first_; offset != kNone; offset = Node(offset)->next)
        largest = Node(offset)->size > largest ? Node(offset)->size : largest;
    return static_cast<int>(largest);
}

int ReplayFreeList::TotalFree() const
{
    std::uint32_t total = 0;
    for (std::uint32_t offset = first_; offset != kNone; offset = Node(offset)->next)
        total += Node(offset)->size;
    return static_cast<int>(total);
}

} // namespace REPLAY
