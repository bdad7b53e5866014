// Native code of the built-in libraries. Each library is one table of its
// native functions and one of its behaviour classes; the library's module is
// written from the same tables, so every record has code of the signature it
// declares. Binding allocates one object per function (under its script
// name) and per class (under its class name) and sets it on the record of
// its id; unbinding gives the records back to the library's default.
#pragma once

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/BuiltInModule.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <new>
#include <span>

namespace YOM {

class ModuleWriter;

// A native function's code: one pointer per argument (parameters, then the
// extras), the result block of the result type's size, the extra count.
using NativeCall = void (*)(void** arguments, void* result, int extraCount);

// Parameter or pin types in order; unused places hold 0.
using TypeList = std::array<std::uint32_t, 4>;

struct NativeFunctionEntry {
    std::uint32_t id;
    // "Name_ParamType_..._ExType__ResultType"; the record keeps its first 15
    // characters.
    const char* scriptName;
    std::uint32_t resultType;
    TypeList parameters;
    NativeCall call;
};

struct BehaviourClassEntry {
    std::uint32_t id;
    const char* name;
    // Counts a node sets for itself (per-node inputs or outputs) are 0 here.
    std::uint16_t activationInputs;
    std::uint16_t activationOutputs;
    TypeList valueInputs;
    TypeList valueOutputs;
    // The class object allocated under the name; null when allocation fails.
    BehaviourClass* (*create)(const char* name);
};

void* AllocNativeObject(std::size_t size, const char* name);

// The code of functions that are bound but leave the result block as it was.
void LeaveResultUnchanged(void** arguments, void* result, int extraCount);

// A native class that acts only when activated: Update and Release do
// nothing, and the type tag is 0.
class ActivationOnlyClass : public BehaviourClass {
public:
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance*) override {}
};

template <typename Class>
BehaviourClass* CreateNativeClass(const char* name)
{
    void* block = AllocNativeObject(sizeof(Class), name);
    return block ? new (block) Class() : nullptr;
}

class NativeLibrary {
public:
    // The slots hold one object per table entry while bound. Constant
    // initialisation: nothing runs before the registration routines.
    constexpr NativeLibrary(std::uint32_t libraryId, const char* moduleName, const char* allocationName,
                            std::span<const NativeFunctionEntry> functions, std::span<NativeFunction*> functionSlots,
                            std::span<const BehaviourClassEntry> classes = {},
                            std::span<BehaviourClass*> classSlots = {},
                            void (*declareTypes)(ModuleWriter& writer) = nullptr)
        : id_(libraryId), moduleName_(moduleName), allocationName_(allocationName), functions_(functions),
          functionSlots_(functionSlots), classes_(classes), classSlots_(classSlots), declareTypes_(declareTypes)
    {
        assert(functions.size() == functionSlots.size() && classes.size() == classSlots.size());
    }

    // Writes and registers the module (unbinding the code of a module
    // registered before). False when it cannot be allocated or registered.
    bool RegisterModule();
    // Unbinds, then unregisters the module and frees it.
    void UnregisterModule();
    // Binds every function, then every class, in table order; an object that
    // cannot be allocated leaves its id with the unregistered stub. Nothing
    // happens while the module is not registered.
    void Bind();
    // Gives every bound record back to the library's default and frees the
    // objects.
    void Unbind();

private:
    std::uint32_t id_;
    const char* moduleName_;
    const char* allocationName_;
    std::span<const NativeFunctionEntry> functions_;
    std::span<NativeFunction*> functionSlots_;
    std::span<const BehaviourClassEntry> classes_;
    std::span<BehaviourClass*> classSlots_;
    void (*declareTypes_)(ModuleWriter& writer);
    BuiltInModule module_;
};

} // namespace YOM
