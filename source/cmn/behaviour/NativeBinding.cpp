// Writing the built-in libraries' modules from their tables and binding their
// native code.
#include "cmn/behaviour/NativeBinding.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <vector>

namespace YOM {
namespace {

// The one shape of every native function object: its code and nothing else.
class BoundFunction final : public NativeFunction {
public:
    // Wraps a plain function pointer so it can be set on a function record as a NativeFunction
    // object; the slot arrays hold these objects.
    explicit BoundFunction(NativeCall call) : call_(call) {}
    // Forwards all three values unchanged, so the call sees the arguments, result block and extra
    // count exactly as the engine passes them.
    void Call(void** arguments, void* result, int extraCount) override { call_(arguments, result, extraCount); }

private:
    NativeCall call_;
};

// Builds the type list the module writer receives, skipping every 0 entry wherever it stands; for
// example {Int, Int, 0, 0} yields two parameter types.
std::vector<std::uint32_t> DeclaredTypes(const TypeList& types)
{
    std::vector<std::uint32_t> declared;
    for (std::uint32_t type : types) {
        if (type) declared.push_back(type);
    }
    return declared;
}

// Frees the objects of the slots; a record still holding one takes the
// fallback.
template <typename Outline, typename Object, typename FindRecord>
void FreeSlots(std::span<const Outline> outlines, std::span<Object*> slots, FindRecord findRecord, Object* fallback)
{
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        // Slots left null (never bound, or failed allocation) have nothing to free.
        if (!slots[i]) continue;
        const auto record = findRecord(outlines[i].id);
        // Only a record that still points at this very object is reset; a record whose
        // implementation was replaced elsewhere keeps the replacement.
        if (record && record.Implementation() == slots[i]) record.SetImplementation(fallback);
        // The object was placement-constructed in engine memory, so it is destroyed by hand and
        // the block goes back through EngineFree rather than delete.
        slots[i]->~Object();
        EngineFree(slots[i]);
        slots[i] = nullptr;
    }
}

} // namespace

void* AllocNativeObject(std::size_t size, const char* name)
{
    return EngineAlloc(size, name);
}

void LeaveResultUnchanged(void**, void*, int) {}

bool NativeLibrary::RegisterModule()
{
    // Objects bound to a previously registered module are freed first, while that module's records
    // can still be reset to their defaults.
    Unbind();
    ModuleWriter writer(id_, moduleName_);
    // Library-specific types are written before the classes and functions that may refer to them.
    if (declareTypes_) declareTypes_(writer);
    for (const BehaviourClassEntry& outline : classes_) {
        writer.Behaviour(outline.id, outline.name, outline.activationInputs, outline.activationOutputs,
                         DeclaredTypes(outline.valueInputs), DeclaredTypes(outline.valueOutputs));
    }
    for (const NativeFunctionEntry& outline : functions_) {
        writer.Function(outline.id, outline.scriptName, DeclaredTypes(outline.parameters), outline.resultType);
    }
    // The writer is built from the same tables that Bind later walks, so each record's signature
    // matches the code bound to its id.
    return module_.Register(writer.Build(), allocationName_);
}

void NativeLibrary::UnregisterModule()
{
    Unbind();
    module_.Unregister();
}

void NativeLibrary::Bind()
{
    Unbind();
    // Binding needs the registered module's type library; without one the slots stay empty.
    const TypeLibrary library = module_.Library();
    if (!library) return;
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        void* block = AllocNativeObject(sizeof(BoundFunction), functions_[i].scriptName);
        // A failed allocation leaves the slot null, and the record keeps whatever implementation
        // it already has.
        functionSlots_[i] = block ? new (block) BoundFunction(functions_[i].call) : nullptr;
        if (functionSlots_[i]) library.SetFunction(functions_[i].id, functionSlots_[i]);
    }
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        // Each class entry allocates its own object through its create routine, named after the
        // class.
        classSlots_[i] = classes_[i].create(classes_[i].name);
        if (classSlots_[i]) library.SetBehaviourClass(classes_[i].id, classSlots_[i]);
    }
}

void NativeLibrary::Unbind()
{
    // The module's records may hold the objects: they go back to the
    // default before the objects are freed.
    const TypeLibrary library = module_.Library();
    // When no library exists the finder returns an empty record and the fallback is null, so the
    // objects are still freed but no record is touched.
    FreeSlots(
        functions_, functionSlots_,
        [&library](std::uint32_t id) { return library ? library.FindFunctionRecord(id) : FunctionRecord(); },
        library ? library.DefaultFunction() : nullptr);
    FreeSlots(
        classes_, classSlots_,
        [&library](std::uint32_t id) { return library ? library.FindBehaviourRecord(id) : BehaviourRecord(); },
        library ? library.DefaultBehaviourClass() : nullptr);
}

} // namespace YOM
