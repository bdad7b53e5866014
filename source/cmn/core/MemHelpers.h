// The program-wide fill and copy routines, byte-order helpers, the CRC-16 of
// the memory map and the memory-accessibility test.
#pragma once

#include <cstddef>
#include <cstdint>

void MemSet(void* destination, std::uint32_t value, std::size_t count);
void MemCopy(void* destination, const void* source, std::size_t count);
void MemMove(void* destination, const void* source, std::size_t count);
void MemZero(void* pointer, std::size_t count);

// False when [pointer, pointer + length) is not readable, or with checkWrite
// not writable.
bool IsMemoryAccessible(const void* pointer, std::size_t length, bool checkWrite);

// CRC-16 with the reflected polynomial 0xA001, from the given initial value.
std::uint16_t Crc16(const void* data, std::size_t length, std::uint16_t initial);
