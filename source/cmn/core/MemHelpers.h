// The program-wide fill and copy routines, byte-order helpers, the CRC-16 of
// the memory map and the memory-accessibility test.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills count bytes with a 32-bit pattern: every 4-aligned word gets the whole
// value; a leading odd byte and 2-byte piece, and the trailing 1 to 3 bytes,
// get its low 8 or 16 bits. Byte fills pass a byte-replicated value.
void MemSet(void* destination, std::uint32_t value, std::size_t count);
// Forward copy, word-wise once the destination is aligned. Safe for overlap
// only when the destination lies below the source.
void MemCopy(void* destination, const void* source, std::size_t count);
// Copies backwards byte by byte when the destination starts inside the source
// range, otherwise forwards.
void MemMove(void* destination, const void* source, std::size_t count);
void MemZero(void* pointer, std::size_t count);

// False when [pointer, pointer + length) is not readable, or with checkWrite
// not writable. Never faults. A null pointer is never accessible; an empty
// range at a non-null pointer always is.
bool IsMemoryAccessible(const void* pointer, std::size_t length, bool checkWrite);

// CRC-16 with the reflected polynomial 0xA001, from the given initial value.
std::uint16_t Crc16(const void* data, std::size_t length, std::uint16_t initial);

// Integer helpers over the low n bytes of a value, n = 1 to 4, as the
// system names them: thin calls of cmn/core/ByteOrder.h. Other n store
// nothing and read 0.
void PutIntLE(void* buffer, std::uint32_t value, int n);
std::uint32_t GetIntLE(const void* buffer, int n);
// Most significant of the n bytes first; returns the buffer.
void* PutIntBE(void* buffer, std::uint32_t value, int n);
std::uint32_t ReadBigEndian(const void* bytes, int width);
// The same for n = 1 to 8, for fields wider than 32 bits.
std::uint64_t ReadBigEndian64(const void* bytes, int width);
