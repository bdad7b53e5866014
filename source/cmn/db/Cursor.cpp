// Cursors. A single-table cursor reads the table in slot order, an index
// that holds exactly its rows in its order, or a temporary index built for
// it; a join cursor materialises its combinations into a result tree when
// it opens (and again when a row it depends on changes), so fetching is a
// walk over a tree. A temporary index keeps the cursor's condition as its
// filter, so rows inserted while the cursor is open join it only when they
// satisfy it.
#include "cmn/db/Cursor.h"

#include "cmn/db/BoundColumns.h"
#include "cmn/db/Condition.h"
#include "cmn/db/Engine.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/IndexTree.h"
#include "cmn/db/Join.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Scratch.h"
#include "cmn/db/StatementContext.h"
#include "cmn/db/Table.h"

#include <bit>
#include <cstring>

// One key column of a join result: a column (or the row number) of the
// table at a position of the join.
struct Q7DB_ResultKey {
    // Index into the join's tables array of the table this key reads; CursorKeys leaves it 0 when
    // the order item names no table.
    std::uint32_t position;
    // Column index within that table, or kDbRowNumberColumn to sort by the row number itself;
    // ResultColumn returns null for the latter.
    std::uint8_t column;
    // 1 for ascending and 0 for descending, as CursorKeys sets it from the order item;
    // ResultCompareKey negates the comparison when it is 0.
    std::uint8_t ascending;
};

// A join cursor's materialised result. Each node carries its key words
// (numbers; strings and bytes are read from the rows) and then one row
// number per table of the join.
struct Q7DB_ResultSet {
    // Owned by the result set: ResultFree frees the join and hands its context back to
    // g_q7db.joinContexts.
    Q7DB_JoinContext* join;   // kept for rebuilding
    // Number of nodes in the tree, which fetching and the row count report for a join cursor.
    std::uint32_t count;
    Q7DB_ChunkPool nodes;
    // Set whenever nodes are added, removed or the tree is emptied; Q7DB_NotifyCursors reads it
    // and CursorClearMark zeroes it.
    std::uint8_t changed;
    // Root of a tree ordered by ResultCompareNodes; null when the join has no results.
    Q7DB_IndexNode* root;
    // Never zero after a successful open: with no order items a single ascending row-number key on
    // position 0 is added.
    std::uint32_t keyCount;
    Q7DB_ResultKey keys[kDbMaxOrderItems];
};

namespace {

constexpr std::uint16_t kResultNodeGrowth = 100;

// --- Finding cursors.

Q7DB_Cursor* CursorFind(std::uint32_t id)
{
    // Linear walk of the open-cursor list; ids are unique, so the first match is the only one.
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next)
        if (cursor->id == id) return cursor;
    return nullptr;
}

// The open cursor with the id, or why there is none usable.
Q7DB_Cursor* CursorUsable(std::uint32_t id, std::int32_t* result)
{
    // Unknown ids give kDbUnknownCursor; a cursor whose database is locked is found but reported
    // as kDbLocked, so callers get null in every failing case.
    Q7DB_Cursor* cursor = CursorFind(id);
    *result = !cursor ? kDbUnknownCursor : cursor->database->state == kDbStateLocked ? kDbLocked : kDbNone;
    return *result == kDbNone ? cursor : nullptr;
}

std::uint32_t CursorFreeId()
{
    // One flag per possible id, indexed directly by id, so slot 0 is never set and ids range over
    // 1..kDbMaxCursors.
    bool used[kDbMaxCursors + 1] = {};
    for (const Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) used[cursor->id] = true;
    // The lowest unused id is returned, so released ids are handed out again; 0 means every id is
    // taken.
    for (std::uint32_t id = 1; id <= kDbMaxCursors; ++id)
        if (!used[id]) return id;
    return 0;
}

// Join cursors have no single table and get null; every kind other than table and join keeps a
// Q7DB_Index, whose table is returned.
Q7DB_Table* CursorTable(const Q7DB_Cursor* cursor)
{
    if (cursor->kind == kDbCursorTable) return static_cast<Q7DB_Table*>(cursor->source);
    if (cursor->kind == kDbCursorJoin) return nullptr;
    return static_cast<Q7DB_Index*>(cursor->source)->table;
}

// Only meaningful for join cursors, whose source is the Q7DB_ResultSet allocated by
// CursorOpenJoin.
Q7DB_ResultSet* CursorResults(const Q7DB_Cursor* cursor) { return static_cast<Q7DB_ResultSet*>(cursor->source); }

// --- Join result sets.

std::uint16_t* ResultRows(const Q7DB_ResultSet& results, Q7DB_IndexNode* node)
{
    // The row numbers sit right after the node's keyCount 32-bit key words, one 16-bit row per
    // join table in position order.
    return reinterpret_cast<std::uint16_t*>(Q7DB_NodeKeys(node) + results.keyCount);
}

const std::uint16_t* ResultRows(const Q7DB_ResultSet& results, const Q7DB_IndexNode* node)
{
    return reinterpret_cast<const std::uint16_t*>(Q7DB_NodeKeys(node) + results.keyCount);
}

const Q7DB_ColumnDescriptor* ResultColumn(const Q7DB_ResultSet& results, std::uint32_t i)
{
    const Q7DB_ResultKey& key = results.keys[i];
    // Row-number keys have no descriptor; the comparison then treats the stored word as unsigned.
    if (key.column == kDbRowNumberColumn) return nullptr;
    return &results.join->tables[key.position]->columns[key.column];
}

// One key column of a node or of a saved key: its word, or for strings and
// bytes their first byte (null: a missing row, read as empty).
struct ResultKeyView {
    std::uint32_t word;
    const std::uint8_t* bytes;
};

ResultKeyView ResultNodeKey(const Q7DB_ResultSet& results, const Q7DB_IndexNode* node, std::uint32_t i)
{
    const Q7DB_ColumnDescriptor* column = ResultColumn(results, i);
    // Numeric and row-number keys are the word stored at ResultAdd time; string and byte keys are
    // not stored, so their bytes are read live from the row the node names.
    if (!column || !Q7DB_IsStringOrBytes(column->type)) return {Q7DB_NodeKeys(node)[i], nullptr};
    const std::uint32_t position = results.keys[i].position;
    const std::uint16_t row = ResultRows(results, node)[position];
    // kDbNoRow marks a table with no row in this combination; the key then has null bytes, which
    // ResultCompareText reads as zeros.
    if (row == kDbNoRow) return {0, nullptr};
    return {0, Q7DB_ColumnBytes(*column, Q7DB_RowAddress(results.join->tables[position], row))};
}

template <typename T>
int ResultOrder(T a, T b)
{
    // Yields -1, 0 or 1 without subtracting, so large unsigned or float values cannot overflow the
    // result.
    return (a > b) - (a < b);
}

int ResultCompareText(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t width, bool bytes)
{
    // A null side reads as zeros. Strings stop at the first NUL both share: with width 4, "ab\0x"
    // and "ab\0y" are equal as strings but differ as bytes, which compare all width bytes.
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint8_t x = a ? a[i] : 0;
        const std::uint8_t y = b ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
        if (!bytes && x == 0) return 0;
    }
    return 0;
}

int ResultCompareKey(const Q7DB_ResultSet& results, std::uint32_t i, ResultKeyView a, ResultKeyView b)
{
    const Q7DB_ColumnDescriptor* column = ResultColumn(results, i);
    // Row-number and unsigned keys compare the raw word, signed and float keys reinterpret it, and
    // strings and bytes compare width / 8 bytes, widths being in bits.
    int order;
    if (!column) order = ResultOrder(a.word, b.word);
    else if (Q7DB_IsStringOrBytes(column->type))
        order = ResultCompareText(a.bytes, b.bytes, column->width / 8, column->type == kDbColumnBytes);
    else if (column->type == kDbColumnSigned)
        order = ResultOrder(static_cast<std::int32_t>(a.word), static_cast<std::int32_t>(b.word));
    else if (column->type == kDbColumnFloat)
        order = ResultOrder(std::bit_cast<float>(a.word), std::bit_cast<float>(b.word));
    else
        order = ResultOrder(a.word, b.word);
    // Descending keys invert the result, so an in-order walk of the tree yields the requested
    // direction.
    return results.keys[i].ascending ? order : -order;
}

int ResultCompareNodes(const void* context, const Q7DB_IndexNode* a, const Q7DB_IndexNode* b)
{
    // The context is the result set ResultAdd passes to Q7DB_TreeInsert.
    const auto& results = *static_cast<const Q7DB_ResultSet*>(context);
    // Keys compare in order-item order; the first unequal key decides, and nodes equal on every
    // key compare 0.
    for (std::uint32_t i = 0; i < results.keyCount; ++i) {
        const int order = ResultCompareKey(results, i, ResultNodeKey(results, a, i), ResultNodeKey(results, b, i));
        if (order != 0) return order;
    }
    return 0;
}

// Adds the join's current combination to the result tree.
std::int32_t ResultAdd(Q7DB_ResultSet& results)
{
    void* entry = nullptr;
    // A pool failure returns before anything is written, leaving the tree unchanged.
    if (const std::int32_t result = Q7DB_TakeFromPool(&results.nodes, &entry); result != kDbNone) return result;
    auto* node = static_cast<Q7DB_IndexNode*>(entry);
    const Q7DB_JoinContext& join = *results.join;
    std::uint16_t* rows = ResultRows(results, node);
    // Snapshot of the join's current row per table, kDbNoRow included for tables without a row
    // here.
    for (std::uint32_t t = 0; t < join.tableCount; ++t) rows[t] = join.rows[t];
    std::uint32_t* keys = Q7DB_NodeKeys(node);
    // Key words must be set before insertion, as the comparator reads them: the row number for
    // row-number keys, 0 for strings, bytes and tables with no row data, else the number read from
    // the row.
    for (std::uint32_t i = 0; i < results.keyCount; ++i) {
        const Q7DB_ResultKey& key = results.keys[i];
        const Q7DB_ColumnDescriptor* column = ResultColumn(results, i);
        const std::uint8_t* data = join.rowData[key.position];
        if (!column) keys[i] = join.rows[key.position];
        else if (Q7DB_IsStringOrBytes(column->type) || !data) keys[i] = 0;
        else keys[i] = Q7DB_ReadNumber(*column, data);
    }
    Q7DB_TreeInsert(&results.root, node, ResultCompareNodes, &results, true);
    ++results.count;
    results.changed = 1;
    return kDbNone;
}

std::int32_t ResultFill(Q7DB_ResultSet& results)
{
    // kDbNoRows from the walk means it finished and becomes success, so an empty join gives an
    // empty tree; any other failure stops the walk and leaves the nodes added so far in place.
    std::int32_t result = Q7DB_JoinFirstMatch(*results.join);
    for (; result == kDbNone; result = Q7DB_JoinNextMatch(*results.join))
        if (const std::int32_t added = ResultAdd(results); added != kDbNone) return added;
    return result == kDbNoRows ? kDbNone : result;
}

void ResultEmpty(Q7DB_ResultSet& results)
{
    // Returns every node to the pool at once; the root must be cleared with it, since its nodes
    // are now free entries.
    Q7DB_ResetPool(&results.nodes);
    results.root = nullptr;
    results.count = 0;
    // Emptying counts as a change for notification even if the refill yields the same rows.
    results.changed = 1;
}

void ResultFree(Q7DB_ResultSet* results)
{
    // The join is freed before its context is handed back; afterwards the result set memory itself
    // is released, so the cursor's source must not be used again.
    Q7DB_FreeJoin(*results->join);
    Q7DB_GiveBackToPool(&g_q7db.joinContexts, results->join);
    Q7DB_FreePool(&results->nodes);
    Q7DB_Free(g_q7db.heap, results);
}

// A key saved across a rebuild: the words, and copies of string and byte keys.
class ResultSavedKey {
public:
    // Saves each key view, then copies string and byte keys into the scratch block so the saved
    // key holds its own bytes instead of pointing into rows; missing-row keys stay null.
    ResultSavedKey(const Q7DB_ResultSet& results, const Q7DB_IndexNode* node)
        : scratch_(g_q7db.heap, TextSize(results))
    {
        std::uint8_t* copy = scratch_.Data();
        for (std::uint32_t i = 0; i < results.keyCount; ++i) {
            views_[i] = ResultNodeKey(results, node, i);
            const Q7DB_ColumnDescriptor* column = ResultColumn(results, i);
            // Numeric keys need no copy; if scratch allocation failed the views still point into
            // rows, but Valid() is then false and the caller ignores them.
            if (!views_[i].bytes || !copy) continue;
            std::memcpy(copy, views_[i].bytes, column->width / 8);
            views_[i].bytes = copy;
            copy += column->width / 8;
        }
    }
    // False when the scratch allocation failed; ResultRebuild then falls back to the first result.
    bool Valid() const { return scratch_.Data() != nullptr; }
    ResultKeyView View(std::uint32_t i) const { return views_[i]; }

private:
    static std::size_t TextSize(const Q7DB_ResultSet& results)
    {
        // Starts at 1, so a key with no string or byte columns still requests a non-zero block.
        std::size_t size = 1;
        for (std::uint32_t i = 0; i < results.keyCount; ++i) {
            const Q7DB_ColumnDescriptor* column = ResultColumn(results, i);
            if (column && Q7DB_IsStringOrBytes(column->type)) size += column->width / 8;
        }
        return size;
    }

    Q7DB_Scratch scratch_;
    ResultKeyView views_[kDbMaxOrderItems] = {};
};

// The first node whose key is not before the saved key.
Q7DB_IndexNode* ResultSeek(const Q7DB_ResultSet& results, const ResultSavedKey& saved)
{
    // Lower-bound search: a node not before the saved key is remembered and the search goes left,
    // otherwise right. With keys 10, 20, 30, saved 20 finds 20, saved 25 finds 30 and saved 35
    // finds none.
    Q7DB_IndexNode* found = nullptr;
    for (Q7DB_IndexNode* node = results.root; node;) {
        int order = 0;
        for (std::uint32_t i = 0; i < results.keyCount && order == 0; ++i)
            order = ResultCompareKey(results, i, ResultNodeKey(results, node, i), saved.View(i));
        if (order >= 0) {
            found = node;
            node = node->lesser;
        } else {
            node = node->greater;
        }
    }
    return found;
}

// Runs the join again into a fresh tree; the cursor stands on the first
// result whose key is not before the key it stood on.
void ResultRebuild(Q7DB_Cursor* cursor)
{
    Q7DB_ResultSet& results = *CursorResults(cursor);
    // With no current node there is nothing to seek, so the tree is just refilled.
    if (!cursor->node) {
        ResultEmpty(results);
        ResultFill(results);
        return;
    }
    // The key must be saved before ResultEmpty, which returns the cursor's node to the pool.
    const ResultSavedKey saved(results, cursor->node);
    ResultEmpty(results);
    ResultFill(results);
    // A saved key after every result leaves the cursor on no node.
    cursor->node = saved.Valid() ? ResultSeek(results, saved) : Q7DB_TreeFirst(results.root);
}

bool ResultIncludes(const Q7DB_ResultSet& results, const Q7DB_IndexNode* node, const Q7DB_Table* table,
                    std::uint16_t row)
{
    // A table may occupy several join positions, so every position holding it is checked.
    const std::uint16_t* rows = ResultRows(results, node);
    for (std::uint32_t t = 0; t < results.join->tableCount; ++t)
        if (results.join->tables[t] == table && rows[t] == row) return true;
    return false;
}

bool JoinIncludes(const Q7DB_JoinContext& join, const Q7DB_Table* table)
{
    for (std::uint32_t t = 0; t < join.tableCount; ++t)
        if (join.tables[t] == table) return true;
    return false;
}

// Takes every result that includes the row out of the tree; the cursor
// moves to the nearest result that stays, after it or else before it.
void ResultRemoveRow(Q7DB_Cursor* cursor, const Q7DB_Table* table, std::uint16_t row)
{
    Q7DB_ResultSet& results = *CursorResults(cursor);
    // The cursor moves before any node is removed, since its own node may be one of them.
    if (cursor->node && ResultIncludes(results, cursor->node, table, row)) {
        Q7DB_IndexNode* stay = cursor->node;
        while (stay && ResultIncludes(results, stay, table, row)) stay = Q7DB_TreeNext(stay);
        // Only when no later result survives does it look back from the cursor's node; if none
        // survives at all the cursor ends on no node.
        for (Q7DB_IndexNode* back = cursor->node; !stay && back; back = Q7DB_TreePrevious(back))
            if (!ResultIncludes(results, back, table, row)) stay = back;
        cursor->node = stay;
    }
    for (Q7DB_IndexNode* node = Q7DB_TreeFirst(results.root); node;) {
        // The successor is taken before a node is removed and returned to the pool.
        Q7DB_IndexNode* next = Q7DB_TreeNext(node);
        if (ResultIncludes(results, node, table, row)) {
            Q7DB_TreeRemove(&results.root, node);
            Q7DB_GiveBackToPool(&results.nodes, node);
            --results.count;
            results.changed = 1;
        }
        node = next;
    }
}

// --- Opening.

// The live slot from row on in the direction given, or -1.
int CursorLiveSlot(const Q7DB_Table* table, int row, int step)
{
    // Steps from row by step (1 or -1) inside 0..used-1, skipping deleted slots. With used 5 and
    // slot 2 deleted, (2, 1) gives 3 and (2, -1) gives 1; starting at -1 or 5 gives -1 at once.
    for (; row >= 0 && row < table->used; row += step)
        if (!Q7DB_IsRowDeleted(table, Q7DB_RowAddress(table, static_cast<std::uint16_t>(row)))) return row;
    return -1;
}

std::uint32_t CursorLiveRows(const Q7DB_Table* table) { return table->used - table->deleted; }

// Order items as key entries of the table at position 0 of the join.
std::int32_t CursorKeys(const Q7DB_JoinContext& join, const Q7DB_OrderItem* order, Q7DB_ResultKey* keys,
                        std::uint32_t* count)
{
    *count = 0;
    // A null order list means no keys; otherwise items run until a column of kDbEndOfList.
    for (; order && order->column != kDbEndOfList; ++order) {
        // More than kDbMaxOrderItems items are refused before the keys array would overflow.
        if (*count == kDbMaxOrderItems) return kDbBadArgument;
        std::uint32_t position = 0;
        // Table code 0 or kDbEndOfList means the first table; any other code must match a table of
        // the join.
        if (order->table != 0 && order->table != kDbEndOfList) {
            while (position < join.tableCount && join.tables[position]->code != order->table) ++position;
            if (position == join.tableCount) return kDbTableDoesNotExist;
        }
        const int column = Q7DB_FindColumn(join.tables[position], order->column);
        if (column < 0) return kDbColumnDoesNotExist;
        keys[(*count)++] = {position, static_cast<std::uint8_t>(column), order->descending ? std::uint8_t{0} : std::uint8_t{1}};
    }
    return kDbNone;
}

// An index that holds exactly the rows of the condition in the wanted order.
Q7DB_Index* CursorServingIndex(const Q7DB_Table* table, const Q7DB_ConditionNode* condition,
                               const Q7DB_ResultKey* keys, std::uint32_t keyCount)
{
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next) {
        // Candidates must be permanent, have a filter equal to the cursor's condition and start
        // with the wanted keys in column and direction; with no keys the first permanent index
        // with an equal filter is taken.
        if (index->temporary || !Q7DB_NodesEqual(index->filter, condition) || index->keyCount < keyCount) continue;
        bool matches = true;
        for (std::uint32_t i = 0; i < keyCount && matches; ++i)
            matches = index->keys[i].column == keys[i].column && index->keys[i].ascending == keys[i].ascending;
        if (matches) return index;
    }
    return nullptr;
}

// A temporary index in the cursor's order (the row number when it has
// none) holding the rows that satisfy the table's condition.
std::int32_t CursorTemporaryIndex(Q7DB_JoinContext& join, const Q7DB_ResultKey* keys, std::uint32_t keyCount,
                                  Q7DB_Index** built)
{
    Q7DB_Table* table = join.tables[0];
    Q7DB_IndexKeyEntry entries[kDbMaxOrderItems];
    for (std::uint32_t i = 0; i < keyCount; ++i) entries[i] = {table->code, keys[i].column, keys[i].ascending};
    // Without order items the index is keyed by the ascending row number, giving slot order among
    // the matching rows.
    if (keyCount == 0) entries[keyCount++] = {table->code, kDbRowNumberColumn, 1};
    std::int32_t result = Q7DB_BuildIndex(table, {0, entries, keyCount, nullptr, false, true}, built);
    if (result != kDbNone) return result;
    Q7DB_Index* index = *built;
    // A failed condition copy skips the fill below and drops the index.
    result = Q7DB_CopyCondition(join.entries[0].condition, &index->filter);
    // Join indexes must be chosen before the walk, which lists each row of position 0 meeting its
    // condition.
    Q7DB_ChooseJoinIndexes(join);
    // Adding stops at the first failure; the walk ends at its first non-success status.
    for (std::int32_t walk = Q7DB_JoinFirstMatch(join); result == kDbNone && walk == kDbNone;
         walk = Q7DB_JoinNextMatch(join))
        result = Q7DB_IndexAddRow(index, join.rows[0]);
    // On any failure the half-built index is dropped and *built cleared, so callers never see it.
    if (result != kDbNone) {
        Q7DB_DropIndexRecord(index);
        *built = nullptr;
    }
    return result;
}

std::int32_t CursorOpenTable(Q7DB_Cursor* cursor, Q7DB_JoinContext& join, const Q7DB_OrderItem* order,
                             std::uint32_t* rows)
{
    Q7DB_Table* table = join.tables[0];
    Q7DB_ResultKey keys[kDbMaxOrderItems];
    std::uint32_t keyCount = 0;
    if (const std::int32_t result = CursorKeys(join, order, keys, &keyCount); result != kDbNone) return result;
    const Q7DB_ConditionNode* condition = join.entries[0].condition;
    // With neither condition nor order the cursor reads the table directly in slot order and
    // counts its live rows, with no index at all.
    if (!condition && keyCount == 0) {
        cursor->kind = kDbCursorTable;
        cursor->source = table;
        cursor->row = 0;
        *rows = CursorLiveRows(table);
        return kDbNone;
    }
    // Otherwise an existing index that serves the condition and order is shared; only when none
    // exists is a temporary one built.
    Q7DB_Index* index = CursorServingIndex(table, condition, keys, keyCount);
    cursor->kind = kDbCursorIndex;
    if (!index) {
        if (const std::int32_t result = CursorTemporaryIndex(join, keys, keyCount, &index); result != kDbNone)
            return result;
        cursor->kind = kDbCursorTemporary;
    }
    // Each reader counts in refCount, which CursorRelease decrements.
    ++index->refCount;
    cursor->source = index;
    // The cursor starts on the first node, or on none for an empty index.
    cursor->node = Q7DB_TreeFirst(index->root);
    *rows = index->nodeCount;
    return kDbNone;
}

std::int32_t CursorOpenJoin(Q7DB_Cursor* cursor, Q7DB_JoinContext* join, const Q7DB_OrderItem* order,
                            std::uint32_t* rows)
{
    Q7DB_Trace(kDbTraceTemporary, join->tables[0]->database->id, kDbEndOfList);
    void* block = nullptr;
    if (const std::int32_t result = Q7DB_Alloc(g_q7db.heap, sizeof(Q7DB_ResultSet), &block); result != kDbNone)
        return result;
    auto* results = static_cast<Q7DB_ResultSet*>(block);
    *results = {};
    results->join = join;
    std::int32_t result = CursorKeys(*join, order, results->keys, &results->keyCount);
    // A join with no order still needs a key, so it sorts by the first table's row number,
    // ascending.
    if (result == kDbNone && results->keyCount == 0) results->keys[results->keyCount++] = {0, kDbRowNumberColumn, 1};
    // Node entry: header, one 32-bit word per key, one 16-bit row per table; 2 keys and 3 tables
    // add 8 + 6 = 14 bytes to the header.
    const std::size_t entry = sizeof(Q7DB_IndexNode) + 4 * results->keyCount + 2 * join->tableCount;
    if (result == kDbNone) result = Q7DB_SetUpPool(&results->nodes, g_q7db.heap, entry, 100, kResultNodeGrowth);
    if (result == kDbNone) {
        // Join indexes are chosen once here; rebuilds reuse that choice.
        Q7DB_ChooseJoinIndexes(*join);
        result = ResultFill(*results);
    }
    // On failure the pool and result set are freed but not the join, which the caller frees and
    // returns to its pool.
    if (result != kDbNone) {
        Q7DB_FreePool(&results->nodes);
        Q7DB_Free(g_q7db.heap, results);
        return result;
    }
    cursor->kind = kDbCursorJoin;
    cursor->source = results;
    cursor->node = Q7DB_TreeFirst(results->root);
    *rows = results->count;
    return kDbNone;
}

void CursorRelease(Q7DB_Cursor* cursor)
{
    // Unlinking through a pointer to the link handles the head and inner entries alike.
    for (Q7DB_Cursor** link = &g_q7db.cursors; *link; link = &(*link)->next)
        if (*link == cursor) {
            *link = cursor->next;
            break;
        }
    // For join cursors this frees the result set, the join and its context.
    if (cursor->kind == kDbCursorJoin) {
        ResultFree(CursorResults(cursor));
    } else if (cursor->kind != kDbCursorTable) {
        auto* index = static_cast<Q7DB_Index*>(cursor->source);
        // A temporary index, or one dropped while this cursor read it, goes
        // with its last reader.
        if (--index->refCount == 0 && index->temporary) Q7DB_DropIndexRecord(index);
    }
    // The record goes back to the pool last, after everything it points to is released.
    Q7DB_GiveBackToPool(&g_q7db.cursorRecords, cursor);
}

// --- Fetching.

std::int32_t FetchTableRow(Q7DB_Cursor* cursor, std::int32_t mode, std::int32_t offset)
{
    const auto* table = static_cast<const Q7DB_Table*>(cursor->source);
    // An empty table is after-last whatever the mode.
    if (CursorLiveRows(table) == 0) return kDbAfterLast;
    // From-current starts at the first live slot at or after the current one, since that slot may
    // have been deleted; a cursor already past the last row stays there.
    int row;
    if (mode == kDbFetchFromFirst) row = CursorLiveSlot(table, 0, 1);
    else if (mode == kDbFetchFromLast) row = CursorLiveSlot(table, table->used - 1, -1);
    else if (cursor->row == kDbPastLastRow) return kDbAfterLast;
    else row = CursorLiveSlot(table, cursor->row, 1);
    if (row < 0) {
        cursor->row = kDbPastLastRow;
        return kDbAfterLast;
    }
    // Forward steps move over live slots only; with live slots 0, 1, 3, from-first offset 2 goes
    // 0, 1, 3. Running off the end marks the cursor past the last row.
    for (; offset > 0; --offset) {
        const int next = CursorLiveSlot(table, row + 1, 1);
        if (next < 0) {
            cursor->row = kDbPastLastRow;
            return kDbAfterLast;
        }
        row = next;
    }
    // Running off the start leaves the cursor on the first live row reached and reports
    // before-first.
    for (; offset < 0; ++offset) {
        const int previous = CursorLiveSlot(table, row - 1, -1);
        if (previous < 0) {
            cursor->row = static_cast<std::uint16_t>(row);
            return kDbBeforeFirst;
        }
        row = previous;
    }
    cursor->row = static_cast<std::uint16_t>(row);
    return kDbNone;
}

std::int32_t FetchTreeNode(Q7DB_Cursor* cursor, Q7DB_IndexNode* root, std::uint32_t count, std::int32_t mode,
                           std::int32_t offset)
{
    if (count == 0 || !root) return kDbAfterLast;
    // In current mode a cursor on no node, as after running off the end, starts again from the
    // first node.
    Q7DB_IndexNode* node = cursor->node ? cursor->node : Q7DB_TreeFirst(root);
    if (mode == kDbFetchFromFirst) {
        // A negative offset from the first node is before-first and leaves the cursor where it
        // was.
        if (offset < 0) return kDbBeforeFirst;
        // Offsets at or past count are after-last and leave the cursor on no node.
        if (static_cast<std::uint32_t>(offset) >= count) {
            cursor->node = nullptr;
            return kDbAfterLast;
        }
        // From the nearer end of the tree.
        if (static_cast<std::uint32_t>(offset) > count / 2) {
            // Count 10 and offset 7: 7 > 5, so the walk starts at the last node with offset -2 and
            // reaches index 7 in two steps instead of seven.
            node = Q7DB_TreeLast(root);
            offset = -static_cast<std::int32_t>(count - 1 - static_cast<std::uint32_t>(offset));
        } else {
            node = Q7DB_TreeFirst(root);
        }
    } else if (mode == kDbFetchFromLast) {
        // A positive offset from the last node is after-last, the cursor unchanged.
        if (offset > 0) return kDbAfterLast;
        node = Q7DB_TreeLast(root);
    }
    for (; offset > 0; --offset) {
        node = Q7DB_TreeNext(node);
        if (!node) {
            cursor->node = nullptr;
            return kDbAfterLast;
        }
    }
    for (; offset < 0; ++offset) {
        Q7DB_IndexNode* previous = Q7DB_TreePrevious(node);
        // Running off the start keeps the cursor on the first node and reports before-first.
        if (!previous) {
            cursor->node = node;
            return kDbBeforeFirst;
        }
        node = previous;
    }
    cursor->node = node;
    return kDbNone;
}

std::int32_t FetchRead(const Q7DB_Cursor* cursor, Q7DB_Binding* bindings)
{
    // Join rows become one data pointer per table position, null where the combination has no row
    // for that table.
    if (cursor->kind == kDbCursorJoin) {
        const Q7DB_ResultSet& results = *CursorResults(cursor);
        const Q7DB_JoinContext& join = *results.join;
        const std::uint16_t* rows = ResultRows(results, cursor->node);
        const std::uint8_t* data[kDbMaxJoinTables];
        for (std::uint32_t t = 0; t < join.tableCount; ++t)
            data[t] = rows[t] == kDbNoRow ? nullptr : Q7DB_RowAddress(join.tables[t], rows[t]);
        return Q7DB_ReadBoundColumns(bindings, join.tables, data, join.tableCount);
    }
    const Q7DB_Table* table = CursorTable(cursor);
    // Table cursors stand on a slot, index cursors on a node naming the row.
    const std::uint16_t row = cursor->kind == kDbCursorTable ? cursor->row : cursor->node->row;
    const std::uint8_t* data[1] = {Q7DB_RowAddress(table, row)};
    return Q7DB_ReadBoundColumns(bindings, &table, data, 1);
}

// --- Walking a cursor's rows in its order, for copying them.

template <typename Visit>
void CursorEachRow(const Q7DB_Cursor* cursor, Visit visit)
{
    // Visits each row in cursor order, with one data pointer per table position, reading the
    // source afresh without moving the cursor.
    if (cursor->kind == kDbCursorTable) {
        const auto* table = static_cast<const Q7DB_Table*>(cursor->source);
        for (int row = CursorLiveSlot(table, 0, 1); row >= 0; row = CursorLiveSlot(table, row + 1, 1)) {
            const std::uint8_t* data[1] = {Q7DB_RowAddress(table, static_cast<std::uint16_t>(row))};
            visit(data);
        }
        return;
    }
    if (cursor->kind == kDbCursorJoin) {
        const Q7DB_ResultSet& results = *CursorResults(cursor);
        const Q7DB_JoinContext& join = *results.join;
        // The const_cast only suits Q7DB_TreeNext's signature; nothing is modified.
        for (const Q7DB_IndexNode* node = Q7DB_TreeFirst(results.root); node; node = Q7DB_TreeNext(const_cast<Q7DB_IndexNode*>(node))) {
            const std::uint16_t* rows = ResultRows(results, node);
            const std::uint8_t* data[kDbMaxJoinTables];
            for (std::uint32_t t = 0; t < join.tableCount; ++t)
                data[t] = rows[t] == kDbNoRow ? nullptr : Q7DB_RowAddress(join.tables[t], rows[t]);
            visit(data);
        }
        return;
    }
    const auto* index = static_cast<const Q7DB_Index*>(cursor->source);
    for (Q7DB_IndexNode* node = Q7DB_TreeFirst(index->root); node; node = Q7DB_TreeNext(node)) {
        const std::uint8_t* data[1] = {Q7DB_RowAddress(index->table, node->row)};
        visit(data);
    }
}

// The tables a cursor reads and how many.
std::uint32_t CursorTables(const Q7DB_Cursor* cursor, Q7DB_Table* const** tables, Q7DB_Table** single)
{
    if (cursor->kind == kDbCursorJoin) {
        const Q7DB_JoinContext& join = *CursorResults(cursor)->join;
        *tables = join.tables;
        return join.tableCount;
    }
    *single = CursorTable(cursor);
    *tables = single;
    return 1;
}

std::uint32_t CursorRowCount(const Q7DB_Cursor* cursor)
{
    // The default covers both index kinds, whose row count is the index's node count.
    switch (cursor->kind) {
    case kDbCursorTable: return CursorLiveRows(static_cast<const Q7DB_Table*>(cursor->source));
    case kDbCursorJoin: return CursorResults(cursor)->count;
    default: return static_cast<const Q7DB_Index*>(cursor->source)->nodeCount;
    }
}

void CursorSetResult(Q7DB_ResultBlock* block, std::uint32_t rows, std::int32_t result)
{
    // The block is optional output; a null one is skipped.
    if (!block) return;
    *block = {};
    // The row count is truncated to 16 bits.
    block->rows = static_cast<std::uint16_t>(rows);
    block->error = result;
}

bool CursorSourceChanged(const Q7DB_Cursor* cursor)
{
    // The mark lives on the source, so cursors sharing a table or index see and clear the same
    // mark.
    switch (cursor->kind) {
    case kDbCursorTable: return (static_cast<const Q7DB_Table*>(cursor->source)->flags & kDbTableFlagChanged) != 0;
    case kDbCursorJoin: return CursorResults(cursor)->changed != 0;
    default: return static_cast<const Q7DB_Index*>(cursor->source)->changed != 0;
    }
}

void CursorClearMark(const Q7DB_Cursor* cursor)
{
    switch (cursor->kind) {
    case kDbCursorTable: static_cast<Q7DB_Table*>(cursor->source)->flags &= ~kDbTableFlagChanged; break;
    case kDbCursorJoin: CursorResults(cursor)->changed = 0; break;
    default: static_cast<Q7DB_Index*>(cursor->source)->changed = 0; break;
    }
}

} // namespace

std::int32_t Q7DB_OpenCursor(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             const Q7DB_OrderItem* order, std::uint32_t* cursorId, Q7DB_ResultBlock* block)
{
    if (!tables || !cursorId) return kDbBadArgument;
    *cursorId = 0;
    const std::uint32_t id = CursorFreeId();
    if (id == 0) {
        CursorSetResult(block, 0, kDbUnknownCursor);
        return kDbUnknownCursor;
    }
    void* cursorEntry = nullptr;
    void* joinEntry = nullptr;
    // A cursor record and a join context are taken first; the second is not tried if the first
    // fails, and each goes back below unless kept.
    std::int32_t result = Q7DB_TakeFromPool(&g_q7db.cursorRecords, &cursorEntry);
    if (result == kDbNone) result = Q7DB_TakeFromPool(&g_q7db.joinContexts, &joinEntry);
    auto* join = static_cast<Q7DB_JoinContext*>(joinEntry);
    auto* cursor = static_cast<Q7DB_Cursor*>(cursorEntry);
    if (result == kDbNone) result = Q7DB_PlanJoin(database, tables, where, *join);
    // A locked database is refused after planning, so the planned join is freed here.
    if (result == kDbNone && join->tables[0]->database->state == kDbStateLocked) {
        Q7DB_FreeJoin(*join);
        result = kDbLocked;
    }
    std::uint32_t rows = 0;
    if (result == kDbNone) {
        *cursor = {};
        cursor->id = id;
        cursor->database = join->tables[0]->database;
        // A single-table cursor keeps no join, as any index it needs is built by now, so the join
        // is freed whether opening succeeded or not.
        if (join->tableCount == 1) {
            result = CursorOpenTable(cursor, *join, order, &rows);
            Q7DB_FreeJoin(*join);
        } else {
            result = CursorOpenJoin(cursor, join, order, &rows);
            if (result == kDbNone) joinEntry = nullptr; // the result set keeps it
            else Q7DB_FreeJoin(*join);
        }
    }
    // joinEntry is still set unless the result set took the join, so the context goes back in
    // every other case.
    if (joinEntry) Q7DB_GiveBackToPool(&g_q7db.joinContexts, joinEntry);
    if (result != kDbNone) {
        if (cursorEntry) Q7DB_GiveBackToPool(&g_q7db.cursorRecords, cursorEntry);
        CursorSetResult(block, 0, result);
        return result;
    }
    // New cursors go to the head of the list, so Q7DB_GetFirstCursor reports the newest.
    cursor->next = g_q7db.cursors;
    g_q7db.cursors = cursor;
    *cursorId = id;
    // An empty result still leaves the cursor open with its id returned; only the status becomes
    // kDbNoRows.
    result = rows == 0 ? kDbNoRows : kDbNone;
    CursorSetResult(block, rows, result);
    return result;
}

std::int32_t Q7DB_Fetch(std::uint32_t id, std::int32_t mode, std::int32_t offset, Q7DB_Binding* bindings)
{
    std::int32_t result;
    Q7DB_Cursor* cursor = CursorUsable(id, &result);
    if (!cursor) return result;
    // The mode is checked after the cursor, so an unknown or locked cursor is reported first.
    if (mode < kDbFetchFromCurrent || mode > kDbFetchFromLast) return kDbBadArgument;
    switch (cursor->kind) {
    case kDbCursorTable: result = FetchTableRow(cursor, mode, offset); break;
    case kDbCursorJoin: {
        const Q7DB_ResultSet& results = *CursorResults(cursor);
        result = FetchTreeNode(cursor, results.root, results.count, mode, offset);
        break;
    }
    default: {
        const auto* index = static_cast<const Q7DB_Index*>(cursor->source);
        result = FetchTreeNode(cursor, index->root, index->nodeCount, mode, offset);
        break;
    }
    }
    // Rows are read into bindings only when positioning succeeded; null bindings just move the
    // cursor.
    if (result != kDbNone || !bindings) return result;
    return FetchRead(cursor, bindings);
}

std::int32_t Q7DB_ReleaseCursorRecord(std::uint32_t id)
{
    // Id 0, which Q7DB_OpenCursor leaves on failure, is accepted as a no-op.
    if (id == 0) return kDbNone;
    std::int32_t result;
    Q7DB_Cursor* cursor = CursorUsable(id, &result);
    // A cursor on a locked database is not released, and kDbLocked is returned.
    if (cursor) CursorRelease(cursor);
    return result;
}

std::int32_t Q7DB_CreateTableFromCursor(std::int32_t database, std::uint32_t code, std::uint32_t id,
                                        const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* block)
{
    // Early returns below leave the block reset to no rows and no error.
    CursorSetResult(block, 0, kDbNone);
    std::int32_t result;
    const Q7DB_Cursor* cursor = CursorUsable(id, &result);
    if (!cursor) return result;
    result = Q7DB_FindTable(database, code, nullptr, nullptr);
    // An existing target gives kDbTableExists; any lookup failure other than kDbTableDoesNotExist
    // is passed on.
    if (result != kDbTableDoesNotExist) return result == kDbNone ? kDbTableExists : result;
    std::uint32_t count = 0;
    while (columns && columns[count].column != kDbEndOfList) ++count;
    // Between 1 and kDbMaxCursors - 1 column pairs, ended by kDbEndOfList, are accepted.
    if (count == 0 || count >= kDbMaxCursors) return kDbBadArgument;

    Q7DB_Table* single = nullptr;
    Q7DB_Table* const* tables = nullptr;
    const std::uint32_t tableCount = CursorTables(cursor, &tables, &single);
    // Each new column as its source: the table position and column index.
    int positions[kDbMaxCursors];
    int sources[kDbMaxCursors];
    Q7DB_ColumnDescriptor descriptors[kDbMaxCursors + 1];
    for (std::uint32_t i = 0; i < count; ++i) {
        // A binding with only table and column set finds the join position the pair names.
        const Q7DB_Binding probe = {0, nullptr, columns[i].table, columns[i].column, 0};
        positions[i] = Q7DB_BindingTablePosition(probe, tables, tableCount);
        if (positions[i] < 0) return kDbTableDoesNotExist;
        sources[i] = Q7DB_FindColumn(tables[positions[i]], columns[i].column);
        if (sources[i] < 0) return kDbColumnDoesNotExist;
        // Each new column takes the source column's whole descriptor, code, type and width
        // included.
        descriptors[i] = tables[positions[i]]->columns[sources[i]];
    }
    descriptors[count] = {0, 0, kDbEndOfList, 0};
    const std::uint32_t rows = CursorRowCount(cursor);
    // The new table is sized for the cursor's row count, truncated to 16 bits.
    result = Q7DB_CreateTable(database, code, descriptors, static_cast<std::uint16_t>(rows));
    if (result != kDbNone) return result;
    Q7DB_Table* target = nullptr;
    Q7DB_FindTable(database, code, nullptr, &target);
    // The copy is made non-persistent and stays busy while rows are written.
    target->flags = (target->flags & ~kDbTableFlagPersistent) | kDbTableFlagBusy;
    int targets[kDbMaxCursors];
    // New columns are found again by code, since the target's layout decides their offsets.
    for (std::uint32_t i = 0; i < count; ++i) targets[i] = Q7DB_FindColumn(target, descriptors[i].code);
    std::uint32_t copied = 0;
    CursorEachRow(cursor, [&](const std::uint8_t* const* data) {
        std::uint16_t row;
        bool fromChain;
        // A row whose slot cannot be taken is skipped and not counted.
        if (Q7DB_TakeRowSlot(target, &row, &fromChain) != kDbNone) return;
        std::uint8_t* out = Q7DB_RowAddress(target, row);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* in = data[positions[i]];
            // Where the combination has no row for this table, the column keeps what the new slot
            // holds.
            if (!in) continue;
            const Q7DB_ColumnDescriptor& from = tables[positions[i]]->columns[sources[i]];
            const Q7DB_ColumnDescriptor& to = target->columns[targets[i]];
            // Strings and bytes copy width / 8 bytes; other types move through a bit-field read
            // and write, offsets and widths being in bits.
            if (Q7DB_IsStringOrBytes(from.type)) {
                std::memcpy(out + to.offset / 8, Q7DB_ColumnBytes(from, in), from.width / 8);
            } else {
                const std::uint32_t value = ReadBitField(in, from.offset, from.width, nullptr, false);
                WriteBitField(out, to.offset, to.width, &value);
            }
        }
        ++copied;
    });
    target->flags &= ~kDbTableFlagBusy;
    // The new table remains even when nothing was copied and kDbNoRows is returned.
    result = copied == 0 ? kDbNoRows : kDbNone;
    CursorSetResult(block, copied, result);
    return result;
}

std::int32_t Q7DB_GetCursorTables(std::uint32_t id, std::int32_t* databases, std::uint32_t* tables,
                                  std::uint32_t* count)
{
    if (!count) return kDbBadArgument;
    // Found without the lock check, so this answers for locked databases too.
    const Q7DB_Cursor* cursor = CursorFind(id);
    if (!cursor) return kDbUnknownCursor;
    // Kinds numbered above kDbCursorJoin are refused as unexpected.
    if (cursor->kind > kDbCursorJoin) return kDbUnexpectedError;
    Q7DB_Table* single = nullptr;
    Q7DB_Table* const* read = nullptr;
    const std::uint32_t readCount = CursorTables(cursor, &read, &single);
    // At most *count entries are written but *count gets the full number, so a caller can tell its
    // arrays were short; either array may be null.
    for (std::uint32_t t = 0; t < readCount && t < *count; ++t) {
        if (databases) databases[t] = read[t]->database->id;
        if (tables) tables[t] = read[t]->code;
    }
    *count = readCount;
    return kDbNone;
}

std::int32_t Q7DB_SetCursorCallback(std::uint32_t id, Q7DB_CursorCallback callback)
{
    std::int32_t result;
    Q7DB_Cursor* cursor = CursorUsable(id, &result);
    if (!cursor) return result;
    // One callback per cursor; a second registration is refused.
    if (cursor->callback) return kDbAlreadyRegistered;
    cursor->callback = callback;
    return kDbNone;
}

// The newest open cursor, or 0 when none is open.
std::uint32_t Q7DB_GetFirstCursor() { return g_q7db.cursors ? g_q7db.cursors->id : 0; }

std::int32_t Q7DB_CheckCursor(std::uint32_t id, std::uint32_t* found)
{
    // A null found gives kDbNotSupported; the lock state is not checked.
    if (!found) return kDbNotSupported;
    if (!CursorFind(id)) return kDbUnknownCursor;
    *found = id;
    return kDbNone;
}

std::int32_t Q7DB_GetCursorRowCount(std::uint32_t id, std::uint16_t* rows)
{
    if (!rows) return kDbBadArgument;
    std::int32_t result;
    const Q7DB_Cursor* cursor = CursorUsable(id, &result);
    // The count is truncated to 16 bits.
    if (cursor) *rows = static_cast<std::uint16_t>(CursorRowCount(cursor));
    return result;
}

bool Q7DB_CursorReadsTable(const Q7DB_Table* table)
{
    for (const Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) {
        if (cursor->kind == kDbCursorJoin ? JoinIncludes(*CursorResults(cursor)->join, table)
                                          : CursorTable(cursor) == table)
            return true;
    }
    return false;
}

void Q7DB_ReleaseDatabaseCursors(Q7DB_Database* database)
{
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor;) {
        // next is taken first, since release unlinks the cursor and returns its record to the
        // pool.
        Q7DB_Cursor* next = cursor->next;
        // Join cursors go if any of their tables is in the database; others by the database
        // recorded at opening.
        const bool reads = cursor->kind == kDbCursorJoin ? [&] {
            const Q7DB_JoinContext& join = *CursorResults(cursor)->join;
            for (std::uint32_t t = 0; t < join.tableCount; ++t)
                if (join.tables[t]->database == database) return true;
            return false;
        }()
                                                         : cursor->database == database;
        if (reads) CursorRelease(cursor);
        cursor = next;
    }
}

void Q7DB_MoveCursorsOffRow(Q7DB_Table* table, std::uint16_t row)
{
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) {
        if (cursor->kind == kDbCursorJoin) {
            // Join cursors drop every result with the row and move off it.
            if (JoinIncludes(*CursorResults(cursor)->join, table)) ResultRemoveRow(cursor, table, row);
        } else if (cursor->kind == kDbCursorTable) {
            // Table cursors on that slot move to the next live slot, else the previous, else past
            // the last row; from slot 0 the backward scan starts at -1 and finds nothing.
            if (cursor->source != table || cursor->row != row) continue;
            int moved = CursorLiveSlot(table, row + 1, 1);
            if (moved < 0) moved = CursorLiveSlot(table, row - 1, -1);
            cursor->row = moved < 0 ? kDbPastLastRow : static_cast<std::uint16_t>(moved);
        } else if (cursor->node && CursorTable(cursor) == table && cursor->node->row == row) {
            Q7DB_MoveCursorsOffNode(static_cast<Q7DB_Index*>(cursor->source), cursor->node);
        }
    }
}

void Q7DB_MoveCursorsOffNode(Q7DB_Index* index, Q7DB_IndexNode* node)
{
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) {
        // Only index kinds stand on nodes of an index.
        if (cursor->kind == kDbCursorTable || cursor->kind == kDbCursorJoin) continue;
        if (cursor->source != index || cursor->node != node) continue;
        Q7DB_IndexNode* moved = Q7DB_TreeNext(node);
        // Next node, else previous; null when the node was the only one.
        cursor->node = moved ? moved : Q7DB_TreePrevious(node);
    }
}

void Q7DB_RebuildJoinCursors(Q7DB_Table* table)
{
    // Each join cursor reading the table is rebuilt whole and keeps its place by key.
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next)
        if (cursor->kind == kDbCursorJoin && JoinIncludes(*CursorResults(cursor)->join, table)) ResultRebuild(cursor);
}

void Q7DB_RebuildJoinCursorsOnColumn(const Q7DB_Table* table, std::uint32_t column)
{
    for (Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) {
        if (cursor->kind != kDbCursorJoin) continue;
        const Q7DB_ResultSet& results = *CursorResults(cursor);
        const Q7DB_JoinContext& join = *results.join;
        // A join cursor is rebuilt only if the column feeds its join condition, an entry condition
        // or a sort key, checked for every position the table holds.
        bool reads = false;
        for (std::uint32_t t = 0; t < join.tableCount && !reads; ++t) {
            if (join.tables[t] != table) continue;
            reads = Q7DB_UsesColumn(join.condition, t, column);
            for (std::uint32_t u = 0; u < join.tableCount && !reads; ++u)
                reads = Q7DB_UsesColumn(join.entries[u].condition, t, column);
            for (std::uint32_t i = 0; i < results.keyCount && !reads; ++i)
                reads = results.keys[i].position == t && results.keys[i].column == column;
        }
        if (reads) ResultRebuild(cursor);
    }
}

void Q7DB_ClearCursorMarks()
{
    for (const Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next) CursorClearMark(cursor);
}

void Q7DB_NotifyCursors()
{
    // Every mark is read before any is cleared (cursors may share a source),
    // and the callbacks run last, by id: they may open and release cursors.
    std::uint32_t due[kDbMaxCursors];
    // due needs at most one entry per open cursor, and ids are unique within 1..kDbMaxCursors, so
    // kDbMaxCursors entries suffice.
    std::uint32_t dueCount = 0;
    for (const Q7DB_Cursor* cursor = g_q7db.cursors; cursor; cursor = cursor->next)
        if (cursor->callback && CursorSourceChanged(cursor)) due[dueCount++] = cursor->id;
    Q7DB_ClearCursorMarks();
    // Each id is looked up again, so a cursor released by an earlier callback is skipped.
    for (std::uint32_t i = 0; i < dueCount; ++i)
        if (const Q7DB_Cursor* cursor = CursorFind(due[i]); cursor && cursor->callback) cursor->callback(due[i]);
}
