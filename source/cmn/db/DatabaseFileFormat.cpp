// Field-by-field encoding of the database file records and the checks of
// tables read from files and images. A table that passes the checks can be
// used without further bounds tests: every column lies inside the row,
// every count inside the capacity and every chain link inside the used
// slots.
#include "cmn/db/DatabaseFileFormat.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/db/Index.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"
#include "cmn/db/Table.h"

#include <cstring>

namespace {

// Floor on the column bit total fed to the row formula in Q7DB_CheckTableRecord. A table whose
// columns total 8 bits is checked as 16, which gives rowSize 4 and deletedBit 31.
constexpr std::uint32_t kFormatMinimumRowBits = 16;
// Runtime-only flags. Q7DB_HeaderOf strips them before writing and Q7DB_ApplyHeader strips them
// after reading, so a file can neither carry nor set them.
constexpr std::uint32_t kFormatUnstoredFlags = kDbTableFlagBusy | kDbTableFlagChanged;

// Where the fields of a table header lie in its file and image forms; -1
// for a field the form does not carry. Bytes not named are zero.
struct FormatHeaderLayout {
    // Each value is a byte offset into the 32-byte header. The width of each field is fixed by its
    // row: four 32-bit words, four 16-bit halves and two single bytes.
    int flags, rowSize, deletedBit, textPoolSize;     // 32-bit
    int capacity, used, deleted, chainHead;           // 16-bit
    int columnCount, indexCount;                      // 8-bit
};

// The file form begins at byte 0 and stores the pool size at 12. The image form begins at byte 8,
// so bytes 0 to 7 stay zero. Its last byte is 29, which fits within kDbTableHeaderSize.
constexpr FormatHeaderLayout kFormatFileHeader = {0, 4, 8, 12, 16, 18, 20, 22, 24, 25};
constexpr FormatHeaderLayout kFormatImageHeader = {8, 12, 16, -1, 20, 22, 24, 26, 28, 29};

// out must hold kDbTableHeaderSize bytes. The memset comes first so that gaps, and a field the
// form lacks, are written as zeros rather than left as stale buffer contents.
void FormatEncodeHeader(std::uint8_t* out, const Q7DB_TableHeader& header, const FormatHeaderLayout& at)
{
    std::memset(out, 0, kDbTableHeaderSize);
    StoreLE32(out + at.flags, header.flags);
    StoreLE32(out + at.rowSize, header.rowSize);
    StoreLE32(out + at.deletedBit, header.deletedBit);
    if (at.textPoolSize >= 0) StoreLE32(out + at.textPoolSize, header.textPoolSize);
    StoreLE16(out + at.capacity, header.capacity);
    StoreLE16(out + at.used, header.used);
    StoreLE16(out + at.deleted, header.deleted);
    StoreLE16(out + at.chainHead, header.chainHead);
    out[at.columnCount] = header.columnCount;
    out[at.indexCount] = header.indexCount;
}

// For a form without a pool size the field decodes as 0, so a header read from an image never has
// a pool. Gap bytes are not examined.
Q7DB_TableHeader FormatDecodeHeader(const std::uint8_t* in, const FormatHeaderLayout& at)
{
    return {LoadLE32(in + at.flags),
            LoadLE32(in + at.rowSize),
            LoadLE32(in + at.deletedBit),
            at.textPoolSize >= 0 ? LoadLE32(in + at.textPoolSize) : 0u,
            LoadLE16(in + at.capacity),
            LoadLE16(in + at.used),
            LoadLE16(in + at.deleted),
            LoadLE16(in + at.chainHead),
            in[at.columnCount],
            in[at.indexCount]};
}

// Both conditions are needed. A pool flag with a zero size, or a size without a pool or compressed
// flag, counts as no pool.
bool FormatHasPool(const Q7DB_Table* table)
{
    return (table->flags & (kDbTableFlagTextPool | kDbTableFlagCompressed)) != 0 && table->textPoolSize != 0;
}

} // namespace

// out must hold kDbFileHeaderSize bytes. The word at 8 holds the sum and the word at 12 holds
// reserved, so a reader gets total by subtraction. For example, total 1000 with reserved 24 is
// stored as 1024 and 24.
void Q7DB_EncodeFileHeader(std::uint8_t* out, std::uint32_t total, std::uint32_t reserved)
{
    const std::uint8_t start[8] = {'D', 'B', 0, kDbFormatVersion, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) out[i] = start[i];
    StoreLE32(out + 8, total + reserved);
    StoreLE32(out + 12, reserved);
}

std::int32_t Q7DB_CheckFileHeader(const std::uint8_t* in)
{
    // The magic is tested before the version bytes, so a file that is not a database never reports
    // a version mismatch. Bytes 5 to 7 and the size words are not tested here.
    if (in[0] != 'D' || in[1] != 'B') return kDbNotDatabaseFile;
    if (in[2] != 0 || in[3] != kDbFormatVersion || in[4] != 0) return kDbVersionMismatch;
    return kDbNone;
}

void Q7DB_EncodeTableHeader(std::uint8_t* out, const Q7DB_TableHeader& header)
{
    FormatEncodeHeader(out, header, kFormatFileHeader);
}

Q7DB_TableHeader Q7DB_DecodeTableHeader(const std::uint8_t* in) { return FormatDecodeHeader(in, kFormatFileHeader); }

void Q7DB_EncodeImageHeader(std::uint8_t* out, const Q7DB_TableHeader& header)
{
    // The copy keeps the caller's header unchanged. The cleared flag means an image never claims
    // that its rows are absent.
    Q7DB_TableHeader stored = header;
    stored.flags &= ~kDbTableFlagRowsNotStored;
    FormatEncodeHeader(out, stored, kFormatImageHeader);
}

Q7DB_TableHeader Q7DB_DecodeImageHeader(const std::uint8_t* in) { return FormatDecodeHeader(in, kFormatImageHeader); }

void Q7DB_EncodeColumn(std::uint8_t* out, const Q7DB_ColumnDescriptor& column)
{
    StoreLE32(out, column.type);
    StoreLE32(out + 4, column.offset);
    StoreLE32(out + 8, column.code);
    StoreLE32(out + 12, column.width);
}

Q7DB_ColumnDescriptor Q7DB_DecodeColumn(const std::uint8_t* in)
{
    return {LoadLE32(in), LoadLE32(in + 4), LoadLE32(in + 8), LoadLE32(in + 12)};
}

void Q7DB_EncodeIndexRecord(std::uint8_t* out, const Q7DB_IndexRecord& record)
{
    StoreLE32(out, record.key);
    out[4] = record.keyCount;
    out[5] = record.duplicates ? 1 : 0;
    out[6] = record.hasFilter ? 1 : 0;
    // Padding byte. The decoder ignores it.
    out[7] = 0;
}

// Only a byte equal to exactly 1 decodes as true. Any other nonzero value reads as false.
// Q7DB_DecodeIndexKey uses the same rule.
Q7DB_IndexRecord Q7DB_DecodeIndexRecord(const std::uint8_t* in) { return {LoadLE32(in), in[4], in[5] == 1, in[6] == 1}; }

void Q7DB_EncodeIndexKey(std::uint8_t* out, const Q7DB_IndexKeyRecord& key)
{
    StoreLE32(out, key.column);
    StoreLE32(out + 4, key.ascending ? 1 : 0);
}

Q7DB_IndexKeyRecord Q7DB_DecodeIndexKey(const std::uint8_t* in) { return {LoadLE32(in), LoadLE32(in + 4) == 1}; }

// Temporary indexes are skipped, so indexCount counts only the indexes that are not temporary. The
// pool size is written only when FormatHasPool agrees.
Q7DB_TableHeader Q7DB_HeaderOf(const Q7DB_Table* table)
{
    std::uint8_t indexes = 0;
    for (const Q7DB_Index* index = table->firstIndex; index; index = index->next)
        if (!index->temporary) ++indexes;
    Q7DB_TableHeader header = {table->flags & ~(kFormatUnstoredFlags | kDbTableFlagRowsNotStored),
                               table->rowSize,
                               table->deletedBit,
                               FormatHasPool(table) ? table->textPoolSize : 0,
                               table->capacity,
                               table->used,
                               table->deleted,
                               table->chainHead,
                               table->columnCount,
                               indexes};
    // An on-demand table without storage keeps its row limit in the capacity.
    if ((table->flags & kDbTableFlagOnDemand) && !table->rows) {
        // For example, an on-demand table with rowLimit 500 and no rows is written with
        // RowsNotStored set and capacity 500. Q7DB_ApplyHeader turns that back into capacity 0 and
        // rowLimit 500.
        header.flags |= kDbTableFlagRowsNotStored;
        header.capacity = table->rowLimit;
    }
    return header;
}

// This is the inverse of Q7DB_HeaderOf. RowsNotStored is consumed here and never kept in the
// table's flags. columnCount and indexCount are not set.
void Q7DB_ApplyHeader(Q7DB_Table* table, const Q7DB_TableHeader& header)
{
    table->flags = header.flags & ~(kFormatUnstoredFlags | kDbTableFlagRowsNotStored);
    table->rowSize = header.rowSize;
    table->deletedBit = header.deletedBit;
    table->textPoolSize = header.textPoolSize;
    table->used = header.used;
    table->deleted = header.deleted;
    table->chainHead = header.chainHead;
    // RowsNotStored without OnDemand is ignored. In that case capacity and rowLimit both take the
    // stored capacity.
    const bool unstored = (header.flags & kDbTableFlagRowsNotStored) && (header.flags & kDbTableFlagOnDemand);
    table->capacity = unstored ? 0 : header.capacity;
    table->rowLimit = header.capacity;
}

// The checks run in this order: column layout, codes, the row formula, the byte limit, the counts,
// the chain head, then the pool. The first one that fails ends the check. The chain contents are
// left to Q7DB_CheckDeletedChain.
std::int32_t Q7DB_CheckTableRecord(const Q7DB_Table* table)
{
    if (Q7DB_CheckColumnLayout(table) != kDbNone) return kDbCheckFailed;
    std::uint64_t bits = 0;
    bool needsPool = false;
    for (std::uint32_t i = 0; i < table->columnCount; ++i) {
        const Q7DB_ColumnDescriptor& column = table->columns[i];
        // Lookups halve the column list, so the codes must be in order.
        if (column.code < kDbFirstColumnCode || (i > 0 && column.code < table->columns[i - 1].code))
            return kDbCheckFailed;
        needsPool |= Q7DB_IsPoolText(column.type);
        // A 64-bit total cannot overflow, even with 255 columns of 32-bit widths.
        bits += column.width;
    }
    if (bits < kFormatMinimumRowBits) bits = kFormatMinimumRowBits;
    // A total of 40 bits gives rowSize 4*(40/32+1) = 8 and deletedBit 40|31 = 63, the top bit of
    // the second word. A total of 31 gives 4 and 31. The mark is the top bit of the word holding
    // bit number bits, so it always lies inside the row.
    if (table->rowSize != 4 * (bits / 32 + 1) || table->deletedBit != (bits | 31)) return kDbCheckFailed;
    // The product is taken in 64 bits. 65535 rows of 4096 bytes make 268,431,360, which passes the
    // limit of 268,435,456.
    if (std::uint64_t{table->capacity} * table->rowSize > kDbMaxFileSize) return kDbCheckFailed;
    if (table->used > table->capacity || table->deleted > table->used) return kDbCheckFailed;
    // No deletions must pair with an empty head, and deletions with a real head. Either mismatch
    // fails.
    if ((table->deleted == 0) != (table->chainHead == kDbNoRow)) return kDbCheckFailed;
    if (needsPool && !FormatHasPool(table)) return kDbCheckFailed;
    if (table->textPoolSize > kDbMaxFileSize) return kDbCheckFailed;
    return kDbNone;
}

// Run this only on a table that has passed Q7DB_CheckTableRecord and has row storage. A scratch
// byte per used slot marks visited slots, so a loop or a shared slot fails. For example, with
// deleted 2 and head 5, slot 5 links to 3 and slot 3 links to kDbNoRow, which passes.
std::int32_t Q7DB_CheckDeletedChain(const Q7DB_Table* table)
{
    Q7DB_Scratch scratch(table->database->heap, table->used);
    std::uint8_t* seen = scratch.Data();
    if (!seen) return kDbNoMemory;
    std::memset(seen, 0, table->used);
    std::uint16_t row = table->chainHead;
    for (std::uint32_t n = 0; n < table->deleted; ++n) {
        if (row >= table->used || seen[row]) return kDbCheckFailed;
        seen[row] = 1;
        const std::uint8_t* slot = Q7DB_RowAddress(table, row);
        if (!Q7DB_IsRowDeleted(table, slot)) return kDbCheckFailed;
        // A deleted slot keeps the next link in its first two bytes, little-endian.
        row = LoadLE16(slot);
    }
    // After exactly `deleted` steps the chain must end, so a longer chain fails too.
    return row == kDbNoRow ? kDbNone : kDbCheckFailed;
}
