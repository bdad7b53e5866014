// Fill, copy and move routines, byte-order helpers, CRC-16 and the
// memory-accessibility test.
#include "cmn/core/MemHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A byte still holding this value next to a range shows that nothing was written there.
constexpr unsigned char kGuardByte = 0xEE;

// A 4-aligned arena of guard bytes, so tests can place ranges at any
// alignment and see every byte written outside them.
struct Arena {
    // 160 bytes leave room for the largest case used here: offset 8 plus 101 bytes plus one guard
    // byte.
    alignas(16) unsigned char bytes[160];
    Arena() { std::memset(bytes, kGuardByte, sizeof bytes); }
};

// Copies count bytes starting at from, so a range can be compared as a whole vector.
std::vector<unsigned char> Slice(const Arena& a, std::size_t from, std::size_t count)
{
    return {a.bytes + from, a.bytes + from + count};
}

} // namespace

TEST(MemHelpers, MemSetGivesUnalignedEdgesTheLowBitsOfThePattern)
{
    // Traced for offset 17, count 10, 0x11223344: byte 17 gets 0x44 to reach 2-alignment, bytes
    // 18-19 get the 2-byte piece 44 33 to reach 4-alignment, bytes 20-23 get the whole word 44 33
    // 22 11, and the tail gets 44 33 at 24-25 and 44 at 26. Every edge piece takes the low bytes
    // of the pattern, stored low byte first.
    const struct {
        std::size_t offset, count;
        std::uint32_t value;
        std::vector<unsigned char> expected;
    } cases[] = {
        {17, 7, 0xCDCDCDCD, {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD}},
        {17, 10, 0x11223344, {0x44, 0x44, 0x33, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x44}},
        {16, 8, 0x11223344, {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11}},
        {18, 3, 0x11223344, {0x44, 0x33, 0x44}},
        {17, 3, 0x11223344, {0x44, 0x44, 0x33}},
        {17, 2, 0x11223344, {0x44, 0x44}}, // too short for the 2-byte piece
        {19, 3, 0x11223344, {0x44, 0x44, 0x33}},
        {18, 1, 0x11223344, {0x44}},
        {16, 0, 0x11223344, {}},
    };
    // Each case starts from a fresh arena and checks the byte on each side of its range.
    for (const auto& c : cases) {
        Arena a;
        MemSet(a.bytes + c.offset, c.value, c.count);
        EXPECT_EQ(Slice(a, c.offset, c.count), c.expected) << "offset " << c.offset << " count " << c.count;
        EXPECT_EQ(a.bytes[c.offset - 1], kGuardByte);
        EXPECT_EQ(a.bytes[c.offset + c.count], kGuardByte);
    }
}

TEST(MemHelpers, MemSetAndMemZeroFillLongRangesAtEveryAlignment)
{
    // Offsets 1 to 8 cover each position against 4-byte alignment twice, and the odd length 101
    // leaves a partial word at the end.
    for (std::size_t offset = 1; offset <= 8; ++offset) {
        Arena a;
        MemSet(a.bytes + offset, 0xFFFFFFFF, 101);
        EXPECT_EQ(Slice(a, offset, 101), std::vector<unsigned char>(101, 0xFF));
        EXPECT_EQ(a.bytes[offset - 1], kGuardByte);
        EXPECT_EQ(a.bytes[offset + 101], kGuardByte);
        // MemZero works inside the filled range, so the 0xFF bytes left at offset and offset + 100
        // show it wrote exactly 99 bytes.
        MemZero(a.bytes + offset + 1, 99);
        EXPECT_EQ(Slice(a, offset + 1, 99), std::vector<unsigned char>(99, 0));
        EXPECT_EQ(a.bytes[offset], 0xFF);
        EXPECT_EQ(a.bytes[offset + 100], 0xFF);
    }
}

TEST(MemHelpers, MemCopyCopiesExactlyTheRangeAtAnyAlignments)
{
    unsigned char source[80];
    for (int i = 0; i < 80; ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
    // All 16 pairings of destination and source alignment are tried, with counts below, at and
    // above the word and 32-byte sizes, including 0.
    for (std::size_t to = 1; to <= 4; ++to)
        for (std::size_t from = 0; from < 4; ++from)
            for (std::size_t count : {0, 1, 2, 3, 5, 7, 8, 31, 32, 33, 70}) {
                Arena a;
                MemCopy(a.bytes + to, source + from, count);
                EXPECT_EQ(Slice(a, to, count), std::vector<unsigned char>(source + from, source + from + count))
                    << to << " " << from << " " << count;
                EXPECT_EQ(a.bytes[to - 1], kGuardByte);
                EXPECT_EQ(a.bytes[to + count], kGuardByte);
            }
}

TEST(MemHelpers, MemMoveHandlesOverlapInBothDirections)
{
    // A positive shift puts the destination above the source, so a plain forward copy would
    // overwrite bytes it has not read yet; a negative shift is the reverse case. Starting at 12
    // keeps shift -9 inside the buffer, and 12 + 9 + 37 = 58 fits in 64. std::memmove on a twin
    // buffer gives the expected bytes.
    for (int shift : {1, -1, 3, -3, 4, -4, 9, -9}) {
        for (std::size_t count : {10, 37}) {
            unsigned char bytes[64], expected[64];
            for (int i = 0; i < 64; ++i) bytes[i] = expected[i] = static_cast<unsigned char>(i);
            unsigned char* source = bytes + 12;
            std::memmove(expected + 12 + shift, expected + 12, count);
            MemMove(source + shift, source, count);
            EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes)) << "shift " << shift << " count " << count;
        }
    }
}

TEST(MemHelpers, IntegerHelpersStoreAndReadTheLowBytes)
{
    // n is the number of low bytes stored or read. Any n outside 1 to 4 stores nothing and reads
    // 0.
    const struct {
        int n;
        std::uint32_t value;
        std::vector<unsigned char> little, big;
        std::uint32_t readBack;
    } cases[] = {
        {1, 0xA1B2C3D4, {0xD4}, {0xD4}, 0xD4},
        {2, 0xA1B2C3D4, {0xD4, 0xC3}, {0xC3, 0xD4}, 0xC3D4},
        {3, 0xA1B2C3D4, {0xD4, 0xC3, 0xB2}, {0xB2, 0xC3, 0xD4}, 0xB2C3D4},
        {4, 0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1}, {0xA1, 0xB2, 0xC3, 0xD4}, 0xA1B2C3D4},
        {0, 0xA1B2C3D4, {}, {}, 0},
        {5, 0xA1B2C3D4, {}, {}, 0},
        {-1, 0xA1B2C3D4, {}, {}, 0},
    };
    for (const auto& c : cases) {
        const std::size_t stored = c.little.size();
        Arena le, be;
        PutIntLE(le.bytes + 1, c.value, c.n);
        // PutIntBE returns the destination it was given.
        EXPECT_EQ(PutIntBE(be.bytes + 1, c.value, c.n), be.bytes + 1);
        EXPECT_EQ(Slice(le, 1, stored), c.little) << "n " << c.n;
        EXPECT_EQ(Slice(be, 1, stored), c.big) << "n " << c.n;
        EXPECT_EQ(le.bytes[1 + stored], kGuardByte);
        EXPECT_EQ(be.bytes[1 + stored], kGuardByte);
        // Both arrays hold 0xA1B2C3D4, one in each byte order. The big-endian read starts n bytes
        // from the end, so for n = 2 it reads C3 D4, giving 0xC3D4. That is the same low-byte
        // value GetIntLE reads from the first n bytes of the little-endian form.
        const unsigned char full[4] = {0xD4, 0xC3, 0xB2, 0xA1};
        const unsigned char fullBig[4] = {0xA1, 0xB2, 0xC3, 0xD4};
        EXPECT_EQ(GetIntLE(full, c.n), c.readBack) << "n " << c.n;
        EXPECT_EQ(ReadBigEndian(fullBig + (c.n >= 1 && c.n <= 4 ? 4 - c.n : 0), c.n), c.readBack) << "n " << c.n;
    }
}

TEST(MemHelpers, Crc16IsTheReflectedA001CrcAndChains)
{
    const char* check = "123456789";
    // A zero-length run returns its seed unchanged. Seeding the last five bytes with the CRC of
    // the first four gives the same result as one pass over all nine.
    EXPECT_EQ(Crc16(check, 9, 0), 0xBB3D);
    EXPECT_EQ(Crc16(check, 0, 0x1234), 0x1234);
    EXPECT_EQ(Crc16(check + 4, 5, Crc16(check, 4, 0)), 0xBB3D);
}

TEST(MemHelpers, IsMemoryAccessibleTellsReadableAndWritableRangesApart)
{
    // Four pages are mapped and then given different protections. The last one is unmapped here,
    // so only three are unmapped at the end.
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<unsigned char*>(
        mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // page 0 read-write, page 1 read-only, page 2 inaccessible, page 3 unmapped
    ASSERT_EQ(mprotect(pages + page, page, PROT_READ), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    ASSERT_EQ(munmap(pages + 3 * page, page), 0);
    // A static const array sits in read-only data: it can be read but not written.
    static const char rodata[] = "constant";
    int local = 0;

    const struct {
        const char* what;
        const void* pointer;
        std::size_t length;
        bool readable, writable;
    } cases[] = {
        {"stack", &local, sizeof local, true, true},
        {"read-only data", rodata, sizeof rodata, true, false},
        {"read-write page", pages, static_cast<std::size_t>(page), true, true},
        {"read-write into read-only", pages + page - 8, 16, true, false},
        {"read-only page", pages + page, static_cast<std::size_t>(page), true, false},
        {"into an inaccessible page", pages + 2 * page - 1, 2, false, false},
        {"across a protected page", pages, static_cast<std::size_t>(3 * page), false, false},
        {"unmapped page", pages + 3 * page, 1, false, false},
        {"null", nullptr, 1, false, false},
        {"empty range", pages + 3 * page, 0, true, true},
        {"wraps the address space", pages, ~std::size_t{0}, false, false},
    };
    // Each case is checked once for reading and once for writing. A zero length counts as
    // accessible even on an unmapped page, and a length that wraps the address space counts as
    // inaccessible.
    for (const auto& c : cases) {
        EXPECT_EQ(IsMemoryAccessible(c.pointer, c.length, false), c.readable) << c.what;
        EXPECT_EQ(IsMemoryAccessible(c.pointer, c.length, true), c.writable) << c.what;
    }
    munmap(pages, 3 * page);
}
