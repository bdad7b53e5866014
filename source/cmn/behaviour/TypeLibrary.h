// Type libraries of compiled modules and the library table that reaches them
// by library id. A library is built in the 48 reserved bytes of its module's
// header; registration links the module's records in place.
#pragma once

#include "cmn/behaviour/ModuleRecords.h"
#include "cmn/behaviour/YomResult.h"

#include <cstddef>
#include <cstdint>

namespace YOM {

class TypeLibrary {
public:
    static constexpr int kModuleOffset = 40;
    static constexpr int kSize = 48;

    TypeLibrary() = default;
    explicit TypeLibrary(std::uint8_t* bytes) : bytes_(bytes) {}
    static TypeLibrary OfModule(std::uint8_t* module) { return TypeLibrary(module + kModuleOffset); }
    explicit operator bool() const { return bytes_ != nullptr; }
    bool operator==(const TypeLibrary&) const = default;
    std::uint8_t* Bytes() const { return bytes_; }

    std::uint8_t* Module() const { return LoadPtr<std::uint8_t>(bytes_); }
    std::uint32_t Id() const { return LoadLE32(Module() + 12); }
    const char* Name() const { return reinterpret_cast<const char*>(Module() + 16); }

    int TypeCount() const { return static_cast<int>(LoadLE32(bytes_ + 24)); }
    int BehaviourCount() const { return static_cast<int>(LoadLE32(bytes_ + 28)); }
    int FunctionCount() const { return static_cast<int>(LoadLE32(bytes_ + 32)); }
    TypeDescriptor Type(int index) const;
    BehaviourRecord Behaviour(int index) const;
    FunctionRecord Function(int index) const;

    TypeDescriptor FindType(std::uint32_t typeWord) const;
    BehaviourRecord FindBehaviourRecord(std::uint32_t id) const;
    FunctionRecord FindFunctionRecord(std::uint32_t id) const;

    // Ids the library does not list are ignored.
    void SetBehaviourClass(std::uint32_t id, BehaviourClass* implementation) const;
    void SetFunction(std::uint32_t id, NativeFunction* implementation) const;
    // Every record still holding the current default takes the new one.
    void SetDefaultBehaviourClass(BehaviourClass* implementation) const;
    void SetDefaultFunction(NativeFunction* implementation) const;
    BehaviourClass* DefaultBehaviourClass() const { return LoadPtr<BehaviourClass>(bytes_ + 16); }
    NativeFunction* DefaultFunction() const { return LoadPtr<NativeFunction>(bytes_ + 20); }
    void PrintUnregistered() const;

    // Compiled scripts (null table when the module has none), indexed by the
    // top byte of a script class id.
    std::uint8_t* ScriptTable() const { return LoadPtr<std::uint8_t>(bytes_ + 36); }
    void SetScriptTable(std::uint8_t* table) const { StorePtr(bytes_ + 36, table); }
    int ScriptCount() const;
    std::uint8_t* Script(int index) const;

private:
    friend class LibraryTable;
    TypeLibrary Prev() const { return TypeLibrary(LoadPtr<std::uint8_t>(bytes_ + 40)); }
    TypeLibrary Next() const { return TypeLibrary(LoadPtr<std::uint8_t>(bytes_ + 44)); }
    void SetPrev(TypeLibrary library) const { StorePtr(bytes_ + 40, library.bytes_); }
    void SetNext(TypeLibrary library) const { StorePtr(bytes_ + 44, library.bytes_); }

    std::uint8_t* bytes_ = nullptr;
};

// Where the sections of a validated module lie (offsets from the module
// start; 0 for a missing section).
struct ModuleLayout {
    std::uint64_t size = 0;
    std::uint64_t types = 0;
    std::uint64_t behaviours = 0;
    std::uint64_t functions = 0;
    std::uint64_t scripts = 0;
};

class ImageRegions;

class LibraryTable {
public:
    static TypeLibrary GetLibrary(std::uint32_t libraryId);
    static TypeLibrary GetLibraryOfType(std::uint32_t typeWordOrId);
    static int Shift();

    // Checks the image (every offset, count and size inside it) before
    // linking anything; a refused image is left as it was.
    static YomResult RegisterModule(std::uint8_t* module, std::size_t size);
    static void UnregisterModule(std::uint8_t* module);

    // True once the image has been registered: it can then not be checked
    // or registered again.
    static bool IsLinked(const std::uint8_t* module, std::size_t size);
    // Checking and registration in two steps, for script packages; the image
    // must not be linked yet.
    static bool ValidateModule(const std::uint8_t* module, std::size_t size, ImageRegions* regions, ModuleLayout* layout);
    static YomResult RegisterValidatedModule(std::uint8_t* module, const ModuleLayout& layout);

private:
    static bool Rebuild();
    static void Unlink(TypeLibrary library);
    static void LinkAtHead(TypeLibrary library);
};

bool InitLibraryTable();
void ShutdownLibraryTable();

TypeDescriptor FindType(std::uint32_t typeWord);
BehaviourRecord FindBehaviourRecord(std::uint32_t id);
FunctionRecord FindFunctionRecord(std::uint32_t id);
BehaviourClass* FindBehaviourClass(std::uint32_t id);
NativeFunction* FindFunction(std::uint32_t id);

// The implementations of records nothing has bound.
BehaviourClass* UnregisteredBehaviour();
NativeFunction* UnregisteredFunction();

} // namespace YOM
