// The lexer of the type declaration language.
#include "cmn/gfx/core/DeclarationLexer.h"

#include <cstring>

namespace ZkglCore {
namespace {

// Peek answers -1 both past the text and at a stop character. It is distinct from every character
// 0 to 127.
constexpr int kEnd = -1;

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// The colon counts as an identifier character, so a qualified name such as a::b is one identifier
// token.
bool IsIdentifierPart(int c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == ':'; }
// Space, every control character and DEL (127) are all skipped as blanks.
bool IsBlank(int c) { return c <= ' ' || c == 127; }

// Appends to a token's text, keeping the first 256 characters.
void Append(Token& token, int& length, int c)
{
    // Characters past kMaxText are dropped while the position still advances. Text stays
    // NUL-terminated because the array has one extra zeroed byte.
    if (length < Token::kMaxText) token.text[length++] = static_cast<char>(c);
}

// Matched on the first character, then the second. A first character with no matching pair stays
// one punctuation token; for example, "<5" gives "<".
const char* const kOperators[] = {"==", "<=", ">=", "!=", "+=", "-=", "*=", "/=", "++", "--", "<<", ">>", "&&", "||"};

} // namespace

int DeclarationLexer::Peek(int ahead) const
{
    const int at = position_ + ahead;
    if (at >= length_) return kEnd;
    const auto c = static_cast<unsigned char>(text_[at]);
    // A NUL, a backspace or any byte above 127 ends the text even before length_. For "ab\0cd"
    // with length 5, Next answers "ab" and then End.
    if (c == 0 || c == '\b' || c > 127) return kEnd;
    return c;
}

void DeclarationLexer::SkipBlanksAndComments()
{
    for (;;) {
        const int c = Peek();
        if (c == kEnd) return;
        if (IsBlank(c)) {
            ++position_;
        } else if (c == '/' && Peek(1) == '/') {
            while (Peek() != kEnd && Peek() != '\n') ++position_;
        } else if (c == '/' && Peek(1) == '*') {
            position_ += 2;
            while (Peek() != kEnd && !(Peek() == '*' && Peek(1) == '/')) ++position_;
            if (Peek() != kEnd) position_ += 2;
        } else {
            return;
        }
    }
}

void DeclarationLexer::ReadIdentifier(Token& token)
{
    token.kind = TokenKind::Identifier;
    int length = 0;
    while (IsIdentifierPart(Peek())) Append(token, length, text_[position_++]);
}

// Reached only for a digit, or for a '-' followed by a digit.
void DeclarationLexer::ReadNumber(Token& token)
{
    int length = 0;
    bool negative = false;
    if (Peek() == '-') {
        negative = true;
        Append(token, length, text_[position_++]);
    }
    std::int64_t value = 0;
    while (IsDigit(Peek())) {
        value = value * 10 + (Peek() - '0');
        // Once past INT32_MAX the value is pinned at 2^31, so the 64-bit value never overflows. A
        // positive result is clamped to INT32_MAX. A negative result keeps -2^31: "-2147483648"
        // gives INT32_MIN, while "99999999999" gives INT32_MAX.
        if (value > INT32_MAX) value = std::int64_t(INT32_MAX) + 1;
        Append(token, length, text_[position_++]);
    }
    token.kind = TokenKind::Integer;
    token.integer = negative ? -value : (value > INT32_MAX ? INT32_MAX : value);
    // A digit must follow the dot. "3." stays Integer 3 with the dot left for the next token,
    // while "3.5" becomes Real. The integer field still holds the part before the dot.
    if (Peek() != '.' || !IsDigit(Peek(1))) return;
    token.kind = TokenKind::Real;
    Append(token, length, text_[position_++]);
    while (IsDigit(Peek())) Append(token, length, text_[position_++]);
    // sign is 1 when a sign follows the 'e'. The exponent is taken only if a digit comes after it,
    // so in "1.5e" the 'e' is left for the next token.
    const int sign = (Peek(1) == '+' || Peek(1) == '-') ? 1 : 0;
    if ((Peek() == 'e' || Peek() == 'E') && IsDigit(Peek(1 + sign))) {
        // Appends the 'e' and, when present, its sign (i runs from 0 to sign).
        for (int i = 0; i <= sign; ++i) Append(token, length, text_[position_++]);
        while (IsDigit(Peek())) Append(token, length, text_[position_++]);
    }
    if (Peek() == 'f' || Peek() == 'F') Append(token, length, text_[position_++]);
}

void DeclarationLexer::ReadString(Token& token)
{
    // Skips the opening quote. Only the unescaped contents go into the text.
    ++position_;
    int length = 0;
    for (;;) {
        const int c = Peek();
        if (c == kEnd) {
            token.kind = TokenKind::Error;
            return;
        }
        ++position_;
        if (c == '"') break;
        if (c != '\\') {
            Append(token, length, c);
            continue;
        }
        const int escaped = Peek();
        if (escaped == kEnd) continue;  // reported as open on the next pass
        ++position_;
        // Each letter of from maps to the character at the same index in to. Any other escaped
        // character is kept as a backslash plus that character: "\q" stays \q, and "\"" stays \"
        // without ending the string. escaped is never 0, because Peek answers -1 for NUL, so
        // strchr cannot match the terminator.
        const char* const from = "nabfrtv";
        const char* const to = "\n\a\b\f\r\t\v";
        const char* found = std::strchr(from, escaped);
        if (found) {
            Append(token, length, to[found - from]);
        } else {
            Append(token, length, '\\');
            Append(token, length, escaped);
        }
    }
    token.kind = TokenKind::String;
}

Token DeclarationLexer::Next()
{
    Token token;
    SkipBlanksAndComments();
    const int c = Peek();
    // A default token is End with empty text.
    if (c == kEnd) return token;
    // A lone '_' is not an identifier; it becomes punctuation. A '-' before a digit starts a
    // number, so "a-1" lexes as a and -1.
    if (IsLetter(c) || (c == '_' && IsIdentifierPart(Peek(1)))) {
        ReadIdentifier(token);
    } else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) {
        ReadNumber(token);
    } else if (c == '"') {
        ReadString(token);
    } else {
        // text[1] stays 0, so Is() sees a single character.
        token.text[0] = static_cast<char>(c);
        token.kind = TokenKind::Punctuation;
        ++position_;
        for (const char* op : kOperators) {
            // The position has already moved past c, so Peek() here is the character after it.
            if (op[0] == c && Peek() == op[1]) {
                token.text[1] = op[1];
                token.kind = TokenKind::Operator;
                ++position_;
                break;
            }
        }
    }
    return token;
}

} // namespace ZkglCore
