// Look-ups in a localised string table used in place, bounded by the table's
// length.
#include "cmn/core/LocalisedStringTable.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace {
// The first five constants are byte offsets into the table header; the last four are offsets
// within a language block or the id map, where the entry lists start 16 bytes in and each entry is
// kEntrySize bytes long.
constexpr std::size_t kIdMapOffset = 4;
constexpr std::size_t kFlags = 8;
constexpr std::size_t kLanguages = 12;
constexpr std::size_t kCurrent = 14;
constexpr std::size_t kLanguageOffsets = 16;
constexpr std::size_t kBlockCount = 12;   // string count of a language block
constexpr std::size_t kMapCount = 8;      // entry count of the id map
constexpr std::size_t kBlockEntries = 16; // string offsets, or id map entries
constexpr std::size_t kEntrySize = 4;
} // namespace

StringTable StringTable::Attach(void* data, std::size_t length)
{
    // A null pointer gets length 0, so every Read fails and each look-up returns 0 or null without
    // touching data.
    return StringTable(static_cast<unsigned char*>(data), data ? length : 0);
}

std::uint32_t StringTable::GetInfo(int what) const
{
    std::uint32_t value = 0;
    std::size_t block = 0;
    switch (what) {
    case kCurrentLanguage:
        return Read(kCurrent, 2, value) ? value : 0;
    case kLanguageCount:
        return Read(kLanguages, 2, value) ? value : 0;
    case kStringCount:
        // A current language at or beyond the language count, or a block whose offsets do not fit,
        // gives 0.
        return CurrentLanguage(block, value) ? value : 0;
    case kHasIdMap:
        return HasIdMap() ? 1 : 0;
    default:
        return 0;
    }
}

void StringTable::SelectLanguage(int mode, int language)
{
    // Writes only when both bytes of the 16-bit field lie inside the table; the language is not
    // checked against the count, so an out-of-range choice makes GetString return null.
    if (mode != 0 || length_ < kCurrent + 2) return;
    PutIntLE(data_ + kCurrent, static_cast<std::uint32_t>(language), 2);
}

const char* StringTable::GetString(int id) const
{
    // MapId gives -1 for an unknown id; without a map the id is the index itself, so a negative id
    // fails the next check.
    const long index = HasIdMap() ? MapId(id) : id;
    std::size_t block = 0;
    std::uint32_t count = 0;
    if (index < 0 || !CurrentLanguage(block, count) || index >= static_cast<long>(count)) return nullptr;
    std::uint32_t offset = 0;
    // Unchecked read: CurrentLanguage has placed every offset of the block inside the table.
    // Example: block at 100, index 2 reads at 100 + 16 + 8 = 124.
    Read(block + kBlockEntries + kEntrySize * static_cast<std::size_t>(index), 4, offset);
    const std::size_t at = block + offset;
    // The NUL must come before the table's end, so the caller can read the result as a C string.
    if (at >= length_ || !std::memchr(data_ + at, '\0', length_ - at)) return nullptr;
    return reinterpret_cast<const char*>(data_ + at);
}

bool StringTable::Read(std::size_t offset, int width, std::uint32_t& value) const
{
    // Checking the offset first, then the width against what remains, avoids computing offset +
    // width, which could wrap. Example: length 10, offset 8, width 4 fails because 4 > 2.
    if (offset > length_ || static_cast<std::size_t>(width) > length_ - offset) return false;
    value = GetIntLE(data_ + offset, width);
    return true;
}

bool StringTable::FitsEntries(std::size_t start, std::uint32_t count) const
{
    // Dividing the remaining bytes avoids multiplying a large count; 40 bytes left hold at most 10
    // entries.
    return start <= length_ && count <= (length_ - start) / kEntrySize;
}

// The current language's block and string count, when the language exists and
// the block's whole offset list lies inside the table.
bool StringTable::CurrentLanguage(std::size_t& block, std::uint32_t& count) const
{
    std::uint32_t language = 0, languages = 0, offset = 0;
    if (!Read(kCurrent, 2, language) || !Read(kLanguages, 2, languages) || language >= languages) return false;
    if (!Read(kLanguageOffsets + kEntrySize * language, 4, offset)) return false;
    // The offset is widened before the addition, so an offset near 2^32 cannot wrap in 32 bits.
    if (!Read(std::size_t{offset} + kBlockCount, 4, count)) return false;
    block = offset;
    return FitsEntries(block + kBlockEntries, count);
}

bool StringTable::HasIdMap() const
{
    std::uint32_t flags = 0;
    return Read(kFlags, 4, flags) && (flags & 1);
}

// The string index that the id map gives the id's low 16 bits, or -1.
long StringTable::MapId(int id) const
{
    std::uint32_t map = 0, entries = 0;
    if (!Read(kIdMapOffset, 4, map) || !Read(std::size_t{map} + kMapCount, 4, entries)) return -1;
    const std::size_t first = std::size_t{map} + kBlockEntries;
    if (!FitsEntries(first, entries)) return -1;
    // Example: id 0x10005 looks up 5.
    const auto wanted = static_cast<std::uint32_t>(id) & 0xFFFF;
    std::size_t low = 0, high = entries;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        std::uint32_t entryId = 0, index = 0;
        // This binary search relies on entries sorted by id. The reads are unchecked because
        // FitsEntries has placed every entry inside the table.
        Read(first + kEntrySize * middle, 2, entryId);
        if (entryId == wanted) {
            Read(first + kEntrySize * middle + 2, 2, index);
            return static_cast<long>(index);
        }
        if (entryId < wanted) low = middle + 1;
        else high = middle;
    }
    return -1;
}
