// Indexes: key order, building and dropping, adding, removing and re-sorting
// rows, seeking, the choice of an index for a scan, and the index queries of
// the interface.
#include "cmn/db/Index.h"

#include "cmn/db/Condition.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/Engine.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/IndexTree.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Table.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace {

// Upper bound on key columns; it sizes ProbeNode's key words and the key array in
// Q7DB_CreateIndex, and it still fits the uint8_t keyCount of an index.
constexpr std::uint32_t kMaxKeyColumns = 255;
constexpr std::uint16_t kNodeGrowth = 100;
// Cost meaning "this index cannot serve". It is the largest uint32_t, so the strict `cost < best`
// test in Q7DB_ChooseIndex never picks an index at this cost.
constexpr std::uint32_t kUnusable = std::numeric_limits<std::uint32_t>::max();
// One zero byte that CompareFirstKey uses when an operand has no data. Against a string column the
// comparison ends at the first byte, whether or not the bytes differ there.
constexpr std::uint8_t kNoText[1] = {0};

template <typename T>
int Order(T a, T b)
{
    // Three-way result of -1, 0 or 1 with no subtraction that could overflow; Order(3, 7) is 0 - 1
    // = -1. For floats, a NaN makes both tests false and so compares equal.
    return (a > b) - (a < b);
}

// Strings compare as unsigned characters up to the width or a zero byte.
int CompareText(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t width, bool bytes)
{
    // The first differing byte decides, by its unsigned value. For strings a shared zero byte ends
    // the comparison; bytes are compared over the whole width, so "ab\0x" and "ab\0y" are equal as
    // strings but ordered as bytes.
    for (std::uint32_t i = 0; i < width; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!bytes && a[i] == 0) return 0;
    }
    return 0;
}

// Compares one key column of two rows, given by their key words and row contents.
int CompareColumn(const Q7DB_Table* table, std::uint8_t column, std::uint32_t a, std::uint32_t b,
                  const std::uint8_t* rowA, const std::uint8_t* rowB)
{
    // For this column FillKeys stores the row number itself as the key word, so it compares
    // unsigned.
    if (column == kDbRowNumberColumn) return Order(a, b);
    const Q7DB_ColumnDescriptor& descriptor = table->columns[column];
    switch (descriptor.type) {
    case kDbColumnString:
    case kDbColumnBytes:
        // The width is divided by 8 to give the byte count; the key words are not used here
        // because FillKeys leaves them 0 for these types.
        return CompareText(Q7DB_ColumnBytes(descriptor, rowA), Q7DB_ColumnBytes(descriptor, rowB),
                           descriptor.width / 8, descriptor.type == kDbColumnBytes);
    case kDbColumnSigned:
        // Reinterpreted as signed, so 0xFFFFFFFF is -1 and sorts before 1.
        return Order(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
    case kDbColumnFloat:
        return Order(std::bit_cast<float>(a), std::bit_cast<float>(b));
    default:
        // Every other column type compares its key word as an unsigned number.
        return Order(a, b);
    }
}

// A node together with the row contents its key is read from: storage for
// the nodes in the tree, the caller's copy for a node being placed.
struct KeyContext {
    const Q7DB_Index* index;
    const Q7DB_IndexNode* probe;
    const std::uint8_t* probeRow;

    const std::uint8_t* RowOf(const Q7DB_IndexNode* node) const
    {
        // The probe is not in storage, so its row comes from the caller. During a change, storage
        // still holds the old contents while the probe carries the new ones.
        return node == probe ? probeRow : Q7DB_RowAddress(index->table, node->row);
    }
};

int CompareKeys(const KeyContext& context, const Q7DB_IndexNode* a, const Q7DB_IndexNode* b)
{
    const Q7DB_Index* index = context.index;
    const std::uint32_t* keysA = Q7DB_NodeKeys(a);
    const std::uint32_t* keysB = Q7DB_NodeKeys(b);
    // Rows are fetched only when some key column is a string or bytes; purely numeric keys are
    // read from the node's key words alone.
    const std::uint8_t* rowA = (index->flags & kDbIndexKeysInRows) ? context.RowOf(a) : nullptr;
    const std::uint8_t* rowB = (index->flags & kDbIndexKeysInRows) ? context.RowOf(b) : nullptr;
    for (std::uint32_t i = 0; i < index->keyCount; ++i) {
        const Q7DB_IndexKeyEntry& key = index->keys[i];
        const int order = CompareColumn(index->table, key.column, keysA[i], keysB[i], rowA, rowB);
        // The first key column that differs decides the order, and a descending column flips it.
        if (order != 0) return key.ascending ? order : -order;
    }
    return 0;
}

// Tree order: the key, and for equal keys of an index that allows them the
// row number, so that every node has a place of its own and is found again
// without walking the run of its equals.
int CompareNodes(const void* context, const Q7DB_IndexNode* a, const Q7DB_IndexNode* b)
{
    const auto& keys = *static_cast<const KeyContext*>(context);
    const int order = CompareKeys(keys, a, b);
    // In a unique index equal keys stay equal, which lets Q7DB_TreeInsert report
    // kDbUniquenessViolation.
    if (order != 0 || !keys.index->duplicates) return order;
    return Order(a->row, b->row);
}

// Sets the node's row and one key word per key column from the row contents in `data`. String and
// byte columns get 0, because they are compared in the row.
void FillKeys(const Q7DB_Index* index, Q7DB_IndexNode* node, std::uint16_t row, const std::uint8_t* data)
{
    node->row = row;
    std::uint32_t* keys = Q7DB_NodeKeys(node);
    for (std::uint32_t i = 0; i < index->keyCount; ++i) {
        const std::uint8_t column = index->keys[i].column;
        if (column == kDbRowNumberColumn)
            keys[i] = row;
        else if (Q7DB_IsStringOrBytes(index->table->columns[column].type))
            keys[i] = 0;
        else
            keys[i] = Q7DB_ReadNumber(index->table->columns[column], data);
    }
}

// A node on the stack that stands for a row's key while searching.
struct ProbeNode {
    // Room for the node header plus the most key words possible (4 bytes each), aligned like a
    // node so that Q7DB_NodeKeys works on it.
    alignas(Q7DB_IndexNode) std::uint8_t bytes[sizeof(Q7DB_IndexNode) + 4 * kMaxKeyColumns];

    Q7DB_IndexNode* Node() { return reinterpret_cast<Q7DB_IndexNode*>(bytes); }
};

// Descends by tree order using `data` as the row's contents, which must be the contents the node
// was sorted by. With duplicates allowed, the row tie-break makes an equal result mean this very
// row. In a unique index an equal key held by another row means this row is not in the index.
Q7DB_IndexNode* FindNode(const Q7DB_Index* index, std::uint16_t row, const std::uint8_t* data)
{
    ProbeNode probe;
    Q7DB_IndexNode* key = probe.Node();
    FillKeys(index, key, row, data);
    const KeyContext context = {index, key, data};
    Q7DB_IndexNode* node = index->root;
    while (node) {
        const int order = CompareNodes(&context, key, node);
        if (order == 0) return node->row == row ? node : nullptr;
        node = order < 0 ? node->lesser : node->greater;
    }
    return nullptr;
}

bool InIndex(const Q7DB_Index* index, const std::uint8_t* data)
{
    const Q7DB_Table* tables[1] = {index->table};
    const std::uint8_t* rows[1] = {data};
    // With no filter every row belongs; otherwise the filter is evaluated as a one-table condition
    // on this row alone.
    return !index->filter || Q7DB_ConditionHolds(index->filter, tables, rows);
}

std::int32_t TakeNode(Q7DB_Index* index, Q7DB_IndexNode** node)
{
    void* entry = nullptr;
    const std::int32_t result = Q7DB_TakeFromPool(&index->nodes, &entry);
    *node = static_cast<Q7DB_IndexNode*>(entry);
    return result;
}

// Used only where insertion cannot fail: Q7DB_IndexCheckChange has already ruled out a uniqueness
// clash. The assert checks this in debug builds only.
void InsertNode(Q7DB_Index* index, Q7DB_IndexNode* node, const std::uint8_t* data)
{
    const KeyContext context = {index, node, data};
    [[maybe_unused]] const std::int32_t result =
        Q7DB_TreeInsert(&index->root, node, CompareNodes, &context, index->duplicates != 0);
    assert(result == kDbNone);
}

// Unlinks the node from the tree, returns it to the pool and marks the index changed. The node
// must not be used afterwards.
void RemoveNode(Q7DB_Index* index, Q7DB_IndexNode* node)
{
    Q7DB_TreeRemove(&index->root, node);
    Q7DB_GiveBackToPool(&index->nodes, node);
    --index->nodeCount;
    index->changed = 1;
}

// The first key column of a node against a constant, in the column's natural order.
int CompareFirstKey(const Q7DB_Index* index, const Q7DB_IndexNode* node, const Q7DB_Operand& value)
{
    // Compares in the column's natural order, ignoring the key's ascending flag; Q7DB_IndexSeek
    // handles the direction itself.
    const std::uint8_t column = index->keys[0].column;
    const std::uint32_t key = Q7DB_NodeKeys(node)[0];
    if (column == kDbRowNumberColumn) return Order(key, value.value);
    const Q7DB_ColumnDescriptor& descriptor = index->table->columns[column];
    switch (descriptor.type) {
    case kDbColumnString:
    case kDbColumnBytes: {
        // String and byte keys are read from the row in storage, not from the node.
        const std::uint8_t* bytes = Q7DB_ColumnBytes(descriptor, Q7DB_RowAddress(index->table, node->row));
        const auto* other = value.data ? static_cast<const std::uint8_t*>(value.data) : kNoText;
        // A string constant ends at its zero; bytes compare as far as both go.
        const std::uint32_t width = descriptor.width / 8;
        const bool isBytes = descriptor.type == kDbColumnBytes;
        // For example, a bytes column 64 bits wide compared with a 3-byte constant compares 3
        // bytes, while a string column compares up to 8 bytes and stops at a shared zero.
        return CompareText(bytes, other, isBytes ? std::min(width, value.length) : width, isBytes);
    }
    case kDbColumnSigned:
        return Order(static_cast<std::int32_t>(key), static_cast<std::int32_t>(value.value));
    case kDbColumnFloat:
        return Order(std::bit_cast<float>(key), std::bit_cast<float>(value.value));
    default:
        return Order(key, value.value);
    }
}

// `order` is the key compared with the value. An unknown op is treated as true for every node.
bool Satisfies(std::uint32_t op, int order)
{
    switch (op) {
    case kDbOpLess: return order < 0;
    case kDbOpLessEqual: return order <= 0;
    case kDbOpEqual: return order == 0;
    case kDbOpGreater: return order > 0;
    case kDbOpGreaterEqual: return order >= 0;
    default: return true;
    }
}

// The cost of serving the wanted order (kUnusable when the index cannot).
std::uint32_t OrderCost(const Q7DB_Index* index, const Q7DB_IndexKeyEntry* order, std::uint32_t orderCount,
                        bool hasCondition)
{
    // No wanted order costs nothing.
    if (orderCount == 0) return 0;
    // The wanted order must be a prefix of the index's keys with the same directions. An index on
    // (a asc, b desc) serves (a asc) and (a asc, b desc), but neither (b desc) nor (a desc).
    bool matched = orderCount <= index->keyCount;
    for (std::uint32_t i = 0; matched && i < orderCount; ++i)
        matched = index->keys[i].column == order[i].column && index->keys[i].ascending == order[i].ascending;
    if (matched) return 0;
    // With a condition the index stays usable at cost 1; without one it cannot serve at all.
    return hasCondition ? 1 : kUnusable;
}

void FreeIndexRecord(Q7DB_Index* index)
{
    // The record goes back to wherever Q7DB_BuildIndex took it from, as recorded in the
    // kDbIndexFromPool flag.
    if (index->flags & kDbIndexFromPool)
        Q7DB_GiveBackToPool(&g_q7db.indexRecords, index);
    else
        Q7DB_Free(index->table->database->heap, index);
}

// Leaves the lookup's result code in *result and returns null on any failure. Key 0 is never
// found, so it reports kDbIndexDoesNotExist.
Q7DB_Index* FindExistingIndex(std::int32_t database, std::uint32_t table, std::uint32_t key, std::int32_t* result)
{
    Q7DB_Table* found = nullptr;
    *result = Q7DB_FindTable(database, table, nullptr, &found);
    if (*result != kDbNone) return nullptr;
    Q7DB_Index* index = Q7DB_FindIndex(found, key);
    if (!index) *result = kDbIndexDoesNotExist;
    return index;
}

} // namespace

Q7DB_Index* Q7DB_FindIndex(const Q7DB_Table* table, std::uint32_t key)
{
    // Key 0 marks temporary indexes and those dropped while cursors read them, so a lookup never
    // finds them.
    if (key == 0) return nullptr;
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next)
        if (index->key == key) return index;
    return nullptr;
}

std::int32_t Q7DB_BuildIndex(Q7DB_Table* table, const Q7DB_IndexDescription& outline, Q7DB_Index** built)
{
    *built = nullptr;
    if (outline.keyCount == 0 || outline.keyCount > kMaxKeyColumns) return kDbBadArgument;
    bool keysInRows = false;
    for (std::uint32_t i = 0; i < outline.keyCount; ++i) {
        const std::uint8_t column = outline.keys[i].column;
        if (column != kDbRowNumberColumn && column >= table->columnCount) return kDbColumnDoesNotExist;
        // One string or byte key column is enough for comparisons to need rows.
        if (column != kDbRowNumberColumn && Q7DB_IsStringOrBytes(table->columns[column].type)) keysInRows = true;
    }
    Q7DB_Trace(outline.temporary ? kDbTraceTemporary : kDbTraceTable, table->database->id, table->code);
    void* heap = table->database->heap;
    void* block = nullptr;
    // Records with at most two keys come from the engine's record pool; larger ones are allocated
    // with room for their keys. In both cases the keys are written right after the record.
    const bool pooled = outline.keyCount <= 2;
    std::int32_t result = pooled ? Q7DB_TakeFromPool(&g_q7db.indexRecords, &block)
                                 : Q7DB_Alloc(heap, sizeof(Q7DB_Index) + outline.keyCount * sizeof(Q7DB_IndexKeyEntry),
                                              &block);
    if (result != kDbNone) return result;
    auto* index = static_cast<Q7DB_Index*>(block);
    *index = {};
    index->table = table;
    index->key = outline.key;
    index->flags = static_cast<std::uint8_t>((pooled ? kDbIndexFromPool : 0) | (keysInRows ? kDbIndexKeysInRows : 0));
    index->temporary = outline.temporary ? 1 : 0;
    index->duplicates = outline.unique ? 0 : 1;
    index->keyCount = static_cast<std::uint8_t>(outline.keyCount);
    index->keys = reinterpret_cast<Q7DB_IndexKeyEntry*>(index + 1);
    std::copy(outline.keys, outline.keys + outline.keyCount, index->keys);
    const Q7DB_Table* tables[1] = {table};
    result = Q7DB_ResolveCondition(outline.filter, tables, 1, &index->filter);
    if (result != kDbNone) {
        // Nothing has been added to the table yet, so freeing the record undoes everything done so
        // far.
        FreeIndexRecord(index);
        return result;
    }
    // A filtered index starts with a quarter of the table's capacity plus 5 nodes, an unfiltered
    // one with the capacity plus 5, capped at 0xFFFF. A capacity of 1000 gives 255 or 1005.
    const std::uint32_t first = index->filter ? table->capacity / 4 + 5u : table->capacity + 5u;
    result = Q7DB_SetUpPool(&index->nodes, heap, sizeof(Q7DB_IndexNode) + 4 * outline.keyCount,
                            static_cast<std::uint16_t>(std::min<std::uint32_t>(first, 0xFFFF)), kNodeGrowth);
    // Skips deleted rows. The first failure, such as a uniqueness clash, stops the fill and frees
    // everything built so far.
    for (std::uint16_t row = 0; result == kDbNone && !outline.temporary && row < table->used; ++row)
        if (!Q7DB_IsRowDeleted(table, Q7DB_RowAddress(table, row))) result = Q7DB_IndexAddRow(index, row);
    if (result != kDbNone) {
        Q7DB_FreePool(&index->nodes);
        Q7DB_FreeCondition(index->filter);
        FreeIndexRecord(index);
        return result;
    }
    // Appended at the end so the list keeps creation order, which Q7DB_ListIndexes reports.
    Q7DB_Index** link = &table->firstIndex;
    while (*link) link = &(*link)->next;
    *link = index;
    *built = index;
    return kDbNone;
}

void Q7DB_DropIndexRecord(Q7DB_Index* index)
{
    // Unlinks the record only if it is in the table's list; its nodes, filter and record are freed
    // either way.
    for (Q7DB_Index** link = &index->table->firstIndex; *link; link = &(*link)->next)
        if (*link == index) {
            *link = index->next;
            break;
        }
    Q7DB_FreePool(&index->nodes);
    Q7DB_FreeCondition(index->filter);
    FreeIndexRecord(index);
}

std::int32_t Q7DB_IndexAddRow(Q7DB_Index* index, std::uint16_t row)
{
    const std::uint8_t* data = Q7DB_RowAddress(index->table, row);
    // A row that fails the filter is not an error; it simply stays out of the index.
    if (!InIndex(index, data)) return kDbNone;
    Q7DB_IndexNode* node = nullptr;
    std::int32_t result = TakeNode(index, &node);
    if (result != kDbNone) return result;
    FillKeys(index, node, row, data);
    const KeyContext context = {index, node, data};
    result = Q7DB_TreeInsert(&index->root, node, CompareNodes, &context, index->duplicates != 0);
    if (result != kDbNone) {
        // A failed insert leaves the tree untouched, so only the node has to go back to the pool.
        Q7DB_GiveBackToPool(&index->nodes, node);
        return result;
    }
    index->changed = 1;
    ++index->nodeCount;
    return kDbNone;
}

void Q7DB_IndexRemoveRow(Q7DB_Index* index, std::uint16_t row)
{
    if (Q7DB_IndexNode* node = Q7DB_IndexFindRow(index, row)) RemoveNode(index, node);
}

Q7DB_IndexNode* Q7DB_IndexFindRow(const Q7DB_Index* index, std::uint16_t row)
{
    // Searches by the row's current contents in storage, so it must run before those contents
    // change.
    return FindNode(index, row, Q7DB_RowAddress(index->table, row));
}

std::int32_t Q7DB_IndexCheckChange(Q7DB_Index* index, std::uint16_t row, const std::uint8_t* oldRow,
                                   const std::uint8_t* newRow)
{
    if (!InIndex(index, newRow)) return kDbNone;
    if (!index->duplicates) {
        ProbeNode probe;
        Q7DB_IndexNode* key = probe.Node();
        FillKeys(index, key, row, newRow);
        const KeyContext context = {index, key, newRow};
        // Compares keys only, without the row tie-break, so any node with an equal key is found.
        // Finding the row's own node means the key is unchanged, which is allowed.
        for (const Q7DB_IndexNode* node = index->root; node;) {
            const int order = CompareKeys(context, key, node);
            if (order == 0) {
                if (node->row != row) return kDbUniquenessViolation;
                break;
            }
            node = order < 0 ? node->lesser : node->greater;
        }
    }
    // A row that comes into the index needs a node; taking one and giving it
    // back leaves it on the free list for the change.
    if (!InIndex(index, oldRow)) {
        // If the pool can supply no node, the change is refused now rather than failing later in
        // Q7DB_IndexApplyChange, which cannot report an error.
        Q7DB_IndexNode* node = nullptr;
        if (const std::int32_t result = TakeNode(index, &node); result != kDbNone) return result;
        Q7DB_GiveBackToPool(&index->nodes, node);
    }
    return kDbNone;
}

void Q7DB_IndexApplyChange(Q7DB_Index* index, std::uint16_t row, const std::uint8_t* oldRow,
                           const std::uint8_t* newRow)
{
    const bool wasIn = InIndex(index, oldRow);
    const bool isIn = InIndex(index, newRow);
    // The tree was sorted by the old contents, so the node is found by them.
    Q7DB_IndexNode* node = wasIn ? FindNode(index, row, oldRow) : nullptr;
    if (!node && !isIn) return;
    if (!node) {
        // Cannot fail after a successful check, which left a free node in the pool.
        [[maybe_unused]] const std::int32_t taken = TakeNode(index, &node);
        assert(taken == kDbNone);
        FillKeys(index, node, row, newRow);
        InsertNode(index, node, newRow);
        ++index->nodeCount;
        index->changed = 1;
        return;
    }
    if (!isIn) {
        // Cursors are moved off before the node is freed.
        Q7DB_MoveCursorsOffNode(index, node);
        RemoveNode(index, node);
        return;
    }
    ProbeNode probe;
    Q7DB_IndexNode* key = probe.Node();
    FillKeys(index, key, row, newRow);
    // The node's own key is read from storage, which still holds oldRow.
    const KeyContext context = {index, key, newRow};
    // Tree nodes are read from storage (the old contents) and the probe from newRow, so this
    // compares the old key with the new one.
    if (CompareKeys(context, key, node) == 0) {
        // Still in its place; numbers that compare equal may differ in their bits.
        std::memcpy(Q7DB_NodeKeys(node), Q7DB_NodeKeys(key), 4 * index->keyCount);
        return;
    }
    // Cursors leave the node because its position changes; it is reused and nodeCount stays the
    // same.
    Q7DB_MoveCursorsOffNode(index, node);
    Q7DB_TreeRemove(&index->root, node);
    FillKeys(index, node, row, newRow);
    // The node is its own probe here, so its row is read from newRow while every other node's row
    // comes from storage.
    InsertNode(index, node, newRow);
    index->changed = 1;
}

void Q7DB_EmptyIndex(Q7DB_Index* index)
{
    // A failed reset leaves the pool empty; it grows again on the next add.
    Q7DB_ResetPool(&index->nodes);
    index->root = nullptr;
    index->nodeCount = 0;
    index->changed = 1;
}

Q7DB_IndexNode* Q7DB_IndexSeek(const Q7DB_Index* index, std::uint32_t op, const Q7DB_Operand& value)
{
    // Keys that satisfy < or <= in ascending order (> or >= in descending)
    // start at the first node; for the others the first satisfying node is
    // found by halving, the test turning from false to true along the order.
    const bool ascending = index->keys[0].ascending != 0;
    // The test holds from the first node onwards, so only that node needs checking: if it fails,
    // every later node fails too. In ascending keys 2, 4, 6 with `< 5` the result is 2; with `< 1`
    // it is null.
    const bool fromStart = ascending ? (op == kDbOpLess || op == kDbOpLessEqual)
                                     : (op == kDbOpGreater || op == kDbOpGreaterEqual);
    if (fromStart) {
        Q7DB_IndexNode* first = Q7DB_TreeFirst(index->root);
        return first && Satisfies(op, CompareFirstKey(index, first, value)) ? first : nullptr;
    }
    // Equality seeks the first key >= value (<= when descending) and then checks for an exact
    // match.
    const std::uint32_t boundary = op == kDbOpEqual ? (ascending ? kDbOpGreaterEqual : kDbOpLessEqual) : op;
    Q7DB_IndexNode* found = nullptr;
    for (Q7DB_IndexNode* node = index->root; node;) {
        // A satisfied node is remembered and the search continues on the lesser side for an
        // earlier one. In ascending keys 1, 3, 5 with `= 4` the search finds 5, which is not
        // equal, so the result is null.
        if (Satisfies(boundary, CompareFirstKey(index, node, value))) {
            found = node;
            node = node->lesser;
        } else {
            node = node->greater;
        }
    }
    if (found && op == kDbOpEqual && CompareFirstKey(index, found, value) != 0) return nullptr;
    return found;
}

bool Q7DB_IndexKeyHolds(const Q7DB_Index* index, const Q7DB_IndexNode* node, std::uint32_t op,
                        const Q7DB_Operand& value)
{
    // Compares in the column's natural order; the key's ascending flag is not applied here.
    return Satisfies(op, CompareFirstKey(index, node, value));
}

bool Q7DB_ChooseIndex(const Q7DB_Table* table, const Q7DB_ConditionNode* condition,
                      const Q7DB_IndexKeyEntry* order, std::uint32_t orderCount, Q7DB_Index** chosen,
                      const Q7DB_ConditionNode** seek)
{
    *chosen = nullptr;
    *seek = nullptr;
    // With no condition and no order there is nothing for an index to do.
    if (!condition && orderCount == 0) return false;
    std::uint32_t best = kUnusable;
    const std::uint32_t liveRows = table->used - table->deleted;
    // Temporary indexes, including dropped ones still read by cursors, are skipped. The loop stops
    // as soon as some index costs 0.
    for (Q7DB_Index* index = table->firstIndex; index && best != 0; index = index->next) {
        if (index->temporary) continue;
        std::uint32_t cost = kUnusable;
        const Q7DB_ConditionNode* indexSeek = nullptr;
        if (!condition) {
            // Without a condition only unfiltered indexes are considered, and they are priced by
            // order alone.
            if (!index->filter) cost = OrderCost(index, order, orderCount, false);
        } else if (index->filter) {
            // A filtered index lacks the rows outside its filter, so it is considered only when
            // Q7DB_HasComparison holds for the condition and the filter.
            if (Q7DB_HasComparison(condition, index->filter)) cost = OrderCost(index, order, orderCount, true);
        } else {
            const std::uint8_t column = index->keys[0].column;
            if (column != kDbRowNumberColumn) indexSeek = Q7DB_FindIndexCondition(condition, column);
            // A seek costs 2 on a unique index and nodeCount on one with duplicates; the wanted
            // order is not weighed here.
            if (indexSeek)
                cost = index->duplicates ? index->nodeCount : 2;
            else if (index->nodeCount <= liveRows / 2)
                cost = index->nodeCount + 65535;
        }
        // The comparison is strict, so on a tie the earlier index in the list wins.
        if (cost < best) {
            best = cost;
            *chosen = index;
            *seek = indexSeek;
        }
    }
    return *chosen != nullptr;
}

std::int32_t Q7DB_CreateIndex(std::int32_t database, std::uint32_t table, std::uint32_t key,
                              const Q7DB_OrderItem* keyColumns, const Q7DB_ConditionNode* filter, std::uint8_t unique)
{
    if (key == 0 || !keyColumns || keyColumns[0].column == kDbEndOfList) return kDbBadArgument;
    Q7DB_Table* found = nullptr;
    std::int32_t result = Q7DB_FindTable(database, table, nullptr, &found);
    if (result != kDbNone) return result;
    if (Q7DB_FindIndex(found, key)) return kDbIndexExists;
    Q7DB_IndexKeyEntry keys[kMaxKeyColumns];
    std::uint32_t count = 0;
    // Converts each order item to a column index; a 256th key column fails with kDbBadArgument.
    for (; keyColumns[count].column != kDbEndOfList; ++count) {
        if (count == kMaxKeyColumns) return kDbBadArgument;
        const int column = Q7DB_FindColumn(found, keyColumns[count].column);
        if (column < 0) return kDbColumnDoesNotExist;
        // A key entry is ascending unless the item asks for descending.
        keys[count] = {found->code, static_cast<std::uint8_t>(column),
                       static_cast<std::uint8_t>(keyColumns[count].descending ? 0 : 1)};
    }
    Q7DB_Index* index = nullptr;
    return Q7DB_BuildIndex(found, {key, keys, count, filter, unique != 0, false}, &index);
}

std::int32_t Q7DB_DropIndex(std::int32_t database, std::uint32_t table, std::uint32_t key)
{
    if (key == 0) return kDbBadArgument;
    std::int32_t result;
    Q7DB_Index* index = FindExistingIndex(database, table, key, &result);
    if (!index) return result;
    // Key 0 hides the index from lookups and listings, and the temporary flag keeps
    // Q7DB_ChooseIndex from picking it.
    if (index->refCount > 0) {
        // The cursors that read it take it over; the last of them drops it.
        index->temporary = 1;
        index->key = 0;
        return kDbNone;
    }
    Q7DB_DropIndexRecord(index);
    return kDbNone;
}

std::int32_t Q7DB_CheckIndex(std::int32_t database, std::uint32_t table, std::uint32_t key)
{
    std::int32_t result;
    // Only the lookup's result code is reported.
    FindExistingIndex(database, table, key, &result);
    return result;
}

std::int32_t Q7DB_IsIndexUnique(std::int32_t database, std::uint32_t table, std::uint32_t key, std::uint8_t* unique)
{
    if (!unique) return kDbBadArgument;
    std::int32_t result;
    const Q7DB_Index* index = FindExistingIndex(database, table, key, &result);
    if (!index) return result;
    *unique = index->duplicates ? 0 : 1;
    return kDbNone;
}

std::int32_t Q7DB_ListIndexes(std::int32_t database, std::uint32_t table, std::uint32_t* keys, std::uint32_t* count)
{
    if (!count) return kDbBadArgument;
    Q7DB_Table* found = nullptr;
    const std::int32_t result = Q7DB_FindTable(database, table, nullptr, &found);
    if (result != kDbNone) return result;
    std::uint32_t listed = 0;
    for (const Q7DB_Index* index = found->firstIndex; index; index = index->next) {
        if (index->key == 0) continue;
        // Counts every listed index but writes no more than *count keys. With 3 indexes and *count
        // 2, two keys are written and *count becomes 3.
        if (keys && listed < *count) keys[listed] = index->key;
        ++listed;
    }
    *count = listed;
    return kDbNone;
}

std::int32_t Q7DB_GetIndexKey(std::int32_t database, std::uint32_t table, std::uint32_t key,
                              Q7DB_IndexKeyInfo* entries, std::uint32_t* count)
{
    if (!count) return kDbBadArgument;
    std::int32_t result;
    const Q7DB_Index* index = FindExistingIndex(database, table, key, &result);
    if (!index) return result;
    for (std::uint32_t i = 0; entries && i < index->keyCount && i < *count; ++i) {
        const Q7DB_IndexKeyEntry& entry = index->keys[i];
        const std::uint32_t code =
            entry.column == kDbRowNumberColumn ? kDbRowNumberColumn : index->table->columns[entry.column].code;
        entries[i] = {entry.table, code, entry.ascending ? 0u : 1u, entry.column};
    }
    *count = index->keyCount;
    return kDbNone;
}
