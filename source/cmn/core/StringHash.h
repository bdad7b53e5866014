// The program's case-insensitive string hash, the four-character ids made
// from it, and the ASCII upper-case fold they share; and the name hash of
// the keys made from two names.
#pragma once

#include <cstdint>

// h = 0xFFFFFFFF; for every byte c (unsigned, a-z folded to A-Z):
// h = h * 33 + c, modulo 2^32. Null text gives 0xFFFFFFFF.
std::uint32_t HashStringNoCase(const char* text);
// The same loop started from h; null text returns h.
std::uint32_t HashStringNoCaseContinue(std::uint32_t h, const char* text);

// The 4 bytes of the text's hash, least significant first; each byte that is
// 0 or not in " a-zA-Z0-9_" becomes that alphabet's character at byte & 0x3F.
// Returns the bytes in the same order as one value.
std::uint32_t MakeFourCharId(const char* text);

// a-z to A-Z; every other value unchanged.
int ToUpperAscii(int c);

// h = 5381; for every byte c (unsigned): h = h * 33 + c, modulo 2^32. Null
// text gives 5381.
std::uint32_t HashNameDjb2(const char* text);
// The low 16 bits of each name's hash: (first << 13 & 0xFFFFFF) |
// (second & 0x1FFF) | kind << 24.
std::uint32_t MakeTwoNameKey(const char* first, const char* second, std::uint32_t kind);
// ((a & 0xFFFFFF | c << 11) << 13) | b, modulo 2^32.
std::uint32_t PackKey(std::uint32_t a, std::uint32_t b, std::uint32_t c);
