// QfmBuilder: assembles a binary object block from typed instances that live
// anywhere in memory. It collects sections of instances, exported entries and
// import slots, lays the block out (ComputeSize) and writes it (Write),
// turning every pointer into an offset within the new block and every String
// and text AssetName into a reference into the block's own string table.
// Equal input gives equal bytes: every byte of the block is written.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class TypeRegistry;
class TypeDescription;

class QfmBuilder {
public:
    // Write's byte-order code for a block whose values are in the other byte order.
    static constexpr int kOtherByteOrder = 4;

    explicit QfmBuilder(TypeRegistry* registry = nullptr) : registry_(registry) {}
    ~QfmBuilder() { Clear(); }
    QfmBuilder(const QfmBuilder&) = delete;
    QfmBuilder& operator=(const QfmBuilder&) = delete;

    // An empty builder whose instances the registry's types describe.
    void Init(TypeRegistry* registry);
    // Frees everything collected; size 0.
    void Clear();

    // Adds do not take ownership of the memory they name: it must stay as it
    // is until Write. A failed add leaves the builder as it was;
    // kResultOutOfMemory without memory.
    // The index of the new section.
    int AddSection(std::uint32_t user1, std::uint32_t user2);
    // kResultOk; kResultTypeNotDeclared when the type is not declared,
    // kResultSectionIndex for a section index out of range.
    int AddInstance(int section, String typeName, const void* instance);
    // kResultOk, also for an entry already listed with the same type and
    // data; kResultEntryRedefined when an entry of that asset name has
    // another type or data.
    int AddEntry(String typeName, AssetName assetName, const void* data);
    // The slot, a 4-byte place in an instance, receives the imported object's
    // address when the block is linked. kResultOk, also when the slot is
    // listed with the same symbol; kResultSlotBound when it belongs to an
    // import of another symbol.
    int AddImport(String typeName, AssetName assetName, const void* slot);
    // Every section with its user values and instances, and every import slot,
    // of a block linked against this builder's registry; entries are not
    // copied. kResultOk; kResultFailed for a block not linked there; an add's
    // failure as it is (what was added before it stays).
    int CopyFrom(const void* block);

    // Lays the block out: its size in bytes; kResultFailed when an instance
    // cannot be measured, a table would hold more than 65535 records or the
    // block would pass 2 GB; kResultOutOfMemory without memory.
    int ComputeSize();
    // Writes the block laid out by the last ComputeSize into a buffer of that
    // size aligned to 128 bytes; with kOtherByteOrder every 2- and 4-byte value
    // inside the instances is byte-swapped and the block says so. kResultOk;
    // kResultBuiltSizeDiffers when the block would differ in size from the
    // computed one (something was added, or an instance's counts or strings
    // changed, since ComputeSize; nothing is written past the computed size);
    // kResultFailed when a pointer, slot or entry names memory in none of the
    // builder's instances; kResultOutOfMemory without memory.
    int Write(int byteOrder, void* block);

    int Size() const { return size_; }

private:
    // Records chain their parts by index, as the arrays hold plain records.
    struct Section {
        std::uint32_t user1, user2;
        std::uint32_t offset;   // laid out by ComputeSize
        std::uint32_t size;
        int firstSub, lastSub, subCount;
    };
    struct SubEntry {
        const TypeDescription* type;
        int instanceSize;       // laid out by ComputeSize
        int stride;             // 0 while the sub-entry has one instance
        std::uint32_t firstOffset;
        int firstInstance, lastInstance, count;
        int next;
    };
    struct Link {
        const void* address;
        int next;
    };
    struct Import {
        String typeName;
        AssetName assetName;
        int firstSlot, lastSlot, slotCount;
    };
    struct Entry {
        String typeName;
        AssetName assetName;
        const void* data;
    };
    struct StoredString {
        char* text;
        int length;             // text length + 1, rounded up to even
        std::uint32_t reference;
    };
    // The counts of the arrays an add may grow, to undo a failed add.
    struct Mark {
        int strings, typeNames, subEntries, imports, entries;
    };

    class Measure;
    class InstanceWriter;
    class AddressMap;

    Mark Marked() const;
    void RollBack(const Mark& mark);
    int Failed(const Mark& mark, int result);

    bool AddString(const char* text);
    bool AddTypeName(String name);
    // The reference of a text among the strings; 0 when it is not one of them.
    std::uint32_t ReferenceOf(const char* text) const;
    std::uint32_t AssetValue(AssetName name) const;
    int TypeIndex(String name) const;
    int FindImportOfSlot(const void* slot) const;

    bool LayOutSection(Section& section, std::uint64_t& at, bool& outOfMemory);
    int WriteInstances(std::uint8_t* block, const Section& section, bool swap, const AddressMap& map) const;

    TypeRegistry* registry_;
    GrowableArray<Section> sections_;
    GrowableArray<SubEntry> subEntries_;
    GrowableArray<Link> instances_;
    GrowableArray<String> typeNames_;
    GrowableArray<Import> imports_;
    GrowableArray<Link> slots_;
    GrowableArray<Entry> entries_;
    GrowableArray<StoredString> strings_;
    int size_ = 0;
    bool laidOut_ = false;  // nothing was added since the last ComputeSize
};

} // namespace ZkglCore
