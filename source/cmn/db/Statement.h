// Statements: the work pools they draw from, Q7DB_Query that runs one
// statement text with its placeholders' values, the closing of declared
// cursors, and the statement operations without text, which run the same
// executors on table lists, conditions and bindings built by the caller.
#pragma once

#include "cmn/db/Cursor.h"
#include "cmn/db/Records.h"
#include "cmn/db/StatementContext.h"

#include <cstdint>

struct Q7DB_ConditionNode;

// The mark callers end the arguments of Q7DB_Query with; never read.
constexpr std::uint32_t kDbEndOfArguments = 0xDEADDEAD;

// Sets up the five statement work pools with the given entry counts (the
// game's are 3, 127, 80, 6 and 30); kDbBadArgument for a zero count.
std::int32_t Q7DB_Init(std::uint32_t contexts, std::uint32_t bindings, std::uint32_t formats, std::uint32_t tables,
                       std::uint32_t conditions);
void Q7DB_Shutdown();

// Runs one statement and returns its code, also stored in the result block
// (which may be null) with the statement's row count. The arguments are the
// placeholders' values in the order of the text, then kDbEndOfArguments.
std::int32_t Q7DB_Query(Q7DB_ResultBlock* result, const char* text, ...);

// Closes the cursor of a declared cursor record and lets go of a fast
// cursor's statement context; 0 for a record without a cursor.
std::int32_t Q7DB_CloseCursor(Q7DB_CursorRecord* record);

// --- Statement operations without text. Table lists end with code
// kDbEndOfList, bindings with column kDbEndOfList; conditions are written as
// callers write them (columns by code, table -1 or the first table's code).

// The bound columns of the first matching combination; kDbNoRows leaves them untouched.
std::int32_t Q7DB_SelectRow(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                            Q7DB_Binding* bindings, Q7DB_ResultBlock* result);
// The same, but 0 whether or not a row matched; the bindings are read only when one did.
std::int32_t Q7DB_SelectValue(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                              Q7DB_Binding* bindings, Q7DB_ResultBlock* result);

// Count, maximum, minimum and sum of a numeric column over the matching
// combinations, as integers or float bits by the column's type.
struct Q7DB_AggregateRecord {
    std::uint32_t count;
    std::uint32_t maximum;
    std::uint32_t minimum;
    std::uint32_t sum;
};
std::int32_t Q7DB_Aggregate(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                            std::uint32_t column, std::uint32_t columnTable, Q7DB_AggregateRecord* values,
                            Q7DB_ResultBlock* result);

// One binding per wanted column (codes ending with kDbEndOfList, or null for
// all) in the table's column order; each string or byte column gets a
// buffer of width / 8 + 1 bytes placed after the list's end, so the array
// must hold both. Codes the table lacks are left out.
std::int32_t Q7DB_BuildBindings(std::int32_t database, std::uint32_t table, const std::uint32_t* columns,
                                Q7DB_Binding* bindings);

// A row of the target for every matching combination of the source tables,
// made of the listed columns (null: every column of the first source table);
// InsertSelectNotify calls the target's change callbacks, InsertSelect not.
std::int32_t Q7DB_InsertSelect(std::int32_t targetDatabase, std::uint32_t target, std::int32_t database,
                               const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                               const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* result);
std::int32_t Q7DB_InsertSelectNotify(std::int32_t targetDatabase, std::uint32_t target, std::int32_t database,
                                     const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                                     const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* result);

std::int32_t Q7DB_DeleteRows(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             Q7DB_ResultBlock* result);

// The update forms end with 0 when they updated a combination, else
// kDbNoRows; the First forms stop after the first.
std::int32_t Q7DB_UpdateRows(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             Q7DB_Binding* bindings, Q7DB_ResultBlock* result);
std::int32_t Q7DB_UpdateFirstRow(std::int32_t database, const Q7DB_TableEntry* tables,
                                 const Q7DB_ConditionNode* where, Q7DB_Binding* bindings, Q7DB_ResultBlock* result);
// One column from a value of width 1, 2 or 4 bytes (kDbUnexpectedError for another).
std::int32_t Q7DB_UpdateValue(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                              std::uint32_t column, std::uint32_t columnTable, const void* value, std::uint32_t width,
                              Q7DB_ResultBlock* result);
std::int32_t Q7DB_UpdateFirstValue(std::int32_t database, const Q7DB_TableEntry* tables,
                                   const Q7DB_ConditionNode* where, std::uint32_t column, std::uint32_t columnTable,
                                   const void* value, std::uint32_t width, Q7DB_ResultBlock* result);
// Each binding's column set to its expression (the binding's data, a
// condition tree of value operators) evaluated on the combination.
std::int32_t Q7DB_UpdateExpressions(std::int32_t database, const Q7DB_TableEntry* tables,
                                    const Q7DB_ConditionNode* where, Q7DB_Binding* expressions,
                                    Q7DB_ResultBlock* result);
// The function registered under the key is called once with null bindings,
// then with the bindings read from each matching combination (writing them
// back when it sets its flag), then once with null bindings and flag.
std::int32_t Q7DB_UpdateWithFunction(std::int32_t database, const Q7DB_TableEntry* tables,
                                     const Q7DB_ConditionNode* where, Q7DB_Binding* bindings, std::uint32_t key,
                                     void* user, Q7DB_ResultBlock* result);
std::int32_t Q7DB_RegisterUpdateFunction(Q7DB_UpdateFunction function, std::uint32_t key);
std::int32_t Q7DB_UnregisterUpdateFunction(std::uint32_t key);
