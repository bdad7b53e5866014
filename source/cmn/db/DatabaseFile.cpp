// Reading and writing database files and table images. A read happens in
// two steps: every wanted section is read, checked and built into a table
// of its own, and only when the whole file has read cleanly do those tables
// replace, join or merge into the tables of the database; so a bad file
// leaves the database as it was. Table images go through the same section
// code over the memory image I/O table.
#include "cmn/db/DatabaseFile.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/db/Condition.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/DatabaseCrc.h"
#include "cmn/db/DatabaseFileFormat.h"
#include "cmn/db/DatabaseMemoryIo.h"
#include "cmn/db/Engine.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/IndexTree.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"
#include "cmn/db/Table.h"

#include <cstring>
#include <initializer_list>

namespace {

// --- The byte stream of one file operation, with its running check word.

class FileStream {
public:
    // A stream without an I/O table only counts the bytes written to it.
    explicit FileStream(const Q7DB_IoTable* io) : io_(io) {}
    // Closing in the destructor means every early return in the read and write paths still runs
    // the close callback; the open_ flag keeps a stream that was already closed explicitly, or
    // never opened, from being closed a second time.
    ~FileStream() { Close(); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Open needs an I/O table. The open callback's result becomes the stream's result, so after a
    // failed open every later Read, Skip and Write returns false without touching the handle.
    std::int32_t Open(const char* name, std::uint32_t size, std::int32_t mode)
    {
        result_ = io_->open(&handle_, size, name, mode);
        // Only a successful open marks the stream open, so the destructor never calls close on a
        // handle that open did not give.
        open_ = result_ == kDbNone;
        return result_;
    }
    // The close callback's result; a stream is closed once.
    std::int32_t Close()
    {
        // open_ is cleared before the callback runs, so a second Close returns kDbNone instead of
        // closing again.
        if (!open_) return kDbNone;
        open_ = false;
        return io_->close(handle_);
    }

    bool Read(void* buffer, std::uint32_t count)
    {
        // A failed stream stays failed; a zero count reports the current state without calling the
        // read callback.
        if (!Ok() || count == 0) return Ok();
        std::uint32_t moved = 0;
        const std::int32_t result = io_->read(handle_, buffer, count, &moved);
        // A short read without an error code counts as kDbIoFailure. The check word and position
        // advance only when all count bytes arrived.
        if (result != kDbNone || moved != count) return Fail(result != kDbNone ? result : kDbIoFailure);
        crc_ = Q7DB_Crc32(crc_, buffer, count);
        position_ += count;
        return true;
    }
    // Passes over bytes without reading them; padding counts as zeros in the check.
    bool Skip(std::uint32_t count, bool zerosInCheck)
    {
        // With zerosInCheck false the bytes count in no check word. Jumps between sections use
        // this, because every section starts after a ReadCheck that restarts the CRC.
        if (!Ok() || count == 0) return Ok();
        const std::int32_t result = io_->skip(handle_, count);
        if (result != kDbNone) return Fail(result);
        // The writer writes text-pool padding as real zero bytes, so the reader folds in the same
        // number of zeros to keep the two check words equal.
        if (zerosInCheck) crc_ = Q7DB_Crc32Zeros(crc_, count);
        position_ += count;
        return true;
    }
    bool Write(const void* buffer, std::uint32_t count)
    {
        if (!Ok() || count == 0) return Ok();
        // With no I/O table the bytes are not sent anywhere, but the check word and position still
        // advance.
        if (io_) {
            std::uint32_t moved = 0;
            const std::int32_t result = io_->write(handle_, buffer, count, &moved);
            if (result != kDbNone || moved != count) return Fail(result != kDbNone ? result : kDbIoFailure);
        }
        crc_ = Q7DB_Crc32(crc_, buffer, count);
        position_ += count;
        return true;
    }
    bool WriteZeros(std::uint32_t count)
    {
        const std::uint8_t zeros[8] = {};
        // Writes in chunks of at most 8 from the zero buffer: a count of 13 gives one write of 8
        // and one of 5, and it stops at the first failure.
        for (; count > 0 && Ok(); count -= count < 8 ? count : 8) Write(zeros, count < 8 ? count : 8);
        return Ok();
    }

    // Reads the check word that follows and compares it with the bytes
    // since the last reset; the check word itself counts in no check.
    bool ReadCheck()
    {
        // The expected value must be taken before the read, because Read folds the check word's
        // own bytes into crc_.
        const std::uint32_t expected = crc_;
        std::uint8_t word[kDbCheckWordSize];
        if (!Read(word, kDbCheckWordSize)) return false;
        // The CRC restarts even on a mismatch; Fail then keeps kDbCheckFailed as the stream's
        // result.
        crc_ = kDbCrcStart;
        return LoadLE32(word) == expected || Fail(kDbCheckFailed);
    }
    bool WriteCheck()
    {
        std::uint8_t word[kDbCheckWordSize];
        // The word is stored little-endian. Write folds it into crc_, and the reset right after
        // drops it again, so the word counts in no later check, just as ReadCheck expects.
        StoreLE32(word, crc_);
        const bool written = Write(word, kDbCheckWordSize);
        crc_ = kDbCrcStart;
        return written;
    }

    // Only the first error is kept, so later cascading failures never hide the cause. It always
    // returns false, which lets bool functions write return stream.Fail(code) and lets checks read
    // as ok || Fail(code).
    bool Fail(std::int32_t result)
    {
        if (result_ == kDbNone) result_ = result;
        return false;
    }
    bool Ok() const { return result_ == kDbNone; }
    std::int32_t Result() const { return result_; }
    std::uint32_t Position() const { return position_; }

private:
    // May be null only for a stream that is written and never opened.
    const Q7DB_IoTable* io_;
    void* handle_ = nullptr;
    bool open_ = false;
    std::int32_t result_ = kDbNone;
    // Running CRC since the last check word, started at kDbCrcStart.
    std::uint32_t crc_ = kDbCrcStart;
    // Bytes read, skipped or written since open. Readers use it to skip forward to a section's
    // offset and to advance a memory image pointer by what was consumed.
    std::uint32_t position_ = 0;
};

// --- Sections: a table's columns, rows, text pool and index records.

bool FileHasPool(const Q7DB_TableHeader& header)
{
    // A pool is stored only when the header has the text-pool or compressed flag and a nonzero
    // pool size.
    return (header.flags & (kDbTableFlagTextPool | kDbTableFlagCompressed)) && header.textPoolSize != 0;
}

// Bytes up to the next multiple of 8: a size of 13 gives 3, and 16 gives 0.
std::uint32_t FilePadding(std::uint32_t size) { return (8 - size % 8) % 8; }

// Reads one stored filter node: its ten words, then the bytes of its
// string and byte operands, which the caller keeps until the index is built.
bool FileReadFilterWords(FileStream& stream, Q7DB_ConditionNode* node, std::uint32_t* operandBytes)
{
    // Each operand takes 16 bytes (kind, length, value, high, little-endian): the left at byte 0,
    // the right at byte 16, then the operator at byte 32.
    std::uint8_t words[kDbNodeRecordSize];
    if (!stream.Read(words, kDbNodeRecordSize)) return false;
    *operandBytes = 0;
    Q7DB_Operand* sides[2] = {&node->left, &node->right};
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t* word = words + 16 * side;
        Q7DB_Operand& operand = *sides[side];
        // The data pointers stay null until FileReadFilterBytes points them into the caller's
        // buffer.
        operand = {LoadLE32(word), LoadLE32(word + 4), LoadLE32(word + 8), LoadLE32(word + 12), nullptr, nullptr};
        // A stored filter is a single comparison; nested trees have no stored form.
        if (operand.kind >= kDbOperandExpression && operand.kind <= kDbOperandExpressionFloat)
            return stream.Fail(kDbBadArgument);
        // A column of the index's table on the left, a constant on the right.
        if (operand.kind > kDbOperandExpressionFloat || (operand.kind == kDbOperandColumn) != (side == 0))
            return stream.Fail(kDbCheckFailed);
        // Only string and byte operands have trailing bytes; the other kinds carry their value in
        // the words.
        if (operand.kind != kDbOperandString && operand.kind != kDbOperandBytes) continue;
        // Each length must be nonzero and within kDbMaxFileSize, and the running total is checked
        // after each side. The nonzero rule also lets FileReadFilterBytes look at the last byte.
        if (operand.length == 0 || operand.length > kDbMaxFileSize) return stream.Fail(kDbCheckFailed);
        *operandBytes += operand.length;
        if (*operandBytes > kDbMaxFileSize) return stream.Fail(kDbCheckFailed);
    }
    // The operator is decoded after both operands have passed their checks.
    node->op = LoadLE32(words + 32);
    return true;
}

bool FileReadFilterBytes(FileStream& stream, Q7DB_ConditionNode* node, std::uint8_t* bytes)
{
    // Operands are filled left then right, the order in which their lengths were summed, so the
    // caller's buffer of operandBytes is filled exactly and each operand's data points into it.
    for (Q7DB_Operand* operand : {&node->left, &node->right}) {
        if (operand->kind != kDbOperandString && operand->kind != kDbOperandBytes) continue;
        if (!stream.Read(bytes, operand->length)) return false;
        // A string operand's stored bytes must end in a zero byte.
        if (operand->kind == kDbOperandString && bytes[operand->length - 1] != 0) return stream.Fail(kDbCheckFailed);
        operand->data = bytes;
        bytes += operand->length;
    }
    return true;
}

// Reads one index record; builds the index on the table unless build is
// false (a merged table keeps its own indexes).
bool FileReadIndex(FileStream& stream, Q7DB_Table* table, bool build)
{
    std::uint8_t fixed[kDbIndexRecordSize];
    // An index record is the fixed part, then keyCount key records, then the filter node and its
    // operand bytes when hasFilter is set.
    if (!stream.Read(fixed, kDbIndexRecordSize)) return false;
    const Q7DB_IndexRecord record = Q7DB_DecodeIndexRecord(fixed);
    Q7DB_IndexKeyEntry keys[255];
    for (std::uint32_t i = 0; i < record.keyCount; ++i) {
        std::uint8_t entry[kDbIndexKeyRecordSize];
        if (!stream.Read(entry, kDbIndexKeyRecordSize)) return false;
        const Q7DB_IndexKeyRecord key = Q7DB_DecodeIndexKey(entry);
        // Any column up to kDbRowNumberColumn is accepted. Each key names the table by its code.
        if (key.column > kDbRowNumberColumn) return stream.Fail(kDbColumnDoesNotExist);
        keys[i] = {table->code, static_cast<std::uint8_t>(key.column), static_cast<std::uint8_t>(key.ascending ? 1 : 0)};
    }
    Q7DB_ConditionNode filter{};
    std::uint32_t operandBytes = 0;
    if (record.hasFilter && !FileReadFilterWords(stream, &filter, &operandBytes)) return false;
    // The request is one byte larger than operandBytes, so it is never zero even without a filter.
    Q7DB_Scratch operands(table->database->heap, operandBytes + 1);
    if (!operands.Data()) return stream.Fail(kDbNoMemory);
    if (record.hasFilter && !FileReadFilterBytes(stream, &filter, operands.Data())) return false;
    // With build false the record has still been read in full, so the stream is at the next index
    // or at the section's check word.
    if (!build) return true;
    Q7DB_Index* index = nullptr;
    // The record's duplicates flag is passed negated, and the filter only when the record has one.
    const Q7DB_IndexDescription outline = {record.key, keys, record.keyCount, record.hasFilter ? &filter : nullptr,
                                 !record.duplicates, false};
    const std::int32_t result = Q7DB_BuildIndex(table, outline, &index);
    // A build failure is kept as the stream's result.
    return result == kDbNone || stream.Fail(result);
}

// A buffer of the table's own for rows or texts read from outside.
bool FileAllocate(FileStream& stream, const Q7DB_Table* table, std::uint32_t size, std::uint8_t** buffer)
{
    // The buffer comes from the database heap, and the allocation's error becomes the stream's
    // result.
    Q7DB_Trace(kDbTraceTable, table->database->id, table->code);
    void* block = nullptr;
    if (const std::int32_t result = Q7DB_Alloc(table->database->heap, size, &block); result != kDbNone)
        return stream.Fail(result);
    *buffer = static_cast<std::uint8_t*>(block);
    return true;
}

// Reads a section's body after its header: descriptors, rows, text pool
// and index records, into a new table record that is not yet in the
// database. On failure nothing is left of it.
std::int32_t FileReadSection(FileStream& stream, Q7DB_Database* database, std::uint32_t code,
                             const Q7DB_TableHeader& header, bool withPool, bool buildIndexes, Q7DB_Table** read)
{
    *read = nullptr;
    // A rows-not-stored section is valid only for an on-demand table with no used rows.
    const bool unstored = header.flags & kDbTableFlagRowsNotStored;
    if (header.columnCount > kDbMaxColumns) return kDbCheckFailed;
    if (unstored && (!(header.flags & kDbTableFlagOnDemand) || header.used != 0)) return kDbCheckFailed;
    Q7DB_Trace(kDbTraceTable, database->id, code);
    Q7DB_Table* table = nullptr;
    // The new record is not linked into the database, so nothing in it is visible until a commit.
    if (const std::int32_t result = Q7DB_NewTableRecord(database, code, header.columnCount, &table); result != kDbNone)
        return result;
    for (std::uint32_t i = 0; i < header.columnCount; ++i) {
        std::uint8_t bytes[kDbColumnRecordSize];
        // A failed read ends the loop; the stream's result is checked after the header is applied.
        if (!stream.Read(bytes, kDbColumnRecordSize)) break;
        table->columns[i] = Q7DB_DecodeColumn(bytes);
    }
    Q7DB_ApplyHeader(table, header);
    // Images are read with withPool false, and then the table claims no pool even if the header
    // names one.
    const bool pool = withPool && FileHasPool(header);
    if (!pool) table->textPoolSize = 0;
    // The table record is validated before capacity and rowSize are used to size the row
    // allocation.
    if (stream.Ok()) stream.Fail(Q7DB_CheckTableRecord(table));
    if (stream.Ok() && table->capacity != 0) {
        // Example: a capacity of 100 rows of 24 bytes reads 2400 bytes of row slots.
        const std::uint32_t size = table->capacity * table->rowSize;
        if (FileAllocate(stream, table, size, &table->rows)) stream.Read(table->rows, size);
    }
    if (stream.Ok() && pool && FileAllocate(stream, table, header.textPoolSize, &table->textPool))
        stream.Read(table->textPool, header.textPoolSize) && stream.Skip(FilePadding(header.textPoolSize), true);
    // The deleted-row chain can be checked only once the rows are loaded.
    if (stream.Ok() && table->rows) stream.Fail(Q7DB_CheckDeletedChain(table));
    // Indexes come after the rows because building an index reads the table's rows.
    for (std::uint32_t i = 0; stream.Ok() && i < header.indexCount; ++i) FileReadIndex(stream, table, buildIndexes);
    if (!stream.Ok()) {
        Q7DB_DropTableRecord(table);
        return stream.Result();
    }
    *read = table;
    return kDbNone;
}

// The bytes of a filter node's stored form; kDbNotSupported for a filter
// that nests conditions, which has none.
std::int32_t FileFilterSize(const Q7DB_ConditionNode* filter, std::uint32_t* size)
{
    *size = kDbNodeRecordSize;
    // The size is the node record plus the string or byte operand lengths: a column compared with
    // a 6-byte string takes kDbNodeRecordSize + 6.
    for (const Q7DB_Operand* side : {&filter->left, &filter->right}) {
        // Any kind at or above kDbOperandExpression has no stored form, so a table whose index has
        // such a filter cannot be written.
        if (side->kind >= kDbOperandExpression) return kDbNotSupported;
        if (side->kind == kDbOperandString || side->kind == kDbOperandBytes) *size += side->length;
    }
    return kDbNone;
}

std::int32_t FileIndexesSize(const Q7DB_Table* table, std::uint32_t* size)
{
    *size = 0;
    for (const Q7DB_Index* index = table->firstIndex; index; index = index->next) {
        // Temporary indexes are skipped here and in FileWriteIndexes alike, so the computed size
        // matches the bytes written.
        if (index->temporary) continue;
        std::uint32_t filter = 0;
        if (index->filter)
            if (const std::int32_t result = FileFilterSize(index->filter, &filter); result != kDbNone) return result;
        *size += kDbIndexRecordSize + kDbIndexKeyRecordSize * index->keyCount + filter;
    }
    return kDbNone;
}

void FileWriteOperand(std::uint8_t* out, const Q7DB_Operand& operand, const Q7DB_Table* table)
{
    std::uint32_t value = operand.value;
    std::uint32_t high = operand.high;
    // Stored columns name their column and table by code.
    if (operand.kind == kDbOperandColumn) {
        value = table->columns[operand.value].code;
        high = table->code;
    }
    StoreLE32(out, operand.kind);
    StoreLE32(out + 4, operand.length);
    StoreLE32(out + 8, value);
    StoreLE32(out + 12, high);
}

bool FileWriteIndexes(FileStream& stream, const Q7DB_Table* table)
{
    // The layout matches FileReadIndex: the fixed record, the key records, the node words, then
    // left and right operand bytes.
    for (const Q7DB_Index* index = table->firstIndex; index && stream.Ok(); index = index->next) {
        if (index->temporary) continue;
        std::uint8_t fixed[kDbIndexRecordSize];
        Q7DB_EncodeIndexRecord(fixed, {index->key, index->keyCount, index->duplicates != 0, index->filter != nullptr});
        stream.Write(fixed, kDbIndexRecordSize);
        for (std::uint32_t i = 0; i < index->keyCount; ++i) {
            std::uint8_t entry[kDbIndexKeyRecordSize];
            Q7DB_EncodeIndexKey(entry, {index->keys[i].column, index->keys[i].ascending != 0});
            stream.Write(entry, kDbIndexKeyRecordSize);
        }
        if (!index->filter) continue;
        const Q7DB_ConditionNode& filter = *index->filter;
        // Zeroed, so the bytes after the operator are written as zeros.
        std::uint8_t words[kDbNodeRecordSize] = {};
        FileWriteOperand(words, filter.left, table);
        FileWriteOperand(words + 16, filter.right, table);
        StoreLE32(words + 32, filter.op);
        stream.Write(words, kDbNodeRecordSize);
        for (const Q7DB_Operand* side : {&filter.left, &filter.right})
            if (side->kind == kDbOperandString || side->kind == kDbOperandBytes) stream.Write(side->data, side->length);
    }
    return stream.Ok();
}

std::uint32_t FileRowBytes(const Q7DB_Table* table)
{
    // Zero while row storage is not allocated, such as an on-demand table before its first row,
    // even if capacity is nonzero.
    return table->rows ? std::uint32_t{table->capacity} * table->rowSize : 0;
}

// Columns, rows, then (files only) the text pool with its padding, then the index records.
bool FileWriteBody(FileStream& stream, const Q7DB_Table* table, bool withPool)
{
    for (std::uint32_t i = 0; i < table->columnCount; ++i) {
        std::uint8_t bytes[kDbColumnRecordSize];
        Q7DB_EncodeColumn(bytes, table->columns[i]);
        stream.Write(bytes, kDbColumnRecordSize);
    }
    if (table->rows) stream.Write(table->rows, FileRowBytes(table));
    const Q7DB_TableHeader header = Q7DB_HeaderOf(table);
    // The pool size comes from the table's header, and padding brings it to a multiple of 8 as
    // FileReadSection expects.
    if (withPool && header.textPoolSize != 0) {
        stream.Write(table->textPool, header.textPoolSize);
        stream.WriteZeros(FilePadding(header.textPoolSize));
    }
    return FileWriteIndexes(stream, table);
}

std::int32_t FileSectionSize(const Q7DB_Table* table, std::uint32_t* size)
{
    std::uint32_t indexes = 0;
    if (const std::int32_t result = FileIndexesSize(table, &indexes); result != kDbNone) return result;
    // A section is its header, two check words (after the header and after the body), the columns,
    // rows, pool, padding and index records. A pool of 13 bytes takes 16.
    const std::uint32_t pool = Q7DB_HeaderOf(table).textPoolSize;
    *size = kDbTableHeaderSize + 2 * kDbCheckWordSize + kDbColumnRecordSize * table->columnCount +
            FileRowBytes(table) + pool + FilePadding(pool) + indexes;
    return kDbNone;
}

// --- Reading files.

Q7DB_Database* FileDatabase(std::int32_t id)
{
    // An id of 0 means the current database.
    return Q7DB_FindDatabase(id != 0 ? id : Q7DB_GetCurrentDatabase());
}

Q7DB_Table* FileExisting(const Q7DB_Database* database, std::uint32_t code)
{
    for (Q7DB_Table* table = database->firstTable; table; table = table->next)
        if (table->code == code) return table;
    return nullptr;
}

// A file table and what becomes of it.
struct FilePending {
    // Owned by the read until commit: dropped on failure, linked or merged then.
    Q7DB_Table* read;
    // Null when the database has no table of the code.
    Q7DB_Table* existing; // merged into (modes 2 and 3) or replaced (mode 0)
};

bool FileSameColumns(const Q7DB_Table* a, const Q7DB_Table* b)
{
    if (a->columnCount != b->columnCount) return false;
    for (std::uint32_t i = 0; i < a->columnCount; ++i) {
        const Q7DB_ColumnDescriptor& x = a->columns[i];
        const Q7DB_ColumnDescriptor& y = b->columns[i];
        // Columns are compared by position on type, offset, code and width.
        if (x.type != y.type || x.offset != y.offset || x.code != y.code || x.width != y.width) return false;
    }
    return true;
}

// Whether a file table can merge into the existing one: 49, 24 or 19 if not.
std::int32_t FileCanMerge(const Q7DB_Table* existing, const Q7DB_Table* read, std::int32_t mode)
{
    // Tables with a text pool or compression cannot merge, on either side.
    if ((existing->flags | read->flags) & (kDbTableFlagTextPool | kDbTableFlagCompressed)) return kDbNotSupported;
    const std::uint32_t incoming = read->used - read->deleted;
    const bool onDemand = existing->flags & kDbTableFlagOnDemand;
    std::uint32_t room;
    // Refill, or a table with no storage yet, may fill the whole table: the row limit when on
    // demand, else the capacity. Otherwise only free slots count. Example: capacity 100, used 80,
    // deleted 5 gives room 25, and a file table with 30 used and 4 deleted (26 live rows) gets
    // kDbMaxRowsExceeded.
    if (mode == kDbReadRefill || !existing->rows)
        room = onDemand ? existing->rowLimit : existing->capacity;
    else
        room = existing->capacity - existing->used + existing->deleted;
    if (room < incoming) return kDbMaxRowsExceeded;
    return FileSameColumns(existing, read) ? kDbNone : kDbLayoutMismatch;
}

// Adds a row now in storage to every index; takes it out again and gives
// its slot back when one of them refuses it.
bool FileIndexRow(Q7DB_Table* table, std::uint16_t row, bool fromChain)
{
    // Indexes that already took the row drop it again before the slot goes back, so a refused row
    // ends up in no index. fromChain says whether the slot came from the deleted chain.
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next) {
        if (Q7DB_IndexAddRow(index, row) == kDbNone) continue;
        for (Q7DB_Index* added = table->firstIndex; added != index; added = added->next) Q7DB_IndexRemoveRow(added, row);
        Q7DB_GiveBackRowSlot(table, row, fromChain);
        return false;
    }
    return true;
}

std::int32_t FileMerge(Q7DB_Table* existing, const Q7DB_Table* read, std::int32_t mode)
{
    // Refill first deletes every live row of the existing table, then forgets the deleted rows
    // before the copy.
    if (mode == kDbReadRefill) {
        for (std::uint16_t row = 0; existing->rows && row < existing->used; ++row)
            if (!Q7DB_IsRowDeleted(existing, Q7DB_RowAddress(existing, row))) Q7DB_DeleteTableRow(existing, row);
        Q7DB_ForgetDeletedRows(existing);
    }
    const std::uint32_t size = existing->rowSize;
    // Taking a slot and giving it back at once only makes an on-demand table allocate its storage,
    // so the copies below have a buffer to write into.
    if (read->used > read->deleted && !existing->rows) {
        // Taking a slot allocates an on-demand table's storage.
        std::uint16_t row;
        bool fromChain;
        if (const std::int32_t result = Q7DB_TakeRowSlot(existing, &row, &fromChain); result != kDbNone) return result;
        Q7DB_GiveBackRowSlot(existing, row, fromChain);
    }
    // The first row the final loop indexes.
    std::uint32_t first = existing->used;
    // An empty table with room for every slot takes the file's slots as they are, deleted ones
    // included, and adopts the deleted count and chain head, because the slots keep their numbers
    // and the chain links stay valid.
    if (existing->used == 0 && existing->capacity >= read->used) {
        std::memcpy(existing->rows, read->rows, std::size_t{read->used} * size);
        existing->used = read->used;
        existing->deleted = read->deleted;
        existing->chainHead = read->chainHead;
        first = 0;
    } else if (read->deleted > 0 || existing->used + read->used > existing->capacity) {
        for (std::uint16_t slot = 0; slot < read->used; ++slot) {
            const std::uint8_t* from = Q7DB_RowAddress(read, slot);
            if (Q7DB_IsRowDeleted(read, from)) continue;
            std::uint16_t row;
            bool fromChain;
            if (const std::int32_t result = Q7DB_TakeRowSlot(existing, &row, &fromChain); result != kDbNone)
                return result;
            std::memcpy(Q7DB_RowAddress(existing, row), from, size);
            FileIndexRow(existing, row, fromChain);
        }
        // Every row was indexed as it was copied, so the final loop must index none.
        first = existing->used; // nothing left to index
    } else {
        // Otherwise the file has no deleted rows and fits, so its rows are appended after used in
        // one copy.
        std::memcpy(Q7DB_RowAddress(existing, existing->used), read->rows, std::size_t{read->used} * size);
        existing->used = static_cast<std::uint16_t>(existing->used + read->used);
    }
    // Rows copied in bulk are indexed here; true makes a refused row's slot go back as from the
    // chain.
    for (std::uint32_t row = first; row < existing->used; ++row)
        if (!Q7DB_IsRowDeleted(existing, Q7DB_RowAddress(existing, static_cast<std::uint16_t>(row))))
            FileIndexRow(existing, static_cast<std::uint16_t>(row), true);
    existing->flags |= kDbTableFlagChanged;
    // The merged table counts as changed, and join cursors that include it are rebuilt.
    Q7DB_RebuildJoinCursors(existing);
    return kDbNone;
}

// A block from the high end of a database's heap, for a large transient
// buffer, freed with the object.
class FileHighBlock {
public:
    // data_ stays null when the high allocation fails, and callers test Data().
    FileHighBlock(void* heap, std::size_t size) : heap_(heap)
    {
        void* block = nullptr;
        if (Q7DB_AllocHigh(heap, size, &block) == kDbNone) data_ = static_cast<std::uint8_t*>(block);
    }
    ~FileHighBlock() { Q7DB_Free(heap_, data_); }
    FileHighBlock(const FileHighBlock&) = delete;
    FileHighBlock& operator=(const FileHighBlock&) = delete;

    std::uint8_t* Data() const { return data_; }

private:
    void* heap_;
    std::uint8_t* data_ = nullptr;
};

// The directory of a file: code and offset, 8 bytes each.
struct FileDirectory {
    std::uint32_t count;
    const std::uint8_t* entries;
    // Entry i is its code at byte 8*i and its section offset at 8*i+4, little-endian.
    std::uint32_t Code(std::uint32_t i) const { return LoadLE32(entries + 8 * i); }
    std::uint32_t Offset(std::uint32_t i) const { return LoadLE32(entries + 8 * i + 4); }
};

// The file header, the table count and check A: the count, and how many
// bytes the sections may take.
std::int32_t FileReadFront(FileStream& stream, std::uint32_t* count, std::uint32_t* sectionBytes)
{
    // The header is checked before the table count is read. Check A then covers the header and the
    // count.
    std::uint8_t front[kDbFileHeaderSize + 4];
    if (!stream.Read(front, kDbFileHeaderSize)) return stream.Result();
    if (const std::int32_t result = Q7DB_CheckFileHeader(front); result != kDbNone) return result;
    if (!stream.Read(front + kDbFileHeaderSize, 4) || !stream.ReadCheck()) return stream.Result();
    // The stated file size sits at byte 8 and the reserved size at byte 12.
    const std::uint32_t stated = LoadLE32(front + 8);
    const std::uint32_t reserved = LoadLE32(front + 12);
    *count = LoadLE32(front + kDbFileHeaderSize);
    // This is the fixed part before the sections, the same part the writer counts: header, three
    // check words and 8 bytes per entry. It is computed in 64 bits so a huge count cannot wrap.
    const std::uint64_t ahead = kDbFileHeaderSize + 3 * kDbCheckWordSize + std::uint64_t{8} * *count;
    // Reserved may not exceed the stated size, the rest must be within kDbMaxFileSize, and the
    // fixed part must fit in it. Example: stated 1000, reserved 100 leaves 900 bytes, less the
    // fixed part, for the sections.
    if (reserved > stated || stated - reserved > kDbMaxFileSize || ahead > stated - reserved) return kDbCheckFailed;
    *sectionBytes = stated - reserved - static_cast<std::uint32_t>(ahead);
    return kDbNone;
}

// Sections lie in directory order inside the file, each code once.
std::int32_t FileCheckDirectory(const FileDirectory& directory, std::uint32_t sectionBytes)
{
    for (std::uint32_t i = 0; i < directory.count; ++i) {
        // Offsets must not decrease and must lie within the section bytes. Duplicate codes are
        // found by comparing each entry with all earlier ones.
        if (directory.Offset(i) > sectionBytes || (i > 0 && directory.Offset(i) < directory.Offset(i - 1)))
            return kDbCheckFailed;
        for (std::uint32_t j = 0; j < i; ++j)
            if (directory.Code(j) == directory.Code(i)) return kDbCheckFailed;
    }
    return kDbNone;
}

bool FileWants(const std::uint32_t* wanted, std::uint32_t code)
{
    // A null list wants every table; a list ends at kDbEndOfList.
    if (!wanted) return true;
    for (; *wanted != kDbEndOfList; ++wanted)
        if (*wanted == code) return true;
    return false;
}

// Reads the wanted sections into tables of their own; pending gets one
// entry per table read, whatever the outcome.
std::int32_t FileReadSections(FileStream& stream, Q7DB_Database* database, const FileDirectory& directory,
                              const std::uint32_t* wanted, std::int32_t mode, FilePending* pending,
                              std::uint32_t* pendingCount)
{
    // Where the section area starts; directory offsets count from here, as the writer's offsets
    // start at 0 there.
    const std::uint32_t sections = kDbFileHeaderSize + 3 * kDbCheckWordSize + 8 * directory.count;
    for (std::uint32_t i = 0; i < directory.count; ++i) {
        const std::uint32_t code = directory.Code(i);
        if (!FileWants(wanted, code)) continue;
        const std::uint32_t at = sections + directory.Offset(i);
        // An offset behind the current position would overlap the section just read.
        if (at < stream.Position()) return kDbCheckFailed;
        std::uint8_t bytes[kDbTableHeaderSize];
        // The gap to the section counts in no check. The table header is followed by its own check
        // word.
        if (!stream.Skip(at - stream.Position(), false) || !stream.Read(bytes, kDbTableHeaderSize) ||
            !stream.ReadCheck())
            return stream.Result();
        Q7DB_Table* existing = FileExisting(database, code);
        // kDbReadNew refuses a code the database already has before the body is read.
        if (mode == kDbReadNew && existing) return kDbTableExists;
        const bool merging = existing && (mode == kDbReadMerge || mode == kDbReadRefill);
        Q7DB_Table* read = nullptr;
        // When merging, the index records are read but not built, since the existing table keeps
        // its own indexes.
        std::int32_t result = FileReadSection(stream, database, code, Q7DB_DecodeTableHeader(bytes), true, !merging, &read);
        // The table is recorded before any later check can fail, so the caller can drop it.
        if (read) pending[(*pendingCount)++] = {read, existing};
        // The body's check word follows the index records.
        if (result == kDbNone && !stream.ReadCheck()) result = stream.Result();
        // Whether the merge fits is known here, before the database is touched.
        if (result == kDbNone && merging) result = FileCanMerge(existing, read, mode);
        if (result != kDbNone) return result;
    }
    return kDbNone;
}

// Puts the tables read into the database: in mode 0 they replace (with no
// list, every table goes first), in mode 1 they join, in modes 2 and 3
// they merge into a table of their code.
std::int32_t FileCommit(Q7DB_Database* database, bool dropAll, std::int32_t mode, FilePending* pending,
                        std::uint32_t pendingCount)
{
    std::int32_t result = kDbNone;
    // Replace without a list drops every table, including those the file does not have.
    if (dropAll)
        while (database->firstTable) Q7DB_DropTableRecord(database->firstTable);
    for (std::uint32_t p = 0; p < pendingCount; ++p) {
        FilePending& entry = pending[p];
        // Merge and refill merge into the existing table, keep the first error, and always drop
        // the read copy.
        if (entry.existing && mode != kDbReadReplace) {
            const std::int32_t merged = FileMerge(entry.existing, entry.read, mode);
            if (result == kDbNone) result = merged;
            Q7DB_DropTableRecord(entry.read);
            continue;
        }
        // With dropAll the existing table is already gone. In replace mode with a list only the
        // matching table goes, and kDbReadNew never reaches here with an existing table.
        if (entry.existing && !dropAll) Q7DB_DropTableRecord(entry.existing);
        Q7DB_LinkTable(entry.read);
    }
    // Cursors hear once, after all tables are in place.
    Q7DB_NotifyCursors();
    return result;
}

std::int32_t FileRead(Q7DB_Database* database, const std::uint32_t* wanted, const char* name, std::int32_t mode,
                      const Q7DB_IoTable* io)
{
    FileStream stream(io);
    // Mode 1 opens for reading (the writer uses 0), and a size of 0 is passed.
    if (const std::int32_t opened = stream.Open(name, 0, 1); opened != kDbNone) return opened;
    std::uint32_t count = 0;
    std::uint32_t sectionBytes = 0;
    if (const std::int32_t result = FileReadFront(stream, &count, &sectionBytes); result != kDbNone) return result;
    // The directory buffer comes from the heap's high end; the extra byte keeps the request
    // nonzero when the count is 0.
    FileHighBlock entries(database->heap, std::size_t{8} * count + 1);
    if (!entries.Data()) return kDbNoMemory;
    const FileDirectory directory = {count, entries.Data()};
    // The directory is followed by its own check word.
    if (!stream.Read(entries.Data(), 8 * count) || !stream.ReadCheck()) return stream.Result();
    if (const std::int32_t result = FileCheckDirectory(directory, sectionBytes); result != kDbNone) return result;
    // Every listed table must be in the file before any is read.
    for (const std::uint32_t* code = wanted; code && *code != kDbEndOfList; ++code) {
        bool found = false;
        for (std::uint32_t i = 0; i < count && !found; ++i) found = directory.Code(i) == *code;
        if (!found) return kDbTableDoesNotExist;
    }
    // Codes are unique, so at most one entry per directory entry can be pending.
    Q7DB_Scratch pendingBuffer(database->heap, sizeof(FilePending) * (count + 1));
    auto* pending = reinterpret_cast<FilePending*>(pendingBuffer.Data());
    if (!pending) return kDbNoMemory;
    std::uint32_t pendingCount = 0;
    std::int32_t result = FileReadSections(stream, database, directory, wanted, mode, pending, &pendingCount);
    // Tables about to go must not be read by an open cursor.
    const bool dropAll = mode == kDbReadReplace && !wanted;
    for (Q7DB_Table* table = database->firstTable; result == kDbNone && table; table = table->next) {
        bool goes = dropAll;
        for (std::uint32_t p = 0; p < pendingCount && !goes; ++p)
            goes = mode == kDbReadReplace && pending[p].existing == table;
        if (goes && Q7DB_CursorReadsTable(table)) result = kDbTableInUse;
    }
    // The stream is closed before commit. Its close result is returned only when the commit
    // succeeded.
    const std::int32_t closed = stream.Close();
    if (result != kDbNone) {
        // On any failure, all tables read so far are dropped and the database stays as it was.
        for (std::uint32_t p = 0; p < pendingCount; ++p) Q7DB_DropTableRecord(pending[p].read);
        return result;
    }
    result = FileCommit(database, dropAll, mode, pending, pendingCount);
    return result != kDbNone ? result : closed;
}

void FileRunJob(Q7DB_JobRecord* job)
{
    *job->result = kDbJobRunning;
    const std::int32_t result = job->read ? Q7DB_ReadDatabase(job->database, job->name, job->mode, job->io)
                                          : Q7DB_WriteDatabase(job->database, job->name, job->io);
    // The database is unlocked before the result is stored.
    if (Q7DB_Database* database = FileDatabase(job->database)) database->state = kDbStateNormal;
    *job->result = result;
}

void FileStartJob(Q7DB_JobRecord* job, Q7DB_JobRunner runner, void* first, void* second, bool read)
{
    // Without a job, a result word or a runner, nothing happens and nothing is reported.
    if (!job || !job->result || !runner) return;
    job->read = read ? 1 : 0;
    *job->result = kDbJobQueued;
    Q7DB_Database* database = FileDatabase(job->database);
    if (!database) {
        *job->result = kDbDoesNotExist;
        return;
    }
    // A locked database reports kDbBusy and is not locked again.
    if (database->state == kDbStateLocked) {
        *job->result = kDbBusy;
        return;
    }
    // The database stays locked until FileRunJob runs, however the runner schedules it.
    database->state = kDbStateLocked;
    const Q7DB_JobStart start = {first, second, job, FileRunJob};
    runner(&start);
}

} // namespace

std::int32_t Q7DB_ReadTables(std::int32_t id, const std::uint32_t* tables, const char* name, std::int32_t mode,
                             const Q7DB_IoTable* io)
{
    // An I/O table is required, and the mode must lie between kDbReadReplace and kDbReadRefill.
    if (!io) return kDbBadArgument;
    if (mode < kDbReadReplace || mode > kDbReadRefill) return kDbBadArgument;
    Q7DB_Database* database = FileDatabase(id);
    if (!database) return kDbDoesNotExist;
    return FileRead(database, tables, name, mode, io);
}

std::int32_t Q7DB_ReadTable(std::int32_t id, std::uint32_t table, const char* name, std::int32_t mode,
                            const Q7DB_IoTable* io)
{
    // One code and the end marker form the wanted list.
    const std::uint32_t tables[] = {table, kDbEndOfList};
    return Q7DB_ReadTables(id, tables, name, mode, io);
}

std::int32_t Q7DB_ReadDatabase(std::int32_t id, const char* name, std::int32_t mode, const Q7DB_IoTable* io)
{
    const std::int32_t result = Q7DB_ReadTables(id, nullptr, name, mode, io);
    // The state is reset to normal whatever the read's result.
    if (Q7DB_Database* database = FileDatabase(id)) database->state = kDbStateNormal;
    return result;
}

std::int32_t Q7DB_WriteDatabase(std::int32_t id, const char* name, const Q7DB_IoTable* io)
{
    if (!io) return kDbBadArgument;
    Q7DB_Database* database = FileDatabase(id);
    if (!database) return kDbDoesNotExist;
    // The first pass sizes only persistent tables: the total for the header and the section
    // offsets for the directory.
    std::uint32_t count = 0;
    std::uint64_t total = kDbFileHeaderSize + 3 * kDbCheckWordSize;
    for (const Q7DB_Table* table = database->firstTable; table; table = table->next) {
        if (!(table->flags & kDbTableFlagPersistent)) continue;
        std::uint32_t size = 0;
        if (const std::int32_t result = FileSectionSize(table, &size); result != kDbNone) return result;
        total += 8 + size;
        ++count;
    }
    // A file larger than kDbMaxFileSize is refused with kDbNoMemory before anything is opened.
    if (total > kDbMaxFileSize) return kDbNoMemory;
    const auto size = static_cast<std::uint32_t>(total);
    // The reserve callback gets the total, and its return is written into the header as the
    // reserved size.
    const std::uint32_t reserved = io->reserve(size);
    FileStream stream(io);
    if (const std::int32_t opened = stream.Open(name, size, 0); opened != kDbNone) return opened;
    std::uint8_t header[kDbFileHeaderSize + 4];
    Q7DB_EncodeFileHeader(header, size, reserved);
    StoreLE32(header + kDbFileHeaderSize, count);
    // The header and the table count, followed by check A.
    stream.Write(header, sizeof header) && stream.WriteCheck();
    std::uint32_t offset = 0;
    for (const Q7DB_Table* table = database->firstTable; table && stream.Ok(); table = table->next) {
        if (!(table->flags & kDbTableFlagPersistent)) continue;
        std::uint8_t entry[8];
        StoreLE32(entry, table->code);
        // The offset counts from the section area, and each section's size adds to it. The first
        // pass already checked these same tables, so FileSectionSize is not checked again.
        StoreLE32(entry + 4, offset);
        stream.Write(entry, 8);
        std::uint32_t section = 0;
        FileSectionSize(table, &section);
        offset += section;
    }
    // Closes the directory with its check word.
    stream.WriteCheck();
    for (const Q7DB_Table* table = database->firstTable; table && stream.Ok(); table = table->next) {
        if (!(table->flags & kDbTableFlagPersistent)) continue;
        std::uint8_t bytes[kDbTableHeaderSize];
        Q7DB_EncodeTableHeader(bytes, Q7DB_HeaderOf(table));
        // Header, check word, body, check word, the order FileReadSections reads.
        stream.Write(bytes, kDbTableHeaderSize) && stream.WriteCheck() && FileWriteBody(stream, table, true) &&
            stream.WriteCheck();
    }
    const std::int32_t closed = stream.Close();
    // A write error takes precedence over the close result.
    return stream.Ok() ? closed : stream.Result();
}

void Q7DB_StartReadJob(Q7DB_JobRecord* job, Q7DB_JobRunner runner, void* first, void* second)
{
    FileStartJob(job, runner, first, second, true);
}

void Q7DB_StartWriteJob(Q7DB_JobRecord* job, Q7DB_JobRunner runner, void* first, void* second)
{
    FileStartJob(job, runner, first, second, false);
}

std::int32_t Q7DB_SerializeTable(std::int32_t database, std::uint32_t code, void* buffer, std::uint32_t* size)
{
    if (!size) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](const Q7DB_Table* table) {
        // Tables with a text pool or compression have no image form.
        if (table->flags & (kDbTableFlagTextPool | kDbTableFlagCompressed)) return static_cast<std::int32_t>(kDbNotSupported);
        std::uint32_t indexes = 0;
        if (const std::int32_t result = FileIndexesSize(table, &indexes); result != kDbNone) return result;
        *size = kDbTableHeaderSize + kDbColumnRecordSize * table->columnCount + FileRowBytes(table) + indexes;
        if (!buffer) return static_cast<std::int32_t>(kDbNone);
        Q7DB_MemoryImage image = {static_cast<std::uint8_t*>(buffer), *size, 0};
        FileStream stream(&kDbMemoryImageIo);
        if (const std::int32_t opened = stream.Open(Q7DB_MemoryImageName(image), *size, 0); opened != kDbNone)
            return opened;
        Q7DB_TableHeader header = Q7DB_HeaderOf(table);
        // An image holds the row slots the table has.
        header.capacity = table->rows ? table->capacity : 0;
        std::uint8_t bytes[kDbTableHeaderSize];
        Q7DB_EncodeImageHeader(bytes, header);
        stream.Write(bytes, kDbTableHeaderSize) && FileWriteBody(stream, table, false);
        return stream.Result();
    });
}

std::int32_t Q7DB_LoadTableImage(std::int32_t id, std::uint32_t code, const std::uint8_t** image,
                                 std::uint32_t* remaining, bool replace)
{
    if (!image || !*image || !remaining) return kDbBadArgument;
    Q7DB_Database* owner = nullptr;
    Q7DB_Table* existing = nullptr;
    const std::int32_t found = Q7DB_FindTable(id, code, &owner, &existing);
    // An existing table with replace false returns kDbNone without reading, and the image pointer
    // is not advanced.
    if (found == kDbNone && !replace) return kDbNone;
    // Without an owning database the lookup's error is returned.
    if (!owner) return found;
    if (existing && Q7DB_CursorReadsTable(existing)) return kDbTableInUse;
    Q7DB_MemoryImage memory = {const_cast<std::uint8_t*>(*image), *remaining, 0};
    FileStream stream(&kDbMemoryImageIo);
    if (const std::int32_t opened = stream.Open(Q7DB_MemoryImageName(memory), 0, 1); opened != kDbNone) return opened;
    std::uint8_t bytes[kDbTableHeaderSize];
    if (!stream.Read(bytes, kDbTableHeaderSize)) return stream.Result();
    Q7DB_TableHeader header = Q7DB_DecodeImageHeader(bytes);
    // The flag is cleared so the image is read as holding its rows.
    header.flags &= ~kDbTableFlagRowsNotStored;
    Q7DB_Table* read = nullptr;
    // No text pool is read from an image, and its indexes are built.
    const std::int32_t result = FileReadSection(stream, owner, code, header, false, true, &read);
    if (result != kDbNone) return result;
    // The new table takes over the change callbacks of the one it replaces.
    Q7DB_TableCallback kept[kDbTableCallbackSlots] = {};
    if (existing) {
        std::memcpy(kept, existing->callbacks, sizeof kept);
        Q7DB_DropTableRecord(existing);
    }
    Q7DB_LinkTable(read);
    for (Q7DB_TableCallback callback : kept)
        if (callback) Q7DB_RegisterTableCallback(owner->id, code, callback);
    *image += stream.Position();
    *remaining -= stream.Position();
    return kDbNone;
}

std::int32_t Q7DB_GetDatabaseChecksum(std::int32_t id, std::uint32_t* checksum)
{
    if (!checksum) return kDbBadArgument;
    const Q7DB_Database* database = FileDatabase(id);
    if (!database) return kDbDoesNotExist;
    std::uint32_t crc = kDbCrcStart;
    // Only the row storage of persistent tables with allocated rows counts, in list order.
    // Columns, pools and indexes are left out, and a database with none of these gives
    // kDbCrcStart.
    for (const Q7DB_Table* table = database->firstTable; table; table = table->next)
        if ((table->flags & kDbTableFlagPersistent) && table->rows) crc = Q7DB_Crc32(crc, table->rows, FileRowBytes(table));
    *checksum = crc;
    return kDbNone;
}
