// The case-insensitive string hash on values worked out by hand from its
// definition (h = 0xFFFFFFFF, h = h * 33 + c with a-z folded), its
// continuation, four-character ids and the ASCII fold.
#include "cmn/core/StringHash.h"

#include <gtest/gtest.h>

TEST(HashStringNoCase, FoldsOnlyLettersReadsBytesUnsignedAndWraps)
{
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {nullptr, 0xFFFFFFFFu},
        {"", 0xFFFFFFFFu},
        {"A", 0x20},        // -33 + 65
        {"a", 0x20},
        {"ABC", 37093},     // (32 * 33 + 66) * 33 + 67
        {"abc", 37093},
        {"aBc", 37093},
        {"a_1", 38032},     // (32 * 33 + 95) * 33 + 49
        {"[", 58},          // only a-z fold: '[' and '{' stay apart
        {"{", 90},
        {"\xE9", 200},      // bytes count as unsigned: -33 + 233
        {"Puck", 0x001B3852},
        {"TEAM_PP", 0xFB921E85u}, // wraps modulo 2^32
        {"team_pp", 0xFB921E85u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashStringNoCase(c.text), c.expected) << (c.text ? c.text : "null");
    }
}

TEST(HashStringNoCase, ContinueGoesOnFromAGivenValue)
{
    EXPECT_EQ(HashStringNoCaseContinue(HashStringNoCase("TEAM_"), "pp"), 0xFB921E85u);
    EXPECT_EQ(HashStringNoCaseContinue(0x20, "bc"), 37093u);
    EXPECT_EQ(HashStringNoCaseContinue(1234, nullptr), 1234u);
    EXPECT_EQ(HashStringNoCaseContinue(1234, ""), 1234u);
}

TEST(HashStringNoCase, FourCharIdsUseTheIdAlphabet)
{
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        // 0x00000020: ' ' is in the alphabet, every 0 byte becomes ' '.
        {"A", 0x20202020},
        // 0x000090E5: E5 -> alphabet[0x25] 'K', 90 -> alphabet[0x10] 'p'.
        {"ABC", 0x2020704B},
        // 0x001B3852: 'R' and '8' stay, 1B -> alphabet[0x1B] 'A'.
        {"Puck", 0x20413852},
        // 0xFB921E85: 85 -> 'e', 1E -> 'D', 92 -> 'r', FB -> '6'.
        {"TEAM_PP", 0x36724465},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeFourCharId(c.text), c.expected) << c.text;
}

TEST(HashStringNoCase, ToUpperAsciiFoldsOnlyLowerCaseLetters)
{
    const struct {
        int c, expected;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'`', '`'}, {'{', '{'}, {'@', '@'}, {0xE4, 0xE4}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ToUpperAscii(c.c), c.expected) << c.c;
}
