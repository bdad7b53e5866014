// The join context: a statement's table list of up to ten tables, the first
// one and those joined to it inner or left outer, with each table's
// condition, chosen index and position in the nested loops, the current row
// combination and the condition left over for whole combinations.
#pragma once

#include "cmn/db/Condition.h"

#include <cstdint>

struct Q7DB_Index;
struct Q7DB_IndexNode;
struct Q7DB_Table;

constexpr std::uint32_t kDbMaxJoinTables = 10;

enum Q7DB_JoinKind : std::uint8_t {
    kDbJoinInner = 0,
    kDbJoinLeft = 1,
    kDbJoinFirst = 2,         // the statement's first table
};

struct Q7DB_JoinEntry {
    Q7DB_ConditionNode* condition;      // its join condition and the where comparisons pushed down to it
    Q7DB_Index* index;                  // null: the table's slots in order
    const Q7DB_ConditionNode* seek;     // the comparison the index seeks with, or null
    Q7DB_Operand seekValue;             // what the seek compares with in the current walk
    Q7DB_IndexNode* node;               // the index walk's current node
};

struct Q7DB_JoinContext {
    std::uint32_t tableCount;
    Q7DB_ConditionNode* condition;      // what remains of the where condition
    Q7DB_JoinEntry entries[kDbMaxJoinTables];
    // The current row combination, as conditions are evaluated on it.
    Q7DB_Table* tables[kDbMaxJoinTables];
    std::uint16_t rows[kDbMaxJoinTables];           // kDbNoRow: the missing row of a left join
    const std::uint8_t* rowData[kDbMaxJoinTables];  // null for a missing row
    Q7DB_JoinKind kinds[kDbMaxJoinTables];
};
