// The table-driven CRC of database files, eight bytes a step: table k gives
// the CRC of a byte followed by k zero bytes, so eight bytes fold into the
// CRC through eight look-ups. The tables are built on first use.
#include "cmn/db/DatabaseCrc.h"

#include "cmn/core/ByteOrder.h"

#include <array>

namespace {

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const CrcTables& CrcTableSet()
{
    static const CrcTables tables = [] {
        CrcTables made{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            made[0][i] = value;
        }
        for (int k = 1; k < 8; ++k)
            for (std::uint32_t i = 0; i < 256; ++i)
                made[k][i] = (made[k - 1][i] << 8) ^ made[0][made[k - 1][i] >> 24];
        return made;
    }();
    return tables;
}

std::uint32_t CrcByte(const CrcTables& tables, std::uint32_t crc, std::uint8_t byte)
{
    return (crc << 8) ^ tables[0][(crc >> 24) ^ byte];
}

} // namespace

std::uint32_t Q7DB_Crc32(std::uint32_t crc, const void* data, std::size_t length)
{
    const CrcTables& t = CrcTableSet();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (; length >= 8; bytes += 8, length -= 8) {
        const std::uint32_t high = crc ^ static_cast<std::uint32_t>(LoadBE(bytes, 4));
        const auto low = static_cast<std::uint32_t>(LoadBE(bytes + 4, 4));
        crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^ t[4][high & 0xFF] ^
              t[3][low >> 24] ^ t[2][(low >> 16) & 0xFF] ^ t[1][(low >> 8) & 0xFF] ^ t[0][low & 0xFF];
    }
    for (; length > 0; --length) crc = CrcByte(t, crc, *bytes++);
    return crc;
}

std::uint32_t Q7DB_Crc32Zeros(std::uint32_t crc, std::size_t count)
{
    const CrcTables& tables = CrcTableSet();
    for (std::size_t i = 0; i < count; ++i) crc = CrcByte(tables, crc, 0);
    return crc;
}
