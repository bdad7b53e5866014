// The join context: a statement's table list of up to ten tables, each with
// its table condition, chosen index, seek comparison and nested-loop
// position, the current row combination and the condition left over for
// whole combinations.
#pragma once

#include <cstdint>

struct Q7DB_ConditionNode;
struct Q7DB_Index;
struct Q7DB_IndexNode;
struct Q7DB_Table;

constexpr std::uint32_t kQ7DB_MaxJoinTables = 10;

// The row number of the missing row of a left join.
constexpr std::uint16_t kQ7DB_MissingRow = 0xFFFF;

enum Q7DB_JoinKind : std::uint32_t {
    kJoinInner = 0,
    kJoinLeft = 1,
    kJoinFirst = 2,
};

struct Q7DB_JoinEntry {
    Q7DB_ConditionNode* condition; // join condition and the where comparisons pushed down to it
    Q7DB_Index* index;             // chosen index, or null for a scan in slot order
    Q7DB_ConditionNode* seek;      // the comparison the index seeks with, or null
    Q7DB_IndexNode* node;          // current index node
    std::uint32_t otherColumn;     // the earlier table's column the join comparison reads
    std::uint32_t otherTable;      // that table's position
};

struct Q7DB_JoinContext {
    std::uint32_t tableCount;
    Q7DB_ConditionNode* remaining; // tested on every complete combination
    Q7DB_JoinEntry entries[kQ7DB_MaxJoinTables];
    // The row combination conditions are evaluated on.
    Q7DB_Table* tables[kQ7DB_MaxJoinTables];
    std::uint16_t rows[kQ7DB_MaxJoinTables];
    Q7DB_JoinKind kinds[kQ7DB_MaxJoinTables];
};
