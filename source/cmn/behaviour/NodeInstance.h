// Node instances: one running instance of a behaviour class, taken from the
// "BehaviourInstances" pool on its first activation and returned as soon as
// it is inactive after an activation or an update.
#pragma once

#include "cmn/behaviour/ModuleRecords.h"
#include "cmn/behaviour/UpdateList.h"

namespace YOM {

class BehaviourClass;
class NodeContext;

class NodeInstance : public UpdateNode {
public:
    // Calls the class's Update; an instance left inactive destroys itself.
    void Update(float step) override;

    BehaviourRecord ClassRecord() const { return classRecord_; }
    BehaviourClass* Class() const { return classRecord_.Implementation(); }
    NodeContext* Context() const { return context_; }
    int NodeIndex() const { return nodeIndex_; }

    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    // The node's state block, taken on the first call by its size (later
    // sizes are ignored); null when no state pool fits or one is dry.
    void* AllocStateData(int size);
    void* StateData() const { return state_; }

    // Class Release, the slot cleared, unlinked, the state block and the
    // instance returned to their pools.
    void Destroy();

private:
    friend void ActivateNode(NodeInstance**, BehaviourRecord, int, UpdateList*, NodeContext*, int);
    NodeInstance(BehaviourRecord classRecord, NodeContext* context, int nodeIndex, NodeInstance** slot);
    ~NodeInstance() override = default;

    NodeContext* context_;
    BehaviourRecord classRecord_;
    int nodeIndex_;
    bool active_ = false;
    int stateSize_ = 0;
    void* state_ = nullptr;
    NodeInstance** slot_;
};

// Activates the instance in *slot at `pin`, first taking one from the pool
// into the empty slot as a child of `parent`. An instance that is not active
// after its class's Activate is destroyed at once.
void ActivateNode(NodeInstance** slot, BehaviourRecord classRecord, int pin, UpdateList* parent, NodeContext* context,
                  int nodeIndex);

} // namespace YOM
