// Scanning of statement texts into tokens. Malformed text never reads past
// the terminating zero: an open quote or bracket at the end gives the
// invalid token, and the scan then stays on the end token.
#include "cmn/db/StatementLexer.h"

#include <charconv>
#include <cstring>

namespace {

// Letters here are ASCII letters and the underscore, so a word may start with "_" but not with a
// digit.
bool LexIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool LexIsDigit(char c) { return c >= '0' && c <= '9'; }
bool LexIsWordChar(char c) { return LexIsLetter(c) || LexIsDigit(c); }

// Gives the value of a hex digit in either case, or -1; the -1 ends the hex loop in LexScanNumber
// and makes "0x" with no digit after it scan as the integer 0.
int LexHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lowers ASCII letters only; the keyword table is stored in lower case, so keywords match in any
// case.
char LexLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct LexKeyword {
    const char* letters; // the whole word for 2 and 3 letters, else the first four
    std::uint32_t length;
    std::int32_t type;
};

// Words of 2 or 3 letters are compared whole, longer words by their length
// and first four letters only, so "selecx" reads as select.
constexpr LexKeyword g_lexKeywords[] = {
    {"on", 2, kTokenOn},         {"or", 2, kTokenOr},         {"by", 2, kTokenBy},
    {"asc", 3, kTokenAsc},       {"and", 3, kTokenAnd},       {"use", 3, kTokenUse},
    {"sum", 3, kTokenSum},       {"min", 3, kTokenMin},       {"for", 3, kTokenFor},
    {"set", 3, kTokenSet},       {"max", 3, kTokenMax},
    {"desc", 4, kTokenDesc},     {"from", 4, kTokenFrom},     {"join", 4, kTokenJoin},
    {"into", 4, kTokenInto},     {"left", 4, kTokenLeft},
    {"fetc", 5, kTokenFetch},    {"inde", 5, kTokenIndex},    {"orde", 5, kTokenOrder},
    {"inne", 5, kTokenInner},    {"oute", 5, kTokenOuter},    {"coun", 5, kTokenCount},
    {"wher", 5, kTokenWhere},
    {"upda", 6, kTokenUpdate},   {"crea", 6, kTokenCreate},   {"dele", 6, kTokenDelete},
    {"sele", 6, kTokenSelect},   {"inse", 6, kTokenInsert},   {"uniq", 6, kTokenUnique},
    {"curs", 6, kTokenCursor},
    {"decl", 7, kTokenDeclare},
    {"fast", 10, kTokenFastCursor},
};

// The length must match exactly before any letters are compared, and at most four letters are
// compared, case-insensitively. For example, "ORDER" (5) matches "orde" and gives kTokenOrder,
// while "orders" (6) matches no entry of length 6 and stays kTokenWord.
std::int32_t LexKeywordType(const char* word, std::uint32_t length)
{
    const std::uint32_t compared = length < 4 ? length : 4;
    for (const LexKeyword& keyword : g_lexKeywords) {
        if (keyword.length != length) continue;
        bool same = true;
        for (std::uint32_t i = 0; i < compared && same; ++i) same = LexLower(word[i]) == keyword.letters[i];
        if (same) return keyword.type;
    }
    return kTokenWord;
}

// On return, p is past the number. Unsigned arithmetic makes an integer that is too large wrap
// modulo 2^32 rather than fail. "0x1.5" gives the integer 1, and the "." is then scanned as a dot
// token.
Q7DB_Token LexScanNumber(const char*& p, bool negative)
{
    Q7DB_Token token{kTokenInteger, 0, p};
    std::uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && LexHexDigit(p[2]) >= 0) {
        p += 2;
        for (int digit; (digit = LexHexDigit(*p)) >= 0; ++p) value = value * 16 + static_cast<std::uint32_t>(digit);
    } else {
        const char* start = p;
        for (; LexIsDigit(*p); ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        // A decimal point turns the token into a real. The digits after it are only skipped,
        // because from_chars reads the whole span from start to p. The integer already built is
        // discarded.
        if (*p == '.') {
            for (++p; LexIsDigit(*p); ++p) {}
            float real = 0.0f;
            std::from_chars(start, p, real);
            // One trailing 'f', as in "1.5f", is consumed so that it does not scan as a word.
            if (*p == 'f') ++p;
            if (negative) real = -real;
            std::memcpy(&token.value, &real, sizeof real);
            token.type = kTokenReal;
            return token;
        }
    }
    // The negation wraps: "-5" stores 0xFFFFFFFB, the two's complement bits of -5.
    token.value = negative ? 0u - value : value;
    return token;
}

// A placeholder after "%": its type, or kTokenPercent when the character
// starts none, or kTokenEnd when "%d", "%f", "%r" or "%u" lack their digit
// (those two characters are passed over without a token).
std::int32_t LexPlaceholder(const char*& p)
{
    // p points at '%'. The digit is read only when a letter exists, so "%" at the very end never
    // reads past the terminator.
    const char letter = p[1];
    const char digit = letter != 0 ? p[2] : 0;
    struct Sized {
        char letter, digit;
        std::int32_t type;
    };
    static constexpr Sized kSized[] = {
        {'d', '1', kTokenD1}, {'d', '2', kTokenD2}, {'d', '4', kTokenD4}, {'u', '1', kTokenU1},
        {'u', '2', kTokenU2}, {'u', '4', kTokenU4}, {'f', '4', kTokenF4}, {'f', '8', kTokenF8},
        {'r', '4', kTokenR4}, {'r', '8', kTokenR8},
    };
    // A sized letter needs one of its digits. "%u2" gives kTokenU2 and skips three characters.
    // "%u3" skips only "%u" and returns kTokenEnd, so the "3" is scanned next as the integer 3.
    if (letter == 'd' || letter == 'u' || letter == 'f' || letter == 'r') {
        for (const Sized& sized : kSized) {
            if (sized.letter == letter && sized.digit == digit) {
                p += 3;
                return sized.type;
            }
        }
        p += 2;
        return kTokenEnd;
    }
    // These letters are case-sensitive: "%S" is the order flag, while "%s" is kTokenS.
    static constexpr Sized kSingle[] = {
        {'s', 0, kTokenS}, {'b', 0, kTokenB}, {'i', 0, kTokenI},
        {'c', 0, kTokenC}, {'S', 0, kTokenOrderFlag}, {'E', 0, kTokenExpression},
    };
    for (const Sized& single : kSingle) {
        if (single.letter == letter) {
            p += 2;
            return single.type;
        }
    }
    // Only the '%' is consumed, so the character after it is scanned as the next token.
    p += 1;
    return kTokenPercent;
}

std::int32_t LexOperator(const char*& p)
{
    struct Operator {
        const char* text;
        std::int32_t type;
    };
    // Two-character operators before their one-character prefixes.
    static constexpr Operator kOperators[] = {
        {"<=", kTokenLessEqual}, {">=", kTokenGreaterEqual}, {"==", kTokenEqual}, {"!=", kTokenNotEqual},
        {"&&", kTokenAnd},       {"||", kTokenOr},           {"=", kTokenEqual},  {"<", kTokenLess},
        {">", kTokenGreater},    {"(", kTokenOpen},          {")", kTokenClose},  {".", kTokenDot},
        {"!", kTokenNot},        {"-", kTokenMinus},         {"*", kTokenStar},   {"+", kTokenPlus},
        {"^", kTokenCaret},      {"&", kTokenAmpersand},     {"|", kTokenBar},    {"~", kTokenTilde},
    };
    // The first entry that matches wins. strncmp stops at the text's terminator, so a short tail
    // never matches a longer operator and nothing past the end is read.
    for (const Operator& op : kOperators) {
        const std::size_t length = std::strlen(op.text);
        if (std::strncmp(p, op.text, length) == 0) {
            p += length;
            return op.type;
        }
    }
    // An unknown character is consumed so that the scan still makes progress.
    ++p;
    return kTokenInvalid;
}

// A backslash keeps the next character from closing the bracket, but the backslash is copied as it
// is. The copy is padded to a multiple of four bytes including its zero: "[abc]" takes 4 bytes and
// "[abcd]" takes 8. The token's value is the copy's offset in the literal buffer.
Q7DB_Token LexBracketed(Q7DB_LexerState& lexer, const char*& p)
{
    Q7DB_Token token{kTokenInvalid, 0, p};
    const char* end = p + 1;
    while (*end != 0 && *end != ']') end += (end[0] == '\\' && end[1] != 0) ? 2 : 1;
    if (*end != ']') {
        p = end; // an open bracket swallows the rest of the text
        return token;
    }
    const auto length = static_cast<std::uint32_t>(end - (p + 1));
    const std::uint32_t padded = (length + 1 + 3) & ~3u;
    // On overflow the text is skipped, and the flag is set so the statement can be refused.
    if (padded > kDbLiteralBufferSize - lexer.literalFill) {
        lexer.overflow = true;
        p = end + 1;
        return token;
    }
    char* copy = lexer.literals + lexer.literalFill;
    std::memcpy(copy, p + 1, length);
    // Zeroing the padding also writes the copy's terminator.
    std::memset(copy + length, 0, padded - length);
    token.type = kTokenBracketed;
    token.value = lexer.literalFill;
    lexer.literalFill += padded;
    p = end + 1;
    return token;
}

Q7DB_Token LexScan(Q7DB_LexerState& lexer)
{
    // This is a reference, so every advance of p moves the lexer's saved position.
    const char*& p = lexer.position;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\f' || *p == '\r') ++p;
        const char c = *p;
        // p is not moved at the terminator, so every later scan returns the end token again.
        if (c == 0) return {kTokenEnd, 0, p};
        if (LexIsLetter(c)) {
            const char* start = p;
            while (LexIsWordChar(*p)) ++p;
            const auto length = static_cast<std::uint32_t>(p - start);
            // A word that is too long still yields its token; only the flag records the problem.
            if (length >= kDbWordBufferSize) lexer.overflow = true;
            const std::int32_t type = LexKeywordType(start, length);
            return {type, type == kTokenWord ? length : 0u, start};
        }
        if (LexIsDigit(c)) return LexScanNumber(p, false);
        // A minus followed directly by a digit is a negative number: "a-1" scans as a word and
        // then -1, while "a - 1" yields a minus token.
        if (c == '-' && LexIsDigit(p[1])) {
            const char* start = p++;
            Q7DB_Token token = LexScanNumber(p, true);
            token.at = start;
            return token;
        }
        // A quoted name is exactly the next four characters, spaces included. Text that ends
        // inside them gives the invalid token, with p left on the terminator.
        if (c == '\'') {
            const char* name = p + 1;
            for (int i = 0; i < 4; ++i) {
                if (name[i] == 0) {
                    p = name + i;
                    return {kTokenInvalid, 0, name - 1};
                }
            }
            p = name + 4;
            if (*p != 0) ++p; // the closing character, not checked
            return {kTokenName, 4, name};
        }
        if (c == '[') return LexBracketed(lexer, p);
        if (c == '%') {
            const char* start = p;
            const std::int32_t type = LexPlaceholder(p);
            // kTokenEnd here means a malformed placeholder was skipped, not the end of the text,
            // so scanning goes on.
            if (type == kTokenEnd) continue;
            return {type, 0, start};
        }
        const char* start = p;
        return {LexOperator(p), 0, start};
    }
}

} // namespace

// The literal fill is reset here, so offsets from an earlier statement no longer point at their
// texts.
void Q7DB_LexStart(Q7DB_LexerState& lexer, const char* text)
{
    lexer.position = text;
    lexer.literalFill = 0;
    lexer.overflow = false;
    lexer.current = LexScan(lexer);
    lexer.lookahead = LexScan(lexer);
}

void Q7DB_LexAdvance(Q7DB_LexerState& lexer)
{
    lexer.current = lexer.lookahead;
    lexer.lookahead = LexScan(lexer);
}

// The result is valid only for a bracketed token of the current statement, because its value is an
// offset into this lexer's buffer.
const char* Q7DB_LexLiteral(const Q7DB_LexerState& lexer, const Q7DB_Token& token)
{
    return lexer.literals + token.value;
}

// Exactly four bytes are read, as in "ABCD" packing to 0x41424344.
std::uint32_t Q7DB_PackName(const char* four)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(four[i]);
    return code;
}
