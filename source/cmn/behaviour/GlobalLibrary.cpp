// The global library (2006): nodes that write registered data objects, and
// controllers that drive an object's value while they run, the first by
// priority supplying it.
#include "cmn/behaviour/Driver.h"
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <iterator>

namespace YOM {
namespace {
namespace globallib {

enum GlobalInput { kInputObject = 0, kInputPriority = 1 };

// The value a node passes for an object must be declared at least as large
// as the object's value, which is what gets copied.
bool HoldsObjectValue(NodeInstance* node, int input, const RegisteredDataObject* object)
{
    return ValueSizeOf(node->Context()->InputType(node, input)) >= object->ValueSize();
}

// Pin 0 writes the extra value input 1 into the object of input 0 and fires
// output 0. An object with a driver ignores the write.
class GlobalWriter : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        constexpr int kInputValue = 1;
        if (pin != 0) return pin;
        const int extraWords = node->Context()->ExtraWordCount(node);
        if (extraWords < 1) return extraWords;
        RegisteredDataObject* object = InputPointer<RegisteredDataObject>(node, kInputObject);
        const void* value = node->Context()->GetInput(node, kInputValue);
        if (!object || !value || !HoldsObjectValue(node, kInputValue, object)) return 0;
        object->SetValue(value);
        FireNodeOutput(node, 0);
        return 0;
    }
};

constexpr int kControllerValue = 2;

// Supplies the controller's extra value input 2 while it is its driver's
// first watcher.
class ControllerWatcher : public Watcher {
public:
    explicit ControllerWatcher(NodeInstance* node) : node_(node) {}
    void Compute(TypedValue* typed, float) override
    {
        const RegisteredDataObject* object = GetDriver()->Object();
        const void* value = node_->Context()->GetInput(node_, kControllerValue);
        if (value && typed->value && HoldsObjectValue(node_, kControllerValue, object))
            std::memcpy(typed->value, value, ValueSizeOf(typed->type));
    }
    bool IsFirst() const { return GetDriver() && GetDriver()->FirstWatcher() == this; }

private:
    NodeInstance* node_;
};

struct ControllerState {
    explicit ControllerState(NodeInstance* node) : watcher(node) {}
    ControllerWatcher watcher;
    std::uint32_t running = 0;
};

// Pin 0 starts driving the object of input 0 at the priority of input 1
// (read on the first start), pin 1 stops; value output 0 tells whether this
// controller is the one that supplies the value.
class GlobalController : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin == 0) return Start(node);
        if (pin == 1) return Stop(node);
        return pin - 1;
    }
    void Update(NodeInstance* node, float) override
    {
        const auto* state = static_cast<ControllerState*>(node->StateData());
        SetBoolOutput(node, 0, state && state->watcher.IsFirst());
    }
    void Release(NodeInstance* node) override
    {
        if (auto* state = static_cast<ControllerState*>(node->StateData())) state->~ControllerState();
    }

private:
    static int Start(NodeInstance* node)
    {
        const int extraWords = node->Context()->ExtraWordCount(node);
        if (extraWords < 1) return extraWords;
        auto* state = static_cast<ControllerState*>(node->StateData());
        if (!state) {
            void* block = node->AllocStateData(sizeof(ControllerState));
            if (!block) return 0;
            state = new (block) ControllerState(node);
            state->watcher.SetPriority(InputValue<std::int32_t>(node, kInputPriority));
        }
        RegisteredDataObject* object = InputPointer<RegisteredDataObject>(node, kInputObject);
        if (!object || state->watcher.GetDriver()) return 0;
        Driver* driver = object->AttachDriver(node->Parent());
        if (!driver) return 0;
        state->watcher.AttachWatcher(driver);
        state->running = 1;
        node->SetActive(true);
        SetBoolOutput(node, 0, state->watcher.IsFirst());
        FireNodeOutput(node, 0);
        return 0;
    }

    static int Stop(NodeInstance* node)
    {
        if (auto* state = static_cast<ControllerState*>(node->StateData())) {
            state->watcher.DetachWatcher();
            state->running = 0;
            SetBoolOutput(node, 0, false);
        }
        node->SetActive(false);
        FireNodeOutput(node, 1);
        return 0;
    }
};

const BehaviourClassEntry kClasses[] = {
    {0xFAC313, "GlobalWriter", 1, 1, {kTypeGlobal}, {}, CreateNativeClass<GlobalWriter>},
    {0xFACBDA, "GlobalController", 2, 2, {kTypeGlobal, kTypeInt}, {kTypeBool}, CreateNativeClass<GlobalController>},
};

BehaviourClass* g_classSlots[std::size(kClasses)];
NativeLibrary g_library(kGlobalLibraryId, "global", "GlobalModule", {}, {}, kClasses, g_classSlots);

} // namespace globallib
} // namespace

bool RegisterGlobalModule() { return globallib::g_library.RegisterModule(); }
void BindGlobalLibrary() { globallib::g_library.Bind(); }
void UnbindGlobalLibrary() { globallib::g_library.Unbind(); }
void UnregisterGlobalModule() { globallib::g_library.UnregisterModule(); }

} // namespace YOM
