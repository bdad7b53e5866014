// The executors of statements, shared by the statement texts and the
// statement operations without text: each takes the statement's database,
// table list, where condition (as callers write it) and bindings, and
// reports its code and row count.
#pragma once

#ifndef QOR_DB_SOURCES
#error "cmn/db/StatementExecute.h is internal to the database engine"
#endif

#include "cmn/db/Cursor.h"
#include "cmn/db/Records.h"
#include "cmn/db/StatementContext.h"

#include <cstdint>

struct Q7DB_ConditionNode;

// What one statement reads: where and which rows.
struct Q7DB_StatementSource {
    std::int32_t database;
    const Q7DB_TableEntry* tables; // ending with code kDbEndOfList
    const Q7DB_ConditionNode* where;
};

// Per bound column, how a row combination updates it.
enum Q7DB_UpdateKind {
    kDbUpdateBindings,    // the bindings' values
    kDbUpdateExpressions, // each binding's data is an expression evaluated on the combination
    kDbUpdateFunction,    // a registered function changes the bindings read from the combination
};

struct Q7DB_UpdateRequest {
    Q7DB_Binding* bindings;
    Q7DB_UpdateKind kind;
    bool firstOnly;
    Q7DB_UpdateFunction function; // kDbUpdateFunction
    void* user;
};

struct Q7DB_AggregateValues {
    std::uint32_t count;
    std::uint32_t maximum;
    std::uint32_t minimum;
    std::uint32_t sum;
};

void Q7DB_SetResultBlock(Q7DB_ResultBlock* block, std::uint32_t rows, std::int32_t result);

// Whether a code counts as a completed statement: 0, 20, 21 or 23.
bool Q7DB_Completed(std::int32_t result);

// The bound columns of the first combination that satisfies the condition;
// kDbNoRows (the bindings untouched) when there is none.
std::int32_t Q7DB_ExecuteSelectRow(const Q7DB_StatementSource& source, Q7DB_Binding* bindings);

// Count, maximum, minimum and sum of a column (kDbAnyColumn: count only)
// over the combinations that satisfy the condition; kDbNoRows when none.
std::int32_t Q7DB_ExecuteAggregate(const Q7DB_StatementSource& source, std::uint32_t table, std::uint32_t column,
                                   Q7DB_AggregateValues* values);

// Inserts a row into the target for every combination, made of the listed
// columns (null: every column of the first source table) copied into the
// target's columns of the same codes.
std::int32_t Q7DB_ExecuteInsertSelect(std::int32_t targetDatabase, std::uint32_t target,
                                      const Q7DB_StatementSource& source, const Q7DB_ColumnPair* columns,
                                      bool callbacks, std::uint32_t* rows);

std::int32_t Q7DB_ExecuteUpdate(const Q7DB_StatementSource& source, const Q7DB_UpdateRequest& request,
                                std::uint32_t* rows);

// Deletes every row of the first table whose combination satisfies the condition.
std::int32_t Q7DB_ExecuteDelete(const Q7DB_StatementSource& source, std::uint32_t* rows);

// Makes the target table from the rows of a temporary cursor over the
// source in the order given, with the listed columns (null: every column
// of the first table); the creation's code when it failed, else the
// cursor's release's.
std::int32_t Q7DB_ExecuteSelectInto(std::int32_t targetDatabase, std::uint32_t target,
                                    const Q7DB_StatementSource& source, const Q7DB_OrderItem* order,
                                    const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* block);
