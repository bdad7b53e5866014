// The registry of loaded string tables and their shared reference counters.
#include "cmn/gfx/core/StringTable.h"

#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringHeader.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/Ptr32.h"

#include <cstring>

namespace ZkglCore {
namespace {

// Each value is a byte offset into the block, used as is by Field and SetField; offset 8 has no
// field.
enum TableField : int { kTableCount = 0, kTableSize = 4, kTableSlot = 12, kTableKey = 16, kTableShared = 20, kTableDuplicates = 24 };

// slots is indexed by slot number, a null entry being free; loaded counts the non-null entries.
struct TableRegistry {
    std::uint8_t* slots[StringTable::kMaxTables];
    int loaded;
};
TableRegistry g_tables;

std::int32_t Field(const std::uint8_t* table, TableField field)
{
    return static_cast<std::int32_t>(LoadLE32(table + field));
}

void SetField(std::uint8_t* table, TableField field, std::int32_t value)
{
    StoreLE32(table + field, static_cast<std::uint32_t>(value));
}

std::uint8_t* TableBytes(const void* table) { return static_cast<std::uint8_t*>(const_cast<void*>(table)); }

bool IsLoaded(const std::uint8_t* table)
{
    // Slot field and registry must agree, so a stale or arbitrary slot field, such as the 0 Unload
    // leaves, does not read as loaded.
    const std::int32_t slot = Field(table, kTableSlot);
    return slot >= 0 && slot < StringTable::kMaxTables && g_tables.slots[slot] == table;
}

// Calls visit(header) for each entry of a table whose entries were checked.
template <typename Visit>
void ForEachTableEntry(std::uint8_t* table, Visit visit)
{
    std::uint32_t entry = StringTable::kFirstEntry;
    for (std::int32_t i = 0; i < Field(table, kTableCount); ++i) {
        std::uint8_t* header = table + entry;
        const std::size_t length = std::strlen(StringHeader::TextOf(header));
        visit(header);
        // Entry 26 with a 2-byte text gives (26 + 2 + 7) & ~1 = 34: the next header's first three
        // bytes lie over that text and its terminator, and its text starts at 42.
        entry = StringTable::NextEntry(entry, static_cast<std::uint32_t>(length));
    }
}

// Every entry's text ends inside the table.
bool EntriesFit(const std::uint8_t* table)
{
    const std::int32_t size = Field(table, kTableSize);
    const std::int32_t count = Field(table, kTableCount);
    // Headers lie at even addresses.
    if (reinterpret_cast<std::uintptr_t>(table) & 1) return false;
    if (size < StringTable::kFirstEntry || count < 0) return false;
    // Entry offsets are always even, so an even table makes every header even.
    std::uint32_t entry = StringTable::kFirstEntry;
    for (std::int32_t i = 0; i < count; ++i) {
        const char* text = StringTable::TextAt(table, entry + StringHeader::kSize);
        if (!text) return false;
        entry = StringTable::NextEntry(entry, static_cast<std::uint32_t>(std::strlen(text)));
    }
    return true;
}

std::uint8_t* DuplicateHead(const std::uint8_t* table)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(Field(table, kTableDuplicates))));
}

void SetDuplicateHead(std::uint8_t* table, const std::uint8_t* header)
{
    const auto address = reinterpret_cast<std::uintptr_t>(header);
    if (address > UINT32_MAX) Ptr32Overflow(header);
    SetField(table, kTableDuplicates, static_cast<std::int32_t>(static_cast<std::uint32_t>(address)));
}

} // namespace

namespace StringHeader {

// Reads through the registry, so the slot must hold a loaded table.
std::int32_t TableReferences(std::uint8_t slot) { return Field(g_tables.slots[slot], kTableShared); }

void AddTableReferences(std::uint8_t slot, std::int32_t delta)
{
    std::uint8_t* table = g_tables.slots[slot];
    SetField(table, kTableShared, Field(table, kTableShared) + delta);
}

} // namespace StringHeader

int StringTable::Load(void* block)
{
    std::uint8_t* table = TableBytes(block);
    if (g_tables.loaded == kMaxTables) return kResultTooManyStringTables;
    if (IsLoaded(table)) return kResultStringTableLoaded;
    if (!EntriesFit(table)) return kResultFailed;

    int slot = 0;
    while (g_tables.slots[slot]) ++slot;
    ++g_tables.loaded;
    g_tables.slots[slot] = table;
    SetField(table, kTableSlot, slot);

    SetDuplicateHead(table, nullptr);
    ForEachTableEntry(table, [&](std::uint8_t* header) {
        StringHeader::SetNext(header, nullptr);
        StringHeader::SetInTable(header, true);
        header[3] = static_cast<std::uint8_t>(slot);
        // A text already interned, by an earlier string, another table or an earlier entry of this
        // one, keeps that string; the entry drops its table bit and is pushed on the duplicate
        // list, newest first.
        if (StringHeader::FindInterned(StringHeader::TextOf(header))) {
            StringHeader::SetInTable(header, false);
            StringHeader::SetNext(header, DuplicateHead(table));
            SetDuplicateHead(table, header);
        } else {
            // Table strings are counted by the table's users alone.
            StringHeader::Append(header);
        }
    });
    return kResultOk;
}

int StringTable::Unload(void* block)
{
    std::uint8_t* table = TableBytes(block);
    // The shared count is checked before the loaded state, so an unloaded table with a nonzero
    // count also reports kResultStringTableReferenced.
    if (Field(table, kTableShared) != 0) return kResultStringTableReferenced;
    if (!IsLoaded(table)) return kResultStringTableNotLoaded;
    g_tables.slots[Field(table, kTableSlot)] = nullptr;
    --g_tables.loaded;
    SetField(table, kTableSlot, 0);
    ForEachTableEntry(table, [](std::uint8_t* header) {
        // Only entries with the table bit were appended to buckets; duplicates were never in one.
        if (StringHeader::InTable(header)) StringHeader::Unlink(header);
    });
    return kResultOk;
}

int StringTable::FindByKey(std::int32_t key, void** table)
{
    // Slots are scanned in slot order, so first means the lowest slot, not the earliest load.
    for (std::uint8_t* candidate : g_tables.slots) {
        if (candidate && Field(candidate, kTableKey) == key) {
            *table = candidate;
            return kResultOk;
        }
    }
    *table = nullptr;
    return kResultNoStringTableWithKey;
}

int StringTable::OffsetOf(const void* block, String string)
{
    if (string.IsNull()) return 0;
    const std::uint8_t* table = TableBytes(block);
    const auto* text = reinterpret_cast<const std::uint8_t*>(string.Text());
    // A text address inside the block is the table's own entry and its offset comes directly;
    // other strings are matched by content against the duplicates.
    if (text >= table && text < table + Field(table, kTableSize)) return static_cast<int>(text - table);
    for (const std::uint8_t* h = DuplicateHead(table); h; h = StringHeader::Next(h)) {
        if (std::strcmp(StringHeader::TextOf(h), string.Text()) == 0) {
            // The duplicate header's offset plus 8 is its text; no text lies at offset 0, the
            // first being at 34, so 0 can mean absent.
            return static_cast<int>(h - table) + StringHeader::kSize;
        }
    }
    return 0;
}

const char* StringTable::TextAt(const void* block, std::uint32_t offset)
{
    const std::uint8_t* table = TableBytes(block);
    const std::int32_t size = Field(table, kTableSize);
    if (size <= 0 || offset >= static_cast<std::uint32_t>(size)) return nullptr;
    // The terminator must occur within the remaining size - offset bytes: for size 40 and offset
    // 34 only bytes 34..39 are searched.
    const void* end = std::memchr(table + offset, 0, static_cast<std::uint32_t>(size) - offset);
    return end ? reinterpret_cast<const char*>(table + offset) : nullptr;
}

} // namespace ZkglCore
