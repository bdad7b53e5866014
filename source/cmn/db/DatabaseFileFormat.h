// The byte layout of database files and table images: the file header, the
// table header in its file and image forms, column descriptors, index
// records and stored filter nodes, each written and read field by field in
// little-endian order, and the checks a table read from outside must pass
// before the engine uses it.
#pragma once

#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_Table;

constexpr std::uint8_t kDbFormatVersion = 8;
constexpr std::uint32_t kDbFileHeaderSize = 16;
constexpr std::uint32_t kDbTableHeaderSize = 32;
constexpr std::uint32_t kDbColumnRecordSize = 16;
constexpr std::uint32_t kDbIndexRecordSize = 8;    // before its key entries
constexpr std::uint32_t kDbIndexKeyRecordSize = 8;
constexpr std::uint32_t kDbNodeRecordSize = 40;    // a stored filter node, before its operand bytes
constexpr std::uint32_t kDbCheckWordSize = 4;
// No database of the game comes near this; a header that claims more is
// refused before anything is allocated for it.
constexpr std::uint32_t kDbMaxFileSize = 1u << 28;

// The fields a table header carries (the image form has no text pool size).
struct Q7DB_TableHeader {
    std::uint32_t flags;
    std::uint32_t rowSize;
    std::uint32_t deletedBit;
    std::uint32_t textPoolSize;
    std::uint16_t capacity;
    std::uint16_t used;
    std::uint16_t deleted;
    std::uint16_t chainHead;
    std::uint8_t columnCount;
    std::uint8_t indexCount;
};

// The fixed part of an index record; its key entries follow, then the
// filter when it has one.
struct Q7DB_IndexRecord {
    std::uint32_t key;
    std::uint8_t keyCount;
    bool duplicates; // equal keys allowed: the index is not unique
    bool hasFilter;
};

struct Q7DB_IndexKeyRecord {
    std::uint32_t column; // column index
    bool ascending;
};

// "DB", the version and the two size words (total + reserved, reserved).
void Q7DB_EncodeFileHeader(std::uint8_t* out, std::uint32_t total, std::uint32_t reserved);
// 0, kDbNotDatabaseFile unless the bytes begin with "DB", kDbVersionMismatch
// for other version bytes.
std::int32_t Q7DB_CheckFileHeader(const std::uint8_t* in);

void Q7DB_EncodeTableHeader(std::uint8_t* out, const Q7DB_TableHeader& header);
Q7DB_TableHeader Q7DB_DecodeTableHeader(const std::uint8_t* in);
void Q7DB_EncodeImageHeader(std::uint8_t* out, const Q7DB_TableHeader& header);
Q7DB_TableHeader Q7DB_DecodeImageHeader(const std::uint8_t* in);

void Q7DB_EncodeColumn(std::uint8_t* out, const Q7DB_ColumnDescriptor& column);
Q7DB_ColumnDescriptor Q7DB_DecodeColumn(const std::uint8_t* in);

void Q7DB_EncodeIndexRecord(std::uint8_t* out, const Q7DB_IndexRecord& record);
Q7DB_IndexRecord Q7DB_DecodeIndexRecord(const std::uint8_t* in);
void Q7DB_EncodeIndexKey(std::uint8_t* out, const Q7DB_IndexKeyRecord& key);
Q7DB_IndexKeyRecord Q7DB_DecodeIndexKey(const std::uint8_t* in);

// The header of a table in memory, and a table record filled from one.
Q7DB_TableHeader Q7DB_HeaderOf(const Q7DB_Table* table);
void Q7DB_ApplyHeader(Q7DB_Table* table, const Q7DB_TableHeader& header);

// 0 when a table record made from outside bytes describes a table the
// engine can hold: the row size and deleted mark of the row formula, codes
// in order, every column of a known type and width inside the row, row
// counts within the capacity, a text pool where text columns need one;
// kDbCheckFailed otherwise.
std::int32_t Q7DB_CheckTableRecord(const Q7DB_Table* table);

// 0 when the deleted chain walks exactly the deleted slots, each carrying
// the deleted mark; kDbCheckFailed otherwise. Needs the row storage.
std::int32_t Q7DB_CheckDeletedChain(const Q7DB_Table* table);
