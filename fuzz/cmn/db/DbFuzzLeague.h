// The small league the database fuzzers run on: an open engine with one
// attached database of teams, players and their roster, an index with a
// filter and a unique one, a deleted row, and the statement pools of the
// game's sizes. Built anew for every input, so no input sees another's.
#pragma once

#include "cmn/db/Q7DB.h"
#include "cmn/db/Statement.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace DbFuzz {

// Every call in this header attaches, fills, indexes and writes this one database id.
constexpr std::int32_t kDatabase = 1;

// Packs four characters into a word with name[0] in the low byte, so "ABCD" gives 0x44434241; the
// last byte is widened to 32 bits before the shift by 24 so a byte of 0x80 or more does not shift
// into the sign of an int.
constexpr std::uint32_t Code(const char (&name)[5])
{
    return static_cast<std::uint8_t>(name[0]) | static_cast<std::uint8_t>(name[1]) << 8 |
           static_cast<std::uint8_t>(name[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3])) << 24;
}

// A row of INDX and NAME, and of the number column when there is one.
inline void Insert(std::uint32_t table, std::uint32_t index, const char* name, std::uint32_t numberColumn,
                   std::uint32_t number)
{
    // Integer values go in the first field and the string through the pointer; the list ends with
    // an entry whose column is kDbEndOfList.
    Q7DB_Binding bindings[] = {{index, nullptr, 0, Code("INDX"), 0},
                               {0, const_cast<char*>(name), 0, Code("NAME"), 0},
                               {number, nullptr, 0, numberColumn, 0},
                               {0, nullptr, 0, kDbEndOfList, 0}};
    // The result is not checked, so a refused insert just leaves the row out.
    Q7DB_InsertRow(kDatabase, table, bindings, nullptr);
}

// Opens the engine and fills the league; false when that fails.
inline bool OpenLeague()
{
    Q7DB_Config config;
    // The engine opens with its default configuration; any result but kDbNone gives up.
    if (Q7DB_Open(Q7DB_GetDefaultConfig(&config)) != kDbNone) return false;
    if (Q7DB_AttachDatabase(kDatabase, 0) != kDbNone || Q7DB_UseDatabase(kDatabase, nullptr, nullptr) != kDbNone)
        return false;
    const Q7DB_ColumnDescriptor teams[] = {{kDbColumnUnsigned, 0, Code("INDX"), 8},
                                           {kDbColumnString, 0, Code("NAME"), 64},
                                           {kDbColumnFloat, 0, Code("RATE"), 32},
                                           {0, 0, kDbEndOfList, 0}};
    const Q7DB_ColumnDescriptor players[] = {{kDbColumnUnsigned, 0, Code("INDX"), 16},
                                             {kDbColumnString, 0, Code("NAME"), 96},
                                             {kDbColumnSigned, 0, Code("GOAL"), 11},
                                             {kDbColumnBytes, 0, Code("FACE"), 24},
                                             {0, 0, kDbEndOfList, 0}};
    const Q7DB_ColumnDescriptor roster[] = {{kDbColumnUnsigned, 0, Code("TEAM"), 8},
                                            {kDbColumnUnsigned, 0, Code("PLAY"), 16},
                                            {0, 0, kDbEndOfList, 0}};
    // All three tables must be created or the league is abandoned.
    if (Q7DB_CreateTable(kDatabase, Code("TEAM"), teams, 8) != kDbNone ||
        Q7DB_CreateTable(kDatabase, Code("PLAY"), players, 16) != kDbNone ||
        Q7DB_CreateTable(kDatabase, Code("ROST"), roster, 16) != kDbNone)
        return false;
    const char* teamNames[] = {"Oilers", "Kings", "Flames"};
    for (std::uint32_t team = 0; team < 3; ++team)
        Insert(Code("TEAM"), team, teamNames[team], Code("RATE"), std::bit_cast<std::uint32_t>(0.5f * team));
    const char* playerNames[] = {"Gretzky", "Kurri", "Messier", "Dionne", "Taylor", "Lemieux"};
    for (std::uint32_t player = 0; player < 6; ++player) {
        // Players get INDX 10 to 15 and GOAL 50 - 7 * player, that is 50, 43, 36, 29, 22 and 15.
        Insert(Code("PLAY"), 10 + player, playerNames[player], Code("GOAL"), 50 - 7 * player);
        // Each player joins team player % 2, so team 0 holds 10, 12 and 14, team 1 holds 11, 13
        // and 15, and team 2 has no roster rows.
        Q7DB_Binding link[] = {{player % 2, nullptr, 0, Code("TEAM"), 0},
                               {10 + player, nullptr, 0, Code("PLAY"), 0},
                               {0, nullptr, 0, kDbEndOfList, 0}};
        Q7DB_InsertRow(kDatabase, Code("ROST"), link, nullptr);
    }
    Q7DB_Table* table = nullptr;
    Q7DB_FindTable(kDatabase, Code("PLAY"), nullptr, &table);
    // The table pointer from Q7DB_FindTable is not checked before this row is deleted.
    Q7DB_DeleteTableRow(table, 2);
    // The filter keeps rows whose GOAL is above 20, so of the goals inserted only the player with
    // 15 is left out.
    const Q7DB_ConditionNode scorers = {{kDbOperandColumn, 0, Code("GOAL"), kDbEndOfList, nullptr, nullptr},
                                        {kDbOperandSigned, 0, 20, 0, nullptr, nullptr},
                                        kDbOpGreater};
    const Q7DB_OrderItem goals[] = {{0, Code("GOAL"), 1}, {0, kDbEndOfList, 0}};
    const Q7DB_OrderItem names[] = {{0, Code("NAME"), 0}, {0, Code("INDX"), 1}, {0, kDbEndOfList, 0}};
    // Index 1 holds only the rows the filter passes; index 2 covers NAME then INDX with no filter;
    // the statement pools come last, and failure of any of these three calls returns false.
    return Q7DB_CreateIndex(kDatabase, Code("PLAY"), 1, goals, &scorers, 0) == kDbNone &&
           Q7DB_CreateIndex(kDatabase, Code("PLAY"), 2, names, nullptr, 1) == kDbNone &&
           Q7DB_Init(3, 127, 80, 6, 30) == kDbNone;
}

inline void CloseLeague()
{
    // Shut down before closing, the reverse of the order OpenLeague set them up.
    Q7DB_Shutdown();
    Q7DB_Close();
}

// The database written through the memory image I/O table.
inline std::vector<std::uint8_t> WriteLeague()
{
    // The whole database must fit in 64 KiB, otherwise the write fails and an empty vector comes
    // back.
    std::vector<std::uint8_t> bytes(1 << 16);
    Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
    if (Q7DB_WriteDatabase(kDatabase, Q7DB_MemoryImageName(image), &kDbMemoryImageIo) != kDbNone) return {};
    // Trims the buffer to the bytes the writer actually produced.
    bytes.resize(image.position);
    return bytes;
}

// Same checks as a plain file write: fails on open, short write or failed close, and closes the
// file once it is open.
inline bool WriteSeed(const std::string& folder, const std::string& name, const void* bytes, std::size_t size)
{
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace DbFuzz
