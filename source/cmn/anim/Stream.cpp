// The typed reads every data stream shares, written over its Read.
#include "cmn/anim/Stream.h"

#include "cmn/core/ByteOrder.h"

#include <cstring>

namespace Dravo {
namespace {

// A little-endian 32-bit field; 0 unless its 4 bytes were read.
std::uint32_t ReadWord(DataStream& stream, std::uint32_t* value)
{
    std::uint8_t bytes[4];
    // The raw count is returned even when short, so callers comparing against 4 see a partial read
    // while the value stays 0.
    const std::uint32_t got = stream.Read(4, bytes);
    *value = got == 4 ? LoadLE32(bytes) : 0;
    return got;
}

} // namespace

std::uint32_t DataStream::ReadUID(std::uint32_t* id)
{
    char marker[kStringBufferSize];
    const std::uint32_t first = ReadString(marker, sizeof(marker));
    const std::uint32_t second = ReadWord(*this, id);
    // Example: a 5-character marker (6 bytes) and the id give 10. A failed marker with a good id
    // gives 0 + 4 = 4.
    return second == 4 ? first + second : 0;
}

std::uint32_t DataStream::ReadUInt32(std::uint32_t* value) { return ReadWord(*this, value); }

std::uint32_t DataStream::ReadBool(bool* value)
{
    std::uint8_t byte = 0;
    const std::uint32_t got = Read(1, &byte);
    *value = got == 1 && byte != 0;
    return got;
}

std::uint32_t DataStream::ReadFloat(float* value)
{
    std::uint32_t bits = 0;
    const std::uint32_t got = ReadWord(*this, &bits);
    // The 32 bits are reinterpreted as a float without breaking aliasing rules; after a short read
    // the bits are 0, giving 0.0f.
    std::memcpy(value, &bits, sizeof(bits));
    return got;
}

std::uint32_t DataStream::ReadInt32(std::int32_t* value)
{
    std::uint32_t bits = 0;
    const std::uint32_t got = ReadWord(*this, &bits);
    *value = static_cast<std::int32_t>(bits);
    return got;
}

std::uint32_t DataStream::ReadString(char* buffer, std::int32_t capacity)
{
    if (!IsGood()) return 0;
    std::uint8_t length = 0;
    if (Read(1, &length) != 1) return 0;
    // The length is checked before any characters are read, so the buffer cannot overflow. The
    // length byte has already been consumed when this returns 0.
    if (length > kStringBufferSize - 1 || length + 1 > capacity) return 0;
    if (Read(length, buffer) != length) return 0;
    buffer[length] = '\0';
    return 1u + length;
}

bool DataStream::Holds(std::int64_t count, std::uint32_t bytesEach) const
{
    // Negative counts fail first. The product is formed in 64 bits, so an int32 count times
    // bytesEach cannot wrap; e.g. 1000 entries of 21 bytes need 21000 remaining.
    return count >= 0 && static_cast<std::uint64_t>(count) * bytesEach <= Remaining();
}

bool DataStream::ExpectMarker(const char* marker)
{
    const std::uint32_t start = Tell();
    char text[kStringBufferSize];
    // Only the marker's length is compared, so a longer string such as "#TJEX" also matches
    // "#TJE".
    if (ReadString(text, sizeof(text)) != 0 && std::strncmp(text, marker, std::strlen(marker)) == 0) return true;
    Seek(start);
    return false;
}

} // namespace Dravo
