// Reading bound columns.
#include "cmn/db/BoundColumns.h"

#include "cmn/db/ResultCodes.h"
#include "cmn/db/Table.h"

#include <cstring>

// Returns 0 for table code 0 without looking at the tables. Otherwise it scans the tables in order
// and answers with the first one whose code matches, so with duplicate codes the earlier table
// wins.
int Q7DB_BindingTablePosition(const Q7DB_Binding& binding, const Q7DB_Table* const* tables, std::uint32_t count)
{
    if (binding.table == 0) return 0;
    for (std::uint32_t t = 0; t < count; ++t)
        if (tables[t]->code == binding.table) return static_cast<int>(t);
    return -1;
}

std::int32_t Q7DB_ReadBoundColumns(Q7DB_Binding* bindings, const Q7DB_Table* const* tables,
                                   const std::uint8_t* const* rows, std::uint32_t count)
{
    // The list ends at the binding whose column is kDbEndOfList. This first pass only stores each
    // column index, so a failure returns before any data or value is written.
    for (Q7DB_Binding* binding = bindings; binding->column != kDbEndOfList; ++binding) {
        const int position = Q7DB_BindingTablePosition(*binding, tables, count);
        if (position < 0) return kDbTableDoesNotExist;
        const int column = Q7DB_FindColumn(tables[position], binding->column);
        if (column < 0) return kDbColumnDoesNotExist;
        binding->index = static_cast<std::uint32_t>(column);
    }
    for (Q7DB_Binding* binding = bindings; binding->column != kDbEndOfList; ++binding) {
        // This position cannot be -1 here, because the first pass already rejected every unknown
        // table.
        const int position = Q7DB_BindingTablePosition(*binding, tables, count);
        const Q7DB_Table* table = tables[position];
        const Q7DB_ColumnDescriptor& column = table->columns[binding->index];
        const std::uint8_t* row = rows[position];
        auto* out = static_cast<std::uint8_t*>(binding->data);
        // A width of 64 bits gives 8 bytes. A string then also writes its zero at out[8], so its
        // data must hold width / 8 + 1 bytes.
        const std::size_t width = column.width / 8;
        if (Q7DB_IsPoolText(column.type)) {
            // A null data pointer skips text, string and byte columns only; numbers always go to
            // value.
            if (!out) continue;
            if (row) Q7DB_ReadPoolText(table, column, row, reinterpret_cast<char*>(out), kDbPoolTextBuffer);
            else out[0] = 0;
        } else if (Q7DB_IsStringOrBytes(column.type)) {
            if (!out) continue;
            if (row) std::memcpy(out, Q7DB_ColumnBytes(column, row), width);
            else std::memset(out, 0, width);
            if (column.type == kDbColumnString) out[width] = 0;
        } else {
            binding->value = row ? Q7DB_ReadNumber(column, row) : 0;
        }
    }
    return kDbNone;
}
