// Big-file archive headers in memory: every kind through the writer, the
// byte layout, look-ups by index and by name, the version trailer, and
// headers from outside whose fields point beyond the bytes or the file.
#include "file/cmn/BigFileFormat.h"

#include "support/BigFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The string's characters without a terminating zero, used as entry data.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Maps a null result to "(null)", so a failed look-up compares and prints as a string instead of
// building a std::string from null.
std::string Name(const char* s) { return s ? s : "(null)"; }

// Entry sizes are 32, 7 and 0 bytes. The second name mixes case and has a backslash, which the
// case-insensitive look-ups below rely on.
const std::vector<BigFileWriterEntry> kEntries = {
    {"a.dat", Bytes(32, 0xA5)},
    {"Menus\\Title.kiv", Text("KIVDATA")},
    {"empty.bin", {}},
};

// An exact-size heap copy, so the sanitizers catch any read past the bytes.
struct Held {
    // Allocates exactly length bytes, at least 1, so the pointer is never null even when length is
    // 0. A length below bytes.size() gives a prefix, as used for the "held" cases.
    explicit Held(const Bytes& bytes, std::size_t length)
        : size(length), data(new unsigned char[length ? length : 1])
    {
        if (length) std::memcpy(data.get(), bytes.data(), std::min(length, bytes.size()));
    }
    explicit Held(const Bytes& bytes) : Held(bytes, bytes.size()) {}
    std::size_t size;
    std::unique_ptr<unsigned char[]> data;
};

// expectedKind is BigFileKind's answer. Bigf and Shp both give 2, and every Big width gives 3.
struct KindCase {
    const char* label;
    BigFileWriterKind kind;
    char widthDigit;
    int expectedKind;
};

const KindCase kKinds[] = {
    {"C0FB", BigFileWriterKind::Compact, '4', 1},
    {"BIGF", BigFileWriterKind::Bigf, '4', 2},
    {"Shp", BigFileWriterKind::Shp, '4', 2},
    {"BIG1", BigFileWriterKind::Big, '1', 3},
    {"BIG2", BigFileWriterKind::Big, '2', 3},
    {"BIG3", BigFileWriterKind::Big, '3', 3},
    {"BIG4", BigFileWriterKind::Big, '4', 3},
    {"BIG5", BigFileWriterKind::Big, '5', 3},
    {"BIG6", BigFileWriterKind::Big, '6', 3},
    {"BIG8", BigFileWriterKind::Big, '8', 3},
};

} // namespace

// Every kind and width, with and without the version trailer, must pass BigFileCheck. Each entry
// must then be found the same way by index, by name and through the data pointer.
TEST(BigFile, EveryKindRoundTripsWithAndWithoutTrailer)
{
    for (const auto& k : kKinds) {
        for (const bool trailer : {false, true}) {
            SCOPED_TRACE(std::string(k.label) + (trailer ? " with trailer" : " without trailer"));
            BigFileWriterOptions options;
            options.kind = k.kind;
            options.widthDigit = k.widthDigit;
            options.trailer = trailer;
            options.trailerLetter = 'q';
            options.version = 7;
            options.trailerValue = 0x01020304;
            const BigFileImage image = WriteBigFile(kEntries, options);
            Held archive(image.bytes);

            // Preset to 99, so the -1 meaning "no bad entry" must be written by the check.
            int bad = 99;
            EXPECT_EQ(BigFileCheck(archive.data.get(), archive.size, archive.size, &bad), BigFileStatus::Ok);
            EXPECT_EQ(bad, -1);
            EXPECT_EQ(BigFileKind(archive.data.get(), archive.size), k.expectedKind);
            EXPECT_EQ(BigFileHeaderSize(archive.data.get(), archive.size), image.headerSize);
            EXPECT_EQ(BigFileEntryCount(archive.data.get(), archive.size), kEntries.size());
            int version = -1;
            std::uint32_t value = 1;
            // BigFileTrailer returns the trailer's length, 8, when there is one. Without a trailer
            // it returns 0 and writes zero into both outputs.
            EXPECT_EQ(BigFileTrailer(archive.data.get(), archive.size, &version, &value), trailer ? 8 : 0);
            EXPECT_EQ(version, trailer ? 7 : 0);
            EXPECT_EQ(value, trailer ? 0x01020304u : 0u);

            for (std::size_t i = 0; i < kEntries.size(); ++i) {
                const int index = static_cast<int>(i);
                std::uint64_t offset = 0;
                std::uint32_t size = 0;
                // With no name given, the look-up goes by index and returns the stored name.
                EXPECT_EQ(Name(BigFileFindEntry(archive.data.get(), archive.size, nullptr, index, &offset, &size)),
                          kEntries[i].name);
                EXPECT_EQ(offset, image.dataOffsets[i]);
                EXPECT_EQ(size, kEntries[i].bytes.size());

                const auto* data = static_cast<unsigned char*>(BigFileEntryDataAt(archive.data.get(), archive.size, index));
                // The data pointer lies inside the held block at the entry's offset, so the
                // archive and its data are one block here.
                ASSERT_EQ(data, archive.data.get() + offset);
                EXPECT_EQ(Bytes(data, data + size), kEntries[i].bytes);
                EXPECT_EQ(BigFileEntryData(archive.data.get(), archive.size, kEntries[i].name.c_str()), data);
                EXPECT_EQ(BigFileEntryOffset(archive.data.get(), archive.size, kEntries[i].name.c_str()), offset);

                // 32 bytes is more than the longest name, "Menus\\Title.kiv" (15 characters plus
                // the terminator).
                char buffer[32];
                EXPECT_EQ(Name(BigFileEntryName(archive.data.get(), archive.size, index, buffer, sizeof buffer)),
                          kEntries[i].name);
            }
            // The trailer is never read as a fourth entry.
            const int count = static_cast<int>(kEntries.size());
            // Index 3 equals the count, so it is one past the last entry.
            EXPECT_EQ(BigFileFindEntry(archive.data.get(), archive.size, nullptr, count, nullptr, nullptr), nullptr);
            EXPECT_EQ(BigFileEntryDataAt(archive.data.get(), archive.size, count), nullptr);
        }
    }
}

TEST(BigFile, DirectoryBytesAreBigEndianWithTheKindsWidths)
{
    // Kind 1: 'a.dat' at 0x000100, size 0x000020, in a separate header.
    const Bytes compact = {0xC0, 0xFB, 0x00, 18 - 4, 0x00, 0x01,
                           0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 'a', '.', 'd', 'a', 't', 0};
    // The 14 stored in the header-size field is read back as 18, the header's true length.
    ASSERT_EQ(BigFileHeaderSize(compact.data(), compact.size()), compact.size());
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    // The name matches despite case, and the stored spelling is returned.
    EXPECT_EQ(Name(BigFileFindEntry(compact.data(), compact.size(), "A.DAT", 0, &offset, &size)), "a.dat");
    EXPECT_EQ(offset, 256u);
    EXPECT_EQ(size, 32u);
    // An archive of 288 bytes ends exactly where the entry's data does, which is still accepted.
    EXPECT_EQ(BigFileCheck(compact.data(), compact.size(), 256 + 32), BigFileStatus::Ok);

    // Kind 2 whose last 8 header bytes are 'L231' and a value.
    const Bytes bigf = {'B', 'I', 'G', 'F', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 34,  // count 1, header size 34
                        0, 0, 0, 34, 0, 0, 0, 2, 'x', 0,                      // 'x' at 34, size 2
                        'L', '2', '3', '1', 0xDE, 0xAD, 0xBE, 0xEF,           // the trailer
                        'h', 'i'};
    ASSERT_EQ(bigf.size(), 36u);
    int version = 0;
    std::uint32_t value = 0;
    // The three digits "231" become the version, and the 4 bytes after them become the big-endian
    // value.
    EXPECT_EQ(BigFileTrailer(bigf.data(), bigf.size(), &version, &value), 8);
    EXPECT_EQ(version, 231);
    EXPECT_EQ(value, 0xDEADBEEFu);
    // Entry 0 ends at 34 + 2 = 36, which is exactly the file size.
    EXPECT_EQ(BigFileCheck(bigf.data(), bigf.size(), bigf.size()), BigFileStatus::Ok);
    EXPECT_EQ(Name(BigFileFindEntry(bigf.data(), bigf.size(), nullptr, 0, &offset, &size)), "x");
    EXPECT_EQ(offset, 34u);
    EXPECT_EQ(size, 2u);
    // BigFileEntryData is given a writable copy and must answer with a pointer 34 bytes into it.
    Bytes archive = bigf;
    EXPECT_EQ(BigFileEntryData(archive.data(), archive.size(), "X"), archive.data() + 34);
    // A miss zeroes the offset and size outputs, which still held 34 and 2 from the previous
    // look-up.
    EXPECT_EQ(BigFileFindEntry(bigf.data(), bigf.size(), nullptr, 1, &offset, &size), nullptr);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 0u);
}

TEST(BigFile, WideOffsetsReachBeyondFourGigabytes)
{
    BigFileWriterOptions options;
    options.kind = BigFileWriterKind::Big;
    options.headerOnly = true;
    // 0x123456789AB is beyond 32 bits, so only the 6- and 8-byte offset widths can hold it.
    options.dataStart = 0x123456789ABull;
    for (const char digit : {'6', '8'}) {
        SCOPED_TRACE(std::string("BIG") + digit);
        options.widthDigit = digit;
        const BigFileImage header = WriteBigFile(kEntries, options);
        Held held(header.bytes);
        EXPECT_EQ(BigFileCheck(held.data.get(), held.size, header.archiveSize), BigFileStatus::Ok);
        // Entry 1's data follows entry 0's 32 bytes, so its offset is dataStart + 32.
        EXPECT_EQ(BigFileEntryOffset(held.data.get(), held.size, "MENUS\\title.KIV"), 0x123456789ABull + 32);
        std::uint32_t size = 0;
        BigFileFindEntry(held.data.get(), held.size, "menus\\title.kiv", 0, nullptr, &size);
        EXPECT_EQ(size, 7u);
        int bad = -1;
        // One byte short: entry 0 still ends at dataStart + 32, but entry 1 ends at dataStart +
        // 39, which is past the file. Entry 2 is empty and also sits at +39, but the check reports
        // only the first failing entry.
        EXPECT_EQ(BigFileCheck(held.data.get(), held.size, header.archiveSize - 1, &bad), BigFileStatus::EntryPastFile);
        EXPECT_EQ(bad, 1); // the first entry that ends past the file
    }
}

// Two names differ only in case, so a case-insensitive look-up has to pick one. The cases expect
// the earlier entry.
TEST(BigFile, NamesMatchIgnoringCaseAndTheFirstMatchWins)
{
    const std::vector<BigFileWriterEntry> entries = {
        {"Dup.bin", Text("first")},
        {"x", Text("x")},
        {"DUP.BIN", Text("second")},
    };
    const BigFileImage image = WriteBigFile(entries);
    Held archive(image.bytes);
    struct {
        const char* name;
        const char* expected; // entry data, or null for no match
    } const cases[] = {
        {"dup.bin", "first"}, {"DUP.BIN", "first"}, {"dUp.BiN", "first"}, {"X", "x"},
        {"dup.bi", nullptr},  {"dup.binx", nullptr}, {"", nullptr},      {"y", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = static_cast<const char*>(BigFileEntryData(archive.data.get(), archive.size, c.name));
        if (!c.expected) {
            EXPECT_EQ(data, nullptr);
            std::uint64_t offset = 1;
            std::uint32_t size = 1;
            EXPECT_EQ(BigFileFindEntry(archive.data.get(), archive.size, c.name, 0, &offset, &size), nullptr);
            // On a miss, both outputs are zeroed, not left at their preset 1.
            EXPECT_EQ(offset + size, 0u);
            continue;
        }
        ASSERT_NE(data, nullptr);
        // Entry data is not zero-terminated, so only the expected length is compared.
        EXPECT_EQ(std::string(data, std::strlen(c.expected)), c.expected);
    }
    // A null name finds nothing rather than being taken as an index look-up.
    EXPECT_EQ(BigFileEntryOffset(archive.data.get(), archive.size, nullptr), 0u);
    EXPECT_EQ(BigFileEntryData(archive.data.get(), archive.size, nullptr), nullptr);
}

TEST(BigFile, CompareNoCaseGivesTheDifferenceOfTheFirstLoweredCharacters)
{
    struct {
        const char* a;
        const char* b;
        int expected;
    } const cases[] = {
        {"abc", "ABC", 0}, {"", "", 0},         {"a", "b", -1},        {"B", "a", 1},
        {"ab", "a", 'b'},  {"a", "AB", -'b'},   {"[", "A", '[' - 'a'}, {"\xE4", "\xC4", 0xE4 - 0xC4},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(BigFile, TrailerNeedsALetterAndThreeDigits)
{
    BigFileWriterOptions options;
    options.trailer = true;
    options.version = 999;
    options.trailerValue = 5;
    struct {
        const char* label;
        std::size_t at;    // from the trailer's start
        unsigned char byte;
        int size;          // BigFileTrailer's result
        int version;
    } const cases[] = {
        {"upper-case letter", 0, 'Z', 8, 999},
        {"lower-case letter", 0, 'a', 8, 999},
        {"digit for the letter", 0, '1', 0, 0},
        {"letter for a digit", 2, 'x', 0, 0},
        {"punctuation for the letter", 0, '@', 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BigFileImage image = WriteBigFile(kEntries, options);
        // The trailer is the header's last 8 bytes: a letter, three digits and a 4-byte value. at
        // counts from the start of the trailer.
        image.bytes[image.headerSize - 8 + c.at] = c.byte;
        Held archive(image.bytes);
        int version = -1;
        // A damaged trailer gives a length of 0 and version 0. BigFileVersion reports the same
        // version.
        EXPECT_EQ(BigFileTrailer(archive.data.get(), archive.size, &version, nullptr), c.size);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(BigFileVersion(archive.data.get(), archive.size), c.version);
    }
}

TEST(BigFile, EntryNameNeedsRoomForTheWholeName)
{
    const BigFileImage image = WriteBigFile(kEntries);
    Held archive(image.bytes);
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    // "Menus\Title.kiv" is 15 characters: it fits 16 bytes, not 15.
    EXPECT_EQ(Name(BigFileEntryName(archive.data.get(), archive.size, 1, buffer, 16)), "Menus\\Title.kiv");
    // With 15 bytes there is no room for the terminator. The call returns null and leaves an empty
    // string rather than a truncated name.
    EXPECT_EQ(BigFileEntryName(archive.data.get(), archive.size, 1, buffer, 15), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    std::memset(buffer, 'z', sizeof buffer);
    // An index past the last entry also empties the buffer.
    EXPECT_EQ(BigFileEntryName(archive.data.get(), archive.size, 3, buffer, sizeof buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(BigFileEntryName(archive.data.get(), archive.size, -1, buffer, sizeof buffer), nullptr);
}

// The names are separated by commas. Each name fills one slot with that entry's data or null, and
// the result is the last slot's value. A trailing comma adds an empty name, which gives null.
TEST(BigFile, EntryListFillsOneSlotPerNameAndReturnsTheLast)
{
    const std::vector<BigFileWriterEntry> entries = {{"b", Text("bee")}, {"c", Text("sea")}};
    const BigFileImage image = WriteBigFile(entries);
    Held archive(image.bytes);
    void* const b = BigFileEntryData(archive.data.get(), archive.size, "b");
    void* const c = BigFileEntryData(archive.data.get(), archive.size, "c");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    struct {
        const char* names;
        std::vector<void*> slots;
    } const cases[] = {
        {"a,b", {nullptr, b}},
        {"b,a", {b, nullptr}},
        {"C,x,B", {c, nullptr, b}},
        {"b", {b}},
        {"b,", {b, nullptr}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.names);
        // Each slot starts pointing at the array itself. A slot left untouched is then
        // distinguishable from one set to null.
        void* slots[4] = {&slots, &slots, &slots, &slots};
        EXPECT_EQ(BigFileEntryList(archive.data.get(), archive.size, k.names, slots, 4), k.slots.back());
        EXPECT_EQ(std::vector<void*>(slots, slots + k.slots.size()), k.slots);
        EXPECT_EQ(slots[k.slots.size()], &slots); // nothing past the last name
    }
}

TEST(BigFile, ZeroPaddingEndsTheDirectory)
{
    BigFileImage image = WriteBigFile(kEntries);
    // Three zero bytes are too short for an entry: padding, not a broken one.
    image.bytes.insert(image.bytes.begin() + static_cast<std::ptrdiff_t>(image.headerSize), 3, 0);
    PokeBE(image.bytes, image.headerSizeField, image.headerSize + 3, 4);
    // The entry data moved 3 bytes later, so each entry's offset field is raised by 3 to match.
    for (std::size_t i = 0; i < kEntries.size(); ++i) PokeBE(image.bytes, image.entryStarts[i], image.dataOffsets[i] + 3, 4);
    Held archive(image.bytes);
    EXPECT_EQ(BigFileCheck(archive.data.get(), archive.size, archive.size), BigFileStatus::Ok);
    // No fourth entry is made from the padding.
    EXPECT_EQ(BigFileFindEntry(archive.data.get(), archive.size, nullptr, 3, nullptr, nullptr), nullptr);
    const auto* data = static_cast<const char*>(BigFileEntryData(archive.data.get(), archive.size, "menus\\title.kiv"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, 7), "KIVDATA");
}

TEST(BigFile, HeaderSmallerThanItsFixedFieldsHasAnEmptyDirectory)
{
    BigFileImage image = WriteBigFile({});
    // A header size of 8 is smaller than its own fixed fields, so no directory bytes remain.
    PokeBE(image.bytes, image.headerSizeField, 8, 4);
    Held archive(image.bytes);
    EXPECT_EQ(BigFileCheck(archive.data.get(), archive.size, archive.size), BigFileStatus::Ok);
    EXPECT_EQ(BigFileFindEntry(archive.data.get(), archive.size, nullptr, 0, nullptr, nullptr), nullptr);
    // With no directory bytes, even a count of 1 cannot fit.
    PokeBE(image.bytes, image.countField, 1, 4);
    Held counted(image.bytes);
    EXPECT_EQ(BigFileCheck(counted.data.get(), counted.size, counted.size), BigFileStatus::CountPastEnd);
}

namespace {

// A damage done to a good archive, and the refusal it must bring.
struct HostileCase {
    const char* label;
    BigFileWriterOptions options;
    void (*damage)(BigFileImage& image);
    // A nonzero held value cuts the copy given to the look-ups. The file size passed to the check
    // stays the full image's size.
    std::size_t held;      // bytes given to the look-ups; 0 means all
    BigFileStatus status;
    // The entry index BigFileCheck must report, or -1 when the damage lies outside the entries.
    int badEntry;
};

void SetCount(BigFileImage& i, std::uint64_t n) { PokeBE(i.bytes, i.countField, n, i.countWidth); }
void SetHeaderSize(BigFileImage& i, std::uint64_t n)
{
    // For a 2-byte count, which is the compact kind, the stored header size is the real size minus
    // 4.
    PokeBE(i.bytes, i.headerSizeField, i.countWidth == 2 ? n - 4 : n, i.headerSizeWidth);
}
void SetOffset(BigFileImage& i, int entry, std::uint64_t v) { PokeBE(i.bytes, i.entryStarts[entry], v, i.offsetWidth); }
void SetSize(BigFileImage& i, int entry, std::uint64_t v)
{
    // The size field comes right after the entry's offset field.
    PokeBE(i.bytes, i.entryStarts[entry] + static_cast<std::size_t>(i.offsetWidth), v, i.sizeWidth);
}

// The width digit defaults to '4', and the trailer is off unless asked for.
BigFileWriterOptions Options(BigFileWriterKind kind, char widthDigit = '4', bool trailer = false)
{
    BigFileWriterOptions options;
    options.kind = kind;
    options.widthDigit = widthDigit;
    options.trailer = trailer;
    return options;
}

const BigFileWriterOptions kBigf = Options(BigFileWriterKind::Bigf);
const BigFileWriterOptions kCompact = Options(BigFileWriterKind::Compact);
const BigFileWriterOptions kBig8 = Options(BigFileWriterKind::Big, '8');
const BigFileWriterOptions kTrailed = Options(BigFileWriterKind::Bigf, '4', true);

const HostileCase kHostile[] = {
    {"count one past the entries", kBigf, [](BigFileImage& i) { SetCount(i, 4); }, 0, BigFileStatus::CountPastEnd, -1},
    {"count of all ones", kBigf, [](BigFileImage& i) { SetCount(i, 0xFFFFFFFF); }, 0, BigFileStatus::CountPastEnd, -1},
    {"compact count past the entries", kCompact, [](BigFileImage& i) { SetCount(i, 0xFFFF); }, 0,
     BigFileStatus::CountPastEnd, -1},
    {"offset past the file", kBigf, [](BigFileImage& i) { SetOffset(i, 1, i.archiveSize); }, 0,
     BigFileStatus::EntryPastFile, 1},
    {"size past the file", kBigf, [](BigFileImage& i) { SetSize(i, 0, i.archiveSize); }, 0, BigFileStatus::EntryPastFile,
     0},
    {"offset plus size wraps", kBigf, [](BigFileImage& i) {
         // The sum exceeds 32 bits. It must be refused rather than wrap to a small end inside the
         // file.
         SetOffset(i, 0, 0xFFFFFFFF);
         SetSize(i, 0, 0xFFFFFFFF);
     }, 0,
     BigFileStatus::EntryPastFile, 0},
    {"8-byte offset plus size wraps", kBig8, [](BigFileImage& i) {
         // ~0 + 2 wraps to 1 in 64 bits, which would otherwise look like an end inside the file.
         SetOffset(i, 0, ~0ull);
         SetSize(i, 0, 2);
     }, 0,
     BigFileStatus::EntryPastFile, 0},
    {"compact offset past the file", kCompact, [](BigFileImage& i) { SetOffset(i, 2, 0xFFFFFF); }, 0,
     BigFileStatus::EntryPastFile, 2},
    {"last name unterminated", kBigf, [](BigFileImage& i) { SetHeaderSize(i, i.headerSize - 1); }, 0,
     BigFileStatus::NameUnterminated, 2},
    {"name runs into the trailer", kTrailed, [](BigFileImage& i) { i.bytes[i.headerSize - 9] = 'n'; }, 0,
     BigFileStatus::NameUnterminated, 2},
    {"fields cross the directory end", kBigf, [](BigFileImage& i) { SetHeaderSize(i, i.entryStarts[2] + 5); }, 0,
     BigFileStatus::EntryCrossesEnd, 2},
    {"header size beyond the file", kBigf, [](BigFileImage& i) { SetHeaderSize(i, i.archiveSize + 1); }, 0,
     BigFileStatus::HeaderPastFile, -1},
    {"header size of all ones", kBigf, [](BigFileImage& i) { SetHeaderSize(i, 0xFFFFFFFF); }, 0,
     BigFileStatus::HeaderPastFile, -1},
    {"header beyond the bytes held", kBigf, [](BigFileImage&) {}, 20, BigFileStatus::HeaderNotHeld, -1},
    {"compact header beyond the bytes held", kCompact, [](BigFileImage&) {}, 7, BigFileStatus::HeaderNotHeld, -1},
    {"held bytes end in the fixed fields", kBigf, [](BigFileImage&) {}, 15, BigFileStatus::ShortHeader, -1},
    {"compact held bytes end in the fixed fields", kCompact, [](BigFileImage&) {}, 5, BigFileStatus::ShortHeader, -1},
    {"zero length", kBigf, [](BigFileImage& i) { i.bytes.clear(); }, 0, BigFileStatus::NotArchive, -1},
    {"three bytes of magic", kBigf, [](BigFileImage&) {}, 3, BigFileStatus::NotArchive, -1},
    {"other magic", kBigf, [](BigFileImage& i) { i.bytes[0] = 'P'; }, 0, BigFileStatus::NotArchive, -1},
    {"width digit 9", kBigf, [](BigFileImage& i) { i.bytes[3] = '9'; }, 0, BigFileStatus::BadFieldWidth, -1},
    {"width digit 0", kBigf, [](BigFileImage& i) { i.bytes[3] = '0'; }, 0, BigFileStatus::BadFieldWidth, -1},
};

} // namespace

TEST(BigFile, HostileHeadersAreRefusedAndNothingOutsideIsRead)
{
    for (const auto& c : kHostile) {
        SCOPED_TRACE(c.label);
        BigFileImage image = WriteBigFile(kEntries, c.options);
        c.damage(image);
        // The file size given to the check is the full image, even when fewer bytes are held.
        Held archive(image.bytes, c.held ? c.held : image.bytes.size());
        const void* header = archive.data.get();
        int bad = 99;
        EXPECT_EQ(BigFileCheck(header, archive.size, image.bytes.size(), &bad), c.status)
            << BigFileStatusText(BigFileCheck(header, archive.size, image.bytes.size()));
        EXPECT_EQ(bad, c.badEntry);

        // Whatever the look-ups answer, they stay inside the bytes held (the
        // sanitizer builds catch a stray read) and serve no data from outside.
        for (int index = -1; index <= 4; ++index) {
            if (BigFileEntryDataAt(archive.data.get(), archive.size, index)) {
                std::uint64_t offset = 0;
                std::uint32_t size = 0;
                BigFileFindEntry(header, archive.size, nullptr, index, &offset, &size);
                // Any data served for an index must end within the bytes held.
                EXPECT_LE(offset + size, archive.size);
            }
            char name[64];
            BigFileEntryName(header, archive.size, index, name, sizeof name);
        }
        // Three slots, one for each name in the list.
        void* slots[3];
        BigFileEntryList(archive.data.get(), archive.size, "a.dat,menus\\title.kiv,empty.bin", slots, 3);
        BigFileTrailer(header, archive.size, nullptr, nullptr);
        BigFileEntryCount(header, archive.size);
        BigFileHeaderSize(header, archive.size);
    }
}

TEST(BigFile, LookUpsRefuseAHeaderThatIsNotHeldWhole)
{
    const BigFileImage image = WriteBigFile(kEntries, kTrailed);
    // One byte short of the header, so only the trailer's last byte is missing.
    Held prefix(image.bytes, image.headerSize - 1);
    // The fixed fields answer; the directory and trailer need the whole header.
    EXPECT_EQ(BigFileKind(prefix.data.get(), prefix.size), 2);
    EXPECT_EQ(BigFileHeaderSize(prefix.data.get(), prefix.size), image.headerSize);
    EXPECT_EQ(BigFileEntryCount(prefix.data.get(), prefix.size), 3u);
    EXPECT_EQ(BigFileFindEntry(prefix.data.get(), prefix.size, "a.dat", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(BigFileFindEntry(prefix.data.get(), prefix.size, nullptr, 0, nullptr, nullptr), nullptr);
    // No trailer is read from a header that is not held whole.
    EXPECT_EQ(BigFileTrailer(prefix.data.get(), prefix.size, nullptr, nullptr), 0);
}

TEST(BigFile, SeparateHeaderIsCheckedAgainstTheArchiveItDescribes)
{
    BigFileWriterOptions options;
    options.kind = BigFileWriterKind::Compact;
    options.trailer = true;
    options.version = 12;
    const BigFileImage archive = WriteBigFile(kEntries, options);
    options.headerOnly = true;
    const BigFileImage header = WriteBigFile(kEntries, options);
    // The header-only output equals the archive's first headerSize bytes, so the two describe the
    // same entries.
    ASSERT_EQ(header.bytes, Bytes(archive.bytes.begin(), archive.bytes.begin() + static_cast<std::ptrdiff_t>(archive.headerSize)));
    Held held(header.bytes);
    // The check is passed the archive's size, not the header's own size.
    EXPECT_EQ(BigFileCheck(held.data.get(), held.size, archive.bytes.size()), BigFileStatus::Ok);
    EXPECT_EQ(BigFileVersion(held.data.get(), held.size), 12);
    // Its entries lie in the archive, not in the header file itself.
    EXPECT_EQ(BigFileCheck(held.data.get(), held.size, held.size), BigFileStatus::EntryPastFile);
    // The offset refers to the archive, matching the third entry's place there.
    EXPECT_EQ(BigFileEntryOffset(held.data.get(), held.size, "EMPTY.BIN"), archive.dataOffsets[2]);
}
