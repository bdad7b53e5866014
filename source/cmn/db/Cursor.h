// Cursors: open results read row by row, over a table in slot order, an
// index of the table, a temporary index built for the cursor's order, or
// the materialised result set of a join.
#pragma once

#include <cstdint>

struct Q7DB_Database;
struct Q7DB_Index;
struct Q7DB_IndexNode;
struct Q7DB_ResultSet;
struct Q7DB_Table;

enum Q7DB_CursorKind : std::uint32_t {
    kCursorTable = 0,
    kCursorIndex = 1,
    kCursorTemporaryIndex = 2,
    kCursorJoin = 3,
};

constexpr std::uint32_t kQ7DB_MaxCursors = 255;
// The position of a table cursor that stepped past the last used slot.
constexpr std::uint16_t kQ7DB_PastLastRow = 0xFFFF;

struct Q7DB_Cursor {
    Q7DB_Database* database;
    Q7DB_Cursor* next; // open cursors, newest first
    void (*callback)(std::uint32_t cursor);
    std::uint32_t id; // 1 to 255
    union {
        Q7DB_Table* table;
        Q7DB_Index* index;
        Q7DB_ResultSet* results;
    } source;
    union {
        std::uint16_t row;
        Q7DB_IndexNode* node;
    } position;
    Q7DB_CursorKind kind;
};
