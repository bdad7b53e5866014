// The statement executors. Statements that change rows first collect the
// row combinations that satisfy their condition and then change them, so
// that a change never moves a row under the walk that finds the rows (a
// row updated ahead of an index walk would be met again, a row inserted
// into a table being read would be read again).
#include "cmn/db/StatementExecute.h"

#include "cmn/db/BoundColumns.h"
#include "cmn/db/Condition.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Join.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"
#include "cmn/db/StatementParser.h"
#include "cmn/db/Table.h"

#include <bit>
#include <cstring>

namespace {

// A planned join, freed with the object.
class ExecuteJoin {
public:
    // join_ is declared before result_, so it is constructed before Q7DB_PlanJoin writes into it.
    // Index choice runs only on a successful plan, so a failed plan leaves the join untouched and
    // Result() carries the planning code to the caller.
    explicit ExecuteJoin(const Q7DB_StatementSource& source)
        : result_(Q7DB_PlanJoin(source.database, source.tables, source.where, join_))
    {
        if (result_ == kDbNone) Q7DB_ChooseJoinIndexes(join_);
    }
    // Only a plan that succeeded is freed. A failed plan owns nothing, so every executor can
    // return early on any path and still release the join exactly once.
    ~ExecuteJoin()
    {
        if (result_ == kDbNone) Q7DB_FreeJoin(join_);
    }
    ExecuteJoin(const ExecuteJoin&) = delete;
    ExecuteJoin& operator=(const ExecuteJoin&) = delete;

    std::int32_t Result() const { return result_; }
    // The reference is valid only while this object lives; executors keep it in a local that ends
    // with the same scope.
    Q7DB_JoinContext& Join() { return join_; }

private:
    Q7DB_JoinContext join_;
    std::int32_t result_;
};

// Marks the tables a statement changes busy for its duration; a table that
// is busy already (a running statement changes it, or it stands twice in
// this statement's list) makes the statement fail with kDbTableBusy.
class ExecuteBusy {
public:
    // Tables are marked in list order and each one marked here is recorded. For the list A, B, A:
    // A and B are marked, the second A is found busy, and the result becomes kDbTableBusy. A table
    // found busy was marked by someone else and is never recorded, so it is not unmarked here.
    ExecuteBusy(Q7DB_Table* const* tables, std::uint32_t count)
    {
        for (std::uint32_t t = 0; t < count; ++t) {
            if (tables[t]->flags & kDbTableFlagBusy) {
                result_ = kDbTableBusy;
                break;
            }
            tables[t]->flags |= kDbTableFlagBusy;
            marked_[count_++] = tables[t];
        }
        // On failure the constructor gives back its own marks at once. Resetting count_ to 0
        // leaves the destructor nothing to clear a second time.
        if (result_ != kDbNone) Clear();
    }
    // The marks last until the executor's scope ends, early returns included.
    ~ExecuteBusy() { Clear(); }
    ExecuteBusy(const ExecuteBusy&) = delete;
    ExecuteBusy& operator=(const ExecuteBusy&) = delete;

    std::int32_t Result() const { return result_; }

private:
    void Clear()
    {
        for (std::uint32_t t = 0; t < count_; ++t) marked_[t]->flags &= ~kDbTableFlagBusy;
        count_ = 0;
    }

    // There is one slot per table of the statement's list, so the count passed in must stay within
    // kDbMaxJoinTables.
    Q7DB_Table* marked_[kDbMaxJoinTables] = {};
    std::uint32_t count_ = 0;
    std::int32_t result_ = kDbNone;
};

// The row numbers of the combinations that satisfy a join, one per table.
class ExecuteMatches {
public:
    ExecuteMatches() = default;
    // The match buffer goes back to the engine heap, also after a Collect that stopped on a failed
    // grow.
    ~ExecuteMatches() { Q7DB_Free(g_q7db.heap, rows_); }
    ExecuteMatches(const ExecuteMatches&) = delete;
    ExecuteMatches& operator=(const ExecuteMatches&) = delete;

    // The join is walked from its first match. Each match appends a copy of join.rows (one 16-bit
    // row number per table) to a flat buffer of count × width entries. The normal end of the walk,
    // kDbNoRows, becomes 0, so an empty result succeeds with Count() 0. With firstOnly set, the
    // walk stops after one stored match.
    std::int32_t Collect(Q7DB_JoinContext& join, bool firstOnly)
    {
        width_ = join.tableCount;
        std::int32_t result = Q7DB_JoinFirstMatch(join);
        for (; result == kDbNone; result = Q7DB_JoinNextMatch(join)) {
            if (count_ == capacity_) {
                // Capacity grows 64, 128, 256 and so on. For a three-table join a unit is 6 bytes,
                // so the first block is 384 bytes and the next 768. A failed grow returns the
                // allocator's code and keeps the matches stored so far.
                const std::uint32_t grown = capacity_ == 0 ? 64 : capacity_ * 2;
                void* moved = nullptr;
                const std::size_t unit = sizeof(std::uint16_t) * width_;
                if (const std::int32_t grew = rows_ ? Q7DB_Realloc(g_q7db.heap, rows_, unit * capacity_, unit * grown, &moved)
                                                    : Q7DB_Alloc(g_q7db.heap, unit * grown, &moved);
                    grew != kDbNone)
                    return grew;
                rows_ = static_cast<std::uint16_t*>(moved);
                capacity_ = grown;
            }
            // The offset is computed in std::size_t, so count × width is not formed in 32 bits.
            std::memcpy(rows_ + std::size_t{count_} * width_, join.rows, sizeof(std::uint16_t) * width_);
            ++count_;
            if (firstOnly) return kDbNone;
        }
        // Any code other than the normal end of the walk, for example a failure inside the join,
        // passes through unchanged.
        return result == kDbNoRows ? kDbNone : result;
    }

    std::uint32_t Count() const { return count_; }

    // Puts the join on the combination.
    void Select(Q7DB_JoinContext& join, std::uint32_t match) const
    {
        // The walk's state is rebuilt from a stored combination. A table without a row in it
        // (kDbNoRow), or a table with no row storage, gets null row data, which the executors read
        // as zero or as empty.
        const std::uint16_t* rows = rows_ + std::size_t{match} * width_;
        for (std::uint32_t t = 0; t < width_; ++t) {
            join.rows[t] = rows[t];
            join.rowData[t] = rows[t] == kDbNoRow || !join.tables[t]->rows ? nullptr
                                                                          : Q7DB_RowAddress(join.tables[t], rows[t]);
        }
    }

private:
    std::uint16_t* rows_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t width_ = 0;
};

// True when any joined table keeps its text in a pool; the update executor refuses such joins
// before changing anything.
bool ExecuteHasPool(const Q7DB_JoinContext& join)
{
    for (std::uint32_t t = 0; t < join.tableCount; ++t)
        if (join.tables[t]->flags & kDbTableFlagTextPool) return true;
    return false;
}

// --- Aggregates.

template <typename T>
void AggregateFold(T value, bool first, Q7DB_AggregateValues& values)
{
    // The current extremes are read back as T, because they are stored as raw 32-bit patterns. The
    // first value sets both extremes outright. Without that, zeroed values holding only positive
    // numbers would report a minimum of 0.
    const T maximum = std::bit_cast<T>(values.maximum);
    const T minimum = std::bit_cast<T>(values.minimum);
    values.maximum = std::bit_cast<std::uint32_t>(first || value > maximum ? value : maximum);
    values.minimum = std::bit_cast<std::uint32_t>(first || value < minimum ? value : minimum);
}

void AggregateAdd(const Q7DB_ColumnDescriptor& column, std::uint32_t value, Q7DB_AggregateValues& values)
{
    // The caller counts the row before adding it, so a count of 1 marks the first value.
    const bool first = values.count == 1;
    if (column.type == kDbColumnFloat) {
        AggregateFold(std::bit_cast<float>(value), first, values);
        // Float sums are added as floats and stored back as bits; the values were zeroed
        // beforehand, so the sum starts at 0.0f.
        values.sum = std::bit_cast<std::uint32_t>(std::bit_cast<float>(values.sum) + std::bit_cast<float>(value));
    } else {
        // A signed column compares as int32, so the pattern 0xFFFFFFFF (−1) is below 1. Compared
        // as unsigned, it would be the maximum.
        if (column.type == kDbColumnSigned) AggregateFold(static_cast<std::int32_t>(value), first, values);
        else AggregateFold(value, first, values);
        // One unsigned add serves both signed and unsigned columns, since two's-complement
        // addition gives the same bits.
        values.sum += value; // 32-bit wrap-around
    }
}

// --- Insert-select.

// One copied column: where it comes from and the target binding it fills.
struct InsertColumn {
    // The index into the join's table list of the table the value is read from.
    std::uint32_t position;
    const Q7DB_ColumnDescriptor* from;
    Q7DB_Binding* to;
};

// These are the column kinds whose values travel through a buffer in binding.data rather than
// through binding.value.
bool InsertIsText(std::uint32_t type) { return Q7DB_IsStringOrBytes(type) || Q7DB_IsPoolText(type); }

} // namespace

// The row count is cut to 16 bits, so 70000 rows are reported as 4464.
void Q7DB_SetResultBlock(Q7DB_ResultBlock* block, std::uint32_t rows, std::int32_t result)
{
    if (block) *block = {static_cast<std::uint16_t>(rows), 0, result, 0};
}

// The result codes that count as a finished statement rather than a failure.
bool Q7DB_Completed(std::int32_t result)
{
    return result == kDbNone || result == kDbBeforeFirst || result == kDbAfterLast || result == kDbNoRows;
}

// Only the first match is read. Any other outcome of the walk, kDbNoRows included, returns before
// the bindings are touched.
std::int32_t Q7DB_ExecuteSelectRow(const Q7DB_StatementSource& source, Q7DB_Binding* bindings)
{
    ExecuteJoin plan(source);
    if (plan.Result() != kDbNone) return plan.Result();
    Q7DB_JoinContext& join = plan.Join();
    const std::int32_t result = Q7DB_JoinFirstMatch(join);
    if (result != kDbNone) return result;
    return Q7DB_ReadBoundColumns(bindings, join.tables, join.rowData, join.tableCount);
}

// The values are zeroed first, so every early return leaves zeros. With kDbAnyColumn only the
// count is kept.
std::int32_t Q7DB_ExecuteAggregate(const Q7DB_StatementSource& source, std::uint32_t table, std::uint32_t column,
                                   Q7DB_AggregateValues* values)
{
    *values = {};
    ExecuteJoin plan(source);
    if (plan.Result() != kDbNone) return plan.Result();
    Q7DB_JoinContext& join = plan.Join();
    // This stays -1 and the descriptor stays null when no column is aggregated; the loop then only
    // counts.
    int position = -1;
    const Q7DB_ColumnDescriptor* descriptor = nullptr;
    if (column != kDbAnyColumn) {
        // The probe is a binding built only to reuse the lookup of which statement table a column
        // names.
        const Q7DB_Binding probe = {0, nullptr, table, column, 0};
        position = Q7DB_BindingTablePosition(probe, join.tables, join.tableCount);
        if (position < 0) return kDbTableDoesNotExist;
        const int found = Q7DB_FindColumn(join.tables[position], column);
        if (found < 0) return kDbColumnDoesNotExist;
        descriptor = &join.tables[position]->columns[found];
        // Only numbers have an order and a sum here.
        if (InsertIsText(descriptor->type)) return kDbNotSupported;
    }
    std::int32_t result = Q7DB_JoinFirstMatch(join);
    for (; result == kDbNone; result = Q7DB_JoinNextMatch(join)) {
        ++values->count;
        if (!descriptor) continue;
        const std::uint8_t* row = join.rowData[position];
        // A combination without a row in this table is still counted and folds in a value of 0.
        AggregateAdd(*descriptor, row ? Q7DB_ReadNumber(*descriptor, row) : 0, *values);
    }
    if (result != kDbNoRows) return result;
    // An empty match set reports kDbNoRows, with all values zero.
    return values->count == 0 ? kDbNoRows : kDbNone;
}

std::int32_t Q7DB_ExecuteInsertSelect(std::int32_t targetDatabase, std::uint32_t targetCode,
                                      const Q7DB_StatementSource& source, const Q7DB_ColumnPair* columns,
                                      bool callbacks, std::uint32_t* rows)
{
    *rows = 0;
    Q7DB_Table* target = nullptr;
    std::int32_t result = Q7DB_FindTable(targetDatabase, targetCode, nullptr, &target);
    if (result != kDbNone) return result;
    // This is checked before planning, so a text-pool target never allocates a join.
    if (target->flags & kDbTableFlagTextPool) return kDbNotSupported;
    ExecuteJoin plan(source);
    if (plan.Result() != kDbNone) return plan.Result();
    Q7DB_JoinContext& join = plan.Join();

    // The copied columns: the listed ones, or every column of the first
    // source table; those the target lacks, or whose kind differs, are left out.
    Q7DB_ColumnPair all[kDbMaxColumns + 1];
    // The default list pairs each column of the first source table with that table's code, so the
    // lookup below lands on that table.
    if (!columns) {
        const Q7DB_Table* first = join.tables[0];
        for (std::uint32_t i = 0; i < first->columnCount; ++i) all[i] = {first->columns[i].code, first->code};
        all[first->columnCount] = {kDbEndOfList, kDbEndOfList};
        columns = all;
    }
    Q7DB_Binding bindings[kDbMaxColumns + 1];
    InsertColumn copies[kDbMaxColumns];
    std::uint32_t count = 0;
    std::size_t buffer = 1;
    // An unknown table or column in the list fails the whole statement. A column the target lacks,
    // a list that is already full, or a kind mismatch only drops that column. For example, pool
    // text into an unsigned target column is dropped, while pool text into a string column is
    // kept.
    for (const Q7DB_ColumnPair* pair = columns; pair->column != kDbEndOfList; ++pair) {
        const Q7DB_Binding probe = {0, nullptr, pair->table, pair->column, 0};
        const int position = Q7DB_BindingTablePosition(probe, join.tables, join.tableCount);
        if (position < 0) return kDbTableDoesNotExist;
        const int from = Q7DB_FindColumn(join.tables[position], pair->column);
        if (from < 0) return kDbColumnDoesNotExist;
        const Q7DB_ColumnDescriptor& descriptor = join.tables[position]->columns[from];
        const int to = Q7DB_FindColumn(target, descriptor.code);
        if (to < 0 || count == kDbMaxColumns) continue;
        if (InsertIsText(descriptor.type) != Q7DB_IsStringOrBytes(target->columns[to].type)) continue;
        // The target's column index is stored now, so the insert needs no lookup.
        bindings[count] = {0, nullptr, target->code, target->columns[to].code, static_cast<std::uint32_t>(to)};
        copies[count] = {static_cast<std::uint32_t>(position), &descriptor, &bindings[count]};
        // A text column needs width / 8 + 1 bytes, the extra one for the terminator: a 64-bit
        // string takes 9. Pool text takes kDbPoolTextBuffer.
        buffer += Q7DB_IsPoolText(descriptor.type) ? kDbPoolTextBuffer : descriptor.width / 8 + 1;
        ++count;
    }
    bindings[count] = {0, nullptr, 0, kDbEndOfList, 0};
    // Up to 512 bytes come from the stack, more from the engine heap; a null buffer means the heap
    // had no room.
    Q7DB_Scratch scratch(g_q7db.heap, buffer);
    if (!scratch.Data()) return kDbNoMemory;
    std::uint8_t* text = scratch.Data();
    // Slices are handed out in the same order and sizes as they were summed above, so they exactly
    // fill the scratch buffer.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!InsertIsText(copies[i].from->type)) continue;
        copies[i].to->data = text;
        text += Q7DB_IsPoolText(copies[i].from->type) ? kDbPoolTextBuffer : copies[i].from->width / 8 + 1;
    }

    // Every match is collected before the first insert. A failed collect therefore inserts
    // nothing.
    ExecuteMatches matches;
    result = matches.Collect(join, false);
    if (result != kDbNone) return result;
    // The quiet form keeps the target's change callbacks out of the inserts.
    Q7DB_TableCallback kept[kDbTableCallbackSlots];
    // The callbacks are saved here and restored below on every path past this point, including a
    // loop that stopped on an error.
    std::memcpy(kept, target->callbacks, sizeof kept);
    if (!callbacks) std::memset(target->callbacks, 0, sizeof target->callbacks);
    for (std::uint32_t m = 0; m < matches.Count(); ++m) {
        matches.Select(join, m);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* row = join.rowData[copies[i].position];
            Q7DB_Binding& to = *copies[i].to;
            const Q7DB_ColumnDescriptor& from = *copies[i].from;
            auto* out = static_cast<std::uint8_t*>(to.data);
            // A missing row gives an empty string. Pool text is read with kDbPoolTextBuffer as its
            // limit.
            if (Q7DB_IsPoolText(from.type)) {
                if (row) Q7DB_ReadPoolText(join.tables[copies[i].position], from, row, reinterpret_cast<char*>(out),
                                           kDbPoolTextBuffer);
                else out[0] = 0;
            } else if (Q7DB_IsStringOrBytes(from.type)) {
                // Strings and bytes are copied at the column's full width and then terminated; a
                // missing row copies zeros.
                if (row) std::memcpy(out, Q7DB_ColumnBytes(from, row), from.width / 8);
                else std::memset(out, 0, from.width / 8);
                out[from.width / 8] = 0;
            } else {
                // Numbers are copied as raw bits, so float, signed and unsigned pass unchanged.
                to.value = row ? Q7DB_ReadNumber(from, row) : 0;
            }
        }
        // Only inserts that succeed are counted. Any failure other than a repeated key stops the
        // loop, and the rows already inserted stay.
        const std::int32_t inserted = Q7DB_InsertTableRow(target, bindings);
        if (inserted == kDbNone) ++*rows;
        else if (inserted != kDbUniquenessViolation) result = inserted; // a repeated key skips the row
        if (result != kDbNone) break;
    }
    // The target's own callbacks are back in place before the caller sees the result.
    std::memcpy(target->callbacks, kept, sizeof kept);
    return result;
}

std::int32_t Q7DB_ExecuteUpdate(const Q7DB_StatementSource& source, const Q7DB_UpdateRequest& request,
                                std::uint32_t* rows)
{
    *rows = 0;
    ExecuteJoin plan(source);
    if (plan.Result() != kDbNone) return plan.Result();
    Q7DB_JoinContext& join = plan.Join();
    // Text-pool tables are refused before anything is resolved or marked busy.
    if (ExecuteHasPool(join)) return kDbNotSupported;
    Q7DB_Binding* bindings = request.bindings;
    std::uint32_t count = 0;
    while (bindings && bindings[count].column != kDbEndOfList) ++count;
    // Every binding names a table of the statement and a column of it.
    for (std::uint32_t i = 0; i < count; ++i)
        if (Q7DB_BindingTablePosition(bindings[i], join.tables, join.tableCount) < 0) return kDbTableDoesNotExist;
    // Each table resolves the bindings that name it. The flag is set only for the first table, the
    // one bindings with table 0 mean.
    for (std::uint32_t t = 0; t < join.tableCount; ++t)
        if (const std::int32_t result = Q7DB_ResolveBindings(join.tables[t], bindings, t == 0); result != kDbNone)
            return result;
    // Expressions are resolved against the statement's tables once.
    Q7DB_ConditionNode* expressions[kDbMaxColumns] = {};
    // On every return this frees the trees counted so far. The count rises only after a successful
    // resolve, so a failed resolve frees only the earlier trees.
    struct Expressions {
        Q7DB_ConditionNode** nodes;
        std::uint32_t count;
        ~Expressions()
        {
            for (std::uint32_t i = 0; i < count; ++i) Q7DB_FreeCondition(nodes[i]);
        }
    } resolved{expressions, 0};
    if (request.kind == kDbUpdateExpressions) {
        // This guards the fixed array of expressions before it is indexed.
        if (count > kDbMaxColumns) return kDbBadArgument;
        for (; resolved.count < count; ++resolved.count) {
            const auto* expression = static_cast<const Q7DB_ConditionNode*>(bindings[resolved.count].data);
            if (const std::int32_t result = Q7DB_ResolveCondition(expression, join.tables, join.tableCount,
                                                                 &expressions[resolved.count]);
                result != kDbNone)
                return result;
        }
    }
    // Tables are marked busy only after resolution succeeded, so a bad binding or expression
    // leaves no marks.
    ExecuteBusy busy(join.tables, join.tableCount);
    if (busy.Result() != kDbNone) return busy.Result();
    ExecuteMatches matches;
    // The function form collects every match even with firstOnly. The function may decline a
    // combination by leaving its flag clear, and the loop then moves on until one is changed.
    std::int32_t result = matches.Collect(join, request.firstOnly && request.kind != kDbUpdateFunction);
    if (result != kDbNone) return result;

    Q7DB_ClearCursorMarks();
    std::uint8_t written[kDbMaxColumns * 2] = {};
    std::uint8_t anyWritten[kDbMaxColumns * 2] = {};
    // The per-binding flags hold 2 × kDbMaxColumns entries. A longer list is rejected after
    // collection but before any row changes.
    if (count > sizeof written) return kDbBadArgument;
    std::uint8_t changed = 0;
    // The opening call, with null bindings, comes before any combination is read.
    if (request.kind == kDbUpdateFunction) request.function(nullptr, request.user, &changed);
    for (std::uint32_t m = 0; m < matches.Count() && result == kDbNone; ++m) {
        matches.Select(join, m);
        // Each expression is evaluated on the current combination; a string or byte result points
        // the binding's data at the operand's data.
        if (request.kind == kDbUpdateExpressions) {
            for (std::uint32_t i = 0; i < count; ++i) {
                Q7DB_Operand value{};
                Q7DB_Evaluate(expressions[i], join.tables, join.rowData, &value);
                bindings[i].value = value.value;
                if (value.kind == kDbOperandString || value.kind == kDbOperandBytes)
                    bindings[i].data = const_cast<void*>(value.data);
            }
        } else if (request.kind == kDbUpdateFunction) {
            // The function receives the combination's current values. A combination it leaves
            // unchanged is neither written nor counted.
            result = Q7DB_ReadBoundColumns(bindings, join.tables, join.rowData, join.tableCount);
            if (result != kDbNone) break;
            changed = 0;
            request.function(bindings, request.user, &changed);
            if (!changed) continue;
        }
        // Every table with a row in the combination is written. The per-binding written flags are
        // gathered across all tables and combinations.
        for (std::uint32_t t = 0; t < join.tableCount && result == kDbNone; ++t) {
            if (join.rows[t] == kDbNoRow) continue;
            result = Q7DB_UpdateTableRow(join.tables[t], join.rows[t], bindings, t == 0, written);
            for (std::uint32_t i = 0; i < count; ++i) anyWritten[i] |= written[i];
        }
        if (result == kDbNone) ++*rows;
        // The First forms stop after the first combination counted.
        if (request.firstOnly && *rows > 0) break;
    }
    // The closing call, with null bindings and flag, is made even after a failure.
    if (request.kind == kDbUpdateFunction) request.function(nullptr, request.user, nullptr);
    // Only columns actually written rebuild the join cursors that use them.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!anyWritten[i]) continue;
        const int position = Q7DB_BindingTablePosition(bindings[i], join.tables, join.tableCount);
        Q7DB_RebuildJoinCursorsOnColumn(join.tables[position], bindings[i].index);
    }
    Q7DB_NotifyCursors();
    if (result != kDbNone) return result;
    // No changed combination gives kDbNoRows, even when matches existed and the function declined
    // all of them.
    return *rows > 0 ? kDbNone : kDbNoRows;
}

// Only the first table loses rows; the other tables only filter which of its rows match.
std::int32_t Q7DB_ExecuteDelete(const Q7DB_StatementSource& source, std::uint32_t* rows)
{
    *rows = 0;
    ExecuteJoin plan(source);
    if (plan.Result() != kDbNone) return plan.Result();
    Q7DB_JoinContext& join = plan.Join();
    Q7DB_Table* table = join.tables[0];
    if (table->flags & kDbTableFlagTextPool) return kDbNotSupported;
    ExecuteBusy busy(join.tables, join.tableCount);
    if (busy.Result() != kDbNone) return busy.Result();
    ExecuteMatches matches;
    const std::int32_t result = matches.Collect(join, false);
    if (result != kDbNone) return result;
    Q7DB_ClearCursorMarks();
    for (std::uint32_t m = 0; m < matches.Count(); ++m) {
        matches.Select(join, m);
        // An on-demand table gives its storage back with its last row.
        if (!table->rows) break;
        // A row met in several combinations is deleted once.
        if (Q7DB_IsRowDeleted(table, join.rowData[0])) continue;
        Q7DB_DeleteTableRow(table, join.rows[0]);
        ++*rows;
    }
    // This runs once after the loop, so the deleted check above still recognizes rows deleted
    // earlier in the same loop.
    Q7DB_ForgetDeletedRows(table);
    Q7DB_NotifyCursors();
    // Unlike the update executor, this returns 0 even when no row was deleted.
    return kDbNone;
}

std::int32_t Q7DB_ExecuteSelectInto(std::int32_t targetDatabase, std::uint32_t target,
                                    const Q7DB_StatementSource& source, const Q7DB_OrderItem* order,
                                    const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* block)
{
    std::uint32_t cursor = 0;
    // An empty or edge-of-fetch outcome counts as completed, so an empty selection still goes on
    // to create the target table.
    std::int32_t result = Q7DB_OpenCursor(source.database, source.tables, source.where, order, &cursor, block);
    if (!Q7DB_Completed(result)) return result;
    Q7DB_ColumnPair all[kDbMaxColumns + 1];
    if (!columns) {
        Q7DB_Table* first = nullptr;
        Q7DB_FindTable(source.database, source.tables[0].table, nullptr, &first);
        for (std::uint32_t i = 0; i < first->columnCount; ++i) all[i] = {first->columns[i].code, first->code};
        all[first->columnCount] = {kDbEndOfList, kDbEndOfList};
        columns = all;
    }
    // The cursor is released whatever the creation returned. A creation failure wins over the
    // close result, and the final code overwrites the block's error.
    const std::int32_t created = Q7DB_CreateTableFromCursor(targetDatabase, target, cursor, columns, block);
    const std::int32_t closed = Q7DB_ReleaseCursorRecord(cursor);
    result = Q7DB_Completed(created) ? closed : created;
    if (block) block->error = result;
    return result;
}
