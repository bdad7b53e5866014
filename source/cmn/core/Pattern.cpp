// Pattern matching and path tails.
#include "cmn/core/Pattern.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kOperators = "&|!~^";

bool MatchesOne(char wanted, char c)
{
    if (wanted == '?') return true;
    if (wanted == '#') return c >= '0' && c <= '9';
    // ASCII only: the program runs in the "C" locale.
    return std::tolower(static_cast<unsigned char>(wanted)) == std::tolower(static_cast<unsigned char>(c));
}

// Matches the whole text against length characters of an operator-free
// pattern. On a mismatch the last "*" takes one more character; that finds a
// match exactly when trying every run from the shortest does, in O(n * m).
bool MatchWildcards(const char* text, const char* pattern, std::size_t length)
{
    std::size_t p = 0;
    std::size_t afterStar = length + 1; // none yet
    const char* starText = nullptr;
    while (*text) {
        if (p < length && pattern[p] == '*') {
            afterStar = ++p;
            starText = text;
        } else if (p < length && MatchesOne(pattern[p], *text)) {
            ++p;
            ++text;
        } else if (afterStar <= length) {
            p = afterStar;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (p < length && pattern[p] == '*') ++p;
    return p == length;
}

bool Combine(char op, bool left, bool right)
{
    switch (op) {
    case '&': return left && right;
    case '^': return left != right;
    default: return left || right; // "|", "!" and "~"
    }
}

} // namespace

bool MatchPattern(const char* text, const char* pattern)
{
    if (!text || !pattern) return false;
    if (strnlen(pattern, kMaxPatternLength + 1) > kMaxPatternLength) return false;
    // Splitting at the rightmost operator and recursing into the left equals
    // folding the operator-free parts from the left.
    std::size_t length = std::strcspn(pattern, kOperators);
    bool result = MatchWildcards(text, pattern, length);
    while (pattern[length]) {
        const char op = pattern[length];
        const char* part = pattern + length + 1;
        const std::size_t partLength = std::strcspn(part, kOperators);
        result = Combine(op, result, MatchWildcards(text, part, partLength));
        length += 1 + partLength;
    }
    return result;
}

const char* FindLastOfAny(const char* characters, const char* text)
{
    const char* last = nullptr;
    for (; *text; ++text) {
        if (std::strchr(characters, *text)) last = text;
    }
    return last;
}

const char* PathTail(const char* path)
{
    const char* separator = FindLastOfAny("/:\\", path);
    return separator ? separator + 1 : path;
}
