// Wildcard patterns with operators, and the path helpers.
#include "cmn/core/Pattern.h"

#include <gtest/gtest.h>

#include <string>

// Matching ignores case, "#" matches one digit and "?" exactly one character. "|", "&" and "^"
// combine two sides as or, and, and exclusive or, so "*a*^*b*" fails on "ab" because both sides
// match.
TEST(MatchPattern, WildcardsAndOperators)
{
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.tpx", "A.TPX", true},
        {"*.tpx", "a.tpxx", false},
        {"a#", "a5", true},
        {"a#", "ab", false},
        {"a?", "a", false},
        {"a?", "ab", true},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"a*", "a", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*ab", "aaab", true},
        {"*a*b", "xaybzb", true},
        {"abc|x*", "xyz", true},
        {"abc|x*", "abc", true},
        {"abc|x*", "yz", false},
        {"*a*&*b*", "xaxbx", true},
        {"*a*&*b*", "xax", false},
        {"*a*^*b*", "ab", false},
        {"*a*^*b*", "a", true},
        {"a!b", "b", true},
        {"a~b", "a", true},
        {"a~b", "c", false},
        // Split at the rightmost operator: (a | b) & c, not a | (b & c).
        {"a|b&c", "a", false},
        {"a|", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchPattern(c.text, c.pattern), c.matches) << "'" << c.pattern << "' on '" << c.text << "'";
}

// Twelve stars over 200 letters without a "b" give a huge number of ways to place the stars, yet
// the call must still return false, and true once the "b" is added.
TEST(MatchPattern, ManyStarsStayFastWhenNothingMatches)
{
    const std::string text(200, 'a');
    EXPECT_FALSE(MatchPattern(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchPattern((text + "b").c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(MatchPattern, PatternsLongerThanTheLimitNeverMatch)
{
    // A pattern of exactly kMaxPatternLength characters matches itself, but one character more
    // never matches, not even itself.
    const std::string longest(kMaxPatternLength, 'a');
    EXPECT_TRUE(MatchPattern(longest.c_str(), longest.c_str()));
    const std::string tooLong(kMaxPatternLength + 1, 'a');
    EXPECT_FALSE(MatchPattern(tooLong.c_str(), tooLong.c_str()));
    // The limit applies to the whole pattern before it is split, so this fails even though "x"
    // alone would match.
    EXPECT_FALSE(MatchPattern("x", (std::string(2000, '*') + "|x").c_str()));
    EXPECT_FALSE(MatchPattern(nullptr, "*"));
    EXPECT_FALSE(MatchPattern("x", nullptr));
}

TEST(PathHelpers, FindLastOfAnyAndPathTail)
{
    const char* text = "a/b:c\\d";
    // The rightmost character from the set is ':' at index 3; the backslash is not in the set.
    EXPECT_EQ(FindLastOfAny("/:", text), text + 3);
    EXPECT_EQ(FindLastOfAny("xyz", text), nullptr);
    EXPECT_EQ(FindLastOfAny("", text), nullptr);

    const struct {
        const char* path;
        const char* tail;
    } cases[] = {
        {"fe/movies\\intro.kiv", "intro.kiv"},
        {"C:intro.kiv", "intro.kiv"},
        {"intro.kiv", "intro.kiv"},
        {"gamedata/", ""},
        {"", ""},
    };
    // The tail is whatever follows the last '/', '\\' or ':', so a path ending in a separator has
    // an empty tail.
    for (const auto& c : cases) EXPECT_STREQ(PathTail(c.path), c.tail) << c.path;
}
