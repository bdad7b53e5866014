// Q7DB_Query: a statement context is taken from the work pools, the text
// parsed into it, the statement dispatched to its executor by command and
// kind, its values copied into the caller's variables when it completed,
// and the context released (a fast cursor's stays until its close).
#include "cmn/db/Statement.h"

#include "cmn/db/Condition.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"
#include "cmn/db/StatementExecute.h"
#include "cmn/db/StatementParser.h"
#include "cmn/db/StatementPools.h"
#include "cmn/db/Table.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <initializer_list>

namespace {

// The work pools are used as stacks, and the context must be the top one. The four other pools are
// rewound to the counts recorded when Q7DB_Query took the context. That drops everything parsing
// and running took from them, and then the context itself is given back.
void QueryRelease(Q7DB_StatementContext* context)
{
    Q7DB_StatementPools& pools = g_statementPools;
    assert(context == pools.contexts.base + pools.contexts.used - 1);
    pools.bindings.used = context->poolMarks[0];
    pools.formats.used = context->poolMarks[1];
    pools.tables.used = context->poolMarks[2];
    pools.conditions.used = context->poolMarks[3];
    pools.contexts.GiveBack(1);
}

// Stores the bound numbers in the caller's variables in their format's
// width; strings and bytes went straight into the caller's buffers.
void QueryApplyFormats(const Q7DB_Binding* bindings, const Q7DB_Format* formats, std::uint32_t count)
{
    if (!formats) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Q7DB_Format& format = formats[i];
        if (!format.variable) continue;
        // Bindings hold 32 bits. A narrower width keeps only the low bits: value 300 with width 8
        // stores 44.
        const std::uint32_t value = bindings[i].value;
        switch (format.type) {
        case kFormatSigned:
        case kFormatUnsigned:
            if (format.width <= 8) {
                const auto narrow = static_cast<std::uint8_t>(value);
                std::memcpy(format.variable, &narrow, 1);
            } else if (format.width <= 16) {
                const auto narrow = static_cast<std::uint16_t>(value);
                std::memcpy(format.variable, &narrow, 2);
            } else {
                std::memcpy(format.variable, &value, 4);
            }
            break;
        case kFormatFloat:
            if (format.width <= 32) {
                std::memcpy(format.variable, &value, 4);
            } else {
                // A float binding holds the float's bit pattern. A width over 32 widens it to a
                // double and writes 8 bytes.
                const double wide = std::bit_cast<float>(value);
                std::memcpy(format.variable, &wide, 8);
            }
            break;
        default: break;
        }
    }
}

// The column list of a statement as pairs for table creation and copies.
class QueryPairs {
public:
    // The scratch holds one pair per binding plus the terminator. With allColumns or no bindings,
    // no pairs are built and Pairs() stays null. Failed() is set only when the scratch gave no
    // memory.
    explicit QueryPairs(const Q7DB_StatementContext& context)
        : scratch_(g_q7db.heap, sizeof(Q7DB_ColumnPair) * (context.bindingCount + 1))
    {
        if (context.allColumns || !context.bindings) return;
        auto* pairs = reinterpret_cast<Q7DB_ColumnPair*>(scratch_.Data());
        if (!pairs) {
            failed_ = true;
            return;
        }
        for (std::uint32_t i = 0; i < context.bindingCount; ++i)
            pairs[i] = {context.bindings[i].column, context.bindings[i].table};
        pairs[context.bindingCount] = {kDbEndOfList, kDbEndOfList};
        pairs_ = pairs;
    }
    bool Failed() const { return failed_; }
    // Null: every column of the first table.
    const Q7DB_ColumnPair* Pairs() const { return pairs_; }

private:
    Q7DB_Scratch scratch_;
    const Q7DB_ColumnPair* pairs_ = nullptr;
    bool failed_ = false;
};

std::int32_t QueryTargetDatabase(const Q7DB_StatementContext& context)
{
    return context.targetDatabase != 0 ? context.targetDatabase : context.database;
}

Q7DB_StatementSource QuerySource(const Q7DB_StatementContext& context)
{
    return {context.database, context.tables, context.where};
}

std::int32_t QuerySelectRow(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    const std::int32_t result = Q7DB_ExecuteSelectRow(QuerySource(context), context.bindings);
    if (result == kDbNone) {
        QueryApplyFormats(context.bindings, context.formats, context.bindingCount);
        block.rows = 1;
    }
    return result;
}

// Aggregate items are served in groups: an item with every later one on the
// same column, and the first count item that finds its group without one.
std::int32_t QueryAggregate(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    const std::uint32_t count = context.bindingCount;
    Q7DB_Binding* bindings = context.bindings;
    const Q7DB_Format* formats = context.formats;
    bool served[kDbMaxColumns * 2] = {};
    // A count past the flag arrays is refused before either array is indexed.
    if (count > sizeof served) return kDbBadArgument;
    std::int32_t result = kDbNone;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (served[i]) continue;
        bool group[kDbMaxColumns * 2] = {};
        group[i] = served[i] = true;
        bool hasCount = formats[i].aggregate == kAggregateCount;
        std::uint32_t members = 1;
        // Example: MIN(a), MAX(a), COUNT, SUM(b). At i = 0, item 1 joins for the same column and
        // item 2 joins as the group's first count, but item 3 does not, so one aggregate walk over
        // a serves three items. Item 3 is then its own group.
        for (std::uint32_t j = i + 1; j < count; ++j) {
            if (served[j]) continue;
            const bool sameColumn = bindings[j].table == bindings[i].table && bindings[j].column == bindings[i].column;
            const bool joinsCount = formats[j].aggregate == kAggregateCount && !hasCount;
            if (!sameColumn && !joinsCount) continue;
            group[j] = served[j] = true;
            hasCount |= formats[j].aggregate == kAggregateCount;
            ++members;
        }
        Q7DB_AggregateValues values{};
        // A count alone in its group, over a single table, is answered by Q7DB_CountRows instead
        // of an aggregate walk.
        if (members == 1 && formats[i].aggregate == kAggregateCount && context.tableCount == 1) {
            std::uint16_t rows = 0;
            result = Q7DB_CountRows(context.database, context.tables[0].table, context.where, &rows);
            values.count = rows;
        } else {
            // A group led by a count aggregates over kDbAnyColumn, not over the count's bound
            // column.
            const std::uint32_t column = formats[i].aggregate == kAggregateCount ? kDbAnyColumn : bindings[i].column;
            result = Q7DB_ExecuteAggregate(QuerySource(context), bindings[i].table, column, &values);
        }
        for (std::uint32_t j = i; j < count; ++j) {
            if (!group[j]) continue;
            switch (formats[j].aggregate) {
            case kAggregateCount: bindings[j].value = values.count; break;
            case kAggregateMin: bindings[j].value = values.minimum; break;
            case kAggregateMax: bindings[j].value = values.maximum; break;
            default: bindings[j].value = values.sum; break;
            }
        }
        // Each group overwrites block.rows, so the last group served decides it.
        block.rows = static_cast<std::uint16_t>(values.count);
        // A group that does not complete stops here. Earlier groups' values are left in the
        // bindings, but no formats are applied to them.
        if (!Q7DB_Completed(result)) return result;
    }
    QueryApplyFormats(bindings, formats, count);
    return result;
}

std::int32_t QueryInsert(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    const std::int32_t target = QueryTargetDatabase(context);
    // A plain insert stores one row from the bindings.
    if (context.kind == kStatementPlain) return Q7DB_InsertRow(target, context.target, context.bindings, &block);
    // Copying every row of one table without a condition needs no column pairs.
    if (context.kind == kStatementInsertRows && !context.where && context.tableCount == 1)
        return Q7DB_CopyRows(context.database, context.tables[0].table, target, context.target, &block, 0);
    // Any other insert goes through an insert-select with the column pairs.
    const QueryPairs pairs(context);
    if (pairs.Failed()) return kDbNoMemory;
    std::uint32_t rows = 0;
    const std::int32_t result =
        Q7DB_ExecuteInsertSelect(target, context.target, QuerySource(context), pairs.Pairs(), true, &rows);
    // The row count is narrowed to the block's 16 bits.
    block.rows = static_cast<std::uint16_t>(rows);
    return result;
}

std::int32_t QueryUpdate(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    std::uint32_t rows = 0;
    const Q7DB_UpdateRequest request = {context.bindings, kDbUpdateBindings, false, nullptr, nullptr};
    const std::int32_t result = Q7DB_ExecuteUpdate(QuerySource(context), request, &rows);
    block.rows = static_cast<std::uint16_t>(rows);
    return result;
}

std::int32_t QueryDelete(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    std::uint32_t rows = 0;
    const std::int32_t result = Q7DB_ExecuteDelete(QuerySource(context), &rows);
    block.rows = static_cast<std::uint16_t>(rows);
    return result;
}

std::int32_t QuerySelectInto(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    const QueryPairs pairs(context);
    if (pairs.Failed()) return kDbNoMemory;
    return Q7DB_ExecuteSelectInto(QueryTargetDatabase(context), context.target, QuerySource(context), context.order,
                                  pairs.Pairs(), &block);
}

std::int32_t QueryDeclare(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    // The record is reset before opening, so a failed declaration leaves no earlier fetch count or
    // cursor.
    Q7DB_CursorRecord* record = context.cursorRecord;
    record->fetchCount = 0;
    record->table = context.tables[0].table;
    record->cursor = 0;
    if (context.kind == kStatementCursorSelectInto) {
        const std::int32_t made = QuerySelectInto(context, block);
        if (!Q7DB_Completed(made)) return made;
        // The cursor reads the new table alone, in the same order.
        Q7DB_OrderItem order[kDbMaxOrderItems + 1];
        // The loop runs to orderCount inclusive, so orderCount + 1 items are copied; order has
        // room for one more than kDbMaxOrderItems.
        for (std::uint32_t i = 0; i <= context.orderCount; ++i) order[i] = {0, context.order[i].column, context.order[i].descending};
        // A one-table list naming the new table, ended by kDbEndOfList, so the cursor reads only
        // the table just made.
        const Q7DB_TableEntry target[] = {{context.target, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
        record->table = context.target;
        return Q7DB_OpenCursor(QueryTargetDatabase(context), target, nullptr, order, &record->cursor, &block);
    }
    const bool fast = context.kind == kStatementFastCursor;
    // The record points back at this context before the open, which is what makes Q7DB_Query keep
    // the context.
    if (fast) record->context = &context;
    const std::int32_t result =
        Q7DB_OpenCursor(context.database, context.tables, context.where, context.order, &record->cursor, &block);
    // On failure the link is dropped and the kind downgraded to a plain cursor, so Q7DB_Query
    // releases the context as usual.
    if (fast && !Q7DB_Completed(result)) {
        record->context = nullptr;
        context.kind = kStatementCursor;
    }
    return result;
}

std::int32_t QueryFetch(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    Q7DB_CursorRecord* record = context.cursorRecord;
    // A fast cursor's fetch binds through the declaring statement's bindings and formats;
    // otherwise the fetch statement's own are used.
    const Q7DB_StatementContext& declared = record->context ? *record->context : context;
    // The post-increment gives offsets 0, 1, 2 … from the first row, one per call. It advances
    // even when the fetch fails.
    const std::int32_t offset = record->fetchCount++;
    const std::int32_t result = Q7DB_Fetch(record->cursor, kDbFetchFromFirst, offset, declared.bindings);
    if (result == kDbNone) {
        QueryApplyFormats(declared.bindings, declared.formats, declared.bindingCount);
        block.rows = 1;
    }
    return result;
}

// A %b value brings no length of its own: compared with a byte column it
// takes the column's width, so that the comparison covers the column (the
// caller's bytes must be as long).
void QuerySizeBytes(Q7DB_ConditionNode* node, std::int32_t database, int depth)
{
    // The depth cap of 64 bounds the recursion through nested expression operands.
    if (!node || depth > 64) return;
    for (Q7DB_Operand* side : {&node->left, &node->right})
        if (side->kind >= kDbOperandExpression && side->kind <= kDbOperandExpressionFloat)
            QuerySizeBytes(side->node, database, depth + 1);
    // Only nodes whose operator class is 1 are sized, after their expression operands.
    if (Q7DB_OperatorClass(node->op) != 1) return;
    for (int column = 0; column < 2; ++column) {
        const Q7DB_Operand& reference = column == 0 ? node->left : node->right;
        Q7DB_Operand& value = column == 0 ? node->right : node->left;
        // A column on either side is matched with a bytes value on the other that has no length
        // yet. A length already set is kept.
        if (reference.kind != kDbOperandColumn || value.kind != kDbOperandBytes || value.length != 0) continue;
        Q7DB_Table* table = nullptr;
        if (Q7DB_FindTable(database, reference.high, nullptr, &table) != kDbNone) continue;
        const int found = Q7DB_FindColumn(table, reference.value);
        // The width divides by 8 into bytes: a column width of 64 gives a length of 8. A table or
        // column that is not found leaves the length 0.
        if (found >= 0 && table->columns[found].type == kDbColumnBytes) value.length = table->columns[found].width / 8;
    }
}

std::int32_t QueryRun(Q7DB_StatementContext& context, Q7DB_ResultBlock& block)
{
    // Bytes lengths are filled in before dispatch, for the where condition and for every table's
    // join condition.
    QuerySizeBytes(context.where, context.database, 0);
    for (std::uint32_t t = 0; t < context.tableCount; ++t)
        QuerySizeBytes(context.tables[t].condition, context.database, 0);
    switch (context.command) {
    case kTokenSelect:
        if (context.kind == kStatementAggregate) return QueryAggregate(context, block);
        if (context.kind == kStatementSelectInto) return QuerySelectInto(context, block);
        return QuerySelectRow(context, block);
    case kTokenInsert: return QueryInsert(context, block);
    case kTokenUpdate: return QueryUpdate(context, block);
    case kTokenDelete: return QueryDelete(context, block);
    case kTokenDeclare:
    case kTokenCreate:
        // Create and declare share a path. Only the index kind creates an index, and everything
        // else declares a cursor.
        if (context.kind == kStatementIndex)
            return Q7DB_CreateIndex(context.database, context.tables[0].table, context.indexKey, context.order,
                                    context.where, context.unique ? 1 : 0);
        return QueryDeclare(context, block);
    case kTokenFetch: return QueryFetch(context, block);
    default: return kDbNone; // a statement of no known command does nothing
    }
}

} // namespace

std::int32_t Q7DB_Query(Q7DB_ResultBlock* result, const char* text, ...)
{
    // Without a caller block the local one takes the results, so the code is still returned.
    Q7DB_ResultBlock local{};
    Q7DB_ResultBlock& block = result ? *result : local;
    block = {};
    Q7DB_StatementPools& pools = g_statementPools;
    // Null text takes no context and gives kDbBadArgument. A pool with no context left gives
    // kDbNoMemory.
    Q7DB_StatementContext* context = text ? pools.contexts.Take(1) : nullptr;
    if (!context) {
        block.error = text ? kDbNoMemory : kDbBadArgument;
        return block.error;
    }
    *context = {};
    // The target stays kDbEndOfList unless the parse sets one.
    context->target = kDbEndOfList;
    // These counts are what QueryRelease rewinds the pools to.
    context->poolMarks[0] = pools.bindings.used;
    context->poolMarks[1] = pools.formats.used;
    context->poolMarks[2] = pools.tables.used;
    context->poolMarks[3] = pools.conditions.used;
    std::va_list arguments;
    va_start(arguments, text);
    // The parser reads the variadic values through this pointer. It is cleared before va_end, so
    // the context never keeps a pointer to a finished list.
    context->arguments = &arguments;
    Q7DB_LexStart(context->lexer, text);
    std::int32_t code = Q7DB_ParseStatement(*context);
    if (code == kDbNone) code = QueryRun(*context, block);
    context->arguments = nullptr;
    va_end(arguments);
    // A statement that did not complete reports no rows, whatever its executor set.
    if (!Q7DB_Completed(code)) block.rows = 0;
    block.error = code;
    // A declared fast cursor keeps its context; anything else gives it back,
    // a fast cursor whose statement failed too.
    const bool kept = context->kind == kStatementFastCursor && context->cursorRecord &&
                      context->cursorRecord->context == context;
    if (!kept) QueryRelease(context);
    return code;
}

// The finished mark allows the context to be released, but only from the top of the stack. A
// finished context under a still-open fast cursor's context stays until that cursor closes too.
std::int32_t Q7DB_CloseCursor(Q7DB_CursorRecord* record)
{
    if (!record) return kDbBadArgument;
    if (record->context) record->context->kind = kStatementFinished;
    // A finished context goes once every context above it has gone.
    Q7DB_WorkPool<Q7DB_StatementContext>& contexts = g_statementPools.contexts;
    while (contexts.used > 0 && contexts.base[contexts.used - 1].kind == kStatementFinished)
        QueryRelease(&contexts.base[contexts.used - 1]);
    record->context = nullptr;
    const std::int32_t result = Q7DB_ReleaseCursorRecord(record->cursor);
    // The cursor id is cleared only when its record was released.
    if (result == kDbNone) record->cursor = 0;
    return result;
}
