// The lexer of the statement language: splits a statement text into tokens
// over a window of two (the current token and one lookahead), recognising
// keywords by their length and first four letters, quoted four-character
// names, number and bracketed literals and the typed placeholders.
#pragma once

#include <cstdint>

// Token types; the numbers are the language's own.
enum Q7DB_TokenType : std::int32_t {
    kTokenSelect = 0,
    kTokenInsert = 1,
    kTokenFetch = 2,
    kTokenWhere = 3,
    kTokenDelete = 4,
    kTokenFrom = 5,
    kTokenInto = 6,
    kTokenInner = 7,
    kTokenJoin = 8,
    kTokenLeft = 9,
    kTokenOuter = 10,
    kTokenUpdate = 11,
    kTokenOn = 12,
    kTokenSet = 13,
    kTokenUse = 14,
    kTokenOrder = 15,
    kTokenBy = 16,
    kTokenAsc = 17,
    kTokenDesc = 18,
    kTokenDeclare = 19,
    kTokenCreate = 20,
    kTokenIndex = 21,
    kTokenCursor = 22,
    kTokenFastCursor = 23,
    kTokenFor = 24,
    kTokenUnique = 25,
    kTokenCount = 26,
    kTokenMin = 27,
    kTokenMax = 28,
    kTokenSum = 29,
    kTokenWord = 30,       // value: the word's length
    kTokenInteger = 31,    // value: the integer
    kTokenReal = 32,       // value: the bits of the 32-bit float
    kTokenBracketed = 33,  // value: offset of the zero-terminated copy in the literal buffer
    kTokenName = 34,       // value 4; the token's text is the first of the four characters
    kTokenD1 = 35,
    kTokenD2 = 36,
    kTokenD4 = 37,
    kTokenU1 = 38,
    kTokenU2 = 39,
    kTokenU4 = 40,
    kTokenF4 = 41,
    kTokenF8 = 42,
    kTokenS = 43,
    kTokenB = 44,
    kTokenI = 45,
    kTokenC = 46,
    kTokenR4 = 47,
    kTokenR8 = 48,
    kTokenOrderFlag = 49,  // %S
    kTokenExpression = 50, // %E
    kTokenLessEqual = 51,
    kTokenGreaterEqual = 52,
    kTokenEqual = 53,
    kTokenNotEqual = 54,
    kTokenAnd = 55,
    kTokenOr = 56,
    kTokenLess = 57,
    kTokenGreater = 58,
    kTokenOpen = 59,
    kTokenClose = 60,
    kTokenDot = 61,
    kTokenNot = 62,
    kTokenMinus = 63,
    kTokenStar = 64,
    kTokenPercent = 66,    // % followed by a character that starts no placeholder
    kTokenPlus = 67,
    kTokenCaret = 68,
    kTokenAmpersand = 69,
    kTokenBar = 70,
    kTokenTilde = 71,
    kTokenEnd = 72,
    kTokenInvalid = -1,    // any other character, or a bracketed text left open
};

// Every bracketed text of one statement shares this buffer.
constexpr std::uint32_t kDbLiteralBufferSize = 100;
// The keyword recogniser's word buffer holds words shorter than this.
constexpr std::uint32_t kDbWordBufferSize = 48;

struct Q7DB_Token {
    std::int32_t type;
    std::uint32_t value;
    const char* at; // the token's first character in the statement text
};

struct Q7DB_LexerState {
    Q7DB_Token current;
    Q7DB_Token lookahead;
    const char* position;
    char literals[kDbLiteralBufferSize];
    std::uint32_t literalFill;
    // Set when a word or the bracketed texts outgrow their buffers; the
    // statement is then refused.
    bool overflow;
};

// Points the lexer at a zero-terminated text, empties the literal buffer and
// scans the first two tokens.
void Q7DB_LexStart(Q7DB_LexerState& lexer, const char* text);

// Moves the lookahead into the current token and scans one more; past the
// end both stay the end token.
void Q7DB_LexAdvance(Q7DB_LexerState& lexer);

// The zero-terminated copy of a bracketed text token.
const char* Q7DB_LexLiteral(const Q7DB_LexerState& lexer, const Q7DB_Token& token);

// A quoted name's four characters packed with the first in the top byte.
std::uint32_t Q7DB_PackName(const char* four);
