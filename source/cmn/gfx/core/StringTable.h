// StringTable: loadable tables of strings that share one reference counter.
// While loaded, a table's texts are the interned strings for those texts; a
// text interned before the table was loaded keeps its string, and the table's
// entry goes on the table's list of duplicates.
//
// Table block (little-endian):
//   0 i32 number of strings    4 i32 size of the table in bytes
//   8 i32 (unused)            12 i32 slot while loaded
//  16 i32 key                 20 i32 shared reference count
//  24 u32 head of the duplicate list
//  26     first entry: the string header layout, its first three bytes
//         overlapping what comes before; the text at entry + 8
#pragma once

#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class StringTable {
public:
    static constexpr int kMaxTables = 256;
    static constexpr int kFirstEntry = 26;

    // kResultOk; kResultTooManyStringTables when 256 tables are loaded,
    // kResultStringTableLoaded when this one is, kResultFailed when its
    // entries do not lie within its size.
    static int Load(void* table);
    // kResultOk; kResultStringTableReferenced while its strings are
    // referenced, kResultStringTableNotLoaded when it is not loaded.
    static int Unload(void* table);
    // kResultOk and the first loaded table with the key, or
    // kResultNoStringTableWithKey.
    static int FindByKey(std::int32_t key, void** table);
    // Offset of the string's text in the table (its own entry or a duplicate
    // of it), 0 when the table holds no such text.
    static int OffsetOf(const void* table, String string);
    // The text at an offset of a table, or null when it does not lie wholly
    // inside the table.
    static const char* TextAt(const void* table, std::uint32_t offset);

    // The offset of the entry after the entry at this offset and text length.
    static std::uint32_t NextEntry(std::uint32_t entry, std::uint32_t textLength)
    {
        return (entry + textLength + 7) & ~1u;
    }
};

} // namespace ZkglCore
