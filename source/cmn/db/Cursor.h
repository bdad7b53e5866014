// Cursors: open results read row by row, over a table in slot order, an
// index of the table, a temporary index built for the cursor's order, or
// the materialised result set of a join; opening, fetching and releasing
// them, copying their rows into a new table, and the calls through which
// changing rows keeps them valid and notifies their owners.
#pragma once

#include "cmn/db/Records.h"

#include <cstddef>
#include <cstdint>

struct Q7DB_ConditionNode;
struct Q7DB_Database;
struct Q7DB_Index;
struct Q7DB_IndexNode;
struct Q7DB_ResultSet;
struct Q7DB_Table;
struct Q7DB_TableEntry;

enum Q7DB_CursorKind : std::uint32_t {
    kDbCursorTable = 0,       // all live rows of a table in slot order
    kDbCursorIndex = 1,       // an index of the table
    kDbCursorTemporary = 2,   // a temporary index built for the cursor
    kDbCursorJoin = 3,        // a join result set
};

constexpr std::uint32_t kDbMaxCursors = 255;
// Fetches and selects decode a text-pool column into the caller's buffer
// of at least this many bytes: such a column gives no width of its own.
constexpr std::size_t kDbPoolTextBuffer = 256;
// Where a table cursor stands after stepping past the last used slot.
constexpr std::uint16_t kDbPastLastRow = 0xFFFF;

struct Q7DB_Cursor {
    Q7DB_Database* database;
    Q7DB_Cursor* next;        // open cursors form one list, newest first
    Q7DB_CursorCallback callback;
    std::uint32_t id;         // 1 to 255
    void* source;             // the table, the index or the result set
    Q7DB_IndexNode* node;     // the position of index and join cursors
    std::uint16_t row;        // the position of a table cursor
    std::uint32_t kind;
};

enum Q7DB_FetchMode : std::int32_t {
    kDbFetchFromCurrent = 0,
    kDbFetchFromFirst = 1,
    kDbFetchFromLast = 2,
};

// One column of a table made from a cursor: a source table's column.
struct Q7DB_ColumnPair {
    std::uint32_t column;     // code or index; kDbEndOfList ends the list
    std::uint32_t table;      // the source table's code, 0 for the first
};

// --- The interface.

// Opens a cursor over table entries ending with code kDbEndOfList, a where
// condition and order items (either may be null), stores its id (0 when it
// could not be opened) and its row count in the result block. kDbNoRows
// for an empty result: the cursor is open all the same.
std::int32_t Q7DB_OpenCursor(std::int32_t database, const Q7DB_TableEntry* tables, const Q7DB_ConditionNode* where,
                             const Q7DB_OrderItem* order, std::uint32_t* cursor, Q7DB_ResultBlock* result);
// Moves the cursor from the current, the first or the last row by offset
// rows and reads the bound columns (bindings may be null) of the new row.
// kDbBeforeFirst and kDbAfterLast at the ends.
std::int32_t Q7DB_Fetch(std::uint32_t cursor, std::int32_t mode, std::int32_t offset, Q7DB_Binding* bindings);
// 0 for cursor 0.
std::int32_t Q7DB_ReleaseCursorRecord(std::uint32_t cursor);
// A new table of the listed columns holding the cursor's rows in its order;
// kDbNoRows when the cursor has none (the table is made, empty).
std::int32_t Q7DB_CreateTableFromCursor(std::int32_t database, std::uint32_t table, std::uint32_t cursor,
                                        const Q7DB_ColumnPair* columns, Q7DB_ResultBlock* result);
// The tables the cursor reads; count in: room, out: the number of tables.
std::int32_t Q7DB_GetCursorTables(std::uint32_t cursor, std::int32_t* databases, std::uint32_t* tables,
                                  std::uint32_t* count);
std::int32_t Q7DB_SetCursorCallback(std::uint32_t cursor, Q7DB_CursorCallback callback);
// The newest open cursor, 0 when none.
std::uint32_t Q7DB_GetFirstCursor();
std::int32_t Q7DB_CheckCursor(std::uint32_t cursor, std::uint32_t* found);
std::int32_t Q7DB_GetCursorRowCount(std::uint32_t cursor, std::uint16_t* rows);

// --- The engine's own calls.

// Whether an open cursor reads the table: a table cursor on it, an index
// cursor on one of its indexes or a join cursor that includes it.
bool Q7DB_CursorReadsTable(const Q7DB_Table* table);
// Releases every open cursor of the database.
void Q7DB_ReleaseDatabaseCursors(Q7DB_Database* database);
// Before the row is deleted: cursors standing on it move to a neighbour and
// join results that include it go.
void Q7DB_MoveCursorsOffRow(Q7DB_Table* table, std::uint16_t row);
// Before the node leaves the index: cursors standing on it move to a neighbour.
void Q7DB_MoveCursorsOffNode(Q7DB_Index* index, Q7DB_IndexNode* node);
// After a row was inserted into the table: join cursors that include it are rebuilt.
void Q7DB_RebuildJoinCursors(Q7DB_Table* table);
// After an update wrote the column: join cursors whose conditions, order or
// result read it are rebuilt.
void Q7DB_RebuildJoinCursorsOnColumn(const Q7DB_Table* table, std::uint32_t column);
// Before a statement changes rows: forgets which sources changed.
void Q7DB_ClearCursorMarks();
// After a statement changed rows: each cursor whose source changed calls its callback.
void Q7DB_NotifyCursors();
