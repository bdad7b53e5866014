// The statement context: what the parser records of one statement (its
// kind, database, target, cursor record, bindings with their output formats,
// table list, conditions and order list) beside the lexer reading it, and
// the records of the statement work pools it draws from.
#pragma once

#include "cmn/db/JoinContext.h"
#include "cmn/db/Records.h"
#include "cmn/db/StatementLexer.h"

#include <cstdarg>
#include <cstdint>

enum Q7DB_StatementKind : std::int32_t {
    kStatementPlain = 0,
    kStatementCursor = 1,
    kStatementFastCursor = 2,
    kStatementIndex = 3,
    kStatementSelectInto = 4,
    kStatementCursorSelectInto = 5,
    kStatementInsertRows = 6,
    kStatementInsertColumns = 7,
    kStatementAggregate = 8,
    kStatementFetch = 9,
    kStatementFinished = 10, // a fast cursor's context after its close
};

// How a bound value reaches the caller's variable.
enum Q7DB_FormatType : std::uint8_t {
    kFormatString = 0,
    kFormatBytes = 1,
    kFormatSigned = 2,
    kFormatUnsigned = 3,
    kFormatFloat = 4,
};

enum Q7DB_AggregateKind : std::uint8_t {
    kAggregateNone = 0,
    kAggregateCount,
    kAggregateMin,
    kAggregateMax,
    kAggregateSum,
};

// One output format per binding; a null variable means the item has none.
struct Q7DB_Format {
    void* variable;
    Q7DB_FormatType type;
    std::uint8_t width; // bits: 8, 16, 32 or 64
    Q7DB_AggregateKind aggregate;
};

// One entry of a statement's table list; the list ends with table code -1.
struct Q7DB_TableEntry {
    std::uint32_t table;
    Q7DB_JoinKind kind;
    Q7DB_ConditionNode* condition; // the join condition; null for the first table
};

constexpr std::uint32_t kDbMaxOrderItems = 8;

struct Q7DB_ConditionNode;

struct Q7DB_StatementContext {
    std::va_list* arguments; // the call's variable arguments while it runs
    // How many entries of the bindings, formats, tables and conditions pools
    // were in use when the statement began: releasing the context gives back
    // everything above.
    std::uint32_t poolMarks[4];
    Q7DB_StatementKind kind;
    std::int32_t command;    // the token of the command word; kTokenEnd when none
    std::int32_t database;   // from "use", else 0
    std::int32_t targetDatabase;
    std::uint32_t target;    // target table code, kDbEndOfList when none
    Q7DB_CursorRecord* cursorRecord;
    std::uint32_t bindingCount; // without the terminating entry
    Q7DB_Binding* bindings;
    Q7DB_Format* formats;       // one per binding, terminator included
    std::uint32_t tableCount;   // without the terminating entry
    Q7DB_TableEntry* tables;
    Q7DB_ConditionNode* where;
    std::uint32_t orderCount;
    Q7DB_OrderItem order[kDbMaxOrderItems + 1]; // ends with column code -1
    std::uint32_t indexKey;
    bool unique;
    bool allColumns; // "*" in place of a column list
    Q7DB_LexerState lexer;
};
