// The 46 vertex converters. Float-to-integer conversions truncate toward
// zero (TruncateToInt32) and keep the low bits of the 32-bit result.
// Elements are read and written with memcpy: vertex data has no alignment.
#include "cmn/gfx/core/VertexConverters.h"

#include "cmn/core/ByteOrder.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace ZkglRend {
namespace {

// The element index is scaled by the size of T, so ConverterLoad<float>(s, 2) reads bytes 8 to 11
// of the source.
template <typename T>
T ConverterLoad(const void* at, int index)
{
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(at) + index * sizeof(T), sizeof(T));
    return value;
}

template <typename T>
void ConverterStore(void* at, int index, T value)
{
    std::memcpy(static_cast<std::uint8_t*>(at) + index * sizeof(T), &value, sizeof(T));
}

// N components of integer type T from floats times scale.
template <typename T, int N>
void PackScaled(void* destination, const void* source, float scale)
{
    for (int i = 0; i < N; ++i) {
        // Going through uint32_t and then T keeps the low bits of the truncated value. For
        // example, 10.0 x 4096 = 40960 stores as the int16_t 0xA000, that is -24576.
        const auto bits = static_cast<std::uint32_t>(TruncateToInt32(ConverterLoad<float>(source, i) * scale));
        ConverterStore<T>(destination, i, static_cast<T>(bits));
    }
}

template <typename T, int N>
void UnpackScaled(void* destination, const void* source, float divisor)
{
    // Each stored integer is widened to float and divided back, so the int16_t 8192 with divisor
    // 4096 gives 2.0.
    for (int i = 0; i < N; ++i) ConverterStore<float>(destination, i, static_cast<float>(ConverterLoad<T>(source, i)) / divisor);
}

// N components through the quantisation box, to [0, full].
template <typename T, int N>
void PackBoxed(void* destination, const void* source, const float* box, float full)
{
    for (int i = 0; i < N; ++i) {
        // For example, c = 0.5, offset 1 and extent 2 give (0.5 + 1) / 2 x 65535 = 49151.25, which
        // truncates to 49151.
        const float q = (ConverterLoad<float>(source, i) + box[3 + i]) / box[i] * full;
        ConverterStore<T>(destination, i, static_cast<T>(static_cast<std::uint32_t>(TruncateToInt32(q))));
    }
}

template <typename T, int N>
void UnpackBoxed(void* destination, const void* source, const float* box, float inverseFull)
{
    for (int i = 0; i < N; ++i) {
        const float q = static_cast<float>(ConverterLoad<T>(source, i));
        // This reverses the packing: 49151 x 2 / 65535 - 1 is about 0.49999, which is within one
        // quantisation step of 0.5.
        ConverterStore<float>(destination, i, q * box[i] * inverseFull - box[3 + i]);
    }
}

// 1/65535 as the float 65537 / 2^32.
constexpr float kInverse65535 = 65537.0f / 4294967296.0f;

// x and y are divided by the third float; a zero z gives infinities or NaN under float rules. The
// box argument is ignored, as in every unboxed routine.
void Project3To2(void* d, const void* s, const float*)
{
    const float z = ConverterLoad<float>(s, 2);
    ConverterStore<float>(d, 0, ConverterLoad<float>(s, 0) / z);
    ConverterStore<float>(d, 1, ConverterLoad<float>(s, 1) / z);
}
void Extend2To3(void* d, const void* s, const float*)
{
    ConverterStore<float>(d, 0, ConverterLoad<float>(s, 0));
    ConverterStore<float>(d, 1, ConverterLoad<float>(s, 1));
    // The added third component is always 1.
    ConverterStore<float>(d, 2, 1.0f);
}
// Twelve bytes are three floats; memmove also allows source and destination to overlap.
void Copy3(void* d, const void* s, const float*) { std::memmove(d, s, 12); }
void CopyWord32(void* d, const void* s, const float*) { std::memmove(d, s, 4); }

void Pack2S16x4096(void* d, const void* s, const float*) { PackScaled<std::int16_t, 2>(d, s, 4096.0f); }
void Unpack2S16x4096(void* d, const void* s, const float*) { UnpackScaled<std::int16_t, 2>(d, s, 4096.0f); }
void Pack3S16x16384(void* d, const void* s, const float*) { PackScaled<std::int16_t, 3>(d, s, 16384.0f); }
void Unpack3S16x16384(void* d, const void* s, const float*) { UnpackScaled<std::int16_t, 3>(d, s, 16384.0f); }
void Pack2S16x1024(void* d, const void* s, const float*) { PackScaled<std::int16_t, 2>(d, s, 1024.0f); }
void Unpack2S16x1024(void* d, const void* s, const float*) { UnpackScaled<std::int16_t, 2>(d, s, 1024.0f); }
void Pack3S8x64(void* d, const void* s, const float*) { PackScaled<std::int8_t, 3>(d, s, 64.0f); }
void Unpack3S8x64(void* d, const void* s, const float*) { UnpackScaled<std::int8_t, 3>(d, s, 64.0f); }
void Pack2S8x64(void* d, const void* s, const float*) { PackScaled<std::int8_t, 2>(d, s, 64.0f); }
void Unpack2S8x64(void* d, const void* s, const float*) { UnpackScaled<std::int8_t, 2>(d, s, 64.0f); }

// A scale of 127 maps components of a unit normal into -127 to 127. The fourth byte is written as
// zero, so the stored element is 4 bytes, while UnpackNormal3S8 reads only three.
void PackNormal4S8(void* d, const void* s, const float*)
{
    PackScaled<std::int8_t, 3>(d, s, 127.0f);
    ConverterStore<std::int8_t>(d, 3, 0);
}
void UnpackNormal3S8(void* d, const void* s, const float*) { UnpackScaled<std::int8_t, 3>(d, s, 127.0f); }

void Pack3U16Boxed(void* d, const void* s, const float* box) { PackBoxed<std::uint16_t, 3>(d, s, box, 65535.0f); }
void Unpack3U16Boxed(void* d, const void* s, const float* box) { UnpackBoxed<std::uint16_t, 3>(d, s, box, kInverse65535); }
void Pack2U16Boxed(void* d, const void* s, const float* box) { PackBoxed<std::uint16_t, 2>(d, s, box, 65535.0f); }
void Unpack2U16BoxedTo4(void* d, const void* s, const float* box)
{
    UnpackBoxed<std::uint16_t, 2>(d, s, box, kInverse65535);
    // The two unpacked components are followed by fixed third and fourth values of -1 and 1.
    ConverterStore<float>(d, 2, -1.0f);
    ConverterStore<float>(d, 3, 1.0f);
}
void Unpack2U16BoxedTo3(void* d, const void* s, const float* box)
{
    UnpackBoxed<std::uint16_t, 2>(d, s, box, kInverse65535);
    ConverterStore<float>(d, 2, -1.0f);
}
void Pack3U8Boxed(void* d, const void* s, const float* box) { PackBoxed<std::uint8_t, 3>(d, s, box, 255.0f); }
void Unpack3U8Boxed(void* d, const void* s, const float* box) { UnpackBoxed<std::uint8_t, 3>(d, s, box, 1.0f / 255.0f); }

// This turns 0x11223344 into 0x44112233; RotateLeft8 undoes it.
void RotateRight8(void* d, const void* s, const float*)
{
    ConverterStore<std::uint32_t>(d, 0, std::rotr(ConverterLoad<std::uint32_t>(s, 0), 8));
}
void RotateLeft8(void* d, const void* s, const float*)
{
    ConverterStore<std::uint32_t>(d, 0, std::rotl(ConverterLoad<std::uint32_t>(s, 0), 8));
}
void ReverseBytes(void* d, const void* s, const float*)
{
    // This turns 0x11223344 into 0x44332211; reversing twice restores the word, so the one routine
    // serves both directions.
    ConverterStore<std::uint32_t>(d, 0, SwapBytes(ConverterLoad<std::uint32_t>(s, 0), 4));
}

// Colour words hold R, G, B, A from the top byte down.
std::uint32_t ColourChannel(std::uint32_t word, int index) { return (word >> (24 - 8 * index)) & 0xFF; }

// Six bits per channel in 24 bits, R at the top; stored low byte first.
void PackColour6(void* d, const void* s, const float*)
{
    const std::uint32_t w = ConverterLoad<std::uint32_t>(s, 0);
    std::uint32_t v = 0;
    // The top 6 bits of each channel are kept. For example, R 0xFF, G 0x80, B 0x00, A 0xFF give
    // 63, 32, 0, 63 and v = 0xFE003F, stored as the bytes 3F 00 FE.
    for (int c = 0; c < 4; ++c) v = (v << 6) | (ColourChannel(w, c) >> 2);
    for (int b = 0; b < 3; ++b) ConverterStore<std::uint8_t>(d, b, static_cast<std::uint8_t>(v >> (8 * b)));
}
void UnpackColour6(void* d, const void* s, const float*)
{
    std::uint32_t v = 0;
    for (int b = 0; b < 3; ++b) v |= std::uint32_t(ConverterLoad<std::uint8_t>(s, b)) << (8 * b);
    std::uint32_t w = 0;
    // Each 6-bit field is shifted up by 2 and the low bits are left zero, so 63 comes back as 252,
    // not 255.
    for (int c = 0; c < 4; ++c) w = (w << 8) | (((v >> (18 - 6 * c)) & 63) << 2);
    ConverterStore<std::uint32_t>(d, 0, w);
}
void PackColour4(void* d, const void* s, const float*)
{
    const std::uint32_t w = ConverterLoad<std::uint32_t>(s, 0);
    std::uint32_t v = 0;
    for (int c = 0; c < 4; ++c) {
        // Each channel rounds to the nearest sixteenth and is capped at 15: 0xFF gives (255 + 8) /
        // 16 = 16, capped to 15, and 0x80 gives 8.
        const std::uint32_t q = (ColourChannel(w, c) + 8) / 16;
        v = (v << 4) | (q > 15 ? 15 : q);
    }
    ConverterStore<std::uint16_t>(d, 0, static_cast<std::uint16_t>(v));
}
void UnpackColour4(void* d, const void* s, const float*)
{
    const std::uint32_t v = ConverterLoad<std::uint16_t>(s, 0);
    std::uint32_t w = 0;
    // A nibble comes back shifted up by 4, so 15 unpacks to 240.
    for (int c = 0; c < 4; ++c) w = (w << 8) | (((v >> (12 - 4 * c)) & 15) << 4);
    ConverterStore<std::uint32_t>(d, 0, w);
}
void PackColour565(void* d, const void* s, const float*)
{
    const std::uint32_t w = ConverterLoad<std::uint32_t>(s, 0);
    // Alpha is dropped; only the top 5, 6 and 5 bits of R, G and B are kept.
    const std::uint32_t v = ((ColourChannel(w, 0) >> 3) << 11) | ((ColourChannel(w, 1) >> 2) << 5) | (ColourChannel(w, 2) >> 3);
    ConverterStore<std::uint16_t>(d, 0, static_cast<std::uint16_t>(v));
}
void UnpackColour565(void* d, const void* s, const float*)
{
    const std::uint32_t v = ConverterLoad<std::uint16_t>(s, 0);
    // The fields return to the top bits of their channel bytes (R at bits 27 to 31, G at 18 to 23,
    // B at 11 to 15) with zero low bits, and alpha is set to 0xFF.
    const std::uint32_t w = (((v >> 11) & 31) << 27) | (((v >> 5) & 63) << 18) | ((v & 31) << 11) | 0xFF;
    ConverterStore<std::uint32_t>(d, 0, w);
}

// The position in the table is the slot number. Repeated routines (Copy3, Extend2To3, the
// rotations, the boxed packers) sit at several slots, so a stored slot number keeps its meaning
// while sharing code.
constexpr VertexConverter kConverters[kConverterSlots] = {
    nullptr,
    Project3To2,          // 1
    Extend2To3,           // 2
    Pack2S16x4096,        // 3
    Extend2To3,           // 4
    Copy3,                // 5
    Pack3U16Boxed,        // 6
    Unpack3U16Boxed,      // 7
    PackNormal4S8,        // 8
    UnpackNormal3S8,      // 9
    Copy3,                // 10
    Copy3,                // 11
    Unpack2S16x4096,      // 12
    Pack2U16Boxed,        // 13
    Unpack2U16BoxedTo4,   // 14
    RotateRight8,         // 15
    ReverseBytes,         // 16
    RotateRight8,         // 17
    CopyWord32,           // 18
    RotateLeft8,          // 19
    ReverseBytes,         // 20
    RotateLeft8,          // 21
    CopyWord32,           // 22
    Pack2U16Boxed,        // 23
    Unpack2U16BoxedTo3,   // 24
    Pack3U16Boxed,        // 25
    Unpack3U16Boxed,      // 26
    Pack3S16x16384,       // 27
    Unpack3S16x16384,     // 28
    Pack2S16x1024,        // 29
    Unpack2S16x1024,      // 30
    Pack3U8Boxed,         // 31
    Unpack3U8Boxed,       // 32
    Pack3S8x64,           // 33
    Unpack3S8x64,         // 34
    Pack2S8x64,           // 35
    Unpack2S8x64,         // 36
    PackColour6,          // 37
    UnpackColour6,        // 38
    PackColour4,          // 39
    UnpackColour4,        // 40
    PackColour565,        // 41
    UnpackColour565,      // 42
    Pack3U16Boxed,        // 43
    Unpack3U16Boxed,      // 44
    Pack2S16x4096,        // 45
    Unpack2S16x4096,      // 46
};

} // namespace

std::int32_t TruncateToInt32(float value)
{
    // The test is written negated so that NaN, for which every comparison is false, also falls
    // out; 3e9f gives INT32_MIN, as does -3e9f.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Slot 0 holds null in the table as well, so every non-null result comes from slots 1 to 46.
VertexConverter GetConverter(int slot) { return slot > 0 && slot < kConverterSlots ? kConverters[slot] : nullptr; }

VertexConverter ColourWordRotateRight() { return RotateRight8; }
VertexConverter ColourWordRotateLeft() { return RotateLeft8; }

} // namespace ZkglRend
