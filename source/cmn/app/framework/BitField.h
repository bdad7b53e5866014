// Bit fields of packed records: a field of 1 to 32 bits at any bit offset of
// an array of 32-bit little-endian words, lying in the 64-bit value of the
// word that holds its first bit and the word after it. Inline, since packed
// rows are read and written field by field in the tightest loops.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "packed records are little-endian words");

namespace BitFieldDetail {

inline std::uint64_t LoadSpan(const std::uint8_t* word, bool twoWords)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, word, 4);
    // The word after is touched only when the field reaches into it, so a
    // field in the last word of a buffer reads nothing past its end.
    if (twoWords) std::memcpy(&high, word + 4, 4);
    return (std::uint64_t{high} << 32) | low;
}

inline std::uint64_t FieldMask(std::uint32_t width) { return (std::uint64_t{1} << width) - 1; }

} // namespace BitFieldDetail

// Reads the field, sign-extended when sign is set, stores it through out
// when out is not null and returns it.
inline std::uint32_t ReadBitField(const void* base, std::uint32_t bitOffset, std::uint32_t width, std::uint32_t* out,
                                  bool sign)
{
    assert(width >= 1 && width <= 32);
    const std::uint32_t shift = bitOffset % 32;
    const auto* word = static_cast<const std::uint8_t*>(base) + (bitOffset / 32) * 4;
    const std::uint64_t span = BitFieldDetail::LoadSpan(word, shift + width > 32);
    std::uint32_t value = static_cast<std::uint32_t>((span >> shift) & BitFieldDetail::FieldMask(width));
    if (sign && width < 32 && (value >> (width - 1)) != 0)
        value |= ~static_cast<std::uint32_t>(BitFieldDetail::FieldMask(width));
    if (out) *out = value;
    return value;
}

// Replaces the field with the low width bits of *value, leaving every other
// bit of both words as it was.
inline void WriteBitField(void* base, std::uint32_t bitOffset, std::uint32_t width, const std::uint32_t* value)
{
    assert(width >= 1 && width <= 32);
    const std::uint32_t shift = bitOffset % 32;
    const bool twoWords = shift + width > 32;
    auto* word = static_cast<std::uint8_t*>(base) + (bitOffset / 32) * 4;
    const std::uint64_t mask = BitFieldDetail::FieldMask(width) << shift;
    std::uint64_t span = BitFieldDetail::LoadSpan(word, twoWords);
    span = (span & ~mask) | ((std::uint64_t{*value} << shift) & mask);
    const auto low = static_cast<std::uint32_t>(span);
    std::memcpy(word, &low, 4);
    if (twoWords) {
        const auto high = static_cast<std::uint32_t>(span >> 32);
        std::memcpy(word + 4, &high, 4);
    }
}
