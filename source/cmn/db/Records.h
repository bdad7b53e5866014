// The plain records of the database engine's interface: result blocks, cursor
// records, column bindings and descriptors, change values, order items, the
// I/O table of a file operation, the engine configuration and the callback
// types. Lists of them end with an entry whose code is kDbEndOfList.
#pragma once

#include <cstdint>

// Ends lists of codes, bindings, descriptors and order items.
constexpr std::uint32_t kDbEndOfList = 0xFFFFFFFFu;

// Column codes are four-character codes of at least this value; a smaller
// number in a column position is a column index.
constexpr std::uint32_t kDbFirstColumnCode = 128;

// The optional out-parameter of statements.
struct Q7DB_ResultBlock {
    std::uint16_t rows;       // rows selected, fetched, inserted, updated or deleted
    std::uint16_t reserved;
    std::int32_t error;       // the statement's result code
    std::int32_t reserved2;
};

struct Q7DB_StatementContext;

// The caller-owned record behind a cursor placeholder.
struct Q7DB_CursorRecord {
    std::uint32_t cursor;        // 0 after close or when the declare failed
    std::uint16_t fetchCount;
    std::uint32_t table;         // the first table of the cursor's statement
    Q7DB_StatementContext* context;  // kept by a fast cursor, else null
};

// One column of a column list. A numeric column takes or gives value (signed,
// unsigned or the bits of a float); a string or byte column reads from or
// writes into data.
struct Q7DB_Binding {
    std::uint32_t value;
    void* data;
    std::uint32_t table;      // 0: the first table of the statement
    std::uint32_t column;     // column code, or index below 128; kDbEndOfList ends the list
    std::uint32_t index;      // the resolved column index, filled in by the engine
};

// One entry of the value arrays that table change callbacks receive.
struct Q7DB_ValueEntry {
    std::uint32_t value;      // numeric columns
    const void* data;         // string and byte columns: a copy, zero-terminated
    std::uint32_t column;     // column code; kDbEndOfList ends the array
};

enum Q7DB_ColumnType : std::uint32_t {
    kDbColumnString = 0,      // zero-terminated within the width, a multiple of 8
    kDbColumnBytes = 1,       // a multiple of 8 bits
    kDbColumnSigned = 2,      // 1 to 32 bits, sign-extended when read
    kDbColumnUnsigned = 3,    // 1 to 32 bits
    kDbColumnFloat = 4,       // 32 bits
    kDbColumnPoolText8 = 13,  // 32-bit offset of a text in the text pool whose
    kDbColumnPoolText16 = 14, // length is a big-endian number of 1, 2 or 4 bytes
    kDbColumnPoolText32 = 15,
};

struct Q7DB_ColumnDescriptor {
    std::uint32_t type;
    std::uint32_t offset;     // bit offset in the row
    std::uint32_t code;
    std::uint32_t width;      // in bits
};
static_assert(sizeof(Q7DB_ColumnDescriptor) == 16);

// One item of an order list or of an index's key columns.
struct Q7DB_OrderItem {
    std::uint32_t table;      // 0 or kDbEndOfList: the first table
    std::uint32_t column;     // column code or index; kDbEndOfList ends the list
    std::uint32_t descending;
};

// The I/O callbacks of one file operation; each returns a result code
// (kDbIoFailure for a short transfer), except reserve, which returns the value
// a writer records in the file header.
struct Q7DB_IoTable {
    // mode 1 opens for reading with size 0; mode 0 for writing with the total size.
    std::int32_t (*open)(void** handle, std::uint32_t size, const char* name, std::int32_t mode);
    std::int32_t (*close)(void* handle);
    std::int32_t (*read)(void* handle, void* buffer, std::uint32_t count, std::uint32_t* transferred);
    std::int32_t (*write)(void* handle, const void* buffer, std::uint32_t count, std::uint32_t* transferred);
    std::int32_t (*skip)(void* handle, std::uint32_t count);
    std::uint32_t (*reserve)(std::uint32_t size);
};

// Pool sizes of the engine; only the low 16 bits of the counts count.
struct Q7DB_Config {
    std::uint32_t heapArgument;
    std::uint32_t expressionCount, expressionGrowth;
    std::uint32_t cursorCount, cursorGrowth;
    std::uint32_t joinCount, joinGrowth;
    std::uint32_t indexCount, indexGrowth;
};

// The kinds of allocation the trace hook is told of.
enum Q7DB_TraceKind : std::int32_t {
    kDbTraceEngine = 0,       // the engine's own pools and heap (both ids -1)
    kDbTraceDatabase = 1,     // a database being attached (table -1)
    kDbTraceTable = 2,        // a table's storage, callback buffers and indexes
    kDbTraceTemporary = 3,    // temporary indexes and join result sets
};

// Called just before the engine allocates, with {kind, database id, table code}.
using Q7DB_TraceHook = void (*)(const std::int32_t* values);

// Called with the cursor id after a statement changed rows the cursor reads.
using Q7DB_CursorCallback = void (*)(std::uint32_t cursor);

enum Q7DB_TableEvent : std::int32_t {
    kDbEventInserted = 0,       // old values null
    kDbEventDeleted = 1,        // new values null
    kDbEventUpdated = 2,
};

// Called after a row of the table changed.
using Q7DB_TableCallback = void (*)(std::int32_t database, std::uint32_t table, std::int32_t event,
                                    const Q7DB_ValueEntry* oldValues, const Q7DB_ValueEntry* newValues);

// Registered under a key for updates by function; sets *changed when it
// changed the bindings' values.
using Q7DB_UpdateFunction = void (*)(Q7DB_Binding* bindings, void* user, std::uint8_t* changed);
