// Plain text helpers.
#include "cmn/core/TextHelpers.h"

#include "cmn/core/MemHelpers.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int SafeLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int SafeLength(const char16_t* text)
{
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

void WideCopy(char16_t* dst, const char16_t* src)
{
    if (!dst || !src) return;
    // The terminator is copied too, because the loop stops only after storing the 0.
    while ((*dst++ = *src++) != 0) {}
}

void WideCopyN(char16_t* dst, const char16_t* src, int count)
{
    if (!dst || !src || count <= 0) return;
    int i = 0;
    // With count 4 and "abcdef", three characters are copied and dst[3] gets the terminator.
    for (; i < count - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

bool WideEquals(const char16_t* a, const char16_t* b)
{
    static const char16_t empty = 0;
    if (!a) a = &empty;
    if (!b) b = &empty;
    // A mismatch, including one text ending before the other, leaves the loop with false. Equal
    // terminators return true.
    for (; *a == *b; ++a, ++b) {
        if (!*a) return true;
    }
    return false;
}

int RoundUp4(int& n)
{
    // The assert keeps n + 3 from overflowing. For example, 5 becomes 8 and 8 stays 8.
    assert(n <= INT_MAX - 3);
    n = (n + 3) & ~3;
    return n;
}

int RoundUpEven(int& n)
{
    assert(n < INT_MAX);
    // For example, 7 becomes 8 and 6 stays 6.
    n = (n + 1) & ~1;
    return n;
}

int ParseIntList(const char* text, int* values, int capacity, char separator)
{
    constexpr int kPieceChars = 31;
    if (!text) return 0;
    int count = 0;
    while (*text && count < capacity) {
        char piece[kPieceChars + 1];
        int n = 0;
        for (; *text && *text != separator; ++text) {
            // Characters past the 31st are still consumed, so the next piece starts after the
            // separator.
            if (n < kPieceChars) piece[n++] = *text;
        }
        piece[n] = 0;
        values[count++] = std::atoi(piece);
        // With "1,,3," and ',' this stores 1, 0 and 3 and returns 3. The final separator is
        // consumed and the loop ends on the terminator.
        if (*text) ++text; // the separator
    }
    return count;
}

int FormatIntList(char* buffer, int size, const int* values, int count, char separator)
{
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    int used = 0, written = 0;
    for (; written < count; ++written) {
        // Sixteen bytes hold the separator, the 11 characters of the most negative int and the
        // terminator.
        char piece[16]; // a separator and "-2147483648"
        int n = 0;
        if (written > 0) piece[n++] = separator;
        n += std::snprintf(piece + n, sizeof piece - n, "%d", values[written]);
        // Room for the terminator is also needed. With size 6 and values 12 and 345, "12" fits,
        // but ",345" (4) does not fit the 4 bytes left, so 1 is returned.
        if (n >= size - used) break;
        MemCopy(buffer + used, piece, static_cast<std::size_t>(n));
        used += n;
        buffer[used] = 0;
    }
    return written;
}
