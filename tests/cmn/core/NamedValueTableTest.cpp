// Name-to-value tables: the first value stays, names that share a hash keep
// their own entries, integer and text reads with their bounds, and clearing.
#include "cmn/core/NamedValueTable.h"

#include "cmn/core/StringHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Names are compared ignoring case. Later Set and SetInt calls under an existing name are dropped,
// so the first value "1" stays.
TEST(NamedValueTable, TheFirstValueUnderANameStays)
{
    NamedValueTable table;
    table.Set("Speed", "1");
    table.Set("SPEED", "2"); // the same name ignoring case
    table.SetInt("speed", 3);
    EXPECT_EQ(table.Count(), 1);
    int value = 0;
    EXPECT_TRUE(table.GetInt("sPeEd", value));
    EXPECT_EQ(value, 1);
    ASSERT_NE(table.Find("Speed"), nullptr);
    EXPECT_STREQ(table.Find("Speed")->value.Text(), "1");
    // The key is the case-insensitive hash of the name, so every spelling gives the same key.
    EXPECT_EQ(table.Find("Speed")->key, HashStringNoCase("SPEED"));
}

TEST(NamedValueTable, NamesWithTheSameHashKeepTheirOwnValues)
{
    // (-33 + 'A') * 33 + 'Q' = (-33 + 'B') * 33 + '0' = 1137.
    ASSERT_EQ(HashStringNoCase("AQ"), HashStringNoCase("B0"));
    // Equal hashes still give two entries. A look-up compares the names themselves, ignoring case,
    // so "b0" finds the second.
    NamedValueTable table;
    table.Set("AQ", "first");
    table.Set("B0", "second");
    EXPECT_EQ(table.Count(), 2);
    char buffer[16];
    ASSERT_TRUE(table.GetText("AQ", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "first");
    ASSERT_TRUE(table.GetText("b0", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(table.Find("AR"), nullptr);
}

TEST(NamedValueTable, ReadsReportMissingNamesAndTexts)
{
    NamedValueTable table;
    table.SetInt("Goals", -12);
    table.Set("NoText", nullptr);
    table.Set("Blank", "");
    table.Set("Words", "7 wins");

    // GetInt reads the leading number, so "7 wins" gives 7. A null or empty text counts as not
    // found and leaves the value at 99.
    const struct {
        const char* name;
        bool found;
        int expected;
    } ints[] = {{"Goals", true, -12}, {"Words", true, 7}, {"NoText", false, 99}, {"Blank", false, 99}, {"Missing", false, 99}};
    for (const auto& c : ints) {
        int value = 99;
        EXPECT_EQ(table.GetInt(c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
    // An entry set with a null text still exists, but it has no text to read.
    EXPECT_NE(table.Find("NoText"), nullptr);
    char buffer[8] = "keep";
    EXPECT_FALSE(table.GetText("NoText", buffer, sizeof buffer));
    EXPECT_FALSE(table.GetText("Missing", buffer, sizeof buffer));
    // Failed reads leave the buffer as it was.
    EXPECT_STREQ(buffer, "keep");
}

TEST(NamedValueTable, GetTextCutsToTheBuffer)
{
    NamedValueTable table;
    table.Set("Team", "Helsinki");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Size 5 gives four characters plus the terminator, and size 1 only the terminator. Size 0 or
    // a null buffer fails.
    ASSERT_TRUE(table.GetText("Team", buffer, 5));
    EXPECT_STREQ(buffer, "Hels");
    EXPECT_EQ(std::string(buffer + 5, 3), "###"); // nothing written past the size
    ASSERT_TRUE(table.GetText("Team", buffer, 1));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(table.GetText("Team", buffer, 0));
    EXPECT_FALSE(table.GetText("Team", nullptr, 8));
}

TEST(NamedValueTable, ClearFreesEveryEntry)
{
    NamedValueTable table;
    for (int i = 0; i < 5; ++i) table.SetInt(("Value" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(table.Count(), 5);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Find("Value0"), nullptr);
    // The table can take the same name again after Clear.
    table.Set("Value0", "again");
    EXPECT_EQ(table.Count(), 1);
    EXPECT_STREQ(table.Find("VALUE0")->value.Text(), "again");
}
