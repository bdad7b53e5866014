// The join context: a statement's table list of up to ten tables, the first
// one and those joined to it inner or left outer, with each table's
// condition, chosen index and position in the nested loops.
#pragma once

#include <cstdint>

struct Q7DB_ConditionNode;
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
    Q7DB_Table* table;
    Q7DB_ConditionNode* condition;      // its join condition and the where comparisons pushed down to it
    Q7DB_Index* index;
    const Q7DB_ConditionNode* seek;
    Q7DB_IndexNode* node;
    const Q7DB_ConditionNode* joinComparison;  // names the earlier table's column it compares with
};

struct Q7DB_JoinContext {
    std::uint32_t tableCount;
    Q7DB_ConditionNode* condition;      // what remains of the where condition
    Q7DB_JoinEntry entries[kDbMaxJoinTables];
    std::uint16_t rows[kDbMaxJoinTables];   // kDbNoRow: the missing row of a left join
    std::uint8_t kinds[kDbMaxJoinTables];
};
