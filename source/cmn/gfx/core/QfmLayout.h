// Field offsets of binary object blocks and the little-endian field access
// used on them. Blocks are read and written field by field; the run-time
// fields of the header and of import records hold 4-byte addresses.
#pragma once

#include "cmn/core/ByteOrder.h"
#include "cmn/core/Ptr32.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace ZkglCore::Qfm {

static_assert(std::endian::native == std::endian::little, "blocks are little-endian and used in place");

constexpr std::uint32_t kVersion = 17;
constexpr std::uint32_t kAlignment = 128;
constexpr std::uint32_t kHeaderSize = 96;
constexpr std::uint32_t kSplitPointerBias = 0x80000000u;

enum HeaderField : std::uint32_t {
    kMagic = 0, kVersionField = 4, kSize = 8, kByteOrder = 12, kSwapPending = 14,
    kFirstSection = 16, kTypeNames = 20, kImports = 24, kEntries = 28, kStrings = 32,
    kSectionCount = 36, kTypeNameCount = 38, kImportCount = 40, kEntryCount = 42, kStringCount = 44,
    kRegistry = 48, kNextLinked = 52, kPreviousLinked = 56,
    kLastSplit = 60,      // in a block: its last split block; in a split block: the previous one
    kNextSplit = 64, kParent = 68, kParentDelta = 72,
    kSearchType = 76,     // string reference of the type of the last entry search
    kSearchPosition = 92,
};

enum SectionField : std::uint32_t {
    kSectionPlain = 0, kSubEntryCount = 2, kSubEntries = 4, kUser1 = 8, kUser2 = 12, kSectionSize = 16,
    kSectionHeaderSize = 20,
};

enum SubEntryField : std::uint32_t {
    kSubPlain = 0, kSubTypeIndex = 2, kInstanceCount = 4, kStride = 8, kFirstInstance = 12,
    kSubEntrySize = 16,
};

enum ImportField : std::uint32_t {
    kImportPrevious = 0, kImportNext = 4, kImportType = 8, kImportAsset = 12, kSlots = 16, kSlotCount = 20,
    kImportSize = 24,
};

enum EntryField : std::uint32_t { kEntryType = 0, kEntryAsset = 4, kEntryData = 8, kEntrySize = 12 };

// A 4-byte address field: stores fail loudly for an address above 4 GB.
inline void StoreAddress(void* at, const void* address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    if (value > UINT32_MAX) Ptr32Overflow(address);
    StoreLE32(at, static_cast<std::uint32_t>(value));
}
inline std::uint8_t* LoadAddress(const void* at)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(LoadLE32(at)));
}

// Offsets from a record to what it names are 32-bit and may point backwards.
inline std::int64_t Relative(const void* at) { return static_cast<std::int32_t>(LoadLE32(at)); }

inline std::uint8_t* Bytes(const void* block) { return static_cast<std::uint8_t*>(const_cast<void*>(block)); }
inline std::uint32_t Field32(const void* block, HeaderField field) { return LoadLE32(Bytes(block) + field); }
inline std::uint16_t Field16(const void* block, HeaderField field) { return LoadLE16(Bytes(block) + field); }

// Writes an address (or 0) into every slot of an import record.
inline void WriteImportSlots(std::uint8_t* import, const void* value)
{
    const std::uint8_t* slots = import + Relative(import + kSlots);
    for (std::uint32_t i = 0; i < LoadLE32(import + kSlotCount); ++i) {
        StoreAddress(import + Relative(slots + 4 * i), value);
    }
}

} // namespace ZkglCore::Qfm
