// The 8-byte header in front of every interned text and the intern table's
// bucket chains; shared by the strings and the loadable string tables.
//   0 u16  high half of the reference count
//   2 u16  low half; in a table string byte 3 is the table's slot instead
//   4 u16  bits 16-31 of the next header in the bucket
//   6 u16  bit 15: table string; bits 0-14: bits 1-15 of the next header
#pragma once

#include "cmn/core/ByteOrder.h"

#include <cstdint>

namespace ZkglCore::StringHeader {

constexpr int kSize = 8;
constexpr std::uint16_t kTableBit = 0x8000;

inline std::uint8_t* OfText(const char* text) { return reinterpret_cast<std::uint8_t*>(const_cast<char*>(text)) - kSize; }
inline const char* TextOf(const std::uint8_t* header) { return reinterpret_cast<const char*>(header + kSize); }

inline bool InTable(const std::uint8_t* header) { return (LoadLE16(header + 6) & kTableBit) != 0; }
inline std::uint8_t SlotOf(const std::uint8_t* header) { return header[3]; }

// The next header of the chain, or null.
std::uint8_t* Next(const std::uint8_t* header);
// Sets the link and keeps the table bit. Headers lie at even addresses below
// 4 GB; any other address stops the program.
void SetNext(std::uint8_t* header, const std::uint8_t* next);
void SetInTable(std::uint8_t* header, bool inTable);

// The header of an interned text equal to this one, or null.
std::uint8_t* FindInterned(const char* text);
// Appends a header at the tail of its bucket.
void Append(std::uint8_t* header);
// Takes a header out of its bucket.
void Unlink(std::uint8_t* header);

// The shared reference counter of the table loaded in a slot.
std::int32_t TableReferences(std::uint8_t slot);
void AddTableReferences(std::uint8_t slot, std::int32_t delta);

} // namespace ZkglCore::StringHeader
