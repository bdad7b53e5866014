// Indexes: the rows of one table ordered by one or more key columns, each
// ascending or descending, as a red-black tree of one node per row. An index
// enforces uniqueness, gives cursors their order and lets a scan start at the
// first row that can satisfy a comparison on its first key column; with a
// filter it holds only the rows that satisfy it.
#pragma once

#include "cmn/db/ChunkPool.h"
#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_ConditionNode;
struct Q7DB_Operand;
struct Q7DB_Table;

// A key column that stands for the row number itself.
constexpr std::uint8_t kDbRowNumberColumn = 127;

enum Q7DB_IndexFlag : std::uint8_t {
    kDbIndexKeysInRows = 0x01,  // a key column is a string or byte column, read from the row
    kDbIndexFromPool = 0x04,    // the record came from the engine's index-record pool
};

struct Q7DB_IndexKeyEntry {
    std::uint32_t table;        // the table's code
    std::uint8_t column;        // column index, or kDbRowNumberColumn
    std::uint8_t ascending;
};

// A tree node; its key words follow it: a numeric column's value, the row
// number for the row-number column, nothing of use for string and byte
// columns, which are compared in the row so that no key points into storage
// that can move when the table grows.
struct Q7DB_IndexNode {
    Q7DB_IndexNode* greater;
    Q7DB_IndexNode* lesser;
    Q7DB_IndexNode* parent;
    std::uint16_t colour;       // kDbNodeRed or kDbNodeBlack
    std::uint16_t row;
};

constexpr std::uint16_t kDbNodeBlack = 0;
constexpr std::uint16_t kDbNodeRed = 1;

inline std::uint32_t* Q7DB_NodeKeys(Q7DB_IndexNode* node) { return reinterpret_cast<std::uint32_t*>(node + 1); }
inline const std::uint32_t* Q7DB_NodeKeys(const Q7DB_IndexNode* node)
{
    return reinterpret_cast<const std::uint32_t*>(node + 1);
}

struct Q7DB_Index {
    Q7DB_Table* table;
    Q7DB_Index* next;
    Q7DB_ConditionNode* filter;     // resolved against the table, or null
    std::uint32_t key;              // 0 once dropped while cursors read it
    Q7DB_ChunkPool nodes;
    std::uint32_t nodeCount;
    std::uint8_t flags;
    std::uint16_t refCount;         // open cursors reading the index
    std::uint8_t changed;           // a node was added or removed since the last cursor notification
    std::uint8_t temporary;         // built for a cursor's order
    Q7DB_IndexNode* root;
    std::uint8_t duplicates;        // 1 for an index that is not unique
    std::uint8_t keyCount;
    Q7DB_IndexKeyEntry* keys;       // they follow the record in its block
};

// What Q7DB_GetIndexKey reports per key column.
struct Q7DB_IndexKeyInfo {
    std::uint32_t table;
    std::uint32_t column;           // column code (or kDbRowNumberColumn)
    std::uint32_t descending;
    std::uint8_t index;
};
static_assert(sizeof(Q7DB_IndexKeyInfo) == 16);

// --- The interface (database id 0: the current-database stack decides).

// keyColumns are order items ending with column kDbEndOfList; the filter is
// written as for Q7DB_CountRows. Without unique, equal keys are allowed.
std::int32_t Q7DB_CreateIndex(std::int32_t database, std::uint32_t table, std::uint32_t key,
                              const Q7DB_OrderItem* keyColumns, const Q7DB_ConditionNode* filter, std::uint8_t unique);
// An index that open cursors read goes when the last of them is released.
std::int32_t Q7DB_DropIndex(std::int32_t database, std::uint32_t table, std::uint32_t key);
std::int32_t Q7DB_CheckIndex(std::int32_t database, std::uint32_t table, std::uint32_t key);
// unique gets 1 when equal keys are not allowed.
std::int32_t Q7DB_IsIndexUnique(std::int32_t database, std::uint32_t table, std::uint32_t key, std::uint8_t* unique);
// With a null array only the count; else up to *count keys in list order.
std::int32_t Q7DB_ListIndexes(std::int32_t database, std::uint32_t table, std::uint32_t* keys, std::uint32_t* count);
// With a null array only the count; else up to *count key columns.
std::int32_t Q7DB_GetIndexKey(std::int32_t database, std::uint32_t table, std::uint32_t key,
                              Q7DB_IndexKeyInfo* entries, std::uint32_t* count);

// --- The engine's own operations on indexes.

struct Q7DB_IndexDescription {
    std::uint32_t key;                   // 0 for a temporary index
    const Q7DB_IndexKeyEntry* keys;
    std::uint32_t keyCount;              // 1 to 255
    const Q7DB_ConditionNode* filter;    // unresolved, or null
    bool unique;
    bool temporary;                      // built empty, for the caller to fill
};

// Builds an index on the table, fills it with every live row unless it is
// temporary, and appends it to the table's indexes. On a failure (a key that
// is not unique, no memory, a filter that does not resolve) nothing is left.
std::int32_t Q7DB_BuildIndex(Q7DB_Table* table, const Q7DB_IndexDescription& outline, Q7DB_Index** built);
// Unlinks the index from its table and frees it, whatever reads it.
void Q7DB_DropIndexRecord(Q7DB_Index* index);
// The table's index with the key (not 0), or null.
Q7DB_Index* Q7DB_FindIndex(const Q7DB_Table* table, std::uint32_t key);

// Adds a row that satisfies the filter; kDbUniquenessViolation or
// kDbNoMemory leave the index as it was.
std::int32_t Q7DB_IndexAddRow(Q7DB_Index* index, std::uint16_t row);
void Q7DB_IndexRemoveRow(Q7DB_Index* index, std::uint16_t row);
// The row's node, found by its contents as they are now; null when the row
// is not in the index.
Q7DB_IndexNode* Q7DB_IndexFindRow(const Q7DB_Index* index, std::uint16_t row);
// Before a row's contents change from oldRow to newRow (still in storage is
// oldRow): kDbUniquenessViolation when newRow would repeat another row's key
// of a unique index, kDbNoMemory when a node it will need cannot be had.
std::int32_t Q7DB_IndexCheckChange(Q7DB_Index* index, std::uint16_t row, const std::uint8_t* oldRow,
                                   const std::uint8_t* newRow);
// Re-sorts the row for its new contents after a successful check; the caller
// then copies newRow into storage.
void Q7DB_IndexApplyChange(Q7DB_Index* index, std::uint16_t row, const std::uint8_t* oldRow,
                           const std::uint8_t* newRow);
// Frees every node; the index stays, empty.
void Q7DB_EmptyIndex(Q7DB_Index* index);

// The first node from which rows whose first key column satisfies
// `column op value` (op <, <=, =, >, >=) can lie in the index's order, or null.
Q7DB_IndexNode* Q7DB_IndexSeek(const Q7DB_Index* index, std::uint32_t op, const Q7DB_Operand& value);
// Whether the node's first key column satisfies the comparison, in the index's own key order.
bool Q7DB_IndexKeyHolds(const Q7DB_Index* index, const Q7DB_IndexNode* node, std::uint32_t op,
                        const Q7DB_Operand& value);

// Chooses the cheapest index for a scan of one table given its resolved
// condition and the wanted order (column index and direction per item);
// false when no index serves. seek gets the comparison to seek with, or null.
bool Q7DB_ChooseIndex(const Q7DB_Table* table, const Q7DB_ConditionNode* condition,
                      const Q7DB_IndexKeyEntry* order, std::uint32_t orderCount, Q7DB_Index** chosen,
                      const Q7DB_ConditionNode** seek);
