// Reading the bound columns of a row combination into their bindings, as
// selects and fetches hand rows to their callers.
#pragma once

#include "cmn/db/Cursor.h"
#include "cmn/db/Records.h"

#include <cstddef>
#include <cstdint>

struct Q7DB_Table;

// The position of the binding's table among the tables (table code 0 and
// the first table's code give 0), or -1.
int Q7DB_BindingTablePosition(const Q7DB_Binding& binding, const Q7DB_Table* const* tables, std::uint32_t count);

// Resolves each binding's table and column, then reads the column of the
// table's current row (null for a missing row): numbers into value; strings
// into data, width / 8 bytes and a zero; bytes into data, width / 8 bytes;
// pool texts into data, decoded. A missing row reads 0, an empty string or
// zero bytes. kDbTableDoesNotExist or kDbColumnDoesNotExist leave every
// binding unread.
std::int32_t Q7DB_ReadBoundColumns(Q7DB_Binding* bindings, const Q7DB_Table* const* tables,
                                   const std::uint8_t* const* rows, std::uint32_t count);
