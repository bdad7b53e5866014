// Memory helpers: plain forms until the word-wise routines exist.
#include "cmn/core/MemHelpers.h"

#include <cstring>

void MemSet(void* destination, std::uint32_t value, std::size_t count)
{
    std::memset(destination, static_cast<int>(value & 0xFF), count);
}

void MemCopy(void* destination, const void* source, std::size_t count)
{
    std::memcpy(destination, source, count);
}

void MemMove(void* destination, const void* source, std::size_t count)
{
    std::memmove(destination, source, count);
}

void MemZero(void* pointer, std::size_t count)
{
    std::memset(pointer, 0, count);
}

bool IsMemoryAccessible(const void* pointer, std::size_t, bool)
{
    return pointer != nullptr;
}

std::uint16_t Crc16(const void* data, std::size_t length, std::uint16_t initial)
{
    auto crc = initial;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}
