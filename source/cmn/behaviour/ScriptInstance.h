// A running compiled script: built in its owner node's state block on the
// first activation, it queues activations, dispatches them until none is
// left, updates its active node instances and evaluates node inputs lazily,
// computing each function call once per pass.
#pragma once

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/ScriptRecords.h"
#include "cmn/behaviour/UpdateList.h"

#include <cstddef>

namespace YOM {

class NodeInstance;

constexpr std::uint32_t kScriptInstanceTag = 0xDDCCBB88;
constexpr std::uint32_t kBehaviourScriptTag = 0xAABBCC22;

class ScriptInstance : public UpdateList, public NodeContext {
public:
    // The state block a script needs: this object, the value cache, the node
    // slots, and every node's output pointers and values.
    static std::size_t SizeFor(ScriptRecord script);

    // Builds the instance in a block of SizeFor(script) bytes.
    ScriptInstance(ScriptRecord script, NodeInstance* owner);
    // Destroys the node instances and returns the queued items.
    ~ScriptInstance() override;

    // A graph nested in another updates its children only; a top-level graph
    // runs, updates its children and runs again.
    void Update(float step) override;
    void Run();
    // Queues the connection; false, reported, when the queue pool is dry.
    bool Enqueue(const std::uint8_t* connection);

    void FireOutput(NodeInstance* node, int output) override;
    const void* GetInput(NodeInstance* node, int input) override;
    std::uint32_t InputType(NodeInstance* node, int input) override;
    void SetOutput(NodeInstance* node, int output, const void* value) override;
    int ActivationInputCount(NodeInstance* node) override;
    int ExtraActivationOutputCount(NodeInstance* node) override;
    int ExtraWordCount(NodeInstance* node) override;
    int ExtraValueOutputCount(NodeInstance* node) override;

    NodeInstance* NodeAt(int index) const { return slots_[index].instance; }
    const void* NodeOutput(int index, int output) const { return slots_[index].outputs[output]; }

private:
    struct NodeSlot {
        NodeInstance* instance;
        void** outputs;
    };
    struct QueueItem {
        const std::uint8_t* connection;
        QueueItem* next;
    };
    friend bool ScriptEngineInit(int, std::size_t);

    void Dispatch(const std::uint8_t* connection);
    const void* Evaluate(const std::uint8_t* reference);
    const void* CallFunction(int index);

    ScriptRecord script_;
    NodeInstance* owner_;
    QueueItem* head_ = nullptr;
    QueueItem* tail_ = nullptr;
    NodeSlot* slots_;
    const void** cache_;
    bool stale_ = false;
    bool used_ = false;
};

// The class of every script: the default class of script libraries.
class BehaviourScript : public BehaviourClass, public EngineAllocated<"BehaviourScript"> {
public:
    int Activate(NodeInstance* node, int pin) override;
    void Update(NodeInstance* node, float step) override;
    void Release(NodeInstance* node) override;
    std::uint32_t TypeTag() const override { return kBehaviourScriptTag; }
};

// The queue-item pool, the ring of temporaries and the one BehaviourScript
// object. False, with nothing left allocated, when one cannot be made.
bool ScriptEngineInit(int queueItems, std::size_t circularBytes);
void ScriptEngineShutdown();
BehaviourScript* ScriptClass();

} // namespace YOM
