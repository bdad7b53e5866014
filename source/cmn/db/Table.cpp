// Table records, their column layout and the table administration of the
// interface: creating and dropping tables, capacity and on-demand storage,
// counting rows, and the queries on tables and columns.
#include "cmn/db/Table.h"

#include "cmn/db/Condition.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/Engine.h"
#include "cmn/db/EngineState.h"
#include "cmn/db/Index.h"
#include "cmn/db/IndexTree.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace {

// Table codes handed out by Q7DB_GetFreeTableCode start here.
constexpr std::uint32_t kFirstFreeTableCode = 256;
// Even a table with no columns gets a row of at least this many bits.
constexpr std::uint32_t kMinimumRowBits = 16;

// Bit offsets go to the 32-bit columns first, then the 16-bit ones, then the
// other whole-byte widths, then the rest, so that 32- and 16-bit columns lie
// on their own boundaries and strings and bytes on byte boundaries.
int LayoutGroup(std::uint32_t width)
{
    if (width == 32) return 0;
    if (width == 16) return 1;
    if (width % 8 == 0) return 2;
    return 3;
}

void LayOutColumns(Q7DB_Table* table)
{
    Q7DB_ColumnDescriptor* columns = table->columns;
    // Sorting by code is what lets Q7DB_FindColumn binary-search. The stable sort keeps equal
    // codes in their given order.
    std::stable_sort(columns, columns + table->columnCount,
                     [](const Q7DB_ColumnDescriptor& a, const Q7DB_ColumnDescriptor& b) { return a.code < b.code; });
    std::uint32_t bits = 0;
    // Four passes, one for each layout group, give the offsets. For example, widths 8, 32 and 5
    // get offsets 32, 0 and 40, for 45 bits in total.
    for (int group = 0; group < 4; ++group)
        for (std::uint32_t i = 0; i < table->columnCount; ++i)
            if (LayoutGroup(columns[i].width) == group) {
                columns[i].offset = bits;
                bits += columns[i].width;
            }
    bits = std::max(bits, kMinimumRowBits);
    // There is always room for one more word than bits/32 covers. For 45 bits this is 4*(1+1)=8
    // bytes; for exactly 32 bits it is also 8.
    table->rowSize = 4 * (bits / 32 + 1);
    // The deleted flag is the top bit of the last 32-bit word. For 45 bits it is 45|31=63, which
    // lies past every column's bits.
    table->deletedBit = bits | 31;
}

// The flag's bit of the table's flags.
std::int32_t ReadFlag(std::int32_t database, std::uint32_t code, std::uint8_t* out, std::uint32_t flag)
{
    if (!out) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        *out = static_cast<std::uint8_t>(table->flags & flag);
        return kDbNone;
    });
}

// used counts every slot ever filled, including deleted ones, so the live count subtracts them.
std::uint32_t LiveRows(const Q7DB_Table* table) { return table->used - table->deleted; }

// Counts the rows that satisfy a resolved condition, through the best index
// when one serves. The seek comparison is one of the condition's and-joined
// comparisons, so the walk ends where the keys stop satisfying it.
std::uint16_t CountMatchingRows(const Q7DB_Table* table, const Q7DB_ConditionNode* condition)
{
    const Q7DB_Table* tables[1] = {table};
    const std::uint8_t* rows[1] = {nullptr};
    std::uint32_t count = 0;
    Q7DB_Index* index = nullptr;
    const Q7DB_ConditionNode* seek = nullptr;
    // With an index, only its keys are walked. From a seek comparison the walk starts at the first
    // matching key; without one it starts at the tree's first node.
    if (Q7DB_ChooseIndex(table, condition, nullptr, 0, &index, &seek)) {
        Q7DB_IndexNode* node = seek ? Q7DB_IndexSeek(index, seek->op, seek->right) : Q7DB_TreeFirst(index->root);
        for (; node; node = Q7DB_TreeNext(node)) {
            // Keys are ordered, so the first key that fails the seek comparison ends the walk. The
            // full condition is still tested on each row.
            if (seek && !Q7DB_IndexKeyHolds(index, node, seek->op, seek->right)) break;
            rows[0] = Q7DB_RowAddress(table, node->row);
            if (Q7DB_ConditionHolds(condition, tables, rows)) ++count;
        }
    } else {
        // Without an index, every slot is scanned and deleted rows are skipped.
        for (std::uint16_t row = 0; row < table->used; ++row) {
            rows[0] = Q7DB_RowAddress(table, row);
            if (!Q7DB_IsRowDeleted(table, rows[0]) && Q7DB_ConditionHolds(condition, tables, rows)) ++count;
        }
    }
    // The count is reported in 16 bits, the same width as the row numbers.
    return static_cast<std::uint16_t>(count);
}

std::int32_t ListColumnsAs(std::int32_t database, std::uint32_t code, Q7DB_ColumnDescriptor* columns,
                           std::uint32_t* count, bool poolTextAsString)
{
    if (!count) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        // At most *count entries are copied. A null array copies nothing, so the call can ask for
        // the size first.
        for (std::uint32_t i = 0; columns && i < table->columnCount && i < *count; ++i) {
            columns[i] = table->columns[i];
            // Offsets are internal to the layout, so they are reported as kDbEndOfList.
            columns[i].offset = kDbEndOfList;
            if (poolTextAsString && Q7DB_IsPoolText(columns[i].type)) columns[i].type = kDbColumnString;
        }
        *count = table->columnCount;
        return kDbNone;
    });
}

const Q7DB_ColumnDescriptor* FindDescriptor(std::int32_t database, std::uint32_t code, std::uint32_t column,
                                            std::int32_t* result)
{
    // The result is set by the lookup. When the table exists but the column does not, it is
    // overwritten with kDbColumnDoesNotExist.
    Q7DB_Table* table = nullptr;
    *result = Q7DB_FindTable(database, code, nullptr, &table);
    if (!table) return nullptr;
    const int found = Q7DB_FindColumn(table, column);
    if (found < 0) {
        *result = kDbColumnDoesNotExist;
        return nullptr;
    }
    return &table->columns[found];
}

} // namespace

int Q7DB_FindColumn(const Q7DB_Table* table, std::uint32_t reference)
{
    // Values below kDbFirstColumnCode are positions in the sorted column array. Values from it
    // upward are column codes, found by binary search in the code order LayOutColumns set up.
    if (reference < kDbFirstColumnCode) return reference < table->columnCount ? static_cast<int>(reference) : -1;
    const Q7DB_ColumnDescriptor* begin = table->columns;
    const Q7DB_ColumnDescriptor* end = begin + table->columnCount;
    const Q7DB_ColumnDescriptor* found = std::lower_bound(
        begin, end, reference,
        [](const Q7DB_ColumnDescriptor& column, std::uint32_t code) { return column.code < code; });
    return found != end && found->code == reference ? static_cast<int>(found - begin) : -1;
}

std::int32_t Q7DB_CheckColumnWidth(std::uint32_t type, std::uint32_t width)
{
    switch (type) {
    case kDbColumnString:
    case kDbColumnBytes:
        // String and byte widths are whole bytes, so 24 is accepted and 20 is refused.
        return width >= 8 && width % 8 == 0 ? kDbNone : kDbBadArgument;
    case kDbColumnSigned:
    case kDbColumnUnsigned:
        return width >= 1 && width <= 32 ? kDbNone : kDbBadArgument;
    case kDbColumnFloat:
    case kDbColumnPoolText8:
    case kDbColumnPoolText16:
    case kDbColumnPoolText32:
        return width == 32 ? kDbNone : kDbBadArgument;
    default:
        return kDbBadArgument;
    }
}

std::int32_t Q7DB_CheckColumnLayout(const Q7DB_Table* table)
{
    // The row size must be a whole number of 32-bit words. deletedBit must be bit 31 of its last
    // word; with rowSize 8, that is bit 63.
    if (table->rowSize == 0 || table->rowSize % 4 != 0 || table->deletedBit / 32 != table->rowSize / 4 - 1 ||
        table->deletedBit % 32 != 31)
        return kDbBadArgument;
    for (std::uint32_t i = 0; i < table->columnCount; ++i) {
        const Q7DB_ColumnDescriptor& column = table->columns[i];
        if (Q7DB_CheckColumnWidth(column.type, column.width) != kDbNone) return kDbBadArgument;
        // The sum is taken in 64 bits so that a huge offset cannot wrap past the check. Every
        // column must end at or before the deleted bit.
        if (std::uint64_t{column.offset} + column.width > table->deletedBit) return kDbBadArgument;
        if (Q7DB_IsStringOrBytes(column.type) && column.offset % 8 != 0) return kDbBadArgument;
    }
    return kDbNone;
}

std::int32_t Q7DB_NewTableRecord(Q7DB_Database* database, std::uint32_t code, std::uint32_t columnCount,
                                 Q7DB_Table** table)
{
    void* block = nullptr;
    // One block holds the table record followed by its descriptors, which is why columns points
    // just past the record.
    const std::int32_t result =
        Q7DB_Alloc(database->heap, sizeof(Q7DB_Table) + columnCount * sizeof(Q7DB_ColumnDescriptor), &block);
    if (result != kDbNone) return result;
    auto* record = static_cast<Q7DB_Table*>(block);
    *record = {};
    record->database = database;
    record->code = code;
    record->chainHead = kDbNoRow;
    // The count is stored in 8 bits. Q7DB_CreateTable caps it at kDbMaxColumns.
    record->columnCount = static_cast<std::uint8_t>(columnCount);
    record->columns = reinterpret_cast<Q7DB_ColumnDescriptor*>(record + 1);
    *table = record;
    return kDbNone;
}

void Q7DB_LinkTable(Q7DB_Table* table)
{
    // New tables go to the end of the chain, so listings follow creation order.
    Q7DB_Table** link = &table->database->firstTable;
    while (*link) link = &(*link)->next;
    table->next = nullptr;
    *link = table;
}

void Q7DB_DropTableRecord(Q7DB_Table* table)
{
    while (table->firstIndex) Q7DB_DropIndexRecord(table->firstIndex);
    for (Q7DB_Table** link = &table->database->firstTable; *link; link = &(*link)->next)
        if (*link == table) {
            *link = table->next;
            break;
        }
    // The descriptors live in the table's own block, so freeing the table frees them too.
    void* heap = table->database->heap;
    Q7DB_Free(heap, table->rows);
    Q7DB_Free(heap, table->textPool);
    Q7DB_Free(heap, table->oldValues);
    Q7DB_Free(heap, table->newValues);
    Q7DB_Free(heap, table);
}

void Q7DB_ReleaseRowStorage(Q7DB_Table* table)
{
    // Indexes are emptied before the rows go, since their nodes refer to row numbers.
    for (Q7DB_Index* index = table->firstIndex; index; index = index->next) Q7DB_EmptyIndex(index);
    Q7DB_Free(table->database->heap, table->rows);
    table->rows = nullptr;
    table->capacity = 0;
    table->used = 0;
    table->deleted = 0;
    table->chainHead = kDbNoRow;
}

std::int32_t Q7DB_CreateTable(std::int32_t database, std::uint32_t code, const Q7DB_ColumnDescriptor* descriptors,
                              std::uint16_t capacity)
{
    if (!descriptors) return kDbBadArgument;
    std::uint32_t count = 0;
    std::uint64_t bits = 0;
    // The list ends at the first descriptor whose code is kDbEndOfList. With kDbMaxColumns real
    // entries and no end marker, kDbTooManyColumns is returned.
    for (; descriptors[count].code != kDbEndOfList; ++count) {
        if (count == kDbMaxColumns) return kDbTooManyColumns;
        const Q7DB_ColumnDescriptor& column = descriptors[count];
        if (column.code < kDbFirstColumnCode) return kDbBadArgument;
        if (Q7DB_CheckColumnWidth(column.type, column.width) != kDbNone) return kDbBadArgument;
        bits += column.width;
    }
    // The row size must stay a 32-bit number of bytes.
    if (bits >= 0x7FFFFFFFu) return kDbBadArgument;
    Q7DB_Database* owner = nullptr;
    // Only kDbNone means the code is already in use. When no owning database was found, the
    // lookup's own result is passed back.
    const std::int32_t found = Q7DB_FindTable(database, code, &owner, nullptr);
    if (found == kDbNone) return kDbTableExists;
    if (!owner) return found;
    Q7DB_Trace(kDbTraceTable, owner->id, code);
    Q7DB_Table* table = nullptr;
    std::int32_t result = Q7DB_NewTableRecord(owner, code, count, &table);
    if (result != kDbNone) return result;
    for (std::uint32_t i = 0; i < count; ++i)
        table->columns[i] = {descriptors[i].type, 0, descriptors[i].code, descriptors[i].width};
    // The caller's order of descriptors does not matter, since the layout sorts them and assigns
    // offsets.
    LayOutColumns(table);
    if (capacity != 0) {
        void* rows = nullptr;
        // Capacity 0 leaves the table without row storage until it is enlarged.
        result = Q7DB_Alloc(owner->heap, std::size_t{capacity} * table->rowSize, &rows);
        if (result != kDbNone) {
            Q7DB_Free(owner->heap, table);
            return result;
        }
        table->rows = static_cast<std::uint8_t*>(rows);
    }
    table->capacity = capacity;
    table->rowLimit = capacity;
    // New tables start persistent, with no other flag set.
    table->flags = kDbTableFlagPersistent;
    Q7DB_LinkTable(table);
    return kDbNone;
}

std::int32_t Q7DB_DropTable(std::int32_t database, std::uint32_t code)
{
    return Q7DB_OnTable(database, code, [](Q7DB_Table* table) {
        // An index still referenced, or a cursor reading the table, blocks the drop.
        for (const Q7DB_Index* index = table->firstIndex; index; index = index->next)
            if (index->refCount > 0) return kDbTableInUse;
        if (Q7DB_CursorReadsTable(table)) return kDbTableInUse;
        Q7DB_DropTableRecord(table);
        return kDbNone;
    });
}

std::int32_t Q7DB_ClearTable(std::int32_t database, std::uint32_t code)
{
    return Q7DB_OnTable(database, code, [](Q7DB_Table* table) {
        // A table with no row storage is already empty.
        if (!table->rows) return kDbNone;
        if (table->flags & kDbTableFlagTextPool) return kDbNotSupported;
        Q7DB_ReleaseRowStorage(table);
        return kDbNone;
    });
}

std::int32_t Q7DB_GetTableCapacity(std::int32_t database, std::uint32_t code, std::uint16_t* capacity)
{
    if (!capacity) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        *capacity = table->capacity;
        return kDbNone;
    });
}

std::int32_t Q7DB_SetTableCapacity(std::int32_t database, std::uint32_t code, std::uint16_t capacity)
{
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        // Capacity can only grow. An equal or smaller value is refused before anything is
        // allocated.
        if (capacity <= table->capacity) return static_cast<std::int32_t>(kDbBadArgument);
        if (table->flags & kDbTableFlagTextPool) return static_cast<std::int32_t>(kDbNotSupported);
        Q7DB_Trace(kDbTraceTable, table->database->id, code);
        void* heap = table->database->heap;
        const std::size_t size = std::size_t{capacity} * table->rowSize;
        void* rows = nullptr;
        // Existing rows are resized from their old byte size. A table with no rows yet gets a
        // fresh block. On failure the old storage and capacity stay.
        const std::int32_t result =
            table->rows ? Q7DB_Realloc(heap, table->rows, std::size_t{table->capacity} * table->rowSize, size, &rows)
                        : Q7DB_Alloc(heap, size, &rows);
        if (result != kDbNone) return result;
        table->rows = static_cast<std::uint8_t*>(rows);
        table->capacity = capacity;
        table->rowLimit = capacity;
        return static_cast<std::int32_t>(kDbNone);
    });
}

std::int32_t Q7DB_SetTableOnDemand(std::int32_t database, std::uint32_t code)
{
    return Q7DB_OnTable(database, code, [](Q7DB_Table* table) {
        if (table->flags & kDbTableFlagOnDemand) return kDbNone;
        if (table->flags & kDbTableFlagTextPool) return kDbNotSupported;
        table->flags |= kDbTableFlagOnDemand;
        // Switching to on-demand resets the row limit to the full capacity.
        table->rowLimit = table->capacity;
        // Storage is released at once only when no live rows remain.
        if (table->rows && LiveRows(table) == 0) Q7DB_ReleaseRowStorage(table);
        return kDbNone;
    });
}

std::int32_t Q7DB_SetTableRowLimit(std::int32_t database, std::uint32_t code, std::uint16_t limit)
{
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        if (limit == 0 || !(table->flags & kDbTableFlagOnDemand)) return kDbBadArgument;
        // The limit can be set only while row storage exists.
        if (!table->rows) return kDbMaxRowsExceeded;
        table->rowLimit = limit;
        return kDbNone;
    });
}

std::int32_t Q7DB_GetTableRowLimit(std::int32_t database, std::uint32_t code, std::uint8_t* onDemand,
                                   std::uint16_t* limit)
{
    if (!onDemand || !limit) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        *onDemand = (table->flags & kDbTableFlagOnDemand) ? 1 : 0;
        *limit = *onDemand ? table->rowLimit : 0;
        return kDbNone;
    });
}

std::int32_t Q7DB_CountRows(std::int32_t database, std::uint32_t code, const Q7DB_ConditionNode* condition,
                            std::uint16_t* count)
{
    if (!count) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](const Q7DB_Table* table) {
        // Without a condition the live row count is returned directly, with no scan.
        if (!condition) {
            *count = static_cast<std::uint16_t>(LiveRows(table));
            return static_cast<std::int32_t>(kDbNone);
        }
        Q7DB_ConditionNode* resolved = nullptr;
        // The condition is resolved against this single table. The resolved copy is freed after
        // counting.
        const std::int32_t result = Q7DB_ResolveCondition(condition, &table, 1, &resolved);
        if (result != kDbNone) return result;
        *count = CountMatchingRows(table, resolved);
        Q7DB_FreeCondition(resolved);
        return static_cast<std::int32_t>(kDbNone);
    });
}

std::int32_t Q7DB_CheckTable(std::int32_t database, std::uint32_t code)
{
    return Q7DB_FindTable(database, code, nullptr, nullptr);
}

std::int32_t Q7DB_ListTables(std::int32_t database, std::uint32_t* tables, std::uint32_t* count)
{
    if (!count) return kDbBadArgument;
    Q7DB_Database* owner = nullptr;
    // Table code 0 is used only to find the database. When no owner is found, the database does
    // not exist.
    Q7DB_FindTable(database, 0, &owner, nullptr);
    if (!owner) return kDbDoesNotExist;
    std::uint32_t listed = 0;
    // Every table is counted, but codes are written only while listed is below *count. *count thus
    // ends as the total, which may exceed what was written.
    for (const Q7DB_Table* table = owner->firstTable; table; table = table->next, ++listed)
        if (tables && listed < *count) tables[listed] = table->code;
    *count = listed;
    return kDbNone;
}

std::int32_t Q7DB_GetFreeTableCode(std::int32_t database, std::uint32_t* code)
{
    if (!code) return kDbBadArgument;
    Q7DB_Database* owner = nullptr;
    Q7DB_FindTable(database, 0, &owner, nullptr);
    if (!owner) return kDbDoesNotExist;
    // Candidates run upward from 256, and each is checked against the whole chain. The first code
    // no table uses is returned.
    for (std::uint32_t candidate = kFirstFreeTableCode; candidate != kDbEndOfList; ++candidate) {
        const Q7DB_Table* table = owner->firstTable;
        while (table && table->code != candidate) table = table->next;
        if (!table) {
            *code = candidate;
            return kDbNone;
        }
    }
    return kDbTableDoesNotExist;
}

std::int32_t Q7DB_ListColumns(std::int32_t database, std::uint32_t code, Q7DB_ColumnDescriptor* columns,
                              std::uint32_t* count)
{
    return ListColumnsAs(database, code, columns, count, true);
}

std::int32_t Q7DB_ListColumnsRaw(std::int32_t database, std::uint32_t code, Q7DB_ColumnDescriptor* columns,
                                 std::uint32_t* count)
{
    return ListColumnsAs(database, code, columns, count, false);
}

std::int32_t Q7DB_GetColumn(std::int32_t database, std::uint32_t code, std::uint32_t column,
                            Q7DB_ColumnDescriptor* descriptor)
{
    if (!descriptor) return kDbBadArgument;
    std::int32_t result;
    const Q7DB_ColumnDescriptor* found = FindDescriptor(database, code, column, &result);
    if (!found) return result;
    *descriptor = *found;
    // As in the column listing, the internal offset is hidden.
    descriptor->offset = kDbEndOfList;
    return kDbNone;
}

std::int32_t Q7DB_CheckColumn(std::int32_t database, std::uint32_t code, std::uint32_t column)
{
    std::int32_t result;
    return FindDescriptor(database, code, column, &result) ? kDbNone : result;
}

std::uint32_t Q7DB_GetColumnSize(std::int32_t database, std::uint32_t code, std::uint32_t column)
{
    std::int32_t result;
    const Q7DB_ColumnDescriptor* found = FindDescriptor(database, code, column, &result);
    // Bits round up to whole bytes, so width 5 gives 1 and width 32 gives 4. A missing table or
    // column gives 0.
    return found ? (found->width + 7) / 8 : 0;
}

std::int32_t Q7DB_IsTableBusy(std::int32_t database, std::uint32_t code, std::uint8_t* busy)
{
    return ReadFlag(database, code, busy, kDbTableFlagBusy);
}

std::int32_t Q7DB_IsTablePersistent(std::int32_t database, std::uint32_t code, std::uint8_t* persistent)
{
    return ReadFlag(database, code, persistent, kDbTableFlagPersistent);
}

std::int32_t Q7DB_SetTablePersistent(std::int32_t database, std::uint32_t code, std::uint8_t persistent)
{
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        // Only the value 1 sets the flag. Every other value clears it.
        if (persistent == 1)
            table->flags |= kDbTableFlagPersistent;
        else
            table->flags &= ~kDbTableFlagPersistent;
        return kDbNone;
    });
}

std::int32_t Q7DB_GetTextPoolFlags(std::int32_t database, std::uint32_t code, std::uint8_t* hasPool,
                                   std::uint8_t* compressed)
{
    if (!hasPool || !compressed) return kDbBadArgument;
    return Q7DB_OnTable(database, code, [&](Q7DB_Table* table) {
        *hasPool = (table->flags & kDbTableFlagTextPool) ? 1 : 0;
        *compressed = (table->flags & kDbTableFlagCompressed) ? 1 : 0;
        return kDbNone;
    });
}
