// The table-driven CRC of database files; the table is built on first use.
#include "cmn/db/DatabaseCrc.h"

#include <array>

namespace {

const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

std::uint32_t CrcByte(const std::array<std::uint32_t, 256>& table, std::uint32_t crc, std::uint8_t byte)
{
    return (crc << 8) ^ table[(crc >> 24) ^ byte];
}

} // namespace

std::uint32_t Q7DB_Crc32(std::uint32_t crc, const void* data, std::size_t length)
{
    const auto& table = CrcTable();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) crc = CrcByte(table, crc, bytes[i]);
    return crc;
}

std::uint32_t Q7DB_Crc32Zeros(std::uint32_t crc, std::size_t count)
{
    const auto& table = CrcTable();
    for (std::size_t i = 0; i < count; ++i) crc = CrcByte(table, crc, 0);
    return crc;
}
