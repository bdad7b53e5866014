// QfmFile: the accessors of a binary object block, the in-memory image of a
// ".qfm" file: a 96-byte header, sections of typed instances, a type-name
// table, imports, entries (exported symbols) and a string table. Blocks start
// at a multiple of 128 bytes and lie in library memory (below 4 GB).
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class QfmFile {
public:
    // For a block as loaded (at least its 96-byte header, and as many bytes as
    // its size field says): kResultOk; kResultBlockMagic without the magic,
    // kResultBlockVersion for another version, kResultBlockAlignment when not
    // 128-byte aligned (tested in that order); kResultBlockMalformed when a
    // table, section, sub-entry, slot or string reference lies outside it.
    // The references of a block whose string table is not loaded all read
    // "StringTableNotLoaded".
    static int Validate(const void* block);

    // Out Strings carry a reference the caller releases; out arguments may be null.
    static int GetEntry(const void* block, int index, String* typeName, AssetName* assetName, void** data);
    static int GetImport(const void* block, int index, String* typeName, AssetName* assetName, int* slotCount,
                         std::uint32_t** slots);
    static int GetSection(const void* block, int index, std::uint32_t* user1, std::uint32_t* user2);
    static int GetTypeName(const void* block, int index, String* typeName);
    // The text of a string reference; "StringTableNotLoaded" when the block's
    // strings live in a table that is not loaded; null outside the strings.
    static const char* GetString(const void* block, std::uint32_t reference);

    static void* FindFirstOfType(void* block, const char* typeText);
    static void* FindNextOfType(void* block);
    // kResultOk when the entry at the remembered position has the remembered
    // type, kResultNoFurtherEntry otherwise.
    static int CheckEntryType(const void* block);

    // Unlinks a split block when it is linked, takes it out of its parent's
    // list and frees it; kResultOk, or kResultFailed for a block that is not
    // a split block.
    static int FreeSplitBlock(void* splitBlock);

    static std::uint32_t GetSize(const void* block);
    static int GetSectionCount(const void* block);
    static int GetTypeNameCount(const void* block);
    static int GetImportCount(const void* block);
    static int GetEntryCount(const void* block);
    static int GetStringCount(const void* block);
};

inline constexpr int QfmAlignment() { return 128; }
// Bytes from the offset up to the next multiple of the alignment.
inline constexpr int PaddingTo(int alignment, int offset) { return (alignment - offset % alignment) % alignment; }

} // namespace ZkglCore
