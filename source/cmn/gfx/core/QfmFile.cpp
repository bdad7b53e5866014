// Block validation, table accessors, entry searches and the string region.
#include "cmn/gfx/core/QfmFile.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/QfmStrings.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringTable.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <cassert>
#include <cstring>

namespace ZkglCore {

using namespace Qfm;

namespace Qfm {

// Returned in place of a real text when a block's strings live in a shared table that StringTable
// cannot find, so callers get a non-null placeholder rather than nullptr.
const char kStringTableNotLoaded[] = "StringTableNotLoaded";

// References are byte offsets from base. A pointer is returned only when a NUL occurs before end,
// so every returned text is terminated inside the region; a reference at or past end, or a region
// without base, gives nullptr.
const char* StringRegion::Text(std::uint32_t reference) const
{
    if (tableMissing) return kStringTableNotLoaded;
    if (!base || reference >= static_cast<std::uint32_t>(end - base)) return nullptr;
    const std::uint8_t* text = base + reference;
    return std::memchr(text, 0, static_cast<std::size_t>(end - text)) ? reinterpret_cast<const char*>(text) : nullptr;
}

// A split block (non-null parent) reads its strings from the parent. A block with its own strings
// uses the span from its kStrings offset to its size. Otherwise kStrings holds a key into
// StringTable, and the table's byte length is read at its byte 4.
StringRegion StringsOf(const void* block)
{
    StringRegion region;
    const std::uint8_t* parent = LoadAddress(Bytes(block) + kParent);
    if (parent) block = parent;
    const std::uint8_t* bytes = Bytes(block);
    if (Field16(block, kStringCount) > 0) {
        region.base = bytes + Field32(block, kStrings);
        region.end = bytes + Field32(block, kSize);
        // An own-strings offset past the block's size leaves the region unloaded with both
        // pointers null.
        region.loaded = region.base <= region.end;
        if (!region.loaded) region.base = region.end = nullptr;
        return region;
    }
    void* table = nullptr;
    if (StringTable::FindByKey(static_cast<std::int32_t>(Field32(block, kStrings)), &table) == kResultOk) {
        const auto size = static_cast<std::int32_t>(LoadLE32(static_cast<std::uint8_t*>(table) + 4));
        region.base = static_cast<std::uint8_t*>(table);
        region.end = region.base + size;
        region.table = table;
        region.loaded = true;
    } else {
        region.tableMissing = true;
    }
    return region;
}

} // namespace Qfm

namespace {

// Checks that every table of a block lies inside it, as do the sections, the
// sub-entries, the slots and every string reference of the tables.
class Layout {
public:
    // The string region is passed in, so a split block's references are checked against its
    // parent's strings.
    Layout(const void* block, const StringRegion& strings)
        : bytes_(Bytes(block)), size_(Field32(block, kSize)), strings_(strings)
    {
    }

    bool Check() const
    {
        // The size check comes first and each later check runs only if the earlier ones pass.
        return size_ >= kHeaderSize && Sections() && TypeNames() && Imports() && Entries() && OwnStrings();
    }

private:
    // Checking offset <= size_ before subtracting keeps the remainder from wrapping. For example,
    // with size 100, offset 96 fits length 4 but not 5.
    bool Fits(std::int64_t offset, std::uint64_t length) const
    {
        return offset >= 0 && offset <= size_ && length <= size_ - static_cast<std::uint64_t>(offset);
    }

    bool Reference(std::uint32_t reference) const { return strings_.Text(reference) != nullptr; }
    // As in AssetOf, a zero or odd value is an asset value in itself; only an even nonzero value
    // must be a string reference.
    bool Asset(std::uint32_t value) const { return value == 0 || (value & 1) || Reference(value); }

    // Sections lie back to back from kFirstSection up to the type-name table, each found by adding
    // the previous one's size. The walk must land exactly on that table's offset and visit as many
    // sections as the header counts.
    bool Sections() const
    {
        const std::uint32_t first = Field32(bytes_, kFirstSection);
        const std::uint32_t end = Field32(bytes_, kTypeNames);
        if (first < kHeaderSize || first > end || end > size_) return false;
        int count = 0;
        for (std::uint32_t at = first; at < end; ++count) {
            if (!Fits(at, kSectionHeaderSize) || at + kSectionHeaderSize > end) return false;
            const std::uint32_t sectionSize = LoadLE32(bytes_ + at + kSectionSize);
            // A size below the section header would stop the walk from advancing or let it overrun
            // the section area.
            if (sectionSize < kSectionHeaderSize || sectionSize > end - at) return false;
            const std::uint32_t subCount = LoadLE16(bytes_ + at + kSubEntryCount);
            const std::uint32_t subs = LoadLE32(bytes_ + at + kSubEntries);
            // The sub-entry table offset is relative to the section start; subs > sectionSize is
            // tested before the subtraction, and the product is taken in 64 bits so it cannot
            // overflow.
            if (subCount && (subs > sectionSize || std::uint64_t(subCount) * kSubEntrySize > sectionSize - subs)) {
                return false;
            }
            for (std::uint32_t i = 0; i < subCount; ++i) {
                const std::uint8_t* sub = bytes_ + at + subs + i * kSubEntrySize;
                // Every sub-entry's type must index the block's type-name table.
                if (LoadLE16(sub + kSubTypeIndex) >= Field16(bytes_, kTypeNameCount)) return false;
                // No more instances than the block has bytes.
                if (LoadLE32(sub + kInstanceCount) > size_) return false;
            }
            at += sectionSize;
        }
        return count == Field16(bytes_, kSectionCount);
    }

    bool TypeNames() const
    {
        const std::uint32_t at = Field32(bytes_, kTypeNames);
        const std::uint32_t count = Field16(bytes_, kTypeNameCount);
        // The type-name table is an array of 4-byte string references, each of which must resolve.
        if (!Fits(at, std::uint64_t(count) * 4)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!Reference(LoadLE32(bytes_ + at + 4 * i))) return false;
        }
        return true;
    }

    // Slots receive addresses: they must lie inside the sections.
    bool Slot(std::int64_t location) const
    {
        // The whole 4-byte slot must fall between the first section and the type-name table, that
        // is, inside the section area.
        return location >= Field32(bytes_, kFirstSection) && location + 4 <= Field32(bytes_, kTypeNames);
    }

    bool Imports() const
    {
        const std::uint32_t at = Field32(bytes_, kImports);
        const std::uint32_t count = Field16(bytes_, kImportCount);
        if (!Fits(at, std::uint64_t(count) * kImportSize)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t import = at + i * kImportSize;
            const std::uint8_t* record = bytes_ + import;
            if (!Reference(LoadLE32(record + kImportType)) || !Asset(LoadLE32(record + kImportAsset))) return false;
            // The slot array's offset is relative to the import record, and so is each slot value
            // read from it.
            const std::int64_t slots = std::int64_t(import) + Relative(record + kSlots);
            const std::uint32_t slotCount = LoadLE32(record + kSlotCount);
            if (!Fits(slots, std::uint64_t(slotCount) * 4)) return false;
            for (std::uint32_t s = 0; s < slotCount; ++s) {
                if (!Slot(std::int64_t(import) + Relative(bytes_ + slots + 4 * s))) return false;
            }
        }
        return true;
    }

    bool Entries() const
    {
        const std::uint32_t at = Field32(bytes_, kEntries);
        const std::uint32_t count = Field16(bytes_, kEntryCount);
        if (!Fits(at, std::uint64_t(count) * kEntrySize)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = bytes_ + at + i * kEntrySize;
            if (!Reference(LoadLE32(entry + kEntryType)) || !Asset(LoadLE32(entry + kEntryAsset))) return false;
            // Entry data is relative to its entry record; only its start is required to lie inside
            // the block.
            const std::int64_t data = std::int64_t(at) + i * kEntrySize + Relative(entry + kEntryData);
            if (data < 0 || data >= size_) return false;
        }
        return true;
    }

    // The texts of a block's own table end inside the block.
    bool OwnStrings() const
    {
        // Split blocks and blocks using a shared table have no texts of their own to walk.
        if (LoadLE32(bytes_ + kParent) || Field16(bytes_, kStringCount) == 0) return true;
        // Texts begin 4 bytes past the kStrings offset and each is padded to an even length. For
        // example, "ab" takes 2+1+1 = 4 bytes and "abc" takes 3+1+0 = 4.
        std::uint64_t at = std::uint64_t(Field32(bytes_, kStrings)) + 4;
        for (std::uint32_t i = 0; i < Field16(bytes_, kStringCount); ++i) {
            if (at >= size_) return false;
            const void* nul = std::memchr(bytes_ + at, 0, size_ - at);
            if (!nul) return false;
            const std::uint64_t length = static_cast<const std::uint8_t*>(nul) - (bytes_ + at);
            at += length + 1 + ((length + 1) & 1);
        }
        return true;
    }

    const std::uint8_t* bytes_;
    std::uint32_t size_;
    StringRegion strings_;
};

// Nothing is bounds-checked here; callers check the index first.
std::uint8_t* EntryAt(const void* block, int index)
{
    return Bytes(block) + Field32(block, kEntries) + static_cast<std::uint32_t>(index) * kEntrySize;
}

String InternReference(const void* block, std::uint32_t reference)
{
    return String::Intern(QfmFile::GetString(block, reference));
}

AssetName AssetOf(const void* block, std::uint32_t value)
{
    // Zero and odd values become asset names directly; even values are string references, interned
    // and stored as the String's handle.
    if (value == 0 || (value & 1)) return AssetName::FromValue(value);
    return AssetName::FromValue(InternReference(block, value).Handle());
}

// The entry from a position on whose type text equals the text, or the count.
int FindEntry(const void* block, int from, const char* typeText)
{
    const int count = Field16(block, kEntryCount);
    for (int i = from; i < count; ++i) {
        // An entry whose type reference does not resolve gives a null text and is skipped.
        const char* text = QfmFile::GetString(block, LoadLE32(EntryAt(block, i) + kEntryType));
        if (text && std::strcmp(text, typeText) == 0) return i;
    }
    return count;
}

// The search state (position and type reference) is written into the block's own header, so each
// block holds one search at a time. A position past the entries clears the type and ends the
// search with nullptr; otherwise the entry's data address is returned.
void* Remember(void* block, int position)
{
    std::uint8_t* bytes = Bytes(block);
    StoreLE16(bytes + kSearchPosition, static_cast<std::uint16_t>(position));
    if (position >= Field16(block, kEntryCount)) {
        StoreLE32(bytes + kSearchType, 0);
        return nullptr;
    }
    std::uint8_t* entry = EntryAt(block, position);
    StoreLE32(bytes + kSearchType, LoadLE32(entry + kEntryType));
    return entry + Relative(entry + kEntryData);
}

} // namespace

namespace Qfm {

int CheckHeader(const void* block)
{
    // Four bytes are compared, so the NUL after "QFM" is part of the magic. Magic, version and
    // alignment are checked in that order, and the first failure is reported.
    if (std::memcmp(block, "QFM", 4) != 0) return kResultBlockMagic;
    if (Field32(block, kVersionField) != kVersion) return kResultBlockVersion;
    if (reinterpret_cast<std::uintptr_t>(block) % kAlignment != 0) return kResultBlockAlignment;
    return kResultOk;
}

int CheckLayout(const void* block, const void* parent)
{
    if (Field32(block, kSize) < kHeaderSize) return kResultBlockMalformed;
    // The stored parent must equal the one the caller expects, so Validate, which passes nullptr,
    // rejects split blocks.
    if (LoadAddress(Bytes(block) + kParent) != parent) return kResultBlockMalformed;
    return Layout(block, StringsOf(block)).Check() ? kResultOk : kResultBlockMalformed;
}

} // namespace Qfm

int QfmFile::Validate(const void* block)
{
    const int header = CheckHeader(block);
    // The layout is examined only once the header passes.
    return header == kResultOk ? CheckLayout(block, nullptr) : header;
}

// Each output pointer may be null, in which case that value is not produced.
int QfmFile::GetEntry(const void* block, int index, String* typeName, AssetName* assetName, void** data)
{
    if (index < 0 || index >= Field16(block, kEntryCount)) return kResultEntryIndex;
    std::uint8_t* entry = EntryAt(block, index);
    if (typeName) *typeName = InternReference(block, LoadLE32(entry + kEntryType));
    if (assetName) *assetName = AssetOf(block, LoadLE32(entry + kEntryAsset));
    if (data) *data = entry + Relative(entry + kEntryData);
    return kResultOk;
}

int QfmFile::GetImport(const void* block, int index, String* typeName, AssetName* assetName, int* slotCount,
                       std::uint32_t** slots)
{
    if (index < 0 || index >= Field16(block, kImportCount)) return kResultImportIndex;
    std::uint8_t* import = Bytes(block) + Field32(block, kImports) + static_cast<std::uint32_t>(index) * kImportSize;
    if (typeName) *typeName = InternReference(block, LoadLE32(import + kImportType));
    if (assetName) *assetName = AssetOf(block, LoadLE32(import + kImportAsset));
    if (slotCount) *slotCount = static_cast<int>(LoadLE32(import + kSlotCount));
    // The returned array holds slot offsets relative to the import record, as Layout::Imports
    // checks them.
    if (slots) *slots = reinterpret_cast<std::uint32_t*>(import + Relative(import + kSlots));
    return kResultOk;
}

int QfmFile::GetSection(const void* block, int index, std::uint32_t* user1, std::uint32_t* user2)
{
    if (index < 0 || index >= Field16(block, kSectionCount)) return kResultSectionIndex;
    const std::uint8_t* section = Bytes(block) + Field32(block, kFirstSection);
    // Sections differ in size, so the section is reached by walking sizes from the first one,
    // which takes time linear in index.
    for (int i = 0; i < index; ++i) section += LoadLE32(section + kSectionSize);
    if (user1) *user1 = LoadLE32(section + kUser1);
    if (user2) *user2 = LoadLE32(section + kUser2);
    return kResultOk;
}

int QfmFile::GetTypeName(const void* block, int index, String* typeName)
{
    // The caller must keep index below the type-name count; only this assert checks it.
    assert(index >= 0 && index < Field16(block, kTypeNameCount));
    const std::uint8_t* table = Bytes(block) + Field32(block, kTypeNames);
    *typeName = InternReference(block, LoadLE32(table + 4 * static_cast<std::uint32_t>(index)));
    return kResultOk;
}

const char* QfmFile::GetString(const void* block, std::uint32_t reference)
{
    const StringRegion strings = StringsOf(block);
    // A region that is not loaded gives the placeholder; otherwise Text may still return nullptr
    // for a bad reference.
    if (!strings.loaded) return kStringTableNotLoaded;
    return strings.Text(reference);
}

void* QfmFile::FindFirstOfType(void* block, const char* typeText)
{
    // Starts a fresh search at the first entry, replacing any search remembered in the block.
    return Remember(block, FindEntry(block, 0, typeText));
}

void* QfmFile::FindNextOfType(void* block)
{
    const int position = Field16(block, kSearchPosition);
    const int count = Field16(block, kEntryCount);
    if (position >= count) return nullptr;
    const char* text = GetString(block, Field32(block, kSearchType));
    // If the remembered type no longer resolves, the search is ended by remembering the entry
    // count.
    if (!text) return Remember(block, count);
    return Remember(block, FindEntry(block, position + 1, text));
}

int QfmFile::CheckEntryType(const void* block)
{
    // Confirms that the entry at the remembered position still has the remembered type text; a
    // finished search or a mismatch gives kResultNoFurtherEntry.
    const int position = Field16(block, kSearchPosition);
    if (position >= Field16(block, kEntryCount)) return kResultNoFurtherEntry;
    const char* remembered = GetString(block, Field32(block, kSearchType));
    const char* text = GetString(block, LoadLE32(EntryAt(block, position) + kEntryType));
    return remembered && text && std::strcmp(remembered, text) == 0 ? kResultOk : kResultNoFurtherEntry;
}

// Only split blocks are freed here. The block is unlinked from the registry it records, if any,
// and removed from its list of split blocks. When it was the last one, the parent's kLastSplit
// moves back to its predecessor.
int QfmFile::FreeSplitBlock(void* splitBlock)
{
    std::uint8_t* bytes = Bytes(splitBlock);
    std::uint8_t* parent = LoadAddress(bytes + kParent);
    if (!parent) return kResultFailed;
    if (auto* registry = reinterpret_cast<TypeRegistry*>(LoadAddress(bytes + kRegistry))) {
        registry->UnlinkDataBlock(splitBlock);
    }
    std::uint8_t* previous = LoadAddress(bytes + kLastSplit);
    std::uint8_t* next = LoadAddress(bytes + kNextSplit);
    if (previous) StoreAddress(previous + kNextSplit, next);
    if (next) {
        StoreAddress(next + kLastSplit, previous);
    } else {
        StoreAddress(parent + kLastSplit, previous);
    }
    // The block is freed with the size stored in its own header.
    Free(splitBlock, static_cast<int>(Field32(splitBlock, kSize)));
    return kResultOk;
}

// These read header fields directly, with no validation of the block.
std::uint32_t QfmFile::GetSize(const void* block) { return Field32(block, kSize); }
int QfmFile::GetSectionCount(const void* block) { return Field16(block, kSectionCount); }
int QfmFile::GetTypeNameCount(const void* block) { return Field16(block, kTypeNameCount); }
int QfmFile::GetImportCount(const void* block) { return Field16(block, kImportCount); }
int QfmFile::GetEntryCount(const void* block) { return Field16(block, kEntryCount); }
int QfmFile::GetStringCount(const void* block) { return Field16(block, kStringCount); }

} // namespace ZkglCore
