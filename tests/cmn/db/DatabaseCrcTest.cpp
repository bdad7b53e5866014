// The check-word CRC of database files: its check value, chaining and zero
// padding.
#include "cmn/db/DatabaseCrc.h"

#include <gtest/gtest.h>

TEST(DatabaseCrc, CheckTextGivesTheKnownValue)
{
    EXPECT_EQ(Q7DB_Crc32(kDbCrcStart, "123456789", 9), 0x0376E6E7u);
    EXPECT_EQ(Q7DB_Crc32(kDbCrcStart, "", 0), kDbCrcStart);
}

TEST(DatabaseCrc, CarriesAcrossCallsAndCountsSkippedPaddingAsZeros)
{
    const std::uint32_t split = Q7DB_Crc32(Q7DB_Crc32(kDbCrcStart, "1234", 4), "56789", 5);
    EXPECT_EQ(split, 0x0376E6E7u);

    const unsigned char padded[7] = {'a', 'b', 'c', 0, 0, 0, 0};
    EXPECT_EQ(Q7DB_Crc32Zeros(Q7DB_Crc32(kDbCrcStart, "abc", 3), 4), Q7DB_Crc32(kDbCrcStart, padded, 7));
}
