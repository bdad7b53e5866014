// Bit fields of packed little-endian words: reading with and without sign,
// writing without touching the neighbouring bits, fields across two words
// and fields in the last word of a buffer.
#include "cmn/app/framework/BitField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

TEST(BitField, ReadsFieldsWithinAndAcrossWords)
{
    // Words 0x89ABCDEF and 0x01234567, least significant byte first.
    const std::uint8_t row[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    const struct {
        std::uint32_t offset, width;
        bool sign;
        std::uint32_t expected;
    } cases[] = {
        {0, 32, false, 0x89ABCDEF},
        {0, 4, false, 0xF},
        {4, 4, true, 0xFFFFFFFE},          // 0xE as 4 signed bits is -2
        {28, 8, false, 0x78},               // 0x9 above bit 28 and 0x7 of the next word
        {28, 8, true, 0x78},
        {16, 32, false, 0x456789AB},
        {60, 4, false, 0x0},
        {31, 2, true, 0xFFFFFFFF},          // bits 1 and 1: -1
        {32, 32, true, 0x01234567},
    };
    for (const auto& c : cases) {
        std::uint32_t out = 0;
        EXPECT_EQ(ReadBitField(row, c.offset, c.width, &out, c.sign), c.expected) << c.offset << "/" << c.width;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(BitField, WritesOnlyTheFieldsBits)
{
    const struct {
        std::uint32_t offset, width, value;
    } cases[] = {{0, 32, 0x12345678}, {3, 5, 0xFF}, {27, 10, 0x2AA}, {17, 32, 0xDEADBEEF}, {63, 1, 0}};
    for (const auto& c : cases) {
        std::uint8_t row[12];
        std::memset(row, 0xA5, sizeof row);
        WriteBitField(row, c.offset, c.width, &c.value);
        const std::uint32_t mask = c.width == 32 ? ~0u : (1u << c.width) - 1;
        EXPECT_EQ(ReadBitField(row, c.offset, c.width, nullptr, false), c.value & mask) << c.offset;
        // Every bit outside the field still holds the fill.
        std::uint8_t expected[12];
        std::memset(expected, 0xA5, sizeof expected);
        const std::uint32_t field = ReadBitField(row, c.offset, c.width, nullptr, false);
        WriteBitField(expected, c.offset, c.width, &field);
        EXPECT_EQ(std::memcmp(row, expected, sizeof row), 0) << c.offset;
        for (std::uint32_t bit = 0; bit < 96; ++bit) {
            if (bit >= c.offset && bit < c.offset + c.width) continue;
            EXPECT_EQ((row[bit / 8] >> (bit % 8)) & 1, (0xA5 >> (bit % 8)) & 1) << c.offset << " bit " << bit;
        }
    }
}

TEST(BitField, AFieldInTheLastWordReadsNothingBeyondIt)
{
    // Exactly one word: the sanitizer build catches any touch of a second.
    auto word = std::make_unique<std::uint8_t[]>(4);
    const std::uint32_t value = 0x15;
    WriteBitField(word.get(), 27, 5, &value);
    EXPECT_EQ(ReadBitField(word.get(), 27, 5, nullptr, false), 0x15u);
    EXPECT_EQ(ReadBitField(word.get(), 27, 5, nullptr, true), 0xFFFFFFF5u);
    EXPECT_EQ(word[3], 0xA8);
}
