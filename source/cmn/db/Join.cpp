// The nested-loop join. A table walks its chosen index from the sought node
// (or from its first node) or its slots in order. A walk from a sought node
// ends at the first key past the seek comparison: the index keeps the keys
// that satisfy a comparison on its first column together.
#include "cmn/db/Join.h"

#include "cmn/db/Condition.h"
#include "cmn/db/Index.h"
#include "cmn/db/IndexTree.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/StatementContext.h"
#include "cmn/db/Table.h"

namespace {

constexpr std::uint32_t kJoinUnusable = 0xFFFFFFFFu;

void JoinSetRow(Q7DB_JoinContext& join, std::uint32_t t, std::uint16_t row)
{
    join.rows[t] = row;
    join.rowData[t] = row == kDbNoRow ? nullptr : Q7DB_RowAddress(join.tables[t], row);
}

// The value the seek comparison compares the index's first key column
// with: a constant, or a column of an earlier table's current row.
Q7DB_Operand JoinSeekValue(const Q7DB_JoinContext& join, const Q7DB_ConditionNode* seek)
{
    const Q7DB_ConditionNode read{seek->right, {}, kDbOpCopy};
    Q7DB_Operand value{};
    Q7DB_Evaluate(&read, join.tables, join.rowData, &value);
    return value;
}

// Moves a slot walk to the first live slot from row on; false past the used slots.
bool JoinLiveSlot(Q7DB_JoinContext& join, std::uint32_t t, std::uint32_t row)
{
    const Q7DB_Table* table = join.tables[t];
    for (; row < table->used; ++row) {
        if (!Q7DB_IsRowDeleted(table, Q7DB_RowAddress(table, static_cast<std::uint16_t>(row)))) {
            JoinSetRow(join, t, static_cast<std::uint16_t>(row));
            return true;
        }
    }
    return false;
}

bool JoinOnNode(Q7DB_JoinContext& join, std::uint32_t t)
{
    Q7DB_JoinEntry& entry = join.entries[t];
    if (entry.node == nullptr) return false;
    if (entry.seek != nullptr && !Q7DB_IndexKeyHolds(entry.index, entry.node, entry.seek->op, entry.seekValue)) {
        entry.node = nullptr;
        return false;
    }
    JoinSetRow(join, t, entry.node->row);
    return true;
}

// Positions table t on its first candidate row; false when it has none.
bool JoinStart(Q7DB_JoinContext& join, std::uint32_t t)
{
    Q7DB_JoinEntry& entry = join.entries[t];
    if (entry.index == nullptr) return JoinLiveSlot(join, t, 0);
    if (entry.seek != nullptr) {
        entry.seekValue = JoinSeekValue(join, entry.seek);
        entry.node = Q7DB_IndexSeek(entry.index, entry.seek->op, entry.seekValue);
    } else {
        entry.node = Q7DB_TreeFirst(entry.index->root);
    }
    return JoinOnNode(join, t);
}

// Moves table t to its next candidate row; false when it has run out.
bool JoinStep(Q7DB_JoinContext& join, std::uint32_t t)
{
    Q7DB_JoinEntry& entry = join.entries[t];
    if (entry.index == nullptr) return JoinLiveSlot(join, t, std::uint32_t{join.rows[t]} + 1);
    if (entry.node != nullptr) entry.node = Q7DB_TreeNext(entry.node);
    return JoinOnNode(join, t);
}

// Tests table t's rows from its current one on, going down into the later
// tables; kDbNoRows when t runs out without a complete combination.
std::int32_t JoinWalk(Q7DB_JoinContext& join, std::uint32_t t, bool positioned)
{
    const std::uint32_t last = join.tableCount - 1;
    for (bool have = positioned; have; have = JoinStep(join, t)) {
        if (!Q7DB_ConditionHolds(join.entries[t].condition, join.tables, join.rowData)) continue;
        if (t == last) return kDbNone;
        const std::int32_t result = Q7DB_JoinFirst(join, t + 1);
        if (result != kDbNoRows) return result;
    }
    return kDbNoRows;
}

bool JoinSeekable(std::uint32_t op)
{
    return op == kDbOpLess || op == kDbOpLessEqual || op == kDbOpEqual || op == kDbOpGreater ||
           op == kDbOpGreaterEqual;
}

// What an index costs a later table whose join comparison reads column of
// it (comparison null when it has none); kJoinUnusable when it cannot serve.
std::uint32_t JoinIndexCost(const Q7DB_Index* index, const Q7DB_ConditionNode* condition,
                            const Q7DB_ConditionNode* comparison)
{
    const bool whole = comparison != nullptr && comparison == condition;
    const bool filterFound = index->filter != nullptr && !whole && Q7DB_HasComparison(condition, index->filter);
    if (comparison != nullptr && index->keys[0].column == comparison->left.value) {
        if (index->filter == nullptr) return whole ? 0 : index->nodeCount;
        return filterFound ? index->nodeCount : kJoinUnusable;
    }
    return filterFound ? index->nodeCount + 65535 : kJoinUnusable;
}

void JoinChooseLater(Q7DB_JoinContext& join, std::uint32_t t)
{
    Q7DB_JoinEntry& entry = join.entries[t];
    Q7DB_ConditionNode* comparison = Q7DB_FindJoinCondition(entry.condition, t);
    std::uint32_t best = kJoinUnusable;
    for (Q7DB_Index* index = join.tables[t]->firstIndex; index != nullptr && best != 0; index = index->next) {
        if (index->temporary) continue;
        const std::uint32_t cost = JoinIndexCost(index, entry.condition, comparison);
        if (cost < best) {
            best = cost;
            entry.index = index;
        }
    }
    const bool seeks = entry.index != nullptr && comparison != nullptr && JoinSeekable(comparison->op) &&
                       entry.index->keys[0].column == comparison->left.value;
    entry.seek = seeks ? comparison : nullptr;
}

} // namespace

std::int32_t Q7DB_PlanJoin(std::int32_t database, const Q7DB_TableEntry* entries, const Q7DB_ConditionNode* where,
                           Q7DB_JoinContext& join)
{
    join = {};
    // A statement without a table (its first name did not parse) names none that exists.
    if (entries[0].table == kDbEndOfList) return kDbTableDoesNotExist;
    std::int32_t result = kDbNone;
    for (std::uint32_t t = 0; result == kDbNone && entries[t].table != kDbEndOfList; ++t) {
        if (t == kDbMaxJoinTables) {
            result = kDbUnexpectedError;
            break;
        }
        result = Q7DB_FindTable(database, entries[t].table, nullptr, &join.tables[t]);
        if (result != kDbNone) break;
        join.kinds[t] = t == 0 ? kDbJoinFirst : entries[t].kind;
        join.tableCount = t + 1;
        if (t > 0)
            result = Q7DB_ResolveCondition(entries[t].condition, join.tables, t + 1, &join.entries[t].condition);
    }
    if (result == kDbNone && join.tableCount > 0) {
        Q7DB_ConditionNode* conditions[kDbMaxJoinTables];
        for (std::uint32_t t = 0; t < join.tableCount; ++t) conditions[t] = join.entries[t].condition;
        result = Q7DB_ResolveWhere(where, join.tables, join.tableCount, &join.condition, conditions);
        for (std::uint32_t t = 0; t < join.tableCount; ++t) join.entries[t].condition = conditions[t];
    }
    if (result != kDbNone) Q7DB_FreeJoin(join);
    return result;
}

void Q7DB_ChooseJoinIndexes(Q7DB_JoinContext& join)
{
    if (join.tableCount == 0) return;
    Q7DB_JoinEntry& first = join.entries[0];
    Q7DB_ChooseIndex(join.tables[0], first.condition, nullptr, 0, &first.index, &first.seek);
    for (std::uint32_t t = 1; t < join.tableCount; ++t) JoinChooseLater(join, t);
}

std::int32_t Q7DB_JoinFirst(Q7DB_JoinContext& join, std::uint32_t t)
{
    const std::int32_t result = JoinWalk(join, t, JoinStart(join, t));
    if (result != kDbNoRows || join.kinds[t] != kDbJoinLeft) return result;
    // A left-joined table without a matching row joins with a missing row.
    join.entries[t].node = nullptr;
    JoinSetRow(join, t, kDbNoRow);
    return t == join.tableCount - 1 ? kDbNone : Q7DB_JoinFirst(join, t + 1);
}

std::int32_t Q7DB_JoinNext(Q7DB_JoinContext& join, std::uint32_t t)
{
    if (join.rows[t] != kDbNoRow) {
        const std::int32_t result = JoinWalk(join, t, JoinStep(join, t));
        if (result != kDbNoRows) return result;
    }
    return t == 0 ? kDbNoRows : Q7DB_JoinNext(join, t - 1);
}

std::int32_t Q7DB_JoinFirstMatch(Q7DB_JoinContext& join)
{
    if (join.tableCount == 0) return kDbNoRows;
    std::int32_t result = Q7DB_JoinFirst(join, 0);
    while (result == kDbNone && !Q7DB_ConditionHolds(join.condition, join.tables, join.rowData))
        result = Q7DB_JoinNext(join, join.tableCount - 1);
    return result;
}

std::int32_t Q7DB_JoinNextMatch(Q7DB_JoinContext& join)
{
    std::int32_t result;
    do {
        result = Q7DB_JoinNext(join, join.tableCount - 1);
    } while (result == kDbNone && !Q7DB_ConditionHolds(join.condition, join.tables, join.rowData));
    return result;
}

void Q7DB_FreeJoin(Q7DB_JoinContext& join)
{
    Q7DB_FreeCondition(join.condition);
    join.condition = nullptr;
    for (std::uint32_t t = 0; t < join.tableCount; ++t) {
        Q7DB_FreeCondition(join.entries[t].condition);
        join.entries[t].condition = nullptr;
    }
}
