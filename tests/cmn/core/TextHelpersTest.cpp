// Plain text helpers: lengths of null texts, bounded 16-bit copies, equality,
// rounding in place, and integer lists that never overrun their arrays or
// buffers; owned texts.
#include "cmn/core/OwnedText.h"
#include "cmn/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

TEST(TextHelpers, SafeLengthOfNullIsZero)
{
    // The casts choose the char and char16_t overloads for null.
    EXPECT_EQ(SafeLength(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(SafeLength(""), 0);
    EXPECT_EQ(SafeLength("rink"), 4);
    EXPECT_EQ(SafeLength(static_cast<const char16_t*>(nullptr)), 0);
    EXPECT_EQ(SafeLength(u""), 0);
    // Length counts 16-bit units, two here, not bytes.
    EXPECT_EQ(SafeLength(u"\u00e4\u20ac"), 2);
}

TEST(TextHelpers, WideCopiesStayInsideTheirCount)
{
    const struct {
        int count;
        std::u16string expected; // the whole 6-unit buffer afterwards
    } cases[] = {
        {0, u"######"},
        {-1, u"######"},
        {1, std::u16string(u"\0#####", 6)},
        {3, std::u16string(u"ab\0###", 6)},
        {5, std::u16string(u"abcd\0#", 6)},
        {6, std::u16string(u"abcd\0#", 6)}, // the source ends first
    };
    for (const auto& c : cases) {
        char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
        // At most count - 1 units are copied and then a terminator: 1 writes only the terminator,
        // 3 writes "ab"; a count of 0 or less writes nothing, and 6 stops where the four-unit
        // source ends.
        WideCopyN(buffer, u"abcd", c.count);
        EXPECT_EQ(std::u16string(buffer, 6), c.expected) << c.count;
    }
    char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    WideCopyN(buffer, nullptr, 6);
    WideCopyN(nullptr, u"abcd", 6);
    WideCopy(buffer, nullptr);
    WideCopy(nullptr, u"abcd");
    // A null source or destination leaves the buffer as it was.
    EXPECT_EQ(std::u16string(buffer, 6), u"######");
    WideCopy(buffer, u"xyz");
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"xyz\0##", 6));
}

TEST(TextHelpers, WideEqualsReadsNullAsEmpty)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } cases[] = {
        {u"save", u"save", true}, {u"save", u"saves", false}, {u"saves", u"save", false},
        {u"Save", u"save", false}, {nullptr, nullptr, true},  {nullptr, u"", true},
        {u"x", nullptr, false},
    };
    // Null reads as the empty text and case counts, so "Save" differs from "save".
    for (const auto& c : cases) EXPECT_EQ(WideEquals(c.a, c.b), c.equal);
}

TEST(TextHelpers, RoundingUpdatesInPlace)
{
    const struct {
        int n, four, even;
    } cases[] = {{0, 0, 0}, {1, 4, 2}, {2, 4, 2}, {3, 4, 4}, {4, 4, 4}, {5, 8, 6}, {-1, 0, 0}, {-4, -4, -4}, {-5, -4, -4}};
    for (const auto& c : cases) {
        int four = c.n, even = c.n;
        // Both round up to the next multiple and write it back as well as returning it: 5 gives 8
        // and 6, and -5 gives -4 for both since rounding goes toward larger values.
        EXPECT_EQ(RoundUp4(four), c.four) << c.n;
        EXPECT_EQ(four, c.four) << c.n;
        EXPECT_EQ(RoundUpEven(even), c.even) << c.n;
        EXPECT_EQ(even, c.even) << c.n;
    }
}

TEST(TextHelpers, ParseIntListIsBoundedByCapacityAndPieceLength)
{
    // A piece of 35 characters, of which the first 31, "0...012", are read.
    const std::string longList = std::string(29, '0').append("123456,5");
    const struct {
        const char* text;
        char separator;
        int capacity;
        std::vector<int> expected;
    } cases[] = {
        {"1,2,3", ',', 8, {1, 2, 3}},
        {"", ',', 8, {}},
        {nullptr, ',', 8, {}},
        {"7", ',', 8, {7}},
        {"1,,2", ',', 8, {1, 0, 2}},
        {"1,2,", ',', 8, {1, 2}},
        {",5", ',', 8, {0, 5}},
        {"-4;x;12", ';', 8, {-4, 0, 12}},
        {"1,2,3", ',', 2, {1, 2}},
        {"1,2,3", ',', 0, {}},
        {"1 2", '\0', 8, {1}},
        {"-2147483648,2147483647", ',', 8, {INT_MIN, INT_MAX}},
        {longList.c_str(), ',', 8, {12, 5}},
    };
    for (const auto& c : cases) {
        // The nine slots start at -77, so any write past the returned count shows up.
        std::vector<int> values(9, -77);
        const int count = ParseIntList(c.text, values.data(), c.capacity, c.separator);
        SCOPED_TRACE(c.text ? c.text : "null");
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + count), c.expected);
        // Every slot past the count, including those past a small capacity, must stay -77.
        for (std::size_t i = count; i < values.size(); ++i) EXPECT_EQ(values[i], -77) << i;
    }
}

TEST(TextHelpers, FormatIntListWritesOnlyWholeValuesThatFit)
{
    // The full text "1,-20,300" is 9 characters plus the terminator, so a size of 10 fits it; a
    // size of 9 down to 6 fits "1,-20", 5 and 2 fit "1", and 1 fits only the terminator.
    const int values[] = {1, -20, 300};
    const struct {
        int size;
        int written;
        const char* expected;
    } cases[] = {
        {64, 3, "1,-20,300"},
        {10, 3, "1,-20,300"}, // exactly the text and its terminator
        {9, 2, "1,-20"},
        {6, 2, "1,-20"},
        {5, 1, "1"},
        {2, 1, "1"},
        {1, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(FormatIntList(buffer, c.size, values, 3, ','), c.written) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // Nothing at or past the given size may be written.
        for (int i = c.size; i < static_cast<int>(sizeof buffer); ++i) ASSERT_EQ(buffer[i], '#') << c.size << " at " << i;
    }

    char buffer[32] = "untouched";
    // A size of 0 leaves even the first byte unwritten, while a zero count still writes the empty
    // text.
    EXPECT_EQ(FormatIntList(buffer, 0, values, 3, ','), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(FormatIntList(buffer, sizeof buffer, values, 0, ','), 0);
    EXPECT_STREQ(buffer, "");
    const int extremes[] = {INT_MIN, INT_MAX};
    // The extremes need 22 characters and the terminator, well inside 32.
    EXPECT_EQ(FormatIntList(buffer, sizeof buffer, extremes, 2, ' '), 2);
    EXPECT_STREQ(buffer, "-2147483648 2147483647");
}

TEST(TextHelpers, OwnedTextKeepsItsOwnCopy)
{
    char source[] = "Lindbergh";
    OwnedText text;
    EXPECT_EQ(text.Text(), nullptr);
    text.Assign(source);
    source[0] = 'X';
    // Assign kept its own copy, so changing the source afterwards does not reach it.
    EXPECT_STREQ(text.Text(), "Lindbergh");
    // Assigning a pointer into its own text must still give the tail.
    text.Assign(text.Text() + 4); // its own tail
    EXPECT_STREQ(text.Text(), "bergh");
    text.Assign(nullptr);
    // Assigning null leaves no text, not an empty one.
    EXPECT_EQ(text.Text(), nullptr);
    text.Free();

    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Goal", "GOAL", 0}, {"goal", "goals", -1}, {"goals", "GOAL", 1}, {"a", "B", -1},
        {"[", "a", 1},       // '[' is above 'A' once a is folded: 0x5B > 0x41
        {nullptr, "", 0},    {"", nullptr, 0}, {"x", nullptr, 1}, {"\xE4", "a", 1},
    };
    for (const auto& c : cases) {
        OwnedText owned;
        owned.Assign(c.a);
        const int result = owned.CompareNoCase(c.b);
        // Only the sign of the comparison is checked; null and the empty text compare equal, and
        // the byte 0xE4 sorting above 'a' shows the bytes compare as unsigned.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    }
}
