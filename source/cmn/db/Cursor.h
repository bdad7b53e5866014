// Cursors: the open cursors over tables, indexes and join result sets, and
// the calls through which changing rows keeps them valid and notifies their
// owners.
#pragma once

#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_Database;
struct Q7DB_Index;
struct Q7DB_IndexNode;
struct Q7DB_Table;

enum Q7DB_CursorKind : std::uint32_t {
    kDbCursorTable = 0,       // all live rows of a table in slot order
    kDbCursorIndex = 1,       // an index of the table
    kDbCursorTemporary = 2,   // a temporary index built for the cursor
    kDbCursorJoin = 3,        // a join result set
};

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

// Whether an open cursor reads the table: a table cursor on it, an index
// cursor on one of its indexes or a join cursor that includes it.
bool Q7DB_CursorReadsTable(const Q7DB_Table* table);
// Releases every open cursor of the database.
void Q7DB_ReleaseDatabaseCursors(Q7DB_Database* database);
// Before the row is deleted: cursors standing on it move to a neighbour.
void Q7DB_MoveCursorsOffRow(Q7DB_Table* table, std::uint16_t row);
// Before the node leaves the index: cursors standing on it move to a neighbour.
void Q7DB_MoveCursorsOffNode(Q7DB_Index* index, Q7DB_IndexNode* node);
// After a row was inserted into the table: join cursors that include it are rebuilt.
void Q7DB_RebuildJoinCursors(Q7DB_Table* table);
// After a statement changed rows: each cursor whose source changed calls its callback.
void Q7DB_NotifyCursors();
