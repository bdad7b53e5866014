// Tables: a fixed array of row slots of one size, each row a bit-packed
// record of its columns, with a chain of deleted rows for reuse, up to three
// change callbacks, a list of indexes and, for text tables read from files, a
// pool of length-prefixed and optionally compressed texts. Creating and
// dropping tables, capacity and on-demand storage, inserting, updating and
// deleting rows, change callbacks, copying rows and the table administration
// of the interface.
#pragma once

#include "cmn/db/Engine.h"
#include "cmn/db/Records.h"
#include "cmn/db/ResultCodes.h"

#include "cmn/app/framework/BitField.h"

#include <cstddef>
#include <cstdint>

struct Q7DB_ConditionNode;
struct Q7DB_Database;
struct Q7DB_Index;

enum Q7DB_TableFlag : std::uint32_t {
    kDbTableFlagBusy = 0x01,            // a statement that changes rows uses the table
    kDbTableFlagPersistent = 0x02,      // written with the database; set on creation
    kDbTableFlagChanged = 0x04,         // changed since the last cursor notification
    kDbTableFlagOnDemand = 0x08,        // storage allocated at the first insert, released when empty
    kDbTableFlagRowsNotStored = 0x10,   // in files only: the row slots are not stored
    kDbTableFlagTextPool = 0x20,
    kDbTableFlagCompressed = 0x40,
};

constexpr std::uint16_t kDbNoRow = 0xFFFF;
constexpr std::uint32_t kDbMaxColumns = 127;
constexpr int kDbTableCallbackSlots = 3;

struct Q7DB_Table {
    Q7DB_Database* database;
    Q7DB_Table* next;
    Q7DB_Index* firstIndex;
    Q7DB_ValueEntry* oldValues;     // change callback buffers, made at the first registration
    Q7DB_ValueEntry* newValues;
    std::uint8_t* rows;
    std::uint8_t* textPool;
    std::uint32_t code;
    std::uint32_t rowSize;          // in bytes, a multiple of 4
    std::uint32_t deletedBit;       // the top bit of the row's last word
    std::uint32_t flags;
    std::uint32_t textPoolSize;
    Q7DB_TableCallback callbacks[kDbTableCallbackSlots];
    std::uint16_t rowLimit;         // slots allocated on demand
    std::uint16_t capacity;
    std::uint16_t used;             // slots ever handed out, live or deleted
    std::uint16_t deleted;
    std::uint16_t chainHead;        // kDbNoRow: no deleted row
    std::uint8_t columnCount;
    Q7DB_ColumnDescriptor* columns; // sorted by code; they follow the record in its block
};

// --- Table administration (database id 0: the current-database stack decides).

// descriptors end with code kDbEndOfList; their offset words are ignored.
std::int32_t Q7DB_CreateTable(std::int32_t database, std::uint32_t table, const Q7DB_ColumnDescriptor* descriptors,
                              std::uint16_t capacity);
std::int32_t Q7DB_DropTable(std::int32_t database, std::uint32_t table);
// Deletes every row and releases the row storage.
std::int32_t Q7DB_ClearTable(std::int32_t database, std::uint32_t table);
std::int32_t Q7DB_GetTableCapacity(std::int32_t database, std::uint32_t table, std::uint16_t* capacity);
// Grows the row storage, keeping the rows; the new count must be larger.
std::int32_t Q7DB_SetTableCapacity(std::int32_t database, std::uint32_t table, std::uint16_t capacity);
std::int32_t Q7DB_SetTableOnDemand(std::int32_t database, std::uint32_t table);
std::int32_t Q7DB_SetTableRowLimit(std::int32_t database, std::uint32_t table, std::uint16_t limit);
// onDemand: whether the table is on demand; limit 0 when not.
std::int32_t Q7DB_GetTableRowLimit(std::int32_t database, std::uint32_t table, std::uint8_t* onDemand,
                                   std::uint16_t* limit);
// Live rows, or the rows that satisfy the condition (column references as in
// statements: the table -1 or the table's code, a column code or index).
std::int32_t Q7DB_CountRows(std::int32_t database, std::uint32_t table, const Q7DB_ConditionNode* condition,
                            std::uint16_t* count);
std::int32_t Q7DB_CheckTable(std::int32_t database, std::uint32_t table);
// With a null array only the count; else up to *count codes in creation order.
std::int32_t Q7DB_ListTables(std::int32_t database, std::uint32_t* tables, std::uint32_t* count);
std::int32_t Q7DB_GetFreeTableCode(std::int32_t database, std::uint32_t* table);
// Copies of the descriptors with the offset word -1; ListColumns reports the
// text-pool types as strings. With a null array only the count.
std::int32_t Q7DB_ListColumns(std::int32_t database, std::uint32_t table, Q7DB_ColumnDescriptor* columns,
                              std::uint32_t* count);
std::int32_t Q7DB_ListColumnsRaw(std::int32_t database, std::uint32_t table, Q7DB_ColumnDescriptor* columns,
                                 std::uint32_t* count);
std::int32_t Q7DB_GetColumn(std::int32_t database, std::uint32_t table, std::uint32_t column,
                            Q7DB_ColumnDescriptor* descriptor);
std::int32_t Q7DB_CheckColumn(std::int32_t database, std::uint32_t table, std::uint32_t column);
// In bytes; 0 when the table or column is unknown.
std::uint32_t Q7DB_GetColumnSize(std::int32_t database, std::uint32_t table, std::uint32_t column);
std::int32_t Q7DB_IsTableBusy(std::int32_t database, std::uint32_t table, std::uint8_t* busy);
std::int32_t Q7DB_IsTablePersistent(std::int32_t database, std::uint32_t table, std::uint8_t* persistent);
// 1 sets the flag, anything else clears it.
std::int32_t Q7DB_SetTablePersistent(std::int32_t database, std::uint32_t table, std::uint8_t persistent);
std::int32_t Q7DB_GetTextPoolFlags(std::int32_t database, std::uint32_t table, std::uint8_t* hasPool,
                                   std::uint8_t* compressed);

std::int32_t Q7DB_RegisterTableCallback(std::int32_t database, std::uint32_t table, Q7DB_TableCallback callback);
std::int32_t Q7DB_UnregisterTableCallback(std::int32_t database, std::uint32_t table, Q7DB_TableCallback callback);
std::int32_t Q7DB_ClearTableCallbacks(std::int32_t database, std::uint32_t table);

// Inserts one row from the bindings (every column code must exist).
std::int32_t Q7DB_InsertRow(std::int32_t database, std::uint32_t table, Q7DB_Binding* bindings,
                            Q7DB_ResultBlock* result);
// Appends every live row of one table to another, column by column code;
// CopyRows calls the target's callbacks. required: a null result block is an error.
std::int32_t Q7DB_CopyRows(std::int32_t sourceDatabase, std::uint32_t sourceTable, std::int32_t targetDatabase,
                           std::uint32_t targetTable, Q7DB_ResultBlock* result, std::uint8_t required);
std::int32_t Q7DB_CopyRowsQuiet(std::int32_t sourceDatabase, std::uint32_t sourceTable, std::int32_t targetDatabase,
                                std::uint32_t targetTable, Q7DB_ResultBlock* result, std::uint8_t required);

// --- The engine's own operations on table records.

// Runs the operation on the table the ids name, or returns why there is none.
template <typename Operation>
std::int32_t Q7DB_OnTable(std::int32_t database, std::uint32_t code, Operation operation)
{
    Q7DB_Table* table = nullptr;
    const std::int32_t result = Q7DB_FindTable(database, code, nullptr, &table);
    return result == kDbNone ? operation(table) : result;
}

inline std::uint8_t* Q7DB_RowAddress(const Q7DB_Table* table, std::uint16_t row)
{
    return table->rows + std::size_t{row} * table->rowSize;
}

inline bool Q7DB_IsRowDeleted(const Q7DB_Table* table, const std::uint8_t* row)
{
    return ReadBitField(row, table->deletedBit, 1, nullptr, false) != 0;
}

inline bool Q7DB_IsStringOrBytes(std::uint32_t type) { return type == kDbColumnString || type == kDbColumnBytes; }

inline bool Q7DB_IsPoolText(std::uint32_t type) { return type >= kDbColumnPoolText8 && type <= kDbColumnPoolText32; }

// A numeric column's value, sign-extended for signed columns.
inline std::uint32_t Q7DB_ReadNumber(const Q7DB_ColumnDescriptor& column, const std::uint8_t* row)
{
    return ReadBitField(row, column.offset, column.width, nullptr, column.type == kDbColumnSigned);
}

// The first byte of a string or byte column.
inline const std::uint8_t* Q7DB_ColumnBytes(const Q7DB_ColumnDescriptor& column, const std::uint8_t* row)
{
    return row + column.offset / 8;
}

// The column with the code (above 127) or index (below 128), or -1.
int Q7DB_FindColumn(const Q7DB_Table* table, std::uint32_t reference);

// kDbBadArgument unless the width suits the type.
std::int32_t Q7DB_CheckColumnWidth(std::uint32_t type, std::uint32_t width);
// kDbBadArgument unless every column has a known type and width, lies within
// the row below the deleted mark and, for strings and bytes, on a byte.
std::int32_t Q7DB_CheckColumnLayout(const Q7DB_Table* table);

// A zeroed table record with room for its columns, from the database's heap.
std::int32_t Q7DB_NewTableRecord(Q7DB_Database* database, std::uint32_t code, std::uint32_t columnCount,
                                 Q7DB_Table** table);
// Appends the table to the end of its database's table list.
void Q7DB_LinkTable(Q7DB_Table* table);
// Drops the indexes, unlinks the table and frees it, whatever reads it.
void Q7DB_DropTableRecord(Q7DB_Table* table);
// Empties every index and frees the row storage; capacity and rows become 0.
void Q7DB_ReleaseRowStorage(Q7DB_Table* table);
// Once every used row is deleted, forgets them: used, deleted and the chain start anew.
void Q7DB_ForgetDeletedRows(Q7DB_Table* table);

// Takes a zeroed row slot: the most recently deleted row, else the next
// unused one (kDbMaxRowsExceeded when none). fromChain says which, for giving it back.
std::int32_t Q7DB_TakeRowSlot(Q7DB_Table* table, std::uint16_t* row, bool* fromChain);
void Q7DB_GiveBackRowSlot(Q7DB_Table* table, std::uint16_t row, bool fromChain);

// Writes one bound value into a row: numbers as bit fields, strings up to
// their terminator and zero after it, bytes whole.
void Q7DB_WriteColumn(const Q7DB_ColumnDescriptor& column, std::uint8_t* row, const Q7DB_Binding& binding);
// Resolves the bindings' column references into their index fields; with
// firstTable set, bindings of table 0 count as the table's own, else only
// those naming its code. kDbColumnDoesNotExist for an unknown column.
std::int32_t Q7DB_ResolveBindings(const Q7DB_Table* table, Q7DB_Binding* bindings, bool firstTable);
// Whether a resolved binding belongs to the table.
bool Q7DB_BindingIsFor(const Q7DB_Table* table, const Q7DB_Binding& binding, bool firstTable);

// Inserts one row from resolved bindings: indexes, cursors and callbacks follow.
std::int32_t Q7DB_InsertTableRow(Q7DB_Table* table, const Q7DB_Binding* bindings);
// Sets the bound columns of one row (resolved bindings of this table; text-pool
// columns and numbers that already hold the value are not written) and keeps
// the indexes in step. written, when given, gets 1 per written binding. A
// value that would give a unique index two equal keys leaves the row as it
// was and gives kDbUniquenessViolation.
std::int32_t Q7DB_UpdateTableRow(Q7DB_Table* table, std::uint16_t row, const Q7DB_Binding* bindings,
                                 bool firstTable, std::uint8_t* written);
// Moves cursors off the row, takes it out of the indexes, marks it deleted
// and calls the callbacks; an on-demand table left without live rows
// releases its storage.
void Q7DB_DeleteTableRow(Q7DB_Table* table, std::uint16_t row);

// Reads a text-pool column into the buffer, zero-terminated and cut to size
// - 1 characters; an offset of 0xFFFFFFFF or a table without a pool reads
// as an empty text.
void Q7DB_ReadPoolText(const Q7DB_Table* table, const Q7DB_ColumnDescriptor& column, const std::uint8_t* row,
                       char* buffer, std::size_t size);
