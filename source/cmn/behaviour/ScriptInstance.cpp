// Running compiled scripts: the event queue, dispatch, lazy evaluation with
// the per-pass cache of function results, and the script class.
#include "cmn/behaviour/ScriptInstance.h"

#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/NodeInstance.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/TypeLibrary.h"
#include "cmn/core/Alignment.h"
#include "cmn/core/MemHelpers.h"

#include <new>

namespace YOM {
namespace {

// Engine-wide state shared by every script instance. It holds the pool of queue items, the
// circular pool that function-call arguments and results come from, and the single script class.
// ScriptEngineInit fills it and ScriptEngineShutdown clears it back to nulls.
struct ScriptEngine {
    MemoryPool* queue = nullptr;
    CircularMemoryPool* temporaries = nullptr;
    BehaviourScript* scriptClass = nullptr;
};
ScriptEngine g_engine;

// Large enough for a value of any type (sizes fit a byte).
alignas(std::max_align_t) const std::uint8_t kZeroValue[256] = {};


} // namespace

// The trailing block is counted in the order the constructor carves it: one cache pointer per
// call, one NodeSlot per node, then, for every value output, a pointer plus the value rounded up
// to 4 bytes. For example, a node with outputs of 1 and 12 bytes adds 2 * sizeof(void*) + 4 + 12.
// The two must stay in step.
std::size_t ScriptInstance::SizeFor(ScriptRecord script)
{
    std::size_t size = sizeof(ScriptInstance) + sizeof(void*) * script.CallCount() + sizeof(NodeSlot) * script.NodeCount();
    for (int n = 0; n < script.NodeCount(); ++n) {
        const NodeRecord node = script.Node(n);
        for (int o = 0; o < node.ValueOutputCount(); ++o) size += sizeof(void*) + AlignUp<std::size_t>(ValueSizeOf(node.OutputType(o)), 4);
    }
    return size;
}

ScriptInstance::ScriptInstance(ScriptRecord script, NodeInstance* owner)
    : UpdateList(kScriptInstanceTag), script_(script), owner_(owner)
{
    // Pointer tables first, then the 4-byte aligned values, so every pointer
    // stays aligned.
    auto* cursor = reinterpret_cast<std::uint8_t*>(this + 1);
    cache_ = reinterpret_cast<const void**>(cursor);
    cursor += sizeof(void*) * script.CallCount();
    slots_ = reinterpret_cast<NodeSlot*>(cursor);
    cursor += sizeof(NodeSlot) * script.NodeCount();
    for (int i = 0; i < script.CallCount(); ++i) cache_[i] = nullptr;
    for (int n = 0; n < script.NodeCount(); ++n) {
        slots_[n].instance = nullptr;
        // The per-node pointer arrays lie back to back right after the slots. The value blocks
        // come only after all of them, in the second loop.
        slots_[n].outputs = reinterpret_cast<void**>(cursor);
        cursor += sizeof(void*) * script.Node(n).ValueOutputCount();
    }
    for (int n = 0; n < script.NodeCount(); ++n) {
        const NodeRecord node = script.Node(n);
        for (int o = 0; o < node.ValueOutputCount(); ++o) {
            const std::size_t size = AlignUp<std::size_t>(ValueSizeOf(node.OutputType(o)), 4);
            MemZero(cursor, size);
            slots_[n].outputs[o] = cursor;
            cursor += size;
        }
    }
}

// Destroys the node instances and returns any undispatched events to the queue pool. The block
// itself belongs to the owner node's state data and is not freed here.
ScriptInstance::~ScriptInstance()
{
    for (int n = 0; n < script_.NodeCount(); ++n) {
        if (slots_[n].instance) slots_[n].instance->Destroy();
    }
    while (head_) {
        QueueItem* next = head_->next;
        g_engine.queue->Free(head_);
        head_ = next;
    }
    tail_ = nullptr;
}

// Appends to the tail so events are dispatched first in, first out. When the pool is exhausted it
// returns false and the event is lost.
bool ScriptInstance::Enqueue(const std::uint8_t* connection)
{
    void* block = g_engine.queue->Alloc();
    if (!block) return false;
    QueueItem* item = new (block) QueueItem{connection, nullptr};
    if (tail_) tail_->next = item;
    else head_ = item;
    tail_ = item;
    return true;
}

// A script nested directly in another script is already run by the enclosing script's Run loop, so
// here it only updates its children. A top-level script runs before and after its children so
// events they queue are handled in the same step.
void ScriptInstance::Update(float step)
{
    UpdateList* ownerList = owner_->Parent();
    if (ownerList && ownerList->Tag() == kScriptInstanceTag) {
        UpdateChildren(step);
        return;
    }
    Run();
    UpdateChildren(step);
    Run();
}

void ScriptInstance::Run()
{
    // Marks the function cache stale so the first call of this pass starts from fresh results.
    stale_ = true;
    bool dispatched = false;
    // Nested active script nodes run first, then the queue is drained. Dispatching can queue new
    // events, so the pass repeats until one finds the queue empty.
    do {
        for (int n = 0; n < script_.NodeCount(); ++n) {
            NodeInstance* node = slots_[n].instance;
            if (node && node->IsActive() && node->Class()->TypeTag() == kBehaviourScriptTag)
                static_cast<ScriptInstance*>(node->StateData())->Run();
        }
        dispatched = head_ != nullptr;
        while (head_) {
            QueueItem* item = head_;
            Dispatch(item->connection);
            // The next item is read only after Dispatch. If this item was the tail, Dispatch may
            // have linked a new event onto it.
            head_ = item->next;
            if (!head_) tail_ = nullptr;
            g_engine.queue->Free(item);
        }
    } while (dispatched);
    bool active = false;
    // The owner stays active only while at least one node instance of this script is active.
    for (int n = 0; n < script_.NodeCount() && !active; ++n) active = slots_[n].instance && slots_[n].instance->IsActive();
    owner_->SetActive(active);
}

// Connection kinds: activate a node on pin b, or forward an output fire or output value to the
// enclosing context. Without a context, as for a top-level script, the forwarded kinds do nothing.
// Unknown kinds are ignored.
void ScriptInstance::Dispatch(const std::uint8_t* connection)
{
    const Link8 link = Link8::At(connection);
    NodeContext* outer = owner_->Context();
    switch (link.kind) {
    case kConnectNode:
        ActivateNode(&slots_[link.a].instance, script_.Node(link.a).Class(), link.b, this, this, link.a);
        break;
    case kConnectFireOutput:
        if (outer) outer->FireOutput(owner_, link.a);
        break;
    case kConnectSetOutput:
        if (outer) outer->SetOutput(owner_, link.a, Evaluate(script_.OutputRef(link.a)));
        break;
    default:
        break;
    }
}

// Returns a pointer to the value rather than a copy. For data references, b == 0 gives the address
// of the object slot itself and any other b gives the object's value. The result is null for
// unknown kinds or a missing context or object.
const void* ScriptInstance::Evaluate(const std::uint8_t* reference)
{
    const Link8 ref = Link8::At(reference);
    switch (ref.kind) {
    case kRefZero: return kZeroValue;
    case kRefNodeOutput: return slots_[ref.a].outputs[ref.b];
    case kRefCall: return CallFunction(ref.a);
    case kRefGraphInput: return owner_->Context() ? owner_->Context()->GetInput(owner_, ref.a) : nullptr;
    case kRefConstant: return script_.ConstantValue(ref.a);
    case kRefData: {
        const DataRefRecord data = script_.DataRef(ref.a);
        if (!ref.b) return data.ObjectSlot();
        return data.Object() ? data.Object()->Value() : nullptr;
    }
    default: return nullptr;
    }
}

const void* ScriptInstance::CallFunction(int index)
{
    // The cache is cleared only when it is stale (after Run or SetOutput) and something was cached
    // since the last clear. Calls within one pass with no output changes therefore reuse results.
    if (stale_ && used_) {
        for (int i = 0; i < script_.CallCount(); ++i) cache_[i] = nullptr;
        stale_ = used_ = false;
    } else {
        stale_ = false;
    }
    if (cache_[index]) return cache_[index];
    const CallRecord call = script_.Call(index);
    const FunctionRecord function = call.Function();
    const int count = call.ArgumentCount();
    void** arguments = static_cast<void**>(g_engine.temporaries->Alloc(sizeof(void*) * count, alignof(void*)));
    void* result = g_engine.temporaries->Alloc(ValueSizeOf(function.ResultType()));
    // A failed allocation returns null and caches nothing, so the next call tries again.
    if (!arguments || !result) return nullptr;
    // Arguments are evaluated recursively and may themselves call, and cache, other functions.
    for (int i = 0; i < count; ++i) arguments[i] = const_cast<void*>(Evaluate(call.ArgumentRef(i)));
    function.Implementation()->Call(arguments, result, static_cast<int>(call.ExtraCount()));
    cache_[index] = result;
    used_ = true;
    return result;
}

void ScriptInstance::FireOutput(NodeInstance* node, int output)
{
    const NodeRecord record = script_.Node(node->NodeIndex());
    // Out-of-range outputs are ignored. A failed Enqueue is not reported.
    if (output >= 0 && output < record.ActivationOutputCount()) Enqueue(record.OutputConnection(output));
}

const void* ScriptInstance::GetInput(NodeInstance* node, int input)
{
    const NodeRecord record = script_.Node(node->NodeIndex());
    if (input < 0 || input >= record.ValueInputCount()) return nullptr;
    return Evaluate(record.InputRef(input));
}

std::uint32_t ScriptInstance::InputType(NodeInstance* node, int input)
{
    const NodeRecord record = script_.Node(node->NodeIndex());
    // An out-of-range input has type 0.
    return input >= 0 && input < record.ValueInputCount() ? record.InputType(input) : 0;
}

void ScriptInstance::SetOutput(NodeInstance* node, int output, const void* value)
{
    const NodeRecord record = script_.Node(node->NodeIndex());
    // Copies exactly the size of the declared output type. The new value makes cached function
    // results stale so they are recomputed.
    if (output < 0 || output >= record.ValueOutputCount() || !value) return;
    MemCopy(slots_[node->NodeIndex()].outputs[output], value, ValueSizeOf(record.OutputType(output)));
    stale_ = true;
}

int ScriptInstance::ActivationInputCount(NodeInstance* node)
{
    return script_.Node(node->NodeIndex()).ActivationInputs();
}

int ScriptInstance::ExtraActivationOutputCount(NodeInstance* node)
{
    return script_.Node(node->NodeIndex()).ExtraActivationOutputs();
}

int ScriptInstance::ExtraWordCount(NodeInstance* node)
{
    return script_.Node(node->NodeIndex()).ExtraWords();
}

int ScriptInstance::ExtraValueOutputCount(NodeInstance* node)
{
    return script_.Node(node->NodeIndex()).ExtraValueOutputs();
}

int BehaviourScript::Activate(NodeInstance* node, int pin)
{
    const BehaviourRecord record = node->ClassRecord();
    const TypeLibrary library = LibraryTable::GetLibraryOfType(record.Id());
    // The top byte of the class id indexes the library's script table.
    const ScriptRecord script(library ? library.Script(static_cast<int>(record.Id() >> 24)) : nullptr);
    // Classes of a script library without a script of their own take this
    // class too: the table entry must be this class's script.
    if (!script || !script.InstanceSize() || script.ClassId() != record.Id()) {
        EnginePrint("YOMENGINE: behaviour %.16s has no linked script\n", record.Name());
        return 0;
    }
    auto* instance = static_cast<ScriptInstance*>(node->StateData());
    if (!instance) {
        // The instance is built in place only on the first activation. Later activations reuse it
        // and only queue the pin's connection.
        void* block = node->AllocStateData(static_cast<int>(script.InstanceSize()));
        if (!block) {
            EnginePrint("YOMENGINE: no state block of %u bytes for script %.16s\n", script.InstanceSize(), record.Name());
            return 0;
        }
        instance = new (block) ScriptInstance(script, node);
    }
    // A pin outside the activation inputs still marks the node active but queues nothing.
    if (pin >= 0 && pin < record.ActivationInputs()) instance->Enqueue(script.InputConnection(pin));
    node->SetActive(true);
    return 1;
}

void BehaviourScript::Update(NodeInstance* node, float step)
{
    if (auto* instance = static_cast<ScriptInstance*>(node->StateData())) instance->Update(step);
}

void BehaviourScript::Release(NodeInstance* node)
{
    // Runs the destructor explicitly because the instance was placement-constructed in the node's
    // state block. The block is not freed here.
    if (auto* instance = static_cast<ScriptInstance*>(node->StateData())) instance->~ScriptInstance();
}

bool ScriptEngineInit(int queueItems, std::size_t circularBytes)
{
    // Shutting down first keeps a repeated init from leaking. If any part fails, everything made
    // so far is freed and false is returned.
    ScriptEngineShutdown();
    g_engine.queue = MemoryPool::Create("EventQueue", queueItems, sizeof(ScriptInstance::QueueItem));
    g_engine.temporaries = CircularMemoryPool::Create(circularBytes);
    g_engine.scriptClass = new BehaviourScript();
    const bool ok = g_engine.queue && g_engine.temporaries && g_engine.scriptClass;
    if (!ok) ScriptEngineShutdown();
    return ok;
}

void ScriptEngineShutdown()
{
    delete g_engine.queue;
    delete g_engine.temporaries;
    delete g_engine.scriptClass;
    // Resetting to nulls makes a second shutdown harmless and makes ScriptClass return null.
    g_engine = ScriptEngine{};
}

BehaviourScript* ScriptClass()
{
    return g_engine.scriptClass;
}

} // namespace YOM
