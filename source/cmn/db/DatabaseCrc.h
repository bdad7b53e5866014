// The check words of database files and the database checksum: a CRC-32
// with polynomial 0x04C11DB7, most significant bit first, not reflected and
// without final inversion, started at 0xFFFFFFFF and carried across calls.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kDbCrcStart = 0xFFFFFFFFu;

// The CRC of length bytes continued from crc.
std::uint32_t Q7DB_Crc32(std::uint32_t crc, const void* data, std::size_t length);

// The CRC continued over count zero bytes (padding that is skipped, not read).
std::uint32_t Q7DB_Crc32Zeros(std::uint32_t crc, std::size_t count);
