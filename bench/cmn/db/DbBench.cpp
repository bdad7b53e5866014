// The database engine beside SQLite in memory on the same 12,800 rows of
// mixed columns: point look-ups through a unique index on the key, and full
// scans that count the rows satisfying a condition no index serves. Prints
// each pair's time ratio (engine / SQLite) at the end.
#include "DbRatioReporter.h"

#include "cmn/db/IndexTree.h"
#include "cmn/db/Q7DB.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 12800;
constexpr int kLookups = 4096;
// Each code packs its comment's four letters with the first in the lowest byte: 'P' 0x50, 'L'
// 0x4C, 'A' 0x41 and 'Y' 0x59 give 0x59414C50, the same packing as Code in StatementBench.cpp.
constexpr std::int32_t kBenchDb = 1;
constexpr std::uint32_t kPlayers = 0x59414C50;  // PLAY
constexpr std::uint32_t kIdColumn = 0x4E454449;      // IDEN
constexpr std::uint32_t kTeamColumn = 0x4D414554;    // TEAM
constexpr std::uint32_t kGoalsColumn = 0x4C414F47;   // GOAL
constexpr std::uint32_t kRatingColumn = 0x45544152;  // RATE
constexpr std::uint32_t kNameColumn = 0x454D414E;    // NAME
constexpr std::uint32_t kFlagsColumn = 0x47414C46;   // FLAG
// The same number is given to Q7DB_CreateIndex and later to Q7DB_FindIndex, so the two must agree.
constexpr std::uint32_t kIdIndex = 1;

// One generated row in plain C++ types; both engines load from the same vector, so their tables
// hold identical values.
struct Player {
    std::uint32_t id;
    std::uint32_t team;
    std::int32_t goals;
    float rating;
    std::string name;
    std::uint32_t flags;
};

struct Data {
    std::vector<Player> players;
    std::vector<std::uint32_t> lookups;
};

// Built once on first call as a function-local static and shared by both engines' setup and loops,
// so the rows and keys are the same on both sides.
const Data& Rows()
{
    static const Data data = [] {
        Data made;
        std::mt19937 random(3);
        // draw(n) yields 0..n-1, so team is 0..29, goals -10..49, rating 0.0..99.9 in tenths and
        // flags 0..7.
        auto draw = [&](std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); };
        std::vector<std::uint32_t> ids(kRows);
        for (int i = 0; i < kRows; ++i) ids[i] = static_cast<std::uint32_t>(i + 1);
        // Shuffling makes the insertion order random rather than ascending; it consumes the same
        // generator as draw, so every later draw depends on it.
        std::shuffle(ids.begin(), ids.end(), random);
        for (std::uint32_t id : ids) {
            char name[16];
            // Id 42 becomes "P00042": six characters plus the terminator. Ids up to 12800 never
            // need more than five digits.
            std::snprintf(name, sizeof name, "P%05u", id);
            made.players.push_back({id, draw(30), static_cast<std::int32_t>(draw(60)) - 10,
                                    static_cast<float>(draw(1000)) / 10.0f, name, draw(8)});
        }
        // 1 + draw(kRows) gives 1..12800, so every key names an existing id.
        for (int i = 0; i < kLookups; ++i) made.lookups.push_back(1 + draw(kRows));
        return made;
    }();
    return data;
}

// --- The engine.

struct Engine {
    Q7DB_Table* table = nullptr;
    Q7DB_Index* index = nullptr;
    std::vector<Q7DB_ConditionNode> scan;  // team = 7 and goals > 10
};

Engine& OurEngine()
{
    // Built once: open the engine, attach kBenchDb, create the table and index, insert every row,
    // then resolve the table and index handles that the loops use directly.
    static Engine engine = [] {
        Engine made;
        Q7DB_Config config;
        Q7DB_Open(Q7DB_GetDefaultConfig(&config));
        Q7DB_AttachDatabase(kBenchDb, 0);
        // The drawn ranges fit these widths read as bit counts: team up to 29 in 5, flags up to 7
        // in 3, goals -10..49 in signed 8, ids up to 12800 in 16.
        const Q7DB_ColumnDescriptor columns[] = {
            {kDbColumnUnsigned, 0, kIdColumn, 16},   {kDbColumnUnsigned, 0, kTeamColumn, 5},
            {kDbColumnSigned, 0, kGoalsColumn, 8},   {kDbColumnFloat, 0, kRatingColumn, 32},
            {kDbColumnString, 0, kNameColumn, 128},  {kDbColumnUnsigned, 0, kFlagsColumn, 3},
            {0, 0, kDbEndOfList, 0},
        };
        Q7DB_CreateTable(kBenchDb, kPlayers, columns, kRows);
        const Q7DB_OrderItem key[] = {{0, kIdColumn, 0}, {0, kDbEndOfList, 0}};
        // The final 1 is passed for this key, whose values are all distinct; StatementBench passes
        // 0 for keys that repeat.
        Q7DB_CreateIndex(kBenchDb, kPlayers, kIdIndex, key, nullptr, 1);
        for (const Player& p : Rows().players) {
            // Numbers go in the first field: goals as its two's-complement pattern (-10 becomes
            // 0xFFFFFFF6), rating as the float's raw bits through std::bit_cast. The name goes by
            // pointer instead.
            Q7DB_Binding row[] = {{p.id, nullptr, 0, kIdColumn, 0},
                                  {p.team, nullptr, 0, kTeamColumn, 0},
                                  {static_cast<std::uint32_t>(p.goals), nullptr, 0, kGoalsColumn, 0},
                                  {std::bit_cast<std::uint32_t>(p.rating), nullptr, 0, kRatingColumn, 0},
                                  {0, const_cast<char*>(p.name.c_str()), 0, kNameColumn, 0},
                                  {p.flags, nullptr, 0, kFlagsColumn, 0},
                                  {0, nullptr, 0, kDbEndOfList, 0}};
            Q7DB_InsertRow(kBenchDb, kPlayers, row, nullptr);
        }
        Q7DB_FindTable(kBenchDb, kPlayers, nullptr, &made.table);
        made.index = Q7DB_FindIndex(made.table, kIdIndex);
        // Sized before any element address is taken: scan[2] points at scan[0] and scan[1], so the
        // vector must not reallocate later. Moving the Engine out of the lambda keeps the same
        // buffer, so those pointers stay valid.
        made.scan.resize(3);
        made.scan[0] = {{kDbOperandColumn, 0, kTeamColumn, kDbEndOfList, nullptr, nullptr},
                        {kDbOperandUnsigned, 0, 7, 0, nullptr, nullptr},
                        kDbOpEqual};
        made.scan[1] = {{kDbOperandColumn, 0, kGoalsColumn, kDbEndOfList, nullptr, nullptr},
                        {kDbOperandSigned, 0, 10, 0, nullptr, nullptr},
                        kDbOpGreater};
        made.scan[2] = {{kDbOperandExpression, 0, 0, 0, nullptr, &made.scan[0]},
                        {kDbOperandExpression, 0, 0, 0, nullptr, &made.scan[1]},
                        kDbOpAnd};
        return made;
    }();
    return engine;
}

void EngineLookup(benchmark::State& state)
{
    const Engine& engine = OurEngine();
    const std::vector<std::uint32_t>& keys = Rows().lookups;
    // Column descriptors are resolved outside the timed loop, so only the seek and the reads are
    // measured.
    const Q7DB_ColumnDescriptor& goals = engine.table->columns[Q7DB_FindColumn(engine.table, kGoalsColumn)];
    const Q7DB_ColumnDescriptor& name = engine.table->columns[Q7DB_FindColumn(engine.table, kNameColumn)];
    std::size_t next = 0;
    // The 16-byte copy below never touches index 16, so the zeroed last byte keeps copied
    // terminated.
    char copied[17] = {};
    for (auto _ : state) {
        // next++ % keys.size() cycles through the 4096 keys: iteration 4096 reuses keys[0].
        const Q7DB_Operand key = {kDbOperandUnsigned, 0, keys[next++ % keys.size()], 0, nullptr, nullptr};
        const Q7DB_IndexNode* node = Q7DB_IndexSeek(engine.index, kDbOpEqual, key);
        const std::uint8_t* row = Q7DB_RowAddress(engine.table, node->row);
        benchmark::DoNotOptimize(Q7DB_ReadNumber(goals, row));
        // Always copies 16 bytes; SqliteLookup copies six, the length of a generated name.
        std::memcpy(copied, Q7DB_ColumnBytes(name, row), 16);
        benchmark::DoNotOptimize(copied);
    }
}

void EngineScan(benchmark::State& state)
{
    const Engine& engine = OurEngine();
    // 16 bits are enough, since at most 12800 rows can match.
    std::uint16_t count = 0;
    for (auto _ : state) {
        Q7DB_CountRows(kBenchDb, kPlayers, &engine.scan[2], &count);
        benchmark::DoNotOptimize(count);
    }
    // Reports the last count so it can be checked against SQLite/Scan's rows counter for the same
    // condition on the same rows.
    state.counters["rows"] = count;
}

// --- SQLite in memory.

struct Peer {
    sqlite3* db = nullptr;
    sqlite3_stmt* lookup = nullptr;
    sqlite3_stmt* scan = nullptr;
};

Peer& PeerEngine()
{
    static Peer peer = [] {
        Peer made;
        sqlite3_open(":memory:", &made.db);
        // BEGIN in the same exec puts all 12800 inserts in one transaction, closed by COMMIT.
        // INTEGER PRIMARY KEY makes id the rowid, SQLite's counterpart of the engine's unique
        // index.
        sqlite3_exec(made.db,
                     "CREATE TABLE players(id INTEGER PRIMARY KEY, team INTEGER, goals INTEGER, rating REAL, "
                     "name TEXT, flags INTEGER); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(made.db, "INSERT INTO players VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (const Player& p : Rows().players) {
            sqlite3_bind_int(insert, 1, static_cast<int>(p.id));
            sqlite3_bind_int(insert, 2, static_cast<int>(p.team));
            sqlite3_bind_int(insert, 3, p.goals);
            sqlite3_bind_double(insert, 4, p.rating);
            // SQLITE_STATIC skips a copy; this holds because the name lives in the static Rows()
            // data, which outlives the statement.
            sqlite3_bind_text(insert, 5, p.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 6, static_cast<int>(p.flags));
            sqlite3_step(insert);
            // Reset lets the same insert run again; the next row's binds replace all six
            // parameters.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(made.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(made.db, "SELECT goals, name FROM players WHERE id = ?", -1, &made.lookup, nullptr);
        // No index covers team or goals, so this is a full scan, as in EngineScan.
        sqlite3_prepare_v2(made.db, "SELECT count(*) FROM players WHERE team = 7 AND goals > 10", -1, &made.scan,
                           nullptr);
        return made;
    }();
    return peer;
}

void SqliteLookup(benchmark::State& state)
{
    Peer& peer = PeerEngine();
    const std::vector<std::uint32_t>& keys = Rows().lookups;
    std::size_t next = 0;
    char copied[17] = {};
    for (auto _ : state) {
        sqlite3_bind_int(peer.lookup, 1, static_cast<int>(keys[next++ % keys.size()]));
        if (sqlite3_step(peer.lookup) != SQLITE_ROW) state.SkipWithError("no row");
        benchmark::DoNotOptimize(sqlite3_column_int(peer.lookup, 0));
        // The text pointer is valid only until the reset below, so the copy comes first.
        std::memcpy(copied, sqlite3_column_text(peer.lookup, 1), 6);
        benchmark::DoNotOptimize(copied);
        sqlite3_reset(peer.lookup);
    }
}

void SqliteScan(benchmark::State& state)
{
    Peer& peer = PeerEngine();
    int count = 0;
    for (auto _ : state) {
        // count(*) yields one row; step, read and reset rerun it from the start each time.
        sqlite3_step(peer.scan);
        count = sqlite3_column_int(peer.scan, 0);
        sqlite3_reset(peer.scan);
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = count;
}

} // namespace

// The "Engine/" and "SQLite/" prefixes are what DbRatioReporter pairs by operation.
BENCHMARK(EngineLookup)->Name("Engine/Lookup");
BENCHMARK(SqliteLookup)->Name("SQLite/Lookup");
BENCHMARK(EngineScan)->Name("Engine/Scan");
BENCHMARK(SqliteScan)->Name("SQLite/Scan");

// The operation list must match the name suffixes above, or that pair's ratio is left out of the
// summary.
int main(int argc, char** argv) { return DbBenchMain(argc, argv, {"Lookup", "Scan"}); }
