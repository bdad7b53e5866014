// The case-insensitive string hash and four-character ids.
#include "cmn/core/StringHash.h"

#include <cstring>

namespace {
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
        if (byte == 0 || !std::memchr(kIdAlphabet, static_cast<int>(byte), sizeof kIdAlphabet - 1)) {
            byte = static_cast<unsigned char>(kIdAlphabet[byte & 0x3F]);
        }
        id |= byte << (8 * i);
    }
    return id;
}
