// The block builder: collecting instances, entries, imports and their texts,
// laying the block out, and writing it field by field.
#include "cmn/gfx/core/QfmBuilder.h"

#include "cmn/gfx/core/BlockWalker.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ZkglCore {

using namespace Qfm;

namespace {

// Padding bytes are 0xDF (MemSet takes a 32-bit pattern).
constexpr std::uint32_t kPadding = 0xDFDFDFDFu;
// Sizes and offsets of a block are i32.
constexpr std::uint64_t kMaxBlock = INT32_MAX;
// Counts of a block's tables are u16.
constexpr int kMaxRecords = 0xFFFF;

// Rounds at up to the next multiple of the alignment, e.g. at 13 with alignment 8 gives (13 + 7) /
// 8 * 8 = 16, and an at that is already a multiple stays as it is.
std::uint64_t AlignUp(std::uint64_t at, int alignment)
{
    // A type declared with alignment 0 is placed anywhere.
    const std::uint64_t a = alignment > 0 ? static_cast<std::uint64_t>(alignment) : 1;
    return (at + a - 1) / a * a;
}

const std::uint8_t* BytesOf(const void* at) { return static_cast<const std::uint8_t*>(at); }

} // namespace

// Collects the texts of an instance's Strings and text AssetNames while the
// walk measures it.
class QfmBuilder::Measure {
public:
    // Holds the builder by reference, so each text the walk finds goes straight into the builder's
    // string table during the layout pass.
    Measure(QfmBuilder& builder, const void* instance) : builder_(builder), instance_(BytesOf(instance)) {}

    // Plain types are not walked, since only String and AssetName scalars give it texts to
    // collect.
    bool Descend(const TypeDescription& type) const { return !type.IsPlain(); }
    bool Structure(const TypeDescription&, std::uint32_t) const { return true; }

    // Called by the walker for each scalar at its offset within the instance; returning false
    // stops the walk.
    bool Scalar(const TypeDescription& type, std::uint32_t offset)
    {
        if (type.Kind() != kKindString && type.Kind() != kKindAssetName) return true;
        const std::uint32_t value = LoadLE32(instance_ + offset);
        // A zero or odd handle carries no text. Only even nonzero values are read as String
        // handles, matching the string references, which start at 4 and grow by even lengths.
        if (value == 0 || (value & 1)) return true;
        // AddString skips a text already stored, so repeated texts across instances take one
        // entry; a false return is remembered so LayOutSection can tell running out of memory
        // apart from a walk that failed.
        outOfMemory_ = !builder_.AddString(String::FromHandle(value).Text());
        return !outOfMemory_;
    }

    // Counts of variable-length parts are read from the live instance, so the measured size
    // follows its current contents.
    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count) const
    {
        return ReadNativeCount(instance_, kind, offset, count);
    }

    bool OutOfMemory() const { return outOfMemory_; }

private:
    QfmBuilder& builder_;
    const std::uint8_t* instance_;
    bool outOfMemory_ = false;
};

// Where the builder's instances and import slots land in the new block,
// sorted by address for the pointers of the write.
class QfmBuilder::AddressMap {
public:
    // False without memory.
    bool Build(const QfmBuilder& builder)
    {
        // order numbers the instances in build order, so after sorting, ranges that start at the
        // same address keep the order they were added in.
        int order = 0;
        for (const Section& section : builder.sections_) {
            for (int s = section.firstSub; s >= 0; s = builder.subEntries_[s].next) {
                const SubEntry& sub = builder.subEntries_[s];
                std::uint32_t offset = sub.firstOffset;
                for (int i = sub.firstInstance; i >= 0; i = builder.instances_[i].next) {
                    // Each instance's block offset is its sub-entry's first offset plus one stride
                    // per earlier instance, e.g. first offset 96 and stride 16 put the third
                    // instance at 128.
                    const Range range{reinterpret_cast<std::uintptr_t>(builder.instances_[i].address),
                                      static_cast<std::uint32_t>(sub.instanceSize), offset, order++};
                    if (!ranges_.Add(range)) return false;
                    offset += static_cast<std::uint32_t>(sub.stride);
                }
            }
        }
        for (const Link& slot : builder.slots_) {
            if (!slots_.Add(reinterpret_cast<std::uintptr_t>(slot.address))) return false;
        }
        // Sorting by start address is what lets OffsetOf use upper_bound; slots are sorted for the
        // binary search in IsSlot.
        std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.order < b.order;
        });
        std::sort(slots_.begin(), slots_.end());
        return true;
    }

    // The block offset of an address inside an instance. Of instances that
    // overlap there, the one that starts last holds it.
    bool OffsetOf(const void* address, std::uint32_t& offset) const
    {
        // upper_bound finds the first range that starts after the address, so every candidate lies
        // before it.
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        const Range* after = std::upper_bound(ranges_.begin(), ranges_.end(), at,
                                              [](std::uintptr_t a, const Range& r) { return a < r.begin; });
        // Walks back from the range starting last at or before the address. With ranges at 0x1000
        // (size 16) and 0x1008 (size 4), address 0x100C misses the second (4 is not below 4) and
        // lands in the first at its offset plus 12.
        for (const Range* r = after; r != ranges_.begin();) {
            --r;
            // r->begin is never above at here, so the unsigned difference is the distance into the
            // range and one compare checks it.
            if (at - r->begin < r->size) {
                offset = r->offset + static_cast<std::uint32_t>(at - r->begin);
                return true;
            }
        }
        return false;
    }

    // True only for an address recorded exactly as an import slot by AddImport.
    bool IsSlot(const void* address) const
    {
        return std::binary_search(slots_.begin(), slots_.end(), reinterpret_cast<std::uintptr_t>(address));
    }

private:
    // One instance as it lies in memory: its source address and laid-out size, where it lands in
    // the block, and its build order for tie-breaking.
    struct Range {
        std::uintptr_t begin;
        std::uint32_t size;
        std::uint32_t offset;
        int order;
    };

    GrowableArray<Range> ranges_;
    GrowableArray<std::uintptr_t> slots_;
};

// Writes the stored form of one instance's values, already copied to the
// target: pointers as block offsets, Strings and text AssetNames as string
// references, and with swap every 2- and 4-byte value in the other order.
class QfmBuilder::InstanceWriter {
public:
    InstanceWriter(const QfmBuilder& builder, const AddressMap& map, const void* source, std::uint8_t* target, bool swap)
        : builder_(builder), map_(map), source_(BytesOf(source)), target_(target), swap_(swap)
    {
    }

    // With swap, plain types must be walked as well, because each of their 2- and 4-byte values
    // has to be reversed.
    bool Descend(const TypeDescription& type) const { return swap_ || !type.IsPlain(); }
    bool Structure(const TypeDescription&, std::uint32_t) const { return true; }

    // Reads from the source instance and writes over the copy in the target at the same offset, so
    // each value is turned into its stored form in place.
    bool Scalar(const TypeDescription& type, std::uint32_t offset)
    {
        const std::uint8_t* from = source_ + offset;
        std::uint8_t* to = target_ + offset;
        const int size = type.Size();
        if (IsReference(type.Kind())) {
            std::uint32_t value = LoadLE32(from);
            if (type.Kind() == kKindPtr) {
                // A pointer held in an import slot is stored as 0, so the slot stays empty until
                // linking.
                if (value != 0 && map_.IsSlot(from)) {
                    value = 0;  // the import's address is filled in when the block is linked
                } else if (value != 0 && !map_.OffsetOf(LoadAddress(from), value)) {
                    result_ = kResultFailed;
                    return false;
                }
            } else if (value != 0 && (value & 1) == 0) {
                value = builder_.ReferenceOf(String::FromHandle(value).Text());
                if (value == 0) {
                    // A text that was not there when the block was laid out.
                    result_ = kResultBuiltSizeDiffers;
                    return false;
                }
            }
            // References are reversed as 4-byte values when swapping, after they have been
            // converted.
            StoreLE32(to, swap_ ? SwapBytes(value, 4) : value);
        } else if (swap_ && size == 4) {
            StoreLE32(to, SwapBytes(LoadLE32(from), 4));
        } else if (swap_ && size == 2) {
            StoreLE16(to, static_cast<std::uint16_t>(SwapBytes(LoadLE16(from), 2)));
        }
        return true;
    }

    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count) const
    {
        return ReadNativeCount(source_, kind, offset, count);
    }

    // Of a walk that failed: what failed it.
    int Result() const { return result_; }

private:
    const QfmBuilder& builder_;
    const AddressMap& map_;
    const std::uint8_t* source_;
    std::uint8_t* target_;
    bool swap_;
    // A walk that leaves the laid-out instance size means the instance grew.
    int result_ = kResultBuiltSizeDiffers;
};

// Clear runs first, so nothing collected against an earlier registry outlives the change.
void QfmBuilder::Init(TypeRegistry* registry)
{
    Clear();
    registry_ = registry;
}

void QfmBuilder::Clear()
{
    // Rolling back to an all-zero mark frees every stored text and releases the String and
    // AssetName references held by type names, imports and entries, before the arrays are emptied.
    RollBack(Mark{0, 0, 0, 0, 0});
    sections_.Clear();
    subEntries_.Clear();
    instances_.Clear();
    typeNames_.Clear();
    imports_.Clear();
    slots_.Clear();
    entries_.Clear();
    strings_.Clear();
    size_ = 0;
    laidOut_ = false;
}

// Sections, instances and slots are not part of the mark: each Add puts them in as its last step
// that can fail, so a failure never leaves one behind.
QfmBuilder::Mark QfmBuilder::Marked() const
{
    return Mark{strings_.Count(), typeNames_.Count(), subEntries_.Count(), imports_.Count(), entries_.Count()};
}

// Drops what was appended since the mark. Records are linked into their
// chains only once nothing more can fail, so the chains need no repair.
void QfmBuilder::RollBack(const Mark& mark)
{
    // Removes from the end down to the mark, so indices below the mark stay valid.
    for (int i = strings_.Count(); i-- > mark.strings;) {
        Free(strings_[i].text, strings_[i].length);
        strings_.RemoveAt(i);
    }
    for (int i = typeNames_.Count(); i-- > mark.typeNames;) {
        String::Release(typeNames_[i]);
        typeNames_.RemoveAt(i);
    }
    for (int i = subEntries_.Count(); i-- > mark.subEntries;) subEntries_.RemoveAt(i);
    for (int i = imports_.Count(); i-- > mark.imports;) {
        String::Release(imports_[i].typeName);
        AssetName::Release(imports_[i].assetName);
        imports_.RemoveAt(i);
    }
    for (int i = entries_.Count(); i-- > mark.entries;) {
        String::Release(entries_[i].typeName);
        AssetName::Release(entries_[i].assetName);
        entries_.RemoveAt(i);
    }
}

// Lets each Add roll back and pass the result code on in one return statement.
int QfmBuilder::Failed(const Mark& mark, int result)
{
    RollBack(mark);
    return result;
}

// Answers the new section's index, which AddInstance takes; CopyFrom treats a negative answer as
// an error code.
int QfmBuilder::AddSection(std::uint32_t user1, std::uint32_t user2)
{
    if (!sections_.Add(Section{user1, user2, 0, 0, -1, -1, 0})) return kResultOutOfMemory;
    laidOut_ = false;
    return sections_.Count() - 1;
}

// The instance is kept by address and only read again when the block is laid out and written, so
// its memory must stay valid until then.
int QfmBuilder::AddInstance(int section, String typeName, const void* instance)
{
    assert(instance);
    const TypeDescription* type = registry_ ? registry_->Find(typeName) : nullptr;
    if (!type) return kResultTypeNotDeclared;
    if (section < 0 || section >= sections_.Count()) return kResultSectionIndex;
    const Mark mark = Marked();
    if (!AddString(typeName.Text()) || !AddTypeName(typeName)) return Failed(mark, kResultOutOfMemory);

    Section& owner = sections_[section];
    const int index = instances_.Count();
    // A run of instances of one fixed-size type in a section shares one sub-entry. A type of size
    // 0 gets a sub-entry per instance, since its instances can differ in size.
    if (owner.lastSub >= 0 && subEntries_[owner.lastSub].type == type && type->Size() > 0) {
        if (!instances_.Add(Link{instance, -1})) return Failed(mark, kResultOutOfMemory);
        SubEntry& sub = subEntries_[owner.lastSub];
        instances_[sub.lastInstance].next = index;
        sub.lastInstance = index;
        ++sub.count;
        // The stride is the size rounded up to the alignment, e.g. size 12 with alignment 8 gives
        // 16. A sub-entry with one instance keeps stride 0, which the layout never multiplies by
        // anything but 0.
        sub.stride = static_cast<int>(AlignUp(static_cast<std::uint64_t>(type->Size()), type->Alignment()));
    } else {
        const int subIndex = subEntries_.Count();
        // The new sub-entry is linked into the section's chain only after both adds succeed, so a
        // rollback never has to undo a link.
        if (!subEntries_.Add(SubEntry{type, 0, 0, 0, index, index, 1, -1}) || !instances_.Add(Link{instance, -1})) {
            return Failed(mark, kResultOutOfMemory);
        }
        if (owner.lastSub >= 0) {
            subEntries_[owner.lastSub].next = subIndex;
        } else {
            owner.firstSub = subIndex;
        }
        owner.lastSub = subIndex;
        ++owner.subCount;
    }
    laidOut_ = false;
    return kResultOk;
}

// Entries are keyed by asset name alone: adding the same asset name again with the same type and
// data answers kResultOk and changes nothing, and anything else is kResultEntryRedefined.
int QfmBuilder::AddEntry(String typeName, AssetName assetName, const void* data)
{
    assert(!typeName.IsNull());
    for (const Entry& entry : entries_) {
        if (entry.assetName == assetName) {
            return entry.typeName == typeName && entry.data == data ? kResultOk : kResultEntryRedefined;
        }
    }
    // Texts are stored before the entry, so a failure rolls them back together with it.
    const Mark mark = Marked();
    if (!AddString(typeName.Text()) || (assetName.IsString() && !AddString(assetName.AsString().Text())) ||
        !entries_.Add(Entry{typeName, assetName, data})) {
        return Failed(mark, kResultOutOfMemory);
    }
    // References are taken only after nothing more can fail, which is why RollBack may release the
    // fields of every entry it drops.
    String::Copy(typeName);
    String::Copy(assetName.AsString());
    laidOut_ = false;
    return kResultOk;
}

// Records a pointer in memory that is to hold the address of the import named by type and asset
// name once the block is linked.
int QfmBuilder::AddImport(String typeName, AssetName assetName, const void* slot)
{
    assert(!typeName.IsNull() && slot);
    // A slot binds to a single import; binding it again to the same symbol answers kResultOk, and
    // to another symbol kResultSlotBound.
    const int owner = FindImportOfSlot(slot);
    if (owner >= 0) {
        const Import& import = imports_[owner];
        return import.typeName == typeName && import.assetName == assetName ? kResultOk : kResultSlotBound;
    }
    // Slots gather under their symbol: the type and the asset name.
    int target = -1;
    for (int i = 0; i < imports_.Count() && target < 0; ++i) {
        if (imports_[i].typeName == typeName && imports_[i].assetName == assetName) target = i;
    }
    const Mark mark = Marked();
    const int slotIndex = slots_.Count();
    if (target < 0) {
        target = imports_.Count();
        if (!AddString(typeName.Text()) || (assetName.IsString() && !AddString(assetName.AsString().Text())) ||
            !imports_.Add(Import{typeName, assetName, slotIndex, slotIndex, 0})) {
            return Failed(mark, kResultOutOfMemory);
        }
        String::Copy(typeName);
        String::Copy(assetName.AsString());
    }
    // For a new import, firstSlot and lastSlot already name this index, so only an existing chain
    // needs its last slot linked forward.
    if (!slots_.Add(Link{slot, -1})) return Failed(mark, kResultOutOfMemory);
    Import& import = imports_[target];
    if (import.slotCount > 0) slots_[import.lastSlot].next = slotIndex;
    import.lastSlot = slotIndex;
    ++import.slotCount;
    laidOut_ = false;
    return kResultOk;
}

// Rebuilds the builder's lists from a written block: the block must have been built against this
// builder's registry, and its instances and slots are recorded by their addresses inside the
// block, so it must stay alive until the next Write.
int QfmBuilder::CopyFrom(const void* block)
{
    const std::uint8_t* bytes = BytesOf(block);
    // The block stores the address of the registry it was built against; a block from another
    // registry is refused.
    if (!registry_ || LoadAddress(bytes + kRegistry) != reinterpret_cast<std::uint8_t*>(registry_)) return kResultFailed;
    const std::uint32_t end = Field32(block, kTypeNames);
    // Sections lie back to back from the first section up to the type-name table, each header
    // giving its own size, which is how the loop steps from one to the next.
    for (std::uint32_t at = Field32(block, kFirstSection); at < end; at += LoadLE32(bytes + at + kSectionSize)) {
        const std::uint8_t* section = bytes + at;
        const int index = AddSection(LoadLE32(section + kUser1), LoadLE32(section + kUser2));
        if (index < 0) return index;
        for (std::uint32_t s = 0; s < LoadLE16(section + kSubEntryCount); ++s) {
            // Offsets in sub-entries and imports are stored relative to the field holding them, as
            // Write stores them, so Relative resolves them against that field's address.
            const std::uint8_t* sub = section + LoadLE32(section + kSubEntries) + s * kSubEntrySize;
            const std::uint8_t* first = sub + Relative(sub + kFirstInstance);
            String typeName;
            QfmFile::GetTypeName(block, LoadLE16(sub + kSubTypeIndex), &typeName);
            int result = kResultOk;
            for (std::uint32_t i = 0; i < LoadLE32(sub + kInstanceCount) && result == kResultOk; ++i) {
                result = AddInstance(index, typeName, first + std::uint64_t(i) * LoadLE32(sub + kStride));
            }
            // AddInstance and AddImport take their own references through AddTypeName and
            // String::Copy, so the names read here are released after the loop.
            String::Release(typeName);
            if (result != kResultOk) return result;
        }
    }
    const std::uint8_t* imports = bytes + Field32(block, kImports);
    for (int i = 0; i < QfmFile::GetImportCount(block); ++i) {
        const std::uint8_t* import = imports + i * kImportSize;
        const std::uint8_t* slots = import + Relative(import + kSlots);
        String typeName;
        AssetName assetName;
        QfmFile::GetImport(block, i, &typeName, &assetName, nullptr, nullptr);
        int result = kResultOk;
        for (std::uint32_t s = 0; s < LoadLE32(import + kSlotCount) && result == kResultOk; ++s) {
            // Each slot entry is an offset from the import record, the inverse of the offset - at
            // that Write stores.
            result = AddImport(typeName, assetName, import + Relative(slots + 4 * s));
        }
        String::Release(typeName);
        AssetName::Release(assetName);
        if (result != kResultOk) return result;
    }
    return kResultOk;
}

// Stores a copy of a text once and gives it the next string reference; false only when memory runs
// out.
bool QfmBuilder::AddString(const char* text)
{
    if (ReferenceOf(text)) return true;
    const std::size_t length = std::strlen(text) + 1;
    // Lengths are rounded up to even, e.g. "i8" with its terminator is 3 bytes and is stored as 4,
    // which keeps every reference even.
    const int stored = static_cast<int>(length + (length & 1));
    char* copy = static_cast<char*>(AllocateNamed(stored, "QfmBuilder", 0));
    if (!copy) return false;
    MemCopy(copy, text, length);
    // Also zeroes the padding byte that an odd length adds.
    copy[stored - 1] = '\0';
    // References are offsets in the string table, whose first 4 bytes are zero, so 0 stays free to
    // mean no text: the first text gets 4, and after a 4-byte text the next gets 8.
    const std::uint32_t reference =
        strings_.Count() ? strings_[strings_.Count() - 1].reference + strings_[strings_.Count() - 1].length : 4;
    if (!strings_.Add(StoredString{copy, stored, reference})) {
        Free(copy, stored);
        return false;
    }
    return true;
}

// Adds a name to the type-name table once, taking a reference only when it is added.
bool QfmBuilder::AddTypeName(String name)
{
    if (TypeIndex(name) >= 0) return true;
    if (!typeNames_.Add(name)) return false;
    String::Copy(name);
    return true;
}

// A linear search by text; 0 when the text was never added.
std::uint32_t QfmBuilder::ReferenceOf(const char* text) const
{
    for (const StoredString& string : strings_) {
        if (std::strcmp(string.text, text) == 0) return string.reference;
    }
    return 0;
}

// Text asset names are stored as their string reference, other asset names as their value.
std::uint32_t QfmBuilder::AssetValue(AssetName name) const
{
    return name.IsString() ? ReferenceOf(name.AsString().Text()) : name.Value();
}

// The position here is the type index written into sub-entries, so the table's order must not
// change between layout and write.
int QfmBuilder::TypeIndex(String name) const
{
    for (int i = 0; i < typeNames_.Count(); ++i) {
        if (typeNames_[i] == name) return i;
    }
    return -1;
}

// Searches every import's slot chain; an import with no slots is skipped, since its firstSlot
// links nothing.
int QfmBuilder::FindImportOfSlot(const void* slot) const
{
    for (int i = 0; i < imports_.Count(); ++i) {
        for (int s = imports_[i].slotCount ? imports_[i].firstSlot : -1; s >= 0; s = slots_[s].next) {
            if (slots_[s].address == slot) return i;
        }
    }
    return -1;
}

// The section at offset at (a multiple of 4, as every section ends on one):
// its header, its sub-entry table, then each sub-entry's instances, the first
// at the type's alignment and the others a stride apart.
bool QfmBuilder::LayOutSection(Section& section, std::uint64_t& at, bool& outOfMemory)
{
    // The sub-entry count is stored as u16; a section with more fails the layout.
    if (section.subCount > kMaxRecords) return false;
    section.offset = static_cast<std::uint32_t>(at);
    std::uint64_t end = at + kSectionHeaderSize + std::uint64_t(kSubEntrySize) * section.subCount;
    for (int s = section.firstSub; s >= 0; s = subEntries_[s].next) {
        SubEntry& sub = subEntries_[s];
        const TypeDescription& type = *sub.type;
        const std::uint64_t first = AlignUp(end, type.Alignment());
        std::uint32_t size = static_cast<std::uint32_t>(type.Size());
        for (int i = sub.firstInstance; i >= 0; i = instances_[i].next) {
            // Plain fixed-size types have no texts and a known size, so the walk is skipped; other
            // types are walked per instance to collect texts and get their size.
            if (size != 0 && type.IsPlain()) break;  // nothing to collect, nothing to measure
            Measure measure(*this, instances_[i].address);
            InstanceWalker<Measure> walker(measure, 0, static_cast<std::uint32_t>(kMaxBlock));
            // The walk may not pass kMaxBlock; when it fails, the flag says whether the cause was
            // memory.
            if (!walker.Walk(type, 0, 0, true, size)) {
                outOfMemory = measure.OutOfMemory();
                return false;
            }
        }
        // The size kept is the one from the last instance walked, and all instances of the
        // sub-entry are laid out with it.
        sub.firstOffset = static_cast<std::uint32_t>(first);
        sub.instanceSize = static_cast<int>(size);
        // The sub-entry ends after count - 1 strides plus one instance, e.g. 3 instances with
        // stride 16 and size 12 from 96 end at 96 + 32 + 12 = 140.
        end = first + std::uint64_t(sub.count - 1) * static_cast<std::uint64_t>(sub.stride) + size;
        if (end > kMaxBlock) return false;
    }
    // Rounding the end up to 4 keeps the next section on a multiple of 4, as LayOutSection
    // expects.
    end = AlignUp(end, 4);
    if (end > kMaxBlock) return false;
    section.size = static_cast<std::uint32_t>(end - at);
    at = end;
    return true;
}

// Lays the whole block out and answers its size in bytes, or an error code; Write refuses to run
// until this has succeeded after the last change.
int QfmBuilder::ComputeSize()
{
    // Cleared first, so a failed layout leaves Write refusing.
    laidOut_ = false;
    size_ = 0;
    // Every block lists "i8" among its types.
    const String i8 = String::Intern("i8");
    const bool added = !i8.IsNull() && AddString("i8") && AddTypeName(i8);
    String::Release(i8);
    if (!added) return kResultOutOfMemory;

    // Sections start right after the header, in the order they were added.
    std::uint64_t at = kHeaderSize;
    for (Section& section : sections_) {
        bool outOfMemory = false;
        if (!LayOutSection(section, at, outOfMemory)) return outOfMemory ? kResultOutOfMemory : kResultFailed;
    }
    // Each table's count is stored as u16 in the header.
    for (const int count : {sections_.Count(), typeNames_.Count(), imports_.Count(), entries_.Count(), strings_.Count()}) {
        if (count > kMaxRecords) return kResultFailed;
    }
    // After the sections: 4 bytes per type name, then the import records and 4 bytes per slot, the
    // same order Write uses.
    at = AlignUp(at, 4) + 4 * std::uint64_t(typeNames_.Count()) + kImportSize * std::uint64_t(imports_.Count()) +
         4 * std::uint64_t(slots_.Count());
    at = AlignUp(at, 4) + kEntrySize * std::uint64_t(entries_.Count());
    const StoredString* last = strings_.Count() ? &strings_[strings_.Count() - 1] : nullptr;
    // The string table ends at the last reference plus its length, e.g. texts at 4 (4 bytes) and 8
    // (6 bytes) give 14; with no texts it is only the 4 zero bytes.
    at += last ? last->reference + last->length : 4;
    if (at > kMaxBlock) return kResultFailed;
    size_ = static_cast<int>(at);
    laidOut_ = true;
    return size_;
}

// Writes one section at the offset and size fixed by LayOutSection: its sub-entry records, its
// instances in stored form, then its header.
int QfmBuilder::WriteInstances(std::uint8_t* block, const Section& section, bool swap, const AddressMap& map) const
{
    std::uint8_t* at = block + section.offset;
    // Fills the whole section with the padding pattern first, so gaps left by alignment and
    // strides hold known bytes.
    MemSet(at, kPadding, section.size);
    bool plain = true;
    std::uint8_t* record = at + kSectionHeaderSize;
    for (int s = section.firstSub; s >= 0; s = subEntries_[s].next, record += kSubEntrySize) {
        const SubEntry& sub = subEntries_[s];
        const TypeDescription& type = *sub.type;
        plain = plain && type.IsPlain();
        StoreLE16(record + kSubPlain, type.IsPlain() ? 1 : 0);
        StoreLE16(record + kSubTypeIndex, static_cast<std::uint16_t>(TypeIndex(type.Name())));
        StoreLE32(record + kInstanceCount, static_cast<std::uint32_t>(sub.count));
        StoreLE32(record + kStride, static_cast<std::uint32_t>(sub.stride));
        // The first instance's offset is stored relative to this record.
        StoreLE32(record + kFirstInstance, sub.firstOffset - static_cast<std::uint32_t>(record - block));

        std::uint8_t* target = block + sub.firstOffset;
        for (int i = sub.firstInstance; i >= 0; i = instances_[i].next, target += sub.stride) {
            const void* source = instances_[i].address;
            MemCopy(target, source, static_cast<std::size_t>(sub.instanceSize));
            // Without swap, a plain fixed-size instance is already in stored form after the copy.
            if (!swap && type.IsPlain() && type.Size() != 0) continue;
            InstanceWriter writer(*this, map, source, target, swap);
            InstanceWalker<InstanceWriter> walker(writer, 0, static_cast<std::uint32_t>(sub.instanceSize));
            std::uint32_t size;
            if (!walker.Walk(type, 0, 0, true, size)) return writer.Result();
            // A walk that ends at a size other than the laid-out one means the instance changed
            // after ComputeSize.
            if (size != static_cast<std::uint32_t>(sub.instanceSize)) return kResultBuiltSizeDiffers;
        }
    }
    // The header comes last, because whether the section is plain is known only after every
    // sub-entry has been seen.
    StoreLE16(at + kSectionPlain, plain ? 1 : 0);
    StoreLE16(at + kSubEntryCount, static_cast<std::uint16_t>(section.subCount));
    StoreLE32(at + kSubEntries, kSectionHeaderSize);
    StoreLE32(at + kUser1, section.user1);
    StoreLE32(at + kUser2, section.user2);
    StoreLE32(at + kSectionSize, section.size);
    return kResultOk;
}

// block must hold the size ComputeSize answered; the tables are written in the order ComputeSize
// counted them, and the final offset is checked against that size.
int QfmBuilder::Write(int byteOrder, void* block)
{
    if (!laidOut_) return kResultBuiltSizeDiffers;
    // The block must start on a multiple of kAlignment, since the layout aligns instances relative
    // to its start.
    assert(block && reinterpret_cast<std::uintptr_t>(block) % kAlignment == 0);
    AddressMap map;
    if (!map.Build(*this)) return kResultOutOfMemory;
    const bool swap = byteOrder == kOtherByteOrder;
    std::uint8_t* b = Bytes(block);

    MemZero(b, kHeaderSize);
    // Copies 4 bytes, the three letters and the terminating zero.
    MemCopy(b + kMagic, "QFM", 4);
    StoreLE32(b + kVersionField, kVersion);
    StoreLE32(b + kSize, static_cast<std::uint32_t>(size_));
    StoreLE16(b + kByteOrder, swap ? 1 : 0);
    StoreLE16(b + kSwapPending, swap ? 1 : 0);
    StoreLE16(b + kSectionCount, static_cast<std::uint16_t>(sections_.Count()));
    StoreLE16(b + kTypeNameCount, static_cast<std::uint16_t>(typeNames_.Count()));
    StoreLE16(b + kImportCount, static_cast<std::uint16_t>(imports_.Count()));
    StoreLE16(b + kEntryCount, static_cast<std::uint16_t>(entries_.Count()));
    StoreLE16(b + kStringCount, static_cast<std::uint16_t>(strings_.Count()));

    // at follows the end of the last section written; with no sections it stays at the header's
    // end.
    std::uint32_t at = kHeaderSize;
    for (const Section& section : sections_) {
        const int result = WriteInstances(b, section, swap, map);
        if (result != kResultOk) return result;
        at = section.offset + section.size;
    }
    StoreLE32(b + kFirstSection, kHeaderSize);

    // The type-name table starts right after the sections, one string reference per type in
    // TypeIndex order.
    StoreLE32(b + kTypeNames, at);
    for (const String name : typeNames_) {
        StoreLE32(b + at, ReferenceOf(name.Text()));
        at += 4;
    }

    StoreLE32(b + kImports, at);
    // Slot words follow all the import records, so their position starts past the whole import
    // table.
    std::uint32_t slotAt = at + kImportSize * static_cast<std::uint32_t>(imports_.Count());
    for (const Import& import : imports_) {
        std::uint8_t* record = b + at;
        MemZero(record, kImportSize);
        StoreLE32(record + kImportType, ReferenceOf(import.typeName.Text()));
        StoreLE32(record + kImportAsset, AssetValue(import.assetName));
        StoreLE32(record + kSlots, slotAt - at);
        StoreLE32(record + kSlotCount, static_cast<std::uint32_t>(import.slotCount));
        for (int s = import.firstSlot; s >= 0; s = slots_[s].next, slotAt += 4) {
            std::uint32_t offset;
            if (!map.OffsetOf(slots_[s].address, offset)) return kResultFailed;
            // Each slot is stored as the offset of the pointer inside the block, relative to its
            // import record.
            StoreLE32(b + slotAt, offset - at);
        }
        at += kImportSize;
    }
    // The entry table starts after the last slot word.
    at = slotAt;

    StoreLE32(b + kEntries, at);
    for (const Entry& entry : entries_) {
        std::uint32_t offset;
        // An entry's data must lie inside an instance of this build, or the write fails.
        if (!map.OffsetOf(entry.data, offset)) return kResultFailed;
        StoreLE32(b + at + kEntryType, ReferenceOf(entry.typeName.Text()));
        StoreLE32(b + at + kEntryAsset, AssetValue(entry.assetName));
        // Stored relative to the entry record, like the other offsets in the tables.
        StoreLE32(b + at + kEntryData, offset - at);
        at += kEntrySize;
    }

    StoreLE32(b + kStrings, at);
    // These 4 zero bytes are what string reference 0 and the first reference of 4 count from.
    MemZero(b + at, 4);
    at += 4;
    for (const StoredString& string : strings_) {
        MemCopy(b + at, string.text, static_cast<std::size_t>(string.length));
        at += static_cast<std::uint32_t>(string.length);
    }
    // A mismatch means texts or sizes changed after ComputeSize, even though each part was
    // written.
    return at == static_cast<std::uint32_t>(size_) ? kResultOk : kResultBuiltSizeDiffers;
}

} // namespace ZkglCore
