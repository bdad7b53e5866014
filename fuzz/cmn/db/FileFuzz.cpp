// Fuzzes the database file reader and the table image loader with outside
// bytes: the bytes are read as a file in every mode into a database that
// already holds tables, and loaded as a table image; whatever was read is
// then walked by a cursor, written back and read again.
#include "DbFuzzLeague.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads every row and column of every table, writes the database out and
// reads it back: a table that was accepted must be whole.
void FileFuzzExercise()
{
    std::uint32_t tables[32];
    std::uint32_t count = 32;
    if (Q7DB_ListTables(DbFuzz::kDatabase, tables, &count) != kDbNone) return;
    for (std::uint32_t i = 0; i < count && i < 32; ++i) {
        Q7DB_Table* table = nullptr;
        if (Q7DB_FindTable(DbFuzz::kDatabase, tables[i], nullptr, &table) != kDbNone) continue;
        std::size_t size = sizeof(Q7DB_Binding) * (table->columnCount + 1);
        for (std::uint32_t c = 0; c < table->columnCount; ++c)
            size += table->columns[c].width / 8 + 1 + (Q7DB_IsPoolText(table->columns[c].type) ? kDbPoolTextBuffer : 0);
        std::vector<std::uint64_t> storage(size / 8 + 1);
        auto* bindings = reinterpret_cast<Q7DB_Binding*>(storage.data());
        if (Q7DB_BuildBindings(DbFuzz::kDatabase, tables[i], nullptr, bindings) != kDbNone) continue;
        // Pool texts decode into a buffer of their own.
        std::vector<char> texts(kDbPoolTextBuffer * table->columnCount + 1);
        for (std::uint32_t c = 0; c < table->columnCount; ++c)
            if (Q7DB_IsPoolText(table->columns[c].type)) bindings[c].data = texts.data() + kDbPoolTextBuffer * c;
        const Q7DB_TableEntry entries[] = {{tables[i], kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
        const Q7DB_OrderItem order[] = {{0, 0, 0}, {0, kDbEndOfList, 0}};
        std::uint32_t cursor = 0;
        if (table->columnCount > 0) Q7DB_OpenCursor(DbFuzz::kDatabase, entries, nullptr, order, &cursor, nullptr);
        for (std::int32_t row = 0; cursor && Q7DB_Fetch(cursor, kDbFetchFromFirst, row, bindings) == kDbNone; ++row) {}
        Q7DB_ReleaseCursorRecord(cursor);
        std::uint32_t imageSize = 0;
        if (Q7DB_SerializeTable(DbFuzz::kDatabase, tables[i], nullptr, &imageSize) == kDbNone) {
            std::vector<std::uint8_t> image(imageSize + 1);
            Q7DB_SerializeTable(DbFuzz::kDatabase, tables[i], image.data(), &imageSize);
            const std::uint8_t* at = image.data();
            std::uint32_t remaining = imageSize;
            if (Q7DB_LoadTableImage(DbFuzz::kDatabase, tables[i], &at, &remaining, true) != kDbNone) std::abort();
        }
    }
    std::vector<std::uint8_t> again = DbFuzz::WriteLeague();
    if (again.empty()) return;
    Q7DB_MemoryImage image = {again.data(), static_cast<std::uint32_t>(again.size()), 0};
    if (Q7DB_ReadDatabase(DbFuzz::kDatabase, Q7DB_MemoryImageName(image), kDbReadReplace, &kDbMemoryImageIo) != kDbNone)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    if (DbFuzz::OpenLeague()) {
        for (std::int32_t mode : {kDbReadNew, kDbReadMerge, kDbReadRefill, kDbReadReplace}) {
            Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
            Q7DB_ReadDatabase(DbFuzz::kDatabase, Q7DB_MemoryImageName(image), mode, &kDbMemoryImageIo);
        }
        const std::uint8_t* at = bytes.data();
        std::uint32_t remaining = static_cast<std::uint32_t>(bytes.size());
        if (size > 0) Q7DB_LoadTableImage(DbFuzz::kDatabase, DbFuzz::Code("PLAY"), &at, &remaining, true);
        FileFuzzExercise();
    }
    DbFuzz::CloseLeague();
    return 0;
}
