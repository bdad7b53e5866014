// The database engine's lifecycle and its databases: opening and closing the
// engine, attaching, detaching and renaming databases, the current-database
// stack that decides which database a call without a database id works in
// (and that can redirect single tables to other databases), the trace hook
// and the version queries.
#pragma once

#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_Table;

// An attached database, allocated from its own heap.
struct Q7DB_Database {
    Q7DB_Database* next;
    Q7DB_Table* firstTable;   // tables in creation order
    std::int32_t id;
    void* heap;
    std::uint8_t state;       // kDbStateLocked while a read or write job runs
};

enum Q7DB_DatabaseState : std::uint8_t {
    kDbStateNormal = 0,
    kDbStateLocked = 1,
};

// An entry of the current-database stack: table code 0 makes the database
// current; any other code redirects that table to the database.
struct Q7DB_UseEntry {
    std::int32_t database;
    std::uint32_t table;
};

constexpr int kDbUseStackSize = 50;

// Creates the engine heap and the four object pools; closes an open engine first.
std::int32_t Q7DB_Open(const Q7DB_Config* config);
// Detaches every database and frees the pools and the heap; nothing when closed.
void Q7DB_Close();
// Fills the default pool sizes and returns the record.
Q7DB_Config* Q7DB_GetDefaultConfig(Q7DB_Config* config);
// A null hook is ignored.
void Q7DB_SetTraceHook(Q7DB_TraceHook hook);
const char* Q7DB_GetVersion();
const char* Q7DB_GetBuildDate();
std::int32_t Q7DB_GetFormatVersion();

std::int32_t Q7DB_AttachDatabase(std::int32_t id, std::uint32_t heapArgument);
std::int32_t Q7DB_DetachDatabase(std::int32_t id);
std::int32_t Q7DB_RenameDatabase(std::int32_t oldId, std::int32_t newId);
// With a null array only the count; count becomes the number attached.
std::int32_t Q7DB_ListDatabases(std::int32_t* ids, std::uint32_t* count);
std::int32_t Q7DB_CheckDatabase(std::int32_t id);
// The first of -256 to -130 that is not attached.
std::int32_t Q7DB_GetFreeDatabaseId(std::int32_t* id);

// Makes the database current and, when both lists are given, redirects
// tables[i] to databases[i] until either list reaches kDbEndOfList.
std::int32_t Q7DB_UseDatabase(std::int32_t id, const std::uint32_t* tables, const std::int32_t* databases);
// Pops back to the previous current database.
std::int32_t Q7DB_UnuseDatabase();
// The current database id, 0 when none.
std::int32_t Q7DB_GetCurrentDatabase();

// Finds a table; database id 0 takes the database the current-database stack
// names for the table. Either output may be null.
std::int32_t Q7DB_FindTable(std::int32_t database, std::uint32_t table, Q7DB_Database** foundDatabase,
                            Q7DB_Table** foundTable);
// The attached database with the id, or null (id 0 is not resolved).
Q7DB_Database* Q7DB_FindDatabase(std::int32_t id);
