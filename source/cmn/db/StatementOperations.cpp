// The statement operations without text: the inputs the parser would
// build, handed to the same executors; and the table of update functions.
#include "cmn/db/Statement.h"

#include "cmn/db/EngineState.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/StatementExecute.h"
#include "cmn/db/StatementParser.h"
#include "cmn/db/Table.h"

#include <cstring>

namespace {

Q7DB_StatementSource OperationSource(std::int32_t database, const Q7DB_TableEntry* tables,
                                     const Q7DB_ConditionNode* where)
{
    return {database, tables, where};
}

// The row count reaches the block only for a code that counts as completed; any other code records
// 0 rows. The code itself is returned unchanged.
std::int32_t OperationResult(Q7DB_ResultBlock* block, std::uint32_t rows, std::int32_t result)
{
    Q7DB_SetResultBlock(block, Q7DB_Completed(result) ? rows : 0, result);
    return result;
}

// A null table list or binding list is refused with kDbBadArgument before the executor runs, and
// the block records 0 rows.
std::int32_t OperationUpdate(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             const Q7DB_UpdateRequest& request, Q7DB_ResultBlock* block)
{
    if (!tables || !request.bindings) return OperationResult(block, 0, kDbBadArgument);
    std::uint32_t rows = 0;
    const std::int32_t result = Q7DB_ExecuteUpdate(OperationSource(database, tables, where), request, &rows);
    return OperationResult(block, rows, result);
}

// The value is widened into a 32-bit number by width: one byte is read directly, while two or four
// bytes are copied into the number's first bytes. Any other width gives kDbUnexpectedError with 0
// rows. A null value gives kDbBadArgument.
std::int32_t OperationUpdateValue(std::int32_t database, const Q7DB_TableEntry* tables,
                                  const Q7DB_ConditionNode* where, std::uint32_t column, std::uint32_t columnTable,
                                  const void* value, std::uint32_t width, bool firstOnly, Q7DB_ResultBlock* block)
{
    if (!value) return OperationResult(block, 0, kDbBadArgument);
    std::uint32_t number = 0;
    if (width == 1) number = *static_cast<const std::uint8_t*>(value);
    else if (width == 2) std::memcpy(&number, value, 2);
    else if (width == 4) std::memcpy(&number, value, 4);
    else return OperationResult(block, 0, kDbUnexpectedError);
    // This is a one-column binding list, ended by an entry whose column is kDbEndOfList, as the
    // executor's lists require.
    Q7DB_Binding bindings[] = {{number, nullptr, columnTable, column, 0}, {0, nullptr, 0, kDbEndOfList, 0}};
    return OperationUpdate(database, tables, where, {bindings, kDbUpdateBindings, firstOnly, nullptr, nullptr}, block);
}

std::int32_t OperationInsertSelect(std::int32_t targetDatabase, std::uint32_t target, std::int32_t database,
                                   const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                                   const Q7DB_ColumnPair* columns, bool callbacks, Q7DB_ResultBlock* block)
{
    // Only the table list is checked; a null column list is passed on and means every column of
    // the first source table.
    if (!tables) return OperationResult(block, 0, kDbBadArgument);
    std::uint32_t rows = 0;
    const std::int32_t result = Q7DB_ExecuteInsertSelect(targetDatabase, target, OperationSource(database, tables, where),
                                                         columns, callbacks, &rows);
    return OperationResult(block, rows, result);
}

} // namespace

std::int32_t Q7DB_SelectRow(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                            Q7DB_Binding* bindings, Q7DB_ResultBlock* block)
{
    if (!tables || !bindings) return OperationResult(block, 0, kDbBadArgument);
    const std::int32_t result = Q7DB_ExecuteSelectRow(OperationSource(database, tables, where), bindings);
    // A success reports exactly one row. kDbNoRows and every failure report 0.
    return OperationResult(block, result == kDbNone ? 1 : 0, result);
}

std::int32_t Q7DB_SelectValue(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                              Q7DB_Binding* bindings, Q7DB_ResultBlock* block)
{
    const std::int32_t result = Q7DB_SelectRow(database, tables, where, bindings, block);
    // The select's block is overwritten only for kDbNoRows, which becomes kDbNone with 0 rows; any
    // other code passes through as Q7DB_SelectRow left it.
    if (result != kDbNoRows) return result;
    return OperationResult(block, 0, kDbNone);
}

std::int32_t Q7DB_Aggregate(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                            std::uint32_t column, std::uint32_t columnTable, Q7DB_AggregateRecord* values,
                            Q7DB_ResultBlock* block)
{
    if (!tables || !values) return OperationResult(block, 0, kDbBadArgument);
    // found starts zeroed and is copied out whatever the result. The block's row count is the
    // aggregate's count.
    Q7DB_AggregateValues found{};
    const std::int32_t result =
        Q7DB_ExecuteAggregate(OperationSource(database, tables, where), columnTable, column, &found);
    *values = {found.count, found.maximum, found.minimum, found.sum};
    return OperationResult(block, found.count, result);
}

// This makes two passes over the table's columns: one counts the wanted columns, the other fills
// one binding per wanted column in table order, ending with a terminator. The caller's memory must
// hold count+1 bindings followed by the string and bytes buffers. A null column list wants every
// column, and a code repeated in the list still yields one binding.
std::int32_t Q7DB_BuildBindings(std::int32_t database, std::uint32_t code, const std::uint32_t* columns,
                                Q7DB_Binding* bindings)
{
    if (!bindings) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](const Q7DB_Table* table) {
        auto wanted = [&](std::uint32_t column) {
            if (!columns) return true;
            for (const std::uint32_t* c = columns; *c != kDbEndOfList; ++c)
                if (*c == column) return true;
            return false;
        };
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < table->columnCount; ++i)
            if (wanted(table->columns[i].code)) ++count;
        // The buffers follow the list's end.
        auto* buffer = reinterpret_cast<std::uint8_t*>(bindings + count + 1);
        Q7DB_Binding* out = bindings;
        for (std::uint32_t i = 0; i < table->columnCount; ++i) {
            const Q7DB_ColumnDescriptor& column = table->columns[i];
            if (!wanted(column.code)) continue;
            *out = {0, nullptr, table->code, column.code, i};
            if (Q7DB_IsStringOrBytes(column.type)) {
                out->data = buffer;
                // Each buffer takes the width divided by eight plus one byte, so a width of 64
                // takes 9 bytes.
                buffer += column.width / 8 + 1;
            }
            ++out;
        }
        *out = {0, nullptr, 0, kDbEndOfList, 0};
        return static_cast<std::int32_t>(kDbNone);
    });
}

std::int32_t Q7DB_InsertSelect(std::int32_t targetDatabase, std::uint32_t target, std::int32_t database,
                               const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                               const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* block)
{
    // This and Q7DB_InsertSelectNotify differ only in the callbacks flag passed to the executor.
    return OperationInsertSelect(targetDatabase, target, database, tables, where, columns, false, block);
}

std::int32_t Q7DB_InsertSelectNotify(std::int32_t targetDatabase, std::uint32_t target, std::int32_t database,
                                     const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                                     const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* block)
{
    return OperationInsertSelect(targetDatabase, target, database, tables, where, columns, true, block);
}

std::int32_t Q7DB_DeleteRows(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             Q7DB_ResultBlock* block)
{
    // The row count is what the executor reports as deleted, and it is kept only when the code
    // counts as completed.
    if (!tables) return OperationResult(block, 0, kDbBadArgument);
    std::uint32_t rows = 0;
    const std::int32_t result = Q7DB_ExecuteDelete(OperationSource(database, tables, where), &rows);
    return OperationResult(block, rows, result);
}

std::int32_t Q7DB_UpdateRows(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             Q7DB_Binding* bindings, Q7DB_ResultBlock* block)
{
    // The binding values apply to every satisfying combination. Q7DB_UpdateFirstRow below is the
    // same with firstOnly set.
    return OperationUpdate(database, tables, where, {bindings, kDbUpdateBindings, false, nullptr, nullptr}, block);
}

std::int32_t Q7DB_UpdateFirstRow(std::int32_t database, const Q7DB_TableEntry* tables,
                                 const Q7DB_ConditionNode* where, Q7DB_Binding* bindings, Q7DB_ResultBlock* block)
{
    return OperationUpdate(database, tables, where, {bindings, kDbUpdateBindings, true, nullptr, nullptr}, block);
}

std::int32_t Q7DB_UpdateValue(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                              std::uint32_t column, std::uint32_t columnTable, const void* value, std::uint32_t width,
                              Q7DB_ResultBlock* block)
{
    return OperationUpdateValue(database, tables, where, column, columnTable, value, width, false, block);
}

std::int32_t Q7DB_UpdateFirstValue(std::int32_t database, const Q7DB_TableEntry* tables,
                                   const Q7DB_ConditionNode* where, std::uint32_t column, std::uint32_t columnTable,
                                   const void* value, std::uint32_t width, Q7DB_ResultBlock* block)
{
    return OperationUpdateValue(database, tables, where, column, columnTable, value, width, true, block);
}

std::int32_t Q7DB_UpdateExpressions(std::int32_t database, const Q7DB_TableEntry* tables,
                                    const Q7DB_ConditionNode* where, Q7DB_Binding* expressions,
                                    Q7DB_ResultBlock* block)
{
    // Each binding's data is evaluated as an expression on each combination rather than stored as
    // a value.
    return OperationUpdate(database, tables, where, {expressions, kDbUpdateExpressions, false, nullptr, nullptr},
                           block);
}

std::int32_t Q7DB_UpdateWithFunction(std::int32_t database, const Q7DB_TableEntry* tables,
                                     const Q7DB_ConditionNode* where, Q7DB_Binding* bindings, std::uint32_t key,
                                     void* user, Q7DB_ResultBlock* block)
{
    // The key is looked up before any argument check. An unknown key gives
    // kDbUnknownUpdateFunction with 0 rows, even when the table list is null.
    for (const Q7DB_UpdateSlot& slot : g_q7db.updateFunctions)
        if (slot.function && slot.key == key)
            return OperationUpdate(database, tables, where, {bindings, kDbUpdateFunction, false, slot.function, user},
                                   block);
    return OperationResult(block, 0, kDbUnknownUpdateFunction);
}

// The whole table is scanned before the first free slot is used, so a key already registered in
// any slot gives kDbKeyInUse. A full table gives kDbNoMemory.
std::int32_t Q7DB_RegisterUpdateFunction(Q7DB_UpdateFunction function, std::uint32_t key)
{
    if (!function) return kDbBadArgument;
    Q7DB_UpdateSlot* free = nullptr;
    for (Q7DB_UpdateSlot& slot : g_q7db.updateFunctions) {
        if (slot.function && slot.key == key) return kDbKeyInUse;
        if (!slot.function && !free) free = &slot;
    }
    if (!free) return kDbNoMemory;
    *free = {function, key};
    return kDbNone;
}

std::int32_t Q7DB_UnregisterUpdateFunction(std::uint32_t key)
{
    for (Q7DB_UpdateSlot& slot : g_q7db.updateFunctions)
        if (slot.function && slot.key == key) {
            // Clearing the slot empties its function, so Q7DB_RegisterUpdateFunction can reuse it
            // for any key.
            slot = {};
            return kDbNone;
        }
    return kDbUnknownUpdateFunction;
}
