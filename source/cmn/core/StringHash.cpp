// The case-insensitive string hash and four-character ids.
#include "cmn/core/StringHash.h"

#include <cstring>

namespace {
// Holds 64 characters plus the terminating zero, so any value of byte & 0x3F picks one of them;
// the static_assert guards that count.
constexpr char kIdAlphabet[] = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
static_assert(sizeof kIdAlphabet == 65);
} // namespace

int ToUpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::uint32_t HashStringNoCaseContinue(std::uint32_t h, const char* text)
{
    if (!text) return h;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        h = h * 33u + static_cast<std::uint32_t>(ToUpperAscii(*p));
    }
    return h;
}

std::uint32_t HashStringNoCase(const char* text) { return HashStringNoCaseContinue(0xFFFFFFFFu, text); }

std::uint32_t MakeFourCharId(const char* text)
{
    const std::uint32_t h = HashStringNoCase(text);
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned byte = (h >> (8 * i)) & 0xFF;
        // The search covers only the 64 characters, leaving out the terminating zero. For example,
        // byte 0x41 ('A') is kept as it is, while byte 0xC5 is not in the alphabet, so 0xC5 & 0x3F
        // = 5 gives kIdAlphabet[5], 'e'.
        if (byte == 0 || !std::memchr(kIdAlphabet, static_cast<int>(byte), sizeof kIdAlphabet - 1)) {
            byte = static_cast<unsigned char>(kIdAlphabet[byte & 0x3F]);
        }
        id |= byte << (8 * i);
    }
    return id;
}

std::uint32_t HashNameDjb2(const char* text)
{
    std::uint32_t h = 5381;
    for (const char* p = text ? text : ""; *p; ++p) h = h * 33 + static_cast<unsigned char>(*p);
    return h;
}

std::uint32_t MakeTwoNameKey(const char* first, const char* second, std::uint32_t kind)
{
    const std::uint32_t a = HashNameDjb2(first) & 0xFFFF;
    const std::uint32_t b = HashNameDjb2(second) & 0xFFFF;
    // Shifting a's 16 bits by 13 and masking to 24 bits keeps only a's low 11 bits, in bits 13 to
    // 23; b gives bits 0 to 12 and kind starts at bit 24.
    return ((a << 13) & 0xFFFFFF) | (b & 0x1FFF) | (kind << 24);
}

std::uint32_t PackKey(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // After the shift, only a's low 19 bits survive modulo 2^32, and c starts at bit 24; b is ORed
    // in unmasked.
    return (((a & 0xFFFFFF) | (c << 11)) << 13) | b;
}
