// Node instances from the instance pool, with their state blocks.
#include "cmn/behaviour/NodeInstance.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/MemoryPool.h"

#include <new>

namespace YOM {

NodeInstance::NodeInstance(BehaviourRecord classRecord, NodeContext* context, int nodeIndex, NodeInstance** slot)
    : context_(context), classRecord_(classRecord), nodeIndex_(nodeIndex), slot_(slot)
{
}

void NodeInstance::Update(float step)
{
    // The class decides during Update whether the node stays active; an inactive node is destroyed
    // right after, so the instance must not be used after this call.
    Class()->Update(this, step);
    if (!active_) Destroy();
}

void* NodeInstance::AllocStateData(int size)
{
    // Only the first call takes a block; stateSize_ is set even when no block is available, so
    // later calls return null instead of retrying.
    if (!state_ && !stateSize_) {
        stateSize_ = size;
        state_ = TakeStateBlock(size);
    }
    return state_;
}

void NodeInstance::Destroy()
{
    // Release runs first so the class can still read the node's state block before it goes back to
    // its pool.
    Class()->Release(this);
    // Clearing the owner's slot makes the next activation take a fresh instance from the pool.
    if (slot_) *slot_ = nullptr;
    if (state_) ReturnStateBlock(state_, stateSize_);
    this->~NodeInstance();
    InstancePool()->Free(this);
}

void ActivateNode(NodeInstance** slot, BehaviourRecord classRecord, int pin, UpdateList* parent, NodeContext* context,
                  int nodeIndex)
{
    if (!*slot) {
        void* block = InstancePool()->Alloc();
        // With the instance pool exhausted the activation is dropped and the slot stays empty.
        if (!block) return;
        *slot = new (block) NodeInstance(classRecord, context, nodeIndex, slot);
        if (parent) parent->AddChild(*slot);
    }
    NodeInstance* node = *slot;
    node->Class()->Activate(node, pin);
    // A class that never sets the node active gets its instance back in the pool immediately, so
    // one-shot nodes hold no instance between activations.
    if (!node->IsActive()) node->Destroy();
}

} // namespace YOM
