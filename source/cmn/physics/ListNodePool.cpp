// The library's list-node pool and its lists.
#include "cmn/physics/ListNodePool.h"

#include "cmn/physics/Allocator.h"

#include <cassert>

namespace Physics {

bool ListNodePool::Create()
{
    if (buffer_) return true;
    buffer_ = PhysicsAlloc(sizeof(ListNode) * kCapacity);
    if (!buffer_) return false;
    pool_.Init(buffer_, kCapacity, sizeof(ListNode));
    return true;
}

void ListNodePool::Destroy()
{
    if (!buffer_) return;
    assert(pool_.InUse() == 0);
    PhysicsFree(buffer_);
    buffer_ = nullptr;
    pool_ = VorPool{};
}

ListNode* ListNodePool::Alloc() { return buffer_ ? static_cast<ListNode*>(pool_.Alloc()) : nullptr; }

void ListNodePool::Free(ListNode* node) { pool_.Free(node); }

ListNode* NodeList::PushFront(ListNodePool& pool, void* payload)
{
    ListNode* node = pool.Alloc();
    if (!node) return nullptr;
    node->payload = payload;
    node->previous = &head_;
    node->next = head_.next;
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
