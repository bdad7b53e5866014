// The text table writer: the texts go into the pool one after the other,
// each after its one-byte length.
#include "support/TextPoolTable.h"

#include "cmn/db/Q7DB.h"

#include <cstring>

bool MakeTextPoolTable(std::int32_t database, std::uint32_t code, std::uint32_t indexColumn,
                       std::uint32_t textColumn, const std::vector<std::string>& texts)
{
    // One 8-bit index column, then a 32-bit column holding each text's offset in the pool; the
    // last descriptor ends the list.
    const Q7DB_ColumnDescriptor columns[] = {{kDbColumnUnsigned, 0, indexColumn, 8},
                                             {kDbColumnPoolText8, 0, textColumn, 32},
                                             {0, 0, kDbEndOfList, 0}};
    // The table is sized to the number of texts, cast to 16 bits.
    if (Q7DB_CreateTable(database, code, columns, static_cast<std::uint16_t>(texts.size())) != kDbNone) return false;
    Q7DB_Table* table = nullptr;
    Q7DB_FindTable(database, code, nullptr, &table);
    std::vector<std::uint8_t> pool;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::uint16_t row = 0;
        bool fromChain = false;
        // Texts over 255 bytes fail because their length goes in a single byte.
        if (texts[i].size() > 255 || Q7DB_TakeRowSlot(table, &row, &fromChain) != kDbNone) return false;
        const auto index = static_cast<std::uint32_t>(i);
        // The offset points at the text's length byte: for "ab" and "c", the offsets are 0 and 3,
        // and the pool is 2 'a' 'b' 1 'c'.
        const auto offset = static_cast<std::uint32_t>(pool.size());
        std::uint8_t* data = Q7DB_RowAddress(table, row);
        // The index column holds the text's position in the list, not the row slot it landed in.
        WriteBitField(data, table->columns[Q7DB_FindColumn(table, indexColumn)].offset, 8, &index);
        WriteBitField(data, table->columns[Q7DB_FindColumn(table, textColumn)].offset, 32, &offset);
        pool.push_back(static_cast<std::uint8_t>(texts[i].size()));
        pool.insert(pool.end(), texts[i].begin(), texts[i].end());
    }
    void* block = nullptr;
    // An empty list returns false here, after the table has already been created.
    if (pool.empty() || Q7DB_Alloc(table->database->heap, pool.size(), &block) != kDbNone) return false;
    std::memcpy(block, pool.data(), pool.size());
    // The pool is copied into a block from the database's heap, and the table is pointed at that
    // block; the flag marks the table as having a pool.
    table->textPool = static_cast<std::uint8_t*>(block);
    table->textPoolSize = static_cast<std::uint32_t>(pool.size());
    table->flags |= kDbTableFlagTextPool;
    return true;
}
