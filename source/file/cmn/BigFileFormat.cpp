// Big-file archive headers read in place: kinds, fixed fields, the version
// trailer, the directory walk behind every look-up, and the structural check.
#include "file/cmn/BigFileFormat.h"

#include "cmn/core/MemHelpers.h"
#include "file/cmn/BigFileLayout.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace {

// The trailer is a letter, three decimal digits and a 4-byte big-endian value, so it is always 8
// bytes.
constexpr std::size_t kTrailerSize = 8;

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Only ASCII A to Z are lowered; every other byte, including those above 127, compares as itself.
int Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// CompareNoCase over texts of known length; the end of the shorter text
// compares as a terminator.
int CompareNoCaseN(const char* a, std::size_t aLength, const char* b, std::size_t bLength)
{
    const std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = Lower(a[i]) - Lower(b[i]);
        if (difference != 0) return difference;
    }
    if (aLength == bLength) return 0;
    // The shorter text's end acts as a 0 terminator. For example, "ab" against "abc" has 2 common
    // bytes and returns -Lower('c'), which is -99, the sign strcmp would give.
    return aLength < bLength ? -Lower(b[common]) : Lower(a[common]);
}

int KindOf(const unsigned char* b, std::size_t length)
{
    // With fewer than 4 bytes all four prefix bytes cannot be read, so a null or short input is no
    // archive.
    if (!b || length < 4) return 0;
    if (b[0] == 0xC0 && b[1] == 0xFB) return 1;
    // "BIGF" must be tested before "BIG". Otherwise it would be taken as kind 3 with 'F' as its
    // width digit and be refused.
    if (std::memcmp(b, "BIGF", 4) == 0) return 2;
    if (std::memcmp(b, "BIG", 3) == 0) return 3;
    if (std::memcmp(b, "Shp", 3) == 0) return 2;
    return 0;
}

// The trailer's 8 bytes when the layout's header is held and ends with one.
const unsigned char* FindTrailer(const BigFileLayout& layout)
{
    // A trailer is only looked for in a header of at least 8 bytes that lies wholly inside the
    // bytes held.
    if (layout.headerSize < kTrailerSize || layout.headerSize > layout.length) return nullptr;
    const unsigned char* t = layout.bytes + layout.headerSize - kTrailerSize;
    // Only the letter and the three digits are tested; the 4-byte value may hold any bytes.
    return IsLetter(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]) ? t : nullptr;
}

// The name points into the directory bytes of the header and is not copied, so an Entry lives only
// as long as those bytes.
struct Entry {
    const char* name = nullptr;  // inside the directory, terminated there
    std::size_t nameLength = 0;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// Calls visit(index, entry) for the entries in directory order until it
// returns true or the directory ends. A tail of zero bytes too short for an
// entry is padding. Ok unless the header is not held or an entry does not fit
// its directory; then that entry's index goes to failedAt.
template <typename Visit>
BigFileStatus WalkDirectory(const BigFileLayout& layout, Visit&& visit, std::size_t* failedAt = nullptr)
{
    // ReadBigFileLayout does not compare the header size with the bytes held, so this walk is
    // where a header larger than the data is caught.
    if (layout.headerSize > layout.length) return BigFileStatus::HeaderNotHeld;
    // The directory ends before a trailer. When the header size is below fixedSize, at starts past
    // end and the walk visits nothing, so the directory is empty.
    const std::size_t end = layout.headerSize - (FindTrailer(layout) ? kTrailerSize : 0);
    // These are the bytes of offset and size that come before each name. For example, kind 1 gives
    // 6, and "BIG5" gives 5 + 4 = 9.
    const std::size_t fields = static_cast<std::size_t>(layout.offsetWidth + layout.sizeWidth);
    const unsigned char* b = layout.bytes;
    std::size_t index = 0;
    for (std::size_t at = layout.fixedSize; at < end; ++index) {
        const std::size_t nameAt = at + fields;
        // The terminator search is bounded by the directory end, so a name never runs into the
        // trailer or into bytes beyond the header.
        const void* terminator = nameAt < end ? std::memchr(b + nameAt, 0, end - nameAt) : nullptr;
        if (!terminator) {
            // A remainder from this entry's start to the end that is all zero bytes counts as
            // padding and ends the walk with Ok.
            if (std::all_of(b + at, b + end, [](unsigned char c) { return c == 0; })) break;
            if (failedAt) *failedAt = index;
            // Fields that reach past the end give EntryCrossesEnd. A name that starts exactly at
            // the end, or has no NUL before it, gives NameUnterminated.
            return nameAt > end ? BigFileStatus::EntryCrossesEnd : BigFileStatus::NameUnterminated;
        }
        Entry entry;
        entry.name = reinterpret_cast<const char*>(b + nameAt);
        entry.nameLength = static_cast<std::size_t>(static_cast<const unsigned char*>(terminator) - (b + nameAt));
        // Offsets may be up to 8 bytes wide ("BIG8"). Sizes are at most 4 bytes, because widths
        // above '4' fix them at 4.
        entry.offset = ReadBigEndian64(b + at, layout.offsetWidth);
        entry.size = ReadBigEndian(b + at + layout.offsetWidth, layout.sizeWidth);
        if (visit(index, entry)) break;
        // The next entry starts right after the terminator. For example, a kind 1 entry at 6 named
        // "ab" has its name at 12, and the next entry starts at 15.
        at = nameAt + entry.nameLength + 1;
    }
    return BigFileStatus::Ok;
}

// By name when key is given (keyLength bytes), else by index.
bool FindEntry(const void* header, std::size_t length, const char* key, std::size_t keyLength, int index,
               Entry& found)
{
    BigFileLayout layout;
    // With a key the index is ignored. Without a key a negative index matches nothing.
    if ((!key && index < 0) || ReadBigFileLayout(header, length, layout) != BigFileStatus::Ok) return false;
    bool hit = false;
    WalkDirectory(layout, [&](std::size_t at, const Entry& entry) {
        // The first match stops the walk, so a later entry with a duplicate name is never
        // returned. The walk's status is not checked, so entries before a malformed one can still
        // be found.
        hit = key ? CompareNoCaseN(entry.name, entry.nameLength, key, keyLength) == 0
                  : at == static_cast<std::size_t>(index);
        if (hit) found = entry;
        return hit;
    });
    return hit;
}

bool FitsFile(const Entry& entry, std::uint64_t fileSize)
{
    // Comparing the size with the bytes left after the offset keeps offset + size from wrapping.
    // For example, offset 100, size 50 and file size 120 give 50 > 20, so the entry does not fit.
    return entry.offset <= fileSize && entry.size <= fileSize - entry.offset;
}

void* EntryData(void* archive, std::size_t archiveSize, const char* key, std::size_t keyLength, int index)
{
    Entry entry;
    // archiveSize is both the bytes held and the file size, so an entry that passes FitsFile lies
    // wholly in the caller's block.
    if (!FindEntry(archive, archiveSize, key, keyLength, index, entry) || !FitsFile(entry, archiveSize)) return nullptr;
    return static_cast<unsigned char*>(archive) + entry.offset;
}

}  // namespace

BigFileStatus ReadBigFileLayout(const void* header, std::size_t length, BigFileLayout& layout)
{
    const auto* b = static_cast<const unsigned char*>(header);
    BigFileLayout read;
    read.kind = KindOf(b, length);
    if (read.kind == 0) return BigFileStatus::NotArchive;
    read.bytes = b;
    read.length = length;
    if (read.kind == 1) {
        read.fixedSize = 6;
        if (length < read.fixedSize) return BigFileStatus::ShortHeader;
        read.offsetWidth = read.sizeWidth = 3;
        // The stored field is the header size minus 4. For example, bytes 0x00 0x20 give 32 + 4 =
        // 36.
        read.headerSize = ReadBigEndian(b + 2, 2) + 4;
        read.entryCount = ReadBigEndian(b + 4, 2);
    } else {
        read.fixedSize = 16;
        if (length < read.fixedSize) return BigFileStatus::ShortHeader;
        read.offsetWidth = read.sizeWidth = 4;
        if (read.kind == 3) {
            // For example, '3' gives 3-byte offsets and 3-byte sizes, while '6' gives 6-byte
            // offsets and 4-byte sizes.
            const int digit = b[3];
            if (digit < '1' || digit > '8') return BigFileStatus::BadFieldWidth;
            read.offsetWidth = digit - '0';
            read.sizeWidth = digit < '5' ? read.offsetWidth : 4;
        }
        read.entryCount = ReadBigEndian(b + 8, 4);
        read.headerSize = ReadBigEndian(b + 12, 4);
    }
    // The result is built in a local copy, so the caller's layout stays untouched on every
    // refusal.
    layout = read;
    return BigFileStatus::Ok;
}

const char* BigFileStatusText(BigFileStatus status)
{
    switch (status) {
    case BigFileStatus::Ok: return "ok";
    case BigFileStatus::NotArchive: return "not a big-file archive";
    case BigFileStatus::ShortHeader: return "the data ends inside the fixed header fields";
    case BigFileStatus::BadFieldWidth: return "unsupported field width";
    case BigFileStatus::HeaderPastFile: return "the header size reaches past the end of the file";
    case BigFileStatus::HeaderNotHeld: return "the header size reaches past the data held";
    case BigFileStatus::EntryCrossesEnd: return "an entry crosses the end of the directory";
    case BigFileStatus::NameUnterminated: return "an entry name has no terminator inside the directory";
    case BigFileStatus::CountPastEnd: return "the entry count exceeds the entries in the directory";
    case BigFileStatus::EntryPastFile: return "an entry's data reaches past the end of the file";
    case BigFileStatus::OpenFailed: return "the file cannot be opened";
    case BigFileStatus::ReadFailed: return "the file cannot be read";
    case BigFileStatus::OutOfMemory: return "no memory for the header";
    }
    // This covers values outside the enumerators, which the switch does not handle.
    return "unknown status";
}

int BigFileKind(const void* header, std::size_t length)
{
    return KindOf(static_cast<const unsigned char*>(header), length);
}

std::uint32_t BigFileHeaderSize(const void* header, std::size_t length)
{
    BigFileLayout layout;
    return ReadBigFileLayout(header, length, layout) == BigFileStatus::Ok ? layout.headerSize : 0;
}

int BigFileTrailer(const void* header, std::size_t length, int* version, std::uint32_t* value)
{
    BigFileLayout layout;
    const unsigned char* trailer =
        ReadBigFileLayout(header, length, layout) == BigFileStatus::Ok ? FindTrailer(layout) : nullptr;
    if (version)
        *version = trailer ? (trailer[1] - '0') * 100 + (trailer[2] - '0') * 10 + (trailer[3] - '0') : 0;
    if (value) *value = trailer ? ReadBigEndian(trailer + 4, 4) : 0;
    return trailer ? static_cast<int>(kTrailerSize) : 0;
}

int BigFileVersion(const void* header, std::size_t length)
{
    int version = 0;
    BigFileTrailer(header, length, &version, nullptr);
    return version;
}

std::uint32_t BigFileEntryCount(const void* header, std::size_t length)
{
    BigFileLayout layout;
    return ReadBigFileLayout(header, length, layout) == BigFileStatus::Ok ? layout.entryCount : 0;
}

const char* BigFileFindEntry(const void* header, std::size_t length, const char* name, int index,
                             std::uint64_t* offset, std::uint32_t* size)
{
    Entry entry;
    const bool found = FindEntry(header, length, name, name ? std::strlen(name) : 0, index, entry);
    if (offset) *offset = found ? entry.offset : 0;
    if (size) *size = found ? entry.size : 0;
    return found ? entry.name : nullptr;
}

std::uint64_t BigFileEntryOffset(const void* header, std::size_t length, const char* name)
{
    std::uint64_t offset = 0;
    // An entry at offset 0 and a failed look-up both give 0.
    if (name) BigFileFindEntry(header, length, name, 0, &offset, nullptr);
    return offset;
}

void* BigFileEntryData(void* archive, std::size_t archiveSize, const char* name)
{
    // A null name is refused here. Passing it on would turn the call into an index look-up of
    // entry 0.
    return name ? EntryData(archive, archiveSize, name, std::strlen(name), 0) : nullptr;
}

void* BigFileEntryDataAt(void* archive, std::size_t archiveSize, int index)
{
    return EntryData(archive, archiveSize, nullptr, 0, index);
}

BigFileStatus BigFileWalkEntries(const void* header, std::size_t length, BigFileEntryVisitor visit, void* user)
{
    BigFileLayout layout;
    const BigFileStatus status = ReadBigFileLayout(header, length, layout);
    if (status != BigFileStatus::Ok) return status;
    return WalkDirectory(layout, [&](std::size_t, const Entry& entry) {
        // The visitor returns true to go on, while WalkDirectory stops on true, so the answer is
        // inverted.
        return !visit(user, entry.name, entry.offset, entry.size);
    });
}

char* BigFileEntryName(const void* header, std::size_t length, int index, char* buffer, std::size_t bufferSize)
{
    // Even a failed look-up writes the terminator at buffer[0], so the buffer needs at least one
    // byte.
    assert(buffer && bufferSize > 0);
    Entry entry;
    // A name of n bytes needs n + 1 bytes for its terminator. For example, a 7-byte name needs
    // bufferSize 8.
    if (!FindEntry(header, length, nullptr, 0, index, entry) || entry.nameLength >= bufferSize) {
        buffer[0] = '\0';
        return nullptr;
    }
    std::memcpy(buffer, entry.name, entry.nameLength + 1);
    return buffer;
}

void* BigFileEntryList(void* archive, std::size_t archiveSize, const char* names, void** slots,
                       [[maybe_unused]] int slotCount)
{
    assert(names && slots);
    void* last = nullptr;
    for (int slot = 0;; ++slot) {
        const char* comma = std::strchr(names, ',');
        // The last name runs to the end of the string. Two adjacent commas give an empty name to
        // look up.
        const std::size_t nameLength = comma ? static_cast<std::size_t>(comma - names) : std::strlen(names);
        // slotCount is read only by this assert, so in builds without asserts nothing bounds the
        // slots.
        assert(slot < slotCount);
        // A missing name stores null, so the returned pointer can be null while earlier slots are
        // set.
        last = slots[slot] = EntryData(archive, archiveSize, names, nameLength, 0);
        if (!comma) return last;
        names = comma + 1;
    }
}

BigFileStatus BigFileCheck(const void* header, std::size_t length, std::uint64_t fileSize, int* badEntry)
{
    if (badEntry) *badEntry = -1;
    BigFileLayout layout;
    BigFileStatus status = ReadBigFileLayout(header, length, layout);
    if (status != BigFileStatus::Ok) return status;
    // This test comes before the walk, so a header larger than the file is reported with badEntry
    // -1.
    if (layout.headerSize > fileSize) return BigFileStatus::HeaderPastFile;
    constexpr std::size_t kNoEntry = SIZE_MAX;
    std::size_t entries = 0;
    // The sentinel tells "no entry at fault" apart from index 0. It stays unset when the walk
    // fails before any entry, such as with HeaderNotHeld.
    std::size_t failedAt = kNoEntry;
    status = WalkDirectory(
        layout,
        [&](std::size_t index, const Entry& entry) {
            // This counts every entry visited, including the one whose data does not fit.
            entries = index + 1;
            if (FitsFile(entry, fileSize)) return false;
            failedAt = index;
            return true;
        },
        &failedAt);
    // The walk itself succeeded, but the visitor stopped it at an entry whose data lies past the
    // file.
    if (status == BigFileStatus::Ok && failedAt != kNoEntry) status = BigFileStatus::EntryPastFile;
    if (status != BigFileStatus::Ok) {
        if (badEntry && failedAt != kNoEntry) *badEntry = static_cast<int>(failedAt);
        return status;
    }
    // The count is checked only after every entry fits. A count smaller than the entries found is
    // accepted.
    return layout.entryCount > entries ? BigFileStatus::CountPastEnd : BigFileStatus::Ok;
}

int CompareNoCase(const char* a, const char* b)
{
    // Both names must be non-null and NUL-terminated for strlen.
    return CompareNoCaseN(a, std::strlen(a), b, std::strlen(b));
}
