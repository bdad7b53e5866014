// Physics::ListNodePool: the library's fixed pool of list nodes, and
// Physics::NodeList, a doubly linked list whose nodes come from it and point
// at their payloads. The contact-pair lists and the pair-cache buckets share
// the one pool, so a list append fails when the pool runs dry.
#pragma once

#include "cmn/physics/FixedPool.h"

#include <cstdint>

namespace Physics {

struct ListNode {
    ListNode* previous;
    ListNode* next;
    void* payload;
};

class ListNodePool {
public:
    static constexpr std::int32_t kCapacity = 256;

    // The buffer from the library allocator; false when it has no room.
    bool Create() { return pool_.Create(kCapacity, sizeof(ListNode)); }
    // The lists must be empty by then.
    void Destroy() { pool_.Destroy(); }
    bool Exists() const { return pool_.Exists(); }

    // Null when every node is in use.
    ListNode* Alloc() { return static_cast<ListNode*>(pool_.Alloc()); }
    void Free(ListNode* node) { pool_.Free(node); }
    std::uint32_t InUse() const { return pool_.InUse(); }

private:
    FixedPool pool_;
};

// Circular round a head node that lives in the list object, which must stay
// where it is.
class NodeList {
public:
    NodeList() { head_.previous = head_.next = &head_; }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    // Links a node for the payload at the front; null when the pool is empty.
    ListNode* PushFront(ListNodePool& pool, void* payload);
    // Unlinks the node and returns it to the pool.
    void Remove(ListNodePool& pool, ListNode* node);
    // Returns every node to the pool.
    void Clear(ListNodePool& pool);

    bool IsEmpty() const { return head_.next == &head_; }
    ListNode* First() { return head_.next; }
    // The head: the node after the last one.
    ListNode* End() { return &head_; }

private:
    ListNode head_;
};

}  // namespace Physics
