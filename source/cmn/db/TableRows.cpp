// The rows of a table: row slots and the deleted chain, writing columns,
// inserting, updating and deleting rows with their indexes, cursors and
// change callbacks, copying rows between tables and reading pool texts.
#include "cmn/db/Table.h"

#include "cmn/db/Cursor.h"
#include "cmn/db/Engine.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// A deleted row keeps the slot number of the next deleted row in its first 16 bits, which hold
// every std::uint16_t slot as well as kDbNoRow, the end of the chain.
constexpr std::uint32_t kChainBits = 16;

// String and byte columns keep their offset and width in bits, so dividing by 8 gives bytes: a
// width of 64 is 8 bytes.
std::uint32_t ByteWidth(const Q7DB_ColumnDescriptor& column) { return column.width / 8; }

// The value a numeric column holds once the value is written into it.
std::uint32_t StoredValue(const Q7DB_ColumnDescriptor& column, std::uint32_t value)
{
    // Writes the value into zeroed scratch words and reads it back with the column's width and
    // sign, so too-wide bits are dropped just as in a row. With a signed 4-bit column, 0x1F keeps
    // the bits 1111 and reads back as 0xFFFFFFFF.
    std::uint32_t words[2] = {};
    WriteBitField(words, 0, column.width, &value);
    return ReadBitField(words, 0, column.width, nullptr, column.type == kDbColumnSigned);
}

void MarkDeleted(Q7DB_Table* table, std::uint16_t row)
{
    // Pushes the row onto the deleted chain. The old head is read before it is replaced, so the
    // row's link reaches the previously deleted row, or kDbNoRow when there was none. The link
    // overwrites whatever the first column held there.
    std::uint8_t* data = Q7DB_RowAddress(table, row);
    const std::uint32_t next = table->chainHead;
    const std::uint32_t mark = 1;
    WriteBitField(data, 0, kChainBits, &next);
    WriteBitField(data, table->deletedBit, 1, &mark);
    table->chainHead = row;
    ++table->deleted;
}

// --- Change callbacks.

bool HasCallbacks(const Q7DB_Table* table)
{
    // Slots may have gaps after an unregistration, so every slot is checked, not just the first.
    return std::any_of(table->callbacks, table->callbacks + kDbTableCallbackSlots,
                       [](Q7DB_TableCallback callback) { return callback != nullptr; });
}

std::int32_t CreateValueBuffers(Q7DB_Table* table)
{
    // Both blocks share one layout: columnCount entries plus one kDbEndOfList terminator, then a
    // byte area with width + 1 bytes for each string or byte column. With two columns, one an
    // 8-byte string, that is 3 entries plus 9 bytes, rounded up to a multiple of 8.
    std::size_t size = (std::size_t{table->columnCount} + 1) * sizeof(Q7DB_ValueEntry);
    for (std::uint32_t i = 0; i < table->columnCount; ++i)
        if (Q7DB_IsStringOrBytes(table->columns[i].type)) size += ByteWidth(table->columns[i]) + 1;
    size = (size + 7) & ~std::size_t{7};
    Q7DB_Trace(kDbTraceTable, table->database->id, table->code);
    void* heap = table->database->heap;
    void* blocks[2] = {};
    for (void*& block : blocks)
        if (const std::int32_t result = Q7DB_Alloc(heap, size, &block); result != kDbNone) {
            // If the second allocation fails, the first is freed and neither field is set, so a
            // later registration tries again.
            Q7DB_Free(heap, blocks[0]);
            return result;
        }
    for (void* block : blocks) {
        auto* entries = static_cast<Q7DB_ValueEntry*>(block);
        // The text areas start right after the terminator entry and are handed out in column
        // order.
        auto* bytes = reinterpret_cast<std::uint8_t*>(entries + table->columnCount + 1);
        for (std::uint32_t i = 0; i < table->columnCount; ++i) {
            const Q7DB_ColumnDescriptor& column = table->columns[i];
            // Numeric columns keep a null data pointer; only their value field is filled later.
            entries[i] = {0, nullptr, column.code};
            if (Q7DB_IsStringOrBytes(column.type)) {
                entries[i].data = bytes;
                bytes += ByteWidth(column) + 1;
            }
        }
        entries[table->columnCount] = {0, nullptr, kDbEndOfList};
    }
    table->oldValues = static_cast<Q7DB_ValueEntry*>(blocks[0]);
    table->newValues = static_cast<Q7DB_ValueEntry*>(blocks[1]);
    return kDbNone;
}

// Fills the value fields of a buffer made by CreateValueBuffers from one row. Each string or byte
// copy ends in a zero at its full width, so even a string that fills its column is terminated.
void FillValues(const Q7DB_Table* table, Q7DB_ValueEntry* entries, const std::uint8_t* row)
{
    for (std::uint32_t i = 0; i < table->columnCount; ++i) {
        const Q7DB_ColumnDescriptor& column = table->columns[i];
        if (Q7DB_IsStringOrBytes(column.type)) {
            auto* copy = static_cast<std::uint8_t*>(const_cast<void*>(entries[i].data));
            std::memcpy(copy, Q7DB_ColumnBytes(column, row), ByteWidth(column));
            copy[ByteWidth(column)] = 0;
        } else {
            entries[i].value = Q7DB_ReadNumber(column, row);
        }
    }
}

void CallCallbacks(const Q7DB_Table* table, std::int32_t event)
{
    // Inserts pass no old values and deletes pass no new ones; updates pass both.
    const Q7DB_ValueEntry* oldValues = event == kDbEventInserted ? nullptr : table->oldValues;
    const Q7DB_ValueEntry* newValues = event == kDbEventDeleted ? nullptr : table->newValues;
    for (Q7DB_TableCallback callback : table->callbacks)
        if (callback) callback(table->database->id, table->code, event, oldValues, newValues);
}

// After a new row is written and indexed: cursors and, when asked, the
// callbacks learn of it.
void ReportInsertedRow(Q7DB_Table* table, std::uint16_t row, bool rebuildJoins, bool callbacks)
{
    // Inserting rebuilds join cursors for each row, while copying passes false and leaves the
    // cursors to the single notification after the loop. The changed flag is set whether or not
    // callbacks run.
    if (rebuildJoins) Q7DB_RebuildJoinCursors(table);
    table->flags |= kDbTableFlagChanged;
    if (callbacks && HasCallbacks(table)) {
        FillValues(table, table->newValues, Q7DB_RowAddress(table, row));
        CallCallbacks(table, kDbEventInserted);
    }
}

// Adds a written row to every index; on a failure takes it out of those it
// went into, zeroes it and gives the slot back.
std::int32_t IndexNewRow(Q7DB_Table* table, std::uint16_t row, bool fromChain)
{
    // On the first index that refuses the row, only the indexes before it are undone, since the
    // refusing one never took the row.
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next) {
        const std::int32_t result = Q7DB_IndexAddRow(index, row);
        if (result == kDbNone) continue;
        for (Q7DB_Index* added = table->firstIndex; added != index; added = added->next)
            Q7DB_IndexRemoveRow(added, row);
        // The row is zeroed before the slot goes back. A chain slot is then marked deleted again
        // with a fresh link, and a fresh slot only lowers used.
        std::memset(Q7DB_RowAddress(table, row), 0, table->rowSize);
        Q7DB_GiveBackRowSlot(table, row, fromChain);
        return result;
    }
    return kDbNone;
}

void SetResult(Q7DB_ResultBlock* block, std::uint32_t rows, std::int32_t result)
{
    // The row count is cut to 16 bits to fit the block.
    if (block) *block = {static_cast<std::uint16_t>(rows), 0, result, 0};
}

// --- Copying rows.

struct ColumnCopy {
    const Q7DB_ColumnDescriptor* source;
    const Q7DB_ColumnDescriptor* target;
};

// Pool texts count as text on the source side, so they can fill a target string column.
bool IsText(std::uint32_t type) { return Q7DB_IsStringOrBytes(type) || Q7DB_IsPoolText(type); }

// Copies one column through the scratch buffer, which holds the longest
// string or byte column of either table and its terminator.
void CopyColumn(const Q7DB_Table* source, const ColumnCopy& copy, const std::uint8_t* from, std::uint8_t* to,
                std::uint8_t* scratch, std::size_t scratchSize)
{
    Q7DB_Binding binding = {0, scratch, 0, 0, 0};
    if (Q7DB_IsStringOrBytes(copy.target->type)) {
        // Zeroing the scratch first means a shorter source string or pool text is followed by
        // zeros, which lets WriteColumn's strnlen stop at its end.
        std::memset(scratch, 0, scratchSize);
        if (Q7DB_IsPoolText(copy.source->type))
            Q7DB_ReadPoolText(source, *copy.source, from, reinterpret_cast<char*>(scratch), scratchSize);
        else
            std::memcpy(scratch, Q7DB_ColumnBytes(*copy.source, from), ByteWidth(*copy.source));
    } else {
        // Numbers are read sign-extended from the source and cut to the target's width by
        // WriteColumn.
        binding.value = Q7DB_ReadNumber(*copy.source, from);
    }
    Q7DB_WriteColumn(*copy.target, to, binding);
}

std::int32_t CopyRowsWith(std::int32_t sourceDatabase, std::uint32_t sourceCode, std::int32_t targetDatabase,
                          std::uint32_t targetCode, Q7DB_ResultBlock* block, std::uint8_t required, bool callbacks)
{
    // A required block that is missing fails before any table is looked up, and nothing is
    // reported.
    if (required && !block) return kDbBadArgument;
    Q7DB_Table* source = nullptr;
    Q7DB_Table* target = nullptr;
    std::int32_t result = Q7DB_FindTable(sourceDatabase, sourceCode, nullptr, &source);
    if (result == kDbNone) result = Q7DB_FindTable(targetDatabase, targetCode, nullptr, &target);
    if (result == kDbNone && (target->flags & kDbTableFlagBusy)) result = kDbTableBusy;
    // Pool-text tables take no new rows, the same rule that InsertTableRow keeps; the source may
    // have a pool.
    if (result == kDbNone && (target->flags & kDbTableFlagTextPool)) result = kDbNotSupported;
    if (result != kDbNone) {
        SetResult(block, 0, result);
        return result;
    }
    ColumnCopy copies[kDbMaxColumns];
    std::uint32_t copyCount = 0;
    // Starts at 1 so the scratch buffer is never empty, even with no text columns.
    std::size_t scratchSize = 1;
    for (std::uint32_t i = 0; i < target->columnCount; ++i) {
        const int found = Q7DB_FindColumn(source, target->columns[i].code);
        if (found < 0) continue;
        const ColumnCopy copy = {&source->columns[found], &target->columns[i]};
        // A number cannot fill a string nor a string a number.
        if (IsText(copy.source->type) != Q7DB_IsStringOrBytes(copy.target->type)) continue;
        copies[copyCount++] = copy;
        if (Q7DB_IsStringOrBytes(copy.target->type))
            scratchSize = std::max<std::size_t>({scratchSize, ByteWidth(*copy.target) + 1,
                                                 Q7DB_IsPoolText(copy.source->type) ? 0 : ByteWidth(*copy.source) + 1});
    }
    Q7DB_Scratch scratch(target->database->heap, scratchSize);
    if (!scratch.Data()) {
        SetResult(block, 0, kDbNoMemory);
        return kDbNoMemory;
    }
    // Marks the target busy so that statements that change rows refuse it, callbacks fired during
    // the copy included, until the loop ends.
    target->flags |= kDbTableFlagBusy;
    std::uint32_t copied = 0;
    // A table copied into itself copies the rows it had when the copy began.
    const std::uint16_t sourceUsed = source->used;
    // Only slots handed out are scanned, and deleted ones are skipped.
    for (std::uint16_t slot = 0; slot < sourceUsed; ++slot) {
        if (Q7DB_IsRowDeleted(source, Q7DB_RowAddress(source, slot))) continue;
        std::uint16_t row = 0;
        bool fromChain = false;
        std::int32_t rowResult = Q7DB_TakeRowSlot(target, &row, &fromChain);
        if (rowResult == kDbNone) {
            const std::uint8_t* from = Q7DB_RowAddress(source, slot);
            std::uint8_t* to = Q7DB_RowAddress(target, row);
            for (std::uint32_t i = 0; i < copyCount; ++i)
                CopyColumn(source, copies[i], from, to, scratch.Data(), scratchSize);
            rowResult = IndexNewRow(target, row, fromChain);
        }
        if (rowResult != kDbNone) {
            // A failing row does not stop the copy; the first failure is kept. If the second of
            // five rows breaks a unique index, four are copied and the uniqueness code is returned
            // with them.
            if (result == kDbNone) result = rowResult;
            continue;
        }
        ++copied;
        ReportInsertedRow(target, row, false, callbacks);
    }
    target->flags &= ~kDbTableFlagBusy;
    // Cursors are told once, even when no row was copied.
    Q7DB_NotifyCursors();
    SetResult(block, copied, result);
    return result;
}

} // namespace

std::int32_t Q7DB_TakeRowSlot(Q7DB_Table* table, std::uint16_t* row, bool* fromChain)
{
    // An on-demand table without storage allocates rowLimit slots at its first take and starts
    // with an empty chain; a limit of 0 means no row can be stored.
    if ((table->flags & kDbTableFlagOnDemand) && !table->rows) {
        if (table->rowLimit == 0) return kDbMaxRowsExceeded;
        Q7DB_Trace(kDbTraceTable, table->database->id, table->code);
        void* rows = nullptr;
        const std::int32_t result =
            Q7DB_Alloc(table->database->heap, std::size_t{table->rowLimit} * table->rowSize, &rows);
        if (result != kDbNone) return result;
        table->rows = static_cast<std::uint8_t*>(rows);
        table->capacity = table->rowLimit;
        table->used = 0;
        table->deleted = 0;
        table->chainHead = kDbNoRow;
    }
    // Deleted rows are reused before fresh slots, the latest deleted first. The link is read out
    // of the row before the zeroing below erases it.
    if (table->deleted > 0) {
        assert(table->chainHead < table->used);
        *row = table->chainHead;
        *fromChain = true;
        table->chainHead = static_cast<std::uint16_t>(
            ReadBitField(Q7DB_RowAddress(table, *row), 0, kChainBits, nullptr, false));
        --table->deleted;
    } else if (table->used < table->capacity) {
        *row = table->used++;
        *fromChain = false;
    } else {
        return kDbMaxRowsExceeded;
    }
    // Zeroing clears the chain link and the deleted bit too, so the slot becomes a live, empty
    // row.
    std::memset(Q7DB_RowAddress(table, *row), 0, table->rowSize);
    return kDbNone;
}

void Q7DB_GiveBackRowSlot(Q7DB_Table* table, std::uint16_t row, bool fromChain)
{
    // A chain slot goes back onto the chain. A fresh slot can only be undone while it is still the
    // last one handed out, which the assertion checks.
    if (fromChain) {
        MarkDeleted(table, row);
    } else {
        assert(row + 1 == table->used);
        --table->used;
    }
}

void Q7DB_WriteColumn(const Q7DB_ColumnDescriptor& column, std::uint8_t* row, const Q7DB_Binding& binding)
{
    // Numbers are cut to the column's width by the bit-field write.
    if (!Q7DB_IsStringOrBytes(column.type)) {
        WriteBitField(row, column.offset, column.width, &binding.value);
        return;
    }
    std::uint8_t* to = row + column.offset / 8;
    const std::uint32_t width = ByteWidth(column);
    const auto* from = static_cast<const char*>(binding.data);
    std::uint32_t length = 0;
    // Strings stop at their terminator or the width, so a string of exactly width bytes is stored
    // without a terminator. Bytes always copy the full width, and a null pointer leaves the column
    // all zeros. With an 8-byte column, "abc" stores 3 bytes and 5 zeros.
    if (from) length = column.type == kDbColumnString ? static_cast<std::uint32_t>(::strnlen(from, width)) : width;
    if (length) std::memcpy(to, from, length);
    std::memset(to + length, 0, width - length);
}

bool Q7DB_BindingIsFor(const Q7DB_Table* table, const Q7DB_Binding& binding, bool firstTable)
{
    return binding.table == table->code || (firstTable && binding.table == 0);
}

std::int32_t Q7DB_ResolveBindings(const Q7DB_Table* table, Q7DB_Binding* bindings, bool firstTable)
{
    // Stops at the first unknown column; the bindings before it are already resolved, and those of
    // other tables keep their index fields.
    for (Q7DB_Binding* binding = bindings; binding->column != kDbEndOfList; ++binding) {
        if (!Q7DB_BindingIsFor(table, *binding, firstTable)) continue;
        const int found = Q7DB_FindColumn(table, binding->column);
        if (found < 0) return kDbColumnDoesNotExist;
        binding->index = static_cast<std::uint32_t>(found);
    }
    return kDbNone;
}

std::int32_t Q7DB_InsertTableRow(Q7DB_Table* table, const Q7DB_Binding* bindings)
{
    // Pool-text tables are read-only for rows. The busy flag also turns away an insert into the
    // same table from one of its own callbacks, because callbacks run before the flag is cleared.
    if (table->flags & kDbTableFlagTextPool) return kDbNotSupported;
    if (table->flags & kDbTableFlagBusy) return kDbTableBusy;
    table->flags |= kDbTableFlagBusy;
    std::uint16_t row = 0;
    bool fromChain = false;
    std::int32_t result = Q7DB_TakeRowSlot(table, &row, &fromChain);
    if (result == kDbNone) {
        std::uint8_t* data = Q7DB_RowAddress(table, row);
        // Every binding is written whatever its table field, so all of them must name this table's
        // columns and be resolved.
        for (const Q7DB_Binding* binding = bindings; binding->column != kDbEndOfList; ++binding)
            Q7DB_WriteColumn(table->columns[binding->index], data, *binding);
        result = IndexNewRow(table, row, fromChain);
    }
    if (result == kDbNone) ReportInsertedRow(table, row, true, true);
    table->flags &= ~kDbTableFlagBusy;
    if (result == kDbNone) Q7DB_NotifyCursors();
    return result;
}

std::int32_t Q7DB_InsertRow(std::int32_t database, std::uint32_t code, Q7DB_Binding* bindings,
                            Q7DB_ResultBlock* block)
{
    Q7DB_Table* table = nullptr;
    // With null bindings the result is already an error, and the loop condition fails before any
    // binding is read.
    std::int32_t result = bindings ? Q7DB_FindTable(database, code, nullptr, &table) : kDbBadArgument;
    // Unlike ResolveBindings, this loop resolves every binding, whatever table it names.
    for (Q7DB_Binding* binding = bindings; result == kDbNone && binding->column != kDbEndOfList; ++binding) {
        const int found = Q7DB_FindColumn(table, binding->column);
        if (found < 0) result = kDbColumnDoesNotExist;
        binding->index = static_cast<std::uint32_t>(found);
    }
    if (result == kDbNone) result = Q7DB_InsertTableRow(table, bindings);
    SetResult(block, result == kDbNone ? 1 : 0, result);
    return result;
}

std::int32_t Q7DB_UpdateTableRow(Q7DB_Table* table, std::uint16_t row, const Q7DB_Binding* bindings,
                                 bool firstTable, std::uint8_t* written)
{
    std::uint8_t* data = Q7DB_RowAddress(table, row);
    // The update works on a copy of the row, so the indexes can compare the old and new contents
    // and the row stays untouched until all of them agree.
    Q7DB_Scratch scratch(table->database->heap, table->rowSize);
    std::uint8_t* changed = scratch.Data();
    if (!changed) return kDbNoMemory;
    std::memcpy(changed, data, table->rowSize);
    std::uint32_t count = 0;
    bool any = false;
    for (; bindings[count].column != kDbEndOfList; ++count) {
        const Q7DB_Binding& binding = bindings[count];
        // Every binding's written flag starts at 0, including those for other tables or skipped
        // columns.
        if (written) written[count] = 0;
        if (!Q7DB_BindingIsFor(table, binding, firstTable)) continue;
        const Q7DB_ColumnDescriptor& column = table->columns[binding.index];
        if (Q7DB_IsPoolText(column.type)) continue;
        // Numbers are compared as they would be stored: a 4-bit unsigned column holding 3 and
        // bound to 19 stores 3 either way, so it is not written. Strings and bytes are always
        // written.
        if (!Q7DB_IsStringOrBytes(column.type) &&
            Q7DB_ReadNumber(column, changed) == StoredValue(column, binding.value))
            continue;
        Q7DB_WriteColumn(column, changed, binding);
        if (written) written[count] = 1;
        any = true;
    }
    // With nothing changed there are no index checks, no changed flag and no callbacks.
    if (!any) return kDbNone;
    // Every index agrees to the new contents before any of them changes, so
    // that a refused row leaves the table as it was.
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next)
        if (const std::int32_t result = Q7DB_IndexCheckChange(index, row, data, changed); result != kDbNone) {
            // A refused update reports no binding as written.
            if (written) std::memset(written, 0, count);
            return result;
        }
    const bool callbacks = HasCallbacks(table);
    // Old values are taken before the indexes or the row change.
    if (callbacks) FillValues(table, table->oldValues, data);
    // The indexes get the old and new bytes before the row is overwritten with the new contents.
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next)
        Q7DB_IndexApplyChange(index, row, data, changed);
    std::memcpy(data, changed, table->rowSize);
    table->flags |= kDbTableFlagChanged;
    if (callbacks) {
        FillValues(table, table->newValues, data);
        CallCallbacks(table, kDbEventUpdated);
    }
    return kDbNone;
}

void Q7DB_DeleteTableRow(Q7DB_Table* table, std::uint16_t row)
{
    assert(row < table->used && !Q7DB_IsRowDeleted(table, Q7DB_RowAddress(table, row)));
    const bool callbacks = HasCallbacks(table);
    // Old values must be taken before MarkDeleted overwrites the first 16 bits with the chain
    // link.
    if (callbacks) FillValues(table, table->oldValues, Q7DB_RowAddress(table, row));
    // Cursors leave the row while it is still live and indexed.
    Q7DB_MoveCursorsOffRow(table, row);
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next) Q7DB_IndexRemoveRow(index, row);
    MarkDeleted(table, row);
    table->flags |= kDbTableFlagChanged;
    if (callbacks) CallCallbacks(table, kDbEventDeleted);
    // Once every handed-out slot is deleted, an on-demand table frees its storage; the next
    // TakeRowSlot allocates it again and resets the counters.
    if ((table->flags & kDbTableFlagOnDemand) && table->deleted == table->used) Q7DB_ReleaseRowStorage(table);
}

void Q7DB_ForgetDeletedRows(Q7DB_Table* table)
{
    // Acts only when there is at least one slot and all are deleted: used 5 with deleted 5 becomes
    // 0 and 0, while used 5 with deleted 4 stays as it is.
    if (table->used == 0 || table->deleted != table->used) return;
    table->used = 0;
    table->deleted = 0;
    table->chainHead = kDbNoRow;
}

std::int32_t Q7DB_RegisterTableCallback(std::int32_t database, std::uint32_t code, Q7DB_TableCallback callback)
{
    if (!callback) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        // The value buffers are made before the duplicate and free-slot checks and are kept once
        // made, even when this registration fails.
        if (!table->oldValues)
            if (const std::int32_t result = CreateValueBuffers(table); result != kDbNone) return result;
        Q7DB_TableCallback* slots = table->callbacks;
        Q7DB_TableCallback* end = slots + kDbTableCallbackSlots;
        if (std::find(slots, end, callback) != end) return static_cast<std::int32_t>(kDbAlreadyRegistered);
        Q7DB_TableCallback* free = std::find(slots, end, nullptr);
        // All three slots taken gives kDbNoMemory.
        if (free == end) return static_cast<std::int32_t>(kDbNoMemory);
        *free = callback;
        return static_cast<std::int32_t>(kDbNone);
    });
}

std::int32_t Q7DB_UnregisterTableCallback(std::int32_t database, std::uint32_t code, Q7DB_TableCallback callback)
{
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        Q7DB_TableCallback* end = table->callbacks + kDbTableCallbackSlots;
        // A null callback gives kDbNotRegistered; searching for null would otherwise match a free
        // slot.
        Q7DB_TableCallback* found = callback ? std::find(table->callbacks, end, callback) : end;
        if (found == end) return kDbNotRegistered;
        *found = nullptr;
        return kDbNone;
    });
}

std::int32_t Q7DB_ClearTableCallbacks(std::int32_t database, std::uint32_t code)
{
    return Q7DB_OnTable(database, code, [](Q7DB_Table* table) {
        // The value buffers stay allocated for later registrations.
        std::fill(table->callbacks, table->callbacks + kDbTableCallbackSlots, nullptr);
        return kDbNone;
    });
}

std::int32_t Q7DB_CopyRows(std::int32_t sourceDatabase, std::uint32_t sourceTable, std::int32_t targetDatabase,
                           std::uint32_t targetTable, Q7DB_ResultBlock* result, std::uint8_t required)
{
    return CopyRowsWith(sourceDatabase, sourceTable, targetDatabase, targetTable, result, required, true);
}

std::int32_t Q7DB_CopyRowsQuiet(std::int32_t sourceDatabase, std::uint32_t sourceTable, std::int32_t targetDatabase,
                                std::uint32_t targetTable, Q7DB_ResultBlock* result, std::uint8_t required)
{
    // The quiet copy still indexes the rows and notifies cursors; only the target's callbacks are
    // skipped.
    return CopyRowsWith(sourceDatabase, sourceTable, targetDatabase, targetTable, result, required, false);
}

void Q7DB_ReadPoolText(const Q7DB_Table* table, const Q7DB_ColumnDescriptor& column, const std::uint8_t* row,
                       char* buffer, std::size_t size)
{
    // With no room even for a terminator, the buffer is left untouched.
    if (size == 0) return;
    buffer[0] = 0;
    const std::uint32_t offset = Q7DB_ReadNumber(column, row);
    // The length prefix is 1, 2 or 4 bytes, taken from the column type.
    const std::uint32_t lengthBytes = column.type == kDbColumnPoolText8 ? 1 : column.type == kDbColumnPoolText16 ? 2 : 4;
    const std::uint8_t* pool = table->textPool;
    const std::uint64_t poolSize = table->textPoolSize;
    // The end-of-list value marks a column without text. The bounds check is done in 64 bits, so
    // an offset near the top of the 32-bit range cannot wrap past the pool's end.
    if (offset == kDbEndOfList || !pool || std::uint64_t{offset} + lengthBytes > poolSize) return;
    std::uint32_t length = 0;
    // The prefix is big-endian: the bytes 0x01 0x02 give a length of 258.
    for (std::uint32_t i = 0; i < lengthBytes; ++i) length = (length << 8) | pool[offset + i];
    const std::uint64_t start = std::uint64_t{offset} + lengthBytes;
    std::size_t out = 0;
    if (!(table->flags & kDbTableFlagCompressed)) {
        // Copies no more than the stored length, the room left for a terminator, or the bytes left
        // in the pool. A 10-character text read into a 4-byte buffer gives 3 characters and a
        // zero.
        out = static_cast<std::size_t>(std::min<std::uint64_t>({length, size - 1, poolSize - start}));
        std::memcpy(buffer, pool + start, out);
    } else {
        // A bit stream, most significant bit first, walked through the
        // decoding tree of 16-bit entries at the start of the pool: entry
        // 2n + bit of node n holds a character in its high byte, or else the
        // next node in its low byte. Reading stops at the end of the pool.
        std::uint64_t bit = start * 8;
        // Each character is decoded by a fresh walk from node 0, until length characters are out
        // or the buffer has room only for the terminator.
        while (out < length && out + 1 < size) {
            std::uint32_t node = 0;
            std::uint32_t character = 0;
            while (character == 0) {
                // A stream that runs out mid-character ends the text after the characters already
                // decoded.
                if (bit >= poolSize * 8) {
                    buffer[out] = 0;
                    return;
                }
                const std::uint32_t next = (pool[bit / 8] >> (7 - bit % 8)) & 1;
                ++bit;
                // The entry's byte offset is twice its index: node 3 with bit 1 gives index 7,
                // bytes 14 and 15.
                const std::uint64_t entry = 2 * (std::uint64_t{node} * 2 + next);
                if (entry + 2 > poolSize) {
                    buffer[out] = 0;
                    return;
                }
                // The entry is read little-endian. A nonzero high byte ends the walk with that
                // character; zero continues from the node in the low byte, so nodes range from 0
                // to 255.
                const std::uint32_t word = pool[entry] | (std::uint32_t{pool[entry + 1]} << 8);
                character = word >> 8;
                node = word & 0xFF;
            }
            buffer[out++] = static_cast<char>(character);
        }
    }
    // The terminator goes after the last copied or decoded character, which the size checks above
    // always leave room for.
    buffer[out] = 0;
}
