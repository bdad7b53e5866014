// Type libraries, the library table, and the checking and in-place linking
// of compiled modules.
#include "cmn/behaviour/TypeLibrary.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/ImageRegions.h"
#include "cmn/behaviour/ModuleFormat.h"
#include "cmn/core/Alignment.h"

#include <cstring>

namespace YOM {
namespace {

// A library's slot is (id >> shift) & 0xFF.
constexpr int kSlots = 256;
// The largest shift Rebuild tries before it fails.
constexpr int kMaxShift = 23;

// Every new behaviour record points at this placeholder until a real class is set, and activating
// it only prints a warning.
class UnregisteredBehaviourClass : public BehaviourClass {
public:
    int Activate(NodeInstance*, int) override
    {
        EnginePrint("YOMENGINE: Attempt to activate an unregistered behaviour\n");
        return 0;
    }
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance*) override {}
};

// Placeholder for function records with no native implementation; calling it prints a warning and
// leaves the result untouched.
class UnregisteredNativeFunction : public NativeFunction {
public:
    void Call(void**, void*, int) override { EnginePrint("YOMENGINE: Attempt to activate an unregistered function\n"); }
};

UnregisteredBehaviourClass g_unregisteredBehaviour;
UnregisteredNativeFunction g_unregisteredFunction;

// head starts a doubly linked list of registered libraries, and slots indexes the same libraries
// at the current shift, rebuilt from the list after each change.
struct TableState {
    TypeLibrary head;
    TypeLibrary slots[kSlots];
    int shift = 0;
};
TableState g_table;


// A section's count word and its table of `count` words.
bool ClaimSectionTable(const std::uint8_t* module, ImageRegions* regions, std::uint64_t section, std::uint32_t* count)
{
    // The count word must lie inside the image before it is read.
    if (!regions->Inside(section, 4)) return false;
    *count = LoadLE32(module + section);
    // The size is computed in 64 bits, so a count of 0xFFFFFFFF gives a size that fails Claim
    // instead of wrapping.
    return regions->Claim(section, 4 + 4 * std::uint64_t{*count});
}

bool ValidateTypes(const std::uint8_t* module, ImageRegions* regions, std::uint64_t section)
{
    std::uint32_t count = 0;
    if (!ClaimSectionTable(module, regions, section, &count)) return false;
    // Type records follow the offset table directly and are walked by their own lengths, not
    // through the table.
    std::uint64_t record = section + 4 + 4 * std::uint64_t{count};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!regions->Inside(record, TypeDescriptor::kRecordHeader)) return false;
        const std::uint8_t* bytes = module + record;
        // The first 16 bits of a record are its total length, header included.
        const std::uint64_t length = LoadLE16(bytes);
        if (!regions->Inside(record, length)) return false;
        // After the fixed header comes a part whose length is the 16-bit value at byte 2, padded
        // to a multiple of 4, then attribute records counted by the word at byte 60.
        std::uint64_t position = TypeDescriptor::kRecordHeader + AlignUp<std::uint64_t>(LoadLE16(bytes + 2), 4);
        if (!SkipAttributeRecords(bytes, length, &position, LoadLE32(bytes + 60))) return false;
        std::uint64_t kindSize = 0;
        // The kind at byte 12 decides how many bytes must follow the attributes, and an unknown
        // kind rejects the image.
        switch (LoadLE16(bytes + 12)) {
        case kTypePrimitive:
        case kTypeAlias: kindSize = 4; break;
        case kTypeIntegerCompatible: kindSize = 0; break;
        case kTypeArray: kindSize = 8; break;
        case kTypeStruct:
            if (position > length || length - position < 8) return false;
            // A struct's count word is followed by 20 bytes per member, so 3 members need 8 + 60 =
            // 68 bytes.
            kindSize = 8 + 20 * std::uint64_t{LoadLE32(bytes + position)};
            break;
        default: return false;
        }
        // Testing position > length first keeps length - position from wrapping.
        if (position > length || length - position < kindSize) return false;
        // A record is claimed only after its contents fit its length, so records that share bytes
        // are caught through the region set.
        if (!regions->Claim(record, length)) return false;
        record += length;
    }
    return true;
}

// Behaviour-class and function sections: records at offsets from the count
// word, each its fixed fields, its type words, then its attribute records.
template <typename Record>
bool ValidateRecords(const std::uint8_t* module, ImageRegions* regions, std::uint64_t section,
                     std::uint64_t (*typeWords)(Record))
{
    std::uint32_t count = 0;
    if (!ClaimSectionTable(module, regions, section, &count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Record offsets count from the section's count word, the same base LinkOffsetTable uses
        // later.
        const std::uint64_t record = section + LoadLE32(module + section + 4 + 4 * std::uint64_t{i});
        if (!regions->Inside(record, Record::kFixedSize)) return false;
        const Record view(const_cast<std::uint8_t*>(module + record));
        // Each type word takes 4 bytes: a behaviour has one per value input and output, a function
        // one per parameter.
        std::uint64_t end = record + Record::kFixedSize + 4 * typeWords(view);
        if (!regions->Inside(record, end - record)) return false;
        // Attribute records are bounded by the whole image because the record's end is known only
        // after they are skipped.
        if (!SkipAttributeRecords(module, regions->Size(), &end, view.AttributeCount())) return false;
        if (!regions->Claim(record, end - record)) return false;
    }
    return true;
}

std::uint64_t BehaviourTypeWords(BehaviourRecord record)
{
    return std::uint64_t(record.ValueInputs()) + record.ValueOutputs();
}

std::uint64_t FunctionTypeWords(FunctionRecord record)
{
    return record.ParameterCount();
}

bool ValidateScriptHeaders(const std::uint8_t* module, ImageRegions* regions, std::uint64_t section)
{
    std::uint32_t count = 0;
    if (!ClaimSectionTable(module, regions, section, &count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = section + LoadLE32(module + section + 4 + 4 * std::uint64_t{i});
        // A script's first word is its byte length, and the record is only bounds-checked here,
        // not claimed.
        if (!regions->Inside(record, 4) || !regions->Inside(record, LoadLE32(module + record))) return false;
    }
    return true;
}

// Turns a table of offsets counted from the section's count word into
// pointers.
void LinkOffsetTable(std::uint8_t* section)
{
    // Offsets are overwritten in place by pointers, so this must not run twice on one image;
    // RegisterModule refuses images already linked.
    const std::uint32_t count = LoadLE32(section);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* slot = section + 4 + 4 * std::uint64_t{i};
        StorePtr(slot, section + LoadLE32(slot));
    }
}

} // namespace

TypeDescriptor TypeLibrary::Type(int index) const
{
    // The library block holds the type table at +4, behaviours at +8, functions at +12, the
    // default class at +16, the default function at +20 and the three counts at +24, +28 and +32;
    // each table entry points to its record.
    return TypeDescriptor::AtRoom(LoadPtr<std::uint8_t>(LoadPtr<std::uint8_t>(bytes_ + 4) + 4 * index));
}

BehaviourRecord TypeLibrary::Behaviour(int index) const
{
    return BehaviourRecord(LoadPtr<std::uint8_t>(LoadPtr<std::uint8_t>(bytes_ + 8) + 4 * index));
}

FunctionRecord TypeLibrary::Function(int index) const
{
    return FunctionRecord(LoadPtr<std::uint8_t>(LoadPtr<std::uint8_t>(bytes_ + 12) + 4 * index));
}

TypeDescriptor TypeLibrary::FindType(std::uint32_t typeWord) const
{
    // Linear search in table order; the first match wins, and an empty descriptor means no match.
    for (int i = 0; i < TypeCount(); ++i) {
        if (Type(i).Word() == typeWord) return Type(i);
    }
    return TypeDescriptor();
}

BehaviourRecord TypeLibrary::FindBehaviourRecord(std::uint32_t id) const
{
    for (int i = 0; i < BehaviourCount(); ++i) {
        if (Behaviour(i).Id() == id) return Behaviour(i);
    }
    return BehaviourRecord();
}

FunctionRecord TypeLibrary::FindFunctionRecord(std::uint32_t id) const
{
    for (int i = 0; i < FunctionCount(); ++i) {
        if (Function(i).Id() == id) return Function(i);
    }
    return FunctionRecord();
}

void TypeLibrary::SetBehaviourClass(std::uint32_t id, BehaviourClass* implementation) const
{
    // An unknown id is ignored.
    if (const BehaviourRecord record = FindBehaviourRecord(id)) record.SetImplementation(implementation);
}

void TypeLibrary::SetFunction(std::uint32_t id, NativeFunction* implementation) const
{
    if (const FunctionRecord record = FindFunctionRecord(id)) record.SetImplementation(implementation);
}

void TypeLibrary::SetDefaultBehaviourClass(BehaviourClass* implementation) const
{
    // Records still on the old default move to the new one, and records with their own
    // implementation keep it.
    BehaviourClass* old = DefaultBehaviourClass();
    for (int i = 0; i < BehaviourCount(); ++i) {
        if (Behaviour(i).Implementation() == old) Behaviour(i).SetImplementation(implementation);
    }
    StorePtr(bytes_ + 16, implementation);
}

void TypeLibrary::SetDefaultFunction(NativeFunction* implementation) const
{
    NativeFunction* old = DefaultFunction();
    for (int i = 0; i < FunctionCount(); ++i) {
        if (Function(i).Implementation() == old) Function(i).SetImplementation(implementation);
    }
    StorePtr(bytes_ + 20, implementation);
}

// Lists each record still on its library's default, printing a heading per kind only when that
// kind has one, and prints at most 16 characters of each name.
void TypeLibrary::PrintUnregistered() const
{
    bool headed = false;
    for (int i = 0; i < BehaviourCount(); ++i) {
        if (Behaviour(i).Implementation() != DefaultBehaviourClass()) continue;
        if (!headed) EnginePrint("Unregistered behaviours in type library %.16s:\n", Name());
        headed = true;
        EnginePrint("    %.16s\n", Behaviour(i).Name());
    }
    headed = false;
    for (int i = 0; i < FunctionCount(); ++i) {
        if (Function(i).Implementation() != DefaultFunction()) continue;
        if (!headed) EnginePrint("Unregistered functions in type library %.16s:\n", Name());
        headed = true;
        EnginePrint("    %.16s\n", Function(i).Name());
    }
}

int TypeLibrary::ScriptCount() const
{
    const std::uint8_t* table = ScriptTable();
    // The count word sits just before the script table, and a library without a table reports 0.
    return table ? static_cast<int>(LoadLE32(table - 4)) : 0;
}

std::uint8_t* TypeLibrary::Script(int index) const
{
    // Any index out of range, including every index when there are no scripts, gives null.
    if (index < 0 || index >= ScriptCount()) return nullptr;
    return LoadPtr<std::uint8_t>(ScriptTable() + 4 * index);
}

bool InitLibraryTable()
{
    // Resets head, every slot and the shift, and cannot fail.
    g_table = TableState{};
    return true;
}

void ShutdownLibraryTable()
{
    // Forgets the libraries without changing the registered images.
    g_table = TableState{};
}

TypeLibrary LibraryTable::GetLibrary(std::uint32_t libraryId)
{
    // The slot may hold a library with another id whose bits match at this shift, so callers
    // compare ids or libraries where it matters.
    return g_table.slots[(libraryId >> g_table.shift) & 0xFF];
}

TypeLibrary LibraryTable::GetLibraryOfType(std::uint32_t typeWordOrId)
{
    // Bits 13 to 23 of a type word or record id select the library, so only library ids up to 2047
    // are reached this way.
    return GetLibrary((typeWordOrId >> 13) & 0x7FF);
}

int LibraryTable::Shift()
{
    return g_table.shift;
}

bool LibraryTable::Rebuild()
{
    // Shifts are tried from 0 upward, and the first one that sends each linked library to its own
    // slot is kept. Ids 5 and 261 both land in slot 5 at shift 0 but in slots 2 and 130 at shift
    // 1.
    for (int shift = 0; shift <= kMaxShift; ++shift) {
        for (TypeLibrary& slot : g_table.slots) slot = TypeLibrary();
        bool collision = false;
        for (TypeLibrary library = g_table.head; library && !collision; library = library.Next()) {
            TypeLibrary& slot = g_table.slots[(library.Id() >> shift) & 0xFF];
            // A taken slot fails this shift; the walk stops and the next shift starts from empty
            // slots.
            collision = static_cast<bool>(slot);
            slot = library;
        }
        if (!collision) {
            g_table.shift = shift;
            return true;
        }
    }
    // No shift fits, and the slots keep whatever the last attempt left.
    return false;
}

void LibraryTable::Unlink(TypeLibrary library)
{
    // A library with no predecessor is the head, so the head moves on.
    if (library.Prev()) library.Prev().SetNext(library.Next());
    else g_table.head = library.Next();
    if (library.Next()) library.Next().SetPrev(library.Prev());
    // Cleared links keep a later LinkAtHead from starting with stale neighbours.
    library.SetPrev(TypeLibrary());
    library.SetNext(TypeLibrary());
}

void LibraryTable::LinkAtHead(TypeLibrary library)
{
    library.SetPrev(TypeLibrary());
    library.SetNext(g_table.head);
    if (g_table.head) g_table.head.SetPrev(library);
    g_table.head = library;
}

bool LibraryTable::ValidateModule(const std::uint8_t* module, std::size_t size, ImageRegions* regions, ModuleLayout* layout)
{
    // The header must be present and begin with the magic before any field is read.
    if (size < kModuleHeaderSize || std::memcmp(module, kModuleMagic, sizeof(kModuleMagic)) != 0) return false;
    regions->Claim(0, kModuleHeaderSize);
    *layout = ModuleLayout{};
    layout->size = size;
    // Section offsets in the tag list count from this data offset.
    const std::uint64_t data = LoadLE32(module + 32);
    std::uint64_t position = kModuleHeaderSize;
    const std::uint64_t dependencies = position;
    // The attribute records after the header, counted by the word at byte 36, are claimed as one
    // block.
    if (!SkipAttributeRecords(module, size, &position, LoadLE32(module + 36))) return false;
    regions->Claim(dependencies, position - dependencies);
    // The tag list holds 8-byte pairs of tag and offset ending at kSectionEnd, and each pair is
    // claimed, so a list running off the image rejects it.
    for (;; position += 8) {
        if (!regions->Claim(position, 8)) return false;
        const std::uint32_t tag = LoadLE32(module + position);
        if (tag == kSectionEnd) break;
        const std::uint64_t section = data + LoadLE32(module + position + 4);
        if (!regions->Inside(section, 4)) return false;
        std::uint64_t* field = tag == kSectionTypes        ? &layout->types
                               : tag == kSectionBehaviours ? &layout->behaviours
                               : tag == kSectionFunctions  ? &layout->functions
                               : tag == kSectionScripts    ? &layout->scripts
                                                           : nullptr;
        // Only the first section of each kind is used, and other tags are passed over.
        if (field && !*field) *field = section;
    }
    // Absent sections are skipped; the image passes only if each present section checks out and
    // the claimed regions do not overlap.
    return (!layout->types || ValidateTypes(module, regions, layout->types)) &&
           (!layout->behaviours ||
            ValidateRecords<BehaviourRecord>(module, regions, layout->behaviours, BehaviourTypeWords)) &&
           (!layout->functions ||
            ValidateRecords<FunctionRecord>(module, regions, layout->functions, FunctionTypeWords)) &&
           (!layout->scripts || ValidateScriptHeaders(module, regions, layout->scripts)) && regions->Disjoint();
}

bool LibraryTable::IsLinked(const std::uint8_t* module, std::size_t size)
{
    // A nonzero word at kModuleOffset marks the image as already linked.
    return size >= kModuleHeaderSize && LoadLE32(module + TypeLibrary::kModuleOffset) != 0;
}

YomResult LibraryTable::RegisterModule(std::uint8_t* module, std::size_t size)
{
    if (IsLinked(module, size)) {
        // Offsets have become pointers, so only the registered image itself
        // may be registered again, and then nothing changes.
        const TypeLibrary held = GetLibrary(LoadLE32(module + 12));
        return held && held == TypeLibrary::OfModule(module) ? kYomOk : kYomErrAlreadyLinked;
    }
    // Nothing in the image is written until validation passes.
    ImageRegions regions(size);
    ModuleLayout layout;
    if (!ValidateModule(module, size, &regions, &layout)) return kYomErrBadImage;
    return RegisterValidatedModule(module, layout);
}

YomResult LibraryTable::RegisterValidatedModule(std::uint8_t* module, const ModuleLayout& layout)
{
    const TypeLibrary library = TypeLibrary::OfModule(module);
    const std::uint32_t id = LoadLE32(module + 12);
    // A library that shares the slot under a different id stays linked; only a library with the
    // same id is replaced.
    const TypeLibrary old = GetLibrary(id);
    const bool oldHoldsId = old && old.Id() == id;
    if (oldHoldsId) Unlink(old);
    // The block is zeroed word by word, so its tables and counts read as empty until they are
    // filled.
    for (int offset = 0; offset < TypeLibrary::kSize; offset += 4) StoreLE32(library.Bytes() + offset, 0);
    StorePtr(library.Bytes(), module);
    LinkAtHead(library);
    // On failure the new library is removed and its block cleared, the replaced library is
    // relinked, and the table is rebuilt to the layout that held before.
    if (!Rebuild()) {
        Unlink(library);
        for (int offset = 0; offset < TypeLibrary::kSize; offset += 4) StoreLE32(library.Bytes() + offset, 0);
        if (oldHoldsId) LinkAtHead(old);
        Rebuild();
        return kYomErrNoShift;
    }
    // Defaults are set only once the table accepts the library.
    StorePtr(library.Bytes() + 16, UnregisteredBehaviour());
    StorePtr(library.Bytes() + 20, UnregisteredFunction());
    if (layout.types) {
        std::uint8_t* section = module + layout.types;
        const std::uint32_t count = LoadLE32(section);
        std::uint8_t* record = section + 4 + 4 * std::uint64_t{count};
        // Each descriptor is built in place and its table slot switched from offset to the
        // descriptor's room; the next record is found by adding this record's length.
        for (std::uint32_t i = 0; i < count; ++i) {
            const TypeDescriptor type(record);
            type.Construct(library);
            StorePtr(section + 4 + 4 * std::uint64_t{i}, type.Room());
            record += LoadLE16(record);
        }
        // The stored table pointer skips the count word, and the count is copied into the block.
        StorePtr(library.Bytes() + 4, section + 4);
        StoreLE32(library.Bytes() + 24, count);
    }
    if (layout.behaviours) {
        std::uint8_t* section = module + layout.behaviours;
        LinkOffsetTable(section);
        StorePtr(library.Bytes() + 8, section + 4);
        StoreLE32(library.Bytes() + 28, LoadLE32(section));
        // Every behaviour starts on the placeholder until a binding sets its class.
        for (int i = 0; i < library.BehaviourCount(); ++i) {
            library.Behaviour(i).SetImplementation(UnregisteredBehaviour());
            library.Behaviour(i).LinkTypes();
        }
    }
    if (layout.functions) {
        std::uint8_t* section = module + layout.functions;
        LinkOffsetTable(section);
        StorePtr(library.Bytes() + 12, section + 4);
        StoreLE32(library.Bytes() + 32, LoadLE32(section));
        for (int i = 0; i < library.FunctionCount(); ++i) {
            library.Function(i).SetImplementation(UnregisteredFunction());
            library.Function(i).LinkTypes();
        }
    }
    return kYomOk;
}

// Only the library the table holds for this id is removed, and any other image is ignored.
void LibraryTable::UnregisterModule(std::uint8_t* module)
{
    const TypeLibrary library = TypeLibrary::OfModule(module);
    const TypeLibrary held = GetLibrary(LoadLE32(module + 12));
    if (!held || held != library) return;
    Unlink(library);
    // This cannot fail, because the previous shift still separates what is left of the same
    // libraries.
    Rebuild();
}

TypeDescriptor FindType(std::uint32_t typeWord)
{
    // The library is chosen from the word's bits and then searched for the exact word; a word
    // whose library is not registered gives an empty descriptor.
    const TypeLibrary library = LibraryTable::GetLibraryOfType(typeWord);
    return library ? library.FindType(typeWord) : TypeDescriptor();
}

BehaviourRecord FindBehaviourRecord(std::uint32_t id)
{
    const TypeLibrary library = LibraryTable::GetLibraryOfType(id);
    return library ? library.FindBehaviourRecord(id) : BehaviourRecord();
}

FunctionRecord FindFunctionRecord(std::uint32_t id)
{
    const TypeLibrary library = LibraryTable::GetLibraryOfType(id);
    return library ? library.FindFunctionRecord(id) : FunctionRecord();
}

// Null only when no record exists; a record that is not bound yields the placeholder class.
BehaviourClass* FindBehaviourClass(std::uint32_t id)
{
    const BehaviourRecord record = FindBehaviourRecord(id);
    return record ? record.Implementation() : nullptr;
}

NativeFunction* FindFunction(std::uint32_t id)
{
    const FunctionRecord record = FindFunctionRecord(id);
    return record ? record.Implementation() : nullptr;
}

// Registration points each new library's default and every new record at this one shared instance.
BehaviourClass* UnregisteredBehaviour()
{
    return &g_unregisteredBehaviour;
}

NativeFunction* UnregisteredFunction()
{
    return &g_unregisteredFunction;
}

} // namespace YOM
