// Writes the seed corpus of the database file fuzzer: the fuzzers' league
// written by the engine (tables with indexes, a filter, a deleted row, an
// on-demand table without storage and a text table with a padded pool) and
// a table image of its players.
#include "DbFuzzLeague.h"
#include "support/TextPoolTable.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    if (!DbFuzz::OpenLeague()) return 1;
    const Q7DB_ColumnDescriptor demand[] = {{kDbColumnUnsigned, 0, DbFuzz::Code("INDX"), 5}, {0, 0, kDbEndOfList, 0}};
    Q7DB_CreateTable(DbFuzz::kDatabase, DbFuzz::Code("DMND"), demand, 4);
    Q7DB_SetTableOnDemand(DbFuzz::kDatabase, DbFuzz::Code("DMND"));
    // A text table as files carry them, with a pool that needs padding.
    if (!MakeTextPoolTable(DbFuzz::kDatabase, DbFuzz::Code("TEXT"), DbFuzz::Code("INDX"), DbFuzz::Code("TEXT"),
                           {"Sakic", "Joe"}))
        return 1;
    const std::vector<std::uint8_t> file = DbFuzz::WriteLeague();
    std::uint32_t size = 0;
    Q7DB_SerializeTable(DbFuzz::kDatabase, DbFuzz::Code("PLAY"), nullptr, &size);
    std::vector<std::uint8_t> image(size);
    Q7DB_SerializeTable(DbFuzz::kDatabase, DbFuzz::Code("PLAY"), image.data(), &size);
    DbFuzz::CloseLeague();
    return !file.empty() && DbFuzz::WriteSeed(argv[1], "league.qdb", file.data(), file.size()) &&
                   DbFuzz::WriteSeed(argv[1], "players.img", image.data(), image.size())
               ? 0
               : 1;
}
