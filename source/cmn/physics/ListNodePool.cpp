// The library's list-node pool and its lists.
#include "cmn/physics/ListNodePool.h"

#include <cassert>

namespace Physics {

ListNode* NodeList::PushFront(ListNodePool& pool, void* payload)
{
    // A null node is returned before any link changes, so a failed push leaves the list as it was.
    ListNode* node = pool.Alloc();
    if (!node) return nullptr;
    node->payload = payload;
    node->previous = &head_;
    node->next = head_.next;
    // The old first node, or the head itself when the list is empty, now points back at the new
    // node.
    head_.next->previous = node;
    head_.next = node;
    return node;
}

void NodeList::Remove(ListNodePool& pool, ListNode* node)
{
    assert(node != &head_);
    node->previous->next = node->next;
    node->next->previous = node->previous;
    pool.Free(node);
}

void NodeList::Clear(ListNodePool& pool)
{
    while (!IsEmpty()) Remove(pool, head_.next);
}

}  // namespace Physics
