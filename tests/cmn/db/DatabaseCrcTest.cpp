// The check-word CRC of database files: its check value, chaining and zero
// padding.
#include "cmn/db/DatabaseCrc.h"

#include <gtest/gtest.h>

TEST(DatabaseCrc, CheckTextGivesTheKnownValue)
{
    EXPECT_EQ(Q7DB_Crc32(kDbCrcStart, "123456789", 9), 0x0376E6E7u);
    EXPECT_EQ(Q7DB_Crc32(kDbCrcStart, "", 0), kDbCrcStart);
}

TEST(DatabaseCrc, LongRunsGiveTheBitwiseResult)
{
    // Eight bytes a step must agree with the bit-by-bit definition.
    std::uint8_t bytes[77];
    for (int i = 0; i < 77; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::uint32_t crc = kDbCrcStart;
    for (std::uint8_t byte : bytes) {
        crc ^= std::uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    EXPECT_EQ(Q7DB_Crc32(kDbCrcStart, bytes, sizeof bytes), crc);
}

TEST(DatabaseCrc, CarriesAcrossCallsAndCountsSkippedPaddingAsZeros)
{
    const std::uint32_t split = Q7DB_Crc32(Q7DB_Crc32(kDbCrcStart, "1234", 4), "56789", 5);
    EXPECT_EQ(split, 0x0376E6E7u);

    const unsigned char padded[7] = {'a', 'b', 'c', 0, 0, 0, 0};
    EXPECT_EQ(Q7DB_Crc32Zeros(Q7DB_Crc32(kDbCrcStart, "abc", 3), 4), Q7DB_Crc32(kDbCrcStart, padded, 7));
}
