// Planning and running a statement's table list: the tables are found and
// their conditions resolved (the where condition pushed down to the tables
// it tests), an index is chosen per table, and the row combinations are
// walked as nested loops, a left-joined table without a match giving a
// missing row.
#pragma once

#include "cmn/db/JoinContext.h"

#include <cstdint>

struct Q7DB_TableEntry;

// Fills the join context for table entries ending with code kDbEndOfList
// (database id 0: the current-database stack decides per table): 0, or
// kDbUnexpectedError for more than ten tables, kDbNoMemory,
// kDbDoesNotExist, kDbTableDoesNotExist or kDbColumnDoesNotExist. A failed
// plan frees what it had resolved.
std::int32_t Q7DB_PlanJoin(std::int32_t database, const Q7DB_TableEntry* entries, const Q7DB_ConditionNode* where,
                           Q7DB_JoinContext& join);

// Chooses the index of every table: the first by its condition, each later
// one by how well it serves the table's join comparison.
void Q7DB_ChooseJoinIndexes(Q7DB_JoinContext& join);

// The nested-loop steps from the table at a position on: kDbNone for a
// complete combination, kDbNoRows when there is none.
std::int32_t Q7DB_JoinFirst(Q7DB_JoinContext& join, std::uint32_t position);
std::int32_t Q7DB_JoinNext(Q7DB_JoinContext& join, std::uint32_t position);

// The first and the following combinations that also satisfy the remaining
// condition.
std::int32_t Q7DB_JoinFirstMatch(Q7DB_JoinContext& join);
std::int32_t Q7DB_JoinNextMatch(Q7DB_JoinContext& join);

// Frees the remaining condition and every table condition.
void Q7DB_FreeJoin(Q7DB_JoinContext& join);
