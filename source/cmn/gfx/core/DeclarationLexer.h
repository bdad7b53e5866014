// DeclarationLexer: the tokens of the type declaration language. Characters
// above 127, NUL and backspace end the text; token texts are kept to 256
// characters.
#pragma once

#include <cstdint>

namespace ZkglCore {

enum class TokenKind {
    End,          // end of the text
    Error,        // a string literal still open at the end of the text
    Identifier,
    Integer,
    Real,
    String,
    Punctuation,  // one printable punctuation character
    Operator,     // a two-character operator
};

struct Token {
    static constexpr int kMaxText = 256;

    TokenKind kind = TokenKind::End;
    char text[kMaxText + 1] = {};
    std::int64_t integer = 0;  // saturated to the 32-bit range

    bool Is(char punctuation) const { return kind == TokenKind::Punctuation && text[0] == punctuation && !text[1]; }
};

class DeclarationLexer {
public:
    DeclarationLexer(const char* text, int length) : text_(text), length_(length) {}

    Token Next();

private:
    int Peek(int ahead = 0) const;
    void SkipBlanksAndComments();
    void ReadIdentifier(Token& token);
    void ReadNumber(Token& token);
    void ReadString(Token& token);

    const char* text_;
    int length_;
    int position_ = 0;
};

} // namespace ZkglCore
