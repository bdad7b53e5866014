// The statement lexer: keywords by length and first letters, names, number
// and bracketed literals, placeholders, operators and the buffer limits.
#include "cmn/db/StatementLexer.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

// A token reduced to its type and value. The defaulted == lets whole token vectors be compared in
// one expectation.
struct LexedToken {
    std::int32_t type;
    std::uint32_t value;
    bool operator==(const LexedToken&) const = default;
};

// Lets googletest print the tokens when an expectation fails.
void PrintTo(const LexedToken& token, std::ostream* os) { *os << "{" << token.type << ", " << token.value << "}"; }

// Every token of a text up to and including the end token.
std::vector<LexedToken> LexAll(const char* text, Q7DB_LexerState& lexer)
{
    // LexStart already loads the first token, so each pass records current before advancing. The
    // end token is recorded too. The lexer is passed by reference so the caller can inspect
    // overflow and literalFill afterwards.
    std::vector<LexedToken> tokens;
    Q7DB_LexStart(lexer, text);
    // The guard of 100 stops the loop if no end token ever comes.
    for (int guard = 0; guard < 100; ++guard) {
        tokens.push_back({lexer.current.type, lexer.current.value});
        if (lexer.current.type == kTokenEnd) break;
        Q7DB_LexAdvance(lexer);
    }
    return tokens;
}

// A real token carries its float's bit pattern in value, so expected values are built with
// bit_cast.
std::uint32_t LexerFloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

struct LexCase {
    const char* text;
    std::vector<LexedToken> tokens; // without the end token
};

// Keywords ignore case. Matching is by length and first letters, so six-letter "selecx" is select
// while "selectx" and "selec" are words whose value is their length (7 and 5). "-7" written
// without a space is one integer worth 0u - 7u, whereas "- 7" is a minus followed by 7. Hex
// accepts either case of x, and "3." is a real 3.0f. Unclosed quotes and brackets give
// kTokenInvalid.
const LexCase kLexCases[] = {
    {"SELECT Select select", {{kTokenSelect, 0}, {kTokenSelect, 0}, {kTokenSelect, 0}}},
    {"selecx", {{kTokenSelect, 0}}},
    {"selectx selec", {{kTokenWord, 7}, {kTokenWord, 5}}},
    {"fastxxxxxx fastcursor curs0r", {{kTokenFastCursor, 0}, {kTokenFastCursor, 0}, {kTokenCursor, 0}}},
    {"on or by asc and use sum min for set max",
     {{kTokenOn, 0}, {kTokenOr, 0}, {kTokenBy, 0}, {kTokenAsc, 0}, {kTokenAnd, 0}, {kTokenUse, 0},
      {kTokenSum, 0}, {kTokenMin, 0}, {kTokenFor, 0}, {kTokenSet, 0}, {kTokenMax, 0}}},
    {"desc from join into left", {{kTokenDesc, 0}, {kTokenFrom, 0}, {kTokenJoin, 0}, {kTokenInto, 0}, {kTokenLeft, 0}}},
    {"fetch index order inner outer count where",
     {{kTokenFetch, 0}, {kTokenIndex, 0}, {kTokenOrder, 0}, {kTokenInner, 0}, {kTokenOuter, 0},
      {kTokenCount, 0}, {kTokenWhere, 0}}},
    {"update create delete insert unique cursor declare",
     {{kTokenUpdate, 0}, {kTokenCreate, 0}, {kTokenDelete, 0}, {kTokenInsert, 0}, {kTokenUnique, 0},
      {kTokenCursor, 0}, {kTokenDeclare, 0}}},
    {"x _a1 ons", {{kTokenWord, 1}, {kTokenWord, 3}, {kTokenWord, 3}}},
    {"0x1A 0XfF 26 0", {{kTokenInteger, 26}, {kTokenInteger, 255}, {kTokenInteger, 26}, {kTokenInteger, 0}}},
    {"2.5f 3. 0.25", {{kTokenReal, LexerFloatBits(2.5f)}, {kTokenReal, LexerFloatBits(3.0f)}, {kTokenReal, LexerFloatBits(0.25f)}}},
    {"-7 a - 7 -2.5 -0x10",
     {{kTokenInteger, 0u - 7u}, {kTokenWord, 1}, {kTokenMinus, 0}, {kTokenInteger, 7},
      {kTokenReal, LexerFloatBits(-2.5f)}, {kTokenInteger, 0u - 16u}}},
    {"%d1%d2%d4 %u1 %u2 %u4 %f4 %f8 %s %b %i %c %r4 %r8 %S %E",
     {{kTokenD1, 0}, {kTokenD2, 0}, {kTokenD4, 0}, {kTokenU1, 0}, {kTokenU2, 0}, {kTokenU4, 0},
      {kTokenF4, 0}, {kTokenF8, 0}, {kTokenS, 0}, {kTokenB, 0}, {kTokenI, 0}, {kTokenC, 0},
      {kTokenR4, 0}, {kTokenR8, 0}, {kTokenOrderFlag, 0}, {kTokenExpression, 0}}},
    // A sized placeholder without its digit passes over its two characters.
    {"%d3 %ux %f", {{kTokenInteger, 3}, {kTokenWord, 1}}},
    {"%x %", {{kTokenPercent, 0}, {kTokenWord, 1}, {kTokenPercent, 0}}},
    {"<= >= == = != && || < > ( ) . ! - * + ^ & | ~",
     {{kTokenLessEqual, 0}, {kTokenGreaterEqual, 0}, {kTokenEqual, 0}, {kTokenEqual, 0},
      {kTokenNotEqual, 0}, {kTokenAnd, 0}, {kTokenOr, 0}, {kTokenLess, 0}, {kTokenGreater, 0},
      {kTokenOpen, 0}, {kTokenClose, 0}, {kTokenDot, 0}, {kTokenNot, 0}, {kTokenMinus, 0},
      {kTokenStar, 0}, {kTokenPlus, 0}, {kTokenCaret, 0}, {kTokenAmpersand, 0}, {kTokenBar, 0},
      {kTokenTilde, 0}}},
    {"a<=b", {{kTokenWord, 1}, {kTokenLessEqual, 0}, {kTokenWord, 1}}},
    {"/ # \x80", {{kTokenInvalid, 0}, {kTokenInvalid, 0}, {kTokenInvalid, 0}}},
    {"'MAET'.'XDNI'", {{kTokenName, 4}, {kTokenDot, 0}, {kTokenName, 4}}},
    {"'MA", {{kTokenInvalid, 0}}},
    {"[abc", {{kTokenInvalid, 0}}},
    {" \t\r\n\f", {}},
};

} // namespace

TEST(StatementLexer, TokensOfEachFormFollowTheLanguage)
{
    for (const LexCase& c : kLexCases) {
        Q7DB_LexerState lexer{};
        std::vector<LexedToken> expected = c.tokens;
        // The case tables leave the end token out, so it is appended here.
        expected.push_back({kTokenEnd, 0});
        EXPECT_EQ(LexAll(c.text, lexer), expected) << c.text;
        // None of the cases comes near a buffer limit, so overflow must stay false.
        EXPECT_FALSE(lexer.overflow) << c.text;
    }
}

TEST(StatementLexer, ReadingPastTheEndKeepsGivingTheEndToken)
{
    Q7DB_LexerState lexer{};
    Q7DB_LexStart(lexer, "x");
    // Four advances on one word run well past the end. Both current and lookahead remain
    // kTokenEnd.
    for (int i = 0; i < 4; ++i) Q7DB_LexAdvance(lexer);
    EXPECT_EQ(lexer.current.type, kTokenEnd);
    EXPECT_EQ(lexer.lookahead.type, kTokenEnd);
}

TEST(StatementLexer, NamesPackWithTheFirstCharacterOnTop)
{
    Q7DB_LexerState lexer{};
    Q7DB_LexStart(lexer, "'MAET'");
    ASSERT_EQ(lexer.current.type, kTokenName);
    // The name's four characters are packed with the first in the top byte, so 'MAET' gives the
    // 'M' byte in bits 24 to 31.
    const std::uint32_t code = Q7DB_PackName(lexer.current.at);
    EXPECT_EQ(code, 0x4D414554u);
    // Little-endian in memory the code's bytes read TEAM.
    const char team[4] = {static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16),
                          static_cast<char>(code >> 24)};
    // Stored little-endian, that code reads TEAM in memory, so names in statements are written
    // with their characters reversed.
    EXPECT_EQ(std::string(team, 4), "TEAM");
}

TEST(StatementLexer, BracketedTextsShareThePaddedLiteralBuffer)
{
    Q7DB_LexerState lexer{};
    // LexStart loads both current and lookahead, so both literals are in the buffer before either
    // is read.
    Q7DB_LexStart(lexer, "[ab] [c\\]d]");
    ASSERT_EQ(lexer.current.type, kTokenBracketed);
    ASSERT_EQ(lexer.lookahead.type, kTokenBracketed);
    EXPECT_STREQ(Q7DB_LexLiteral(lexer, lexer.current), "ab");
    // The escaped bracket is kept, backslash included, and does not end the literal.
    EXPECT_STREQ(Q7DB_LexLiteral(lexer, lexer.lookahead), "c\\]d");
    EXPECT_EQ(lexer.current.value, 0u);
    EXPECT_EQ(lexer.lookahead.value, 4u); // "ab" and its zero padded to 4
    // "ab" plus its zero takes 3 bytes, padded to 4. "c\]d" plus its zero takes 5, padded to 8,
    // starting at offset 4, so the fill is 12.
    EXPECT_EQ(lexer.literalFill, 12u);
    EXPECT_EQ(lexer.literals[3], 0);
}

TEST(StatementLexer, OutgrownBuffersAreFlagged)
{
    Q7DB_LexerState lexer{};
    // kDbLiteralBufferSize - 1 characters plus the zero fill the literal buffer exactly without
    // overflowing.
    const std::string fits = "[" + std::string(kDbLiteralBufferSize - 1, 'x') + "]";
    LexAll(fits.c_str(), lexer);
    EXPECT_FALSE(lexer.overflow);
    EXPECT_EQ(lexer.literalFill, kDbLiteralBufferSize);

    // The same lexer is reused because LexStart resets it. Here a second literal no longer fits
    // after the full one.
    LexAll((fits + " [y]").c_str(), lexer);
    EXPECT_TRUE(lexer.overflow);

    // A word of kDbWordBufferSize - 1 characters fits, and one more character overflows. Overflow
    // was set just before, so a false result also shows that LexStart clears it.
    LexAll(std::string(kDbWordBufferSize - 1, 'w').c_str(), lexer);
    EXPECT_FALSE(lexer.overflow);
    LexAll(std::string(kDbWordBufferSize, 'w').c_str(), lexer);
    EXPECT_TRUE(lexer.overflow);
}
