// The game's typical statements through Q7DB_Query beside SQLite in memory
// (prepared statements) on the same league-sized schema and rows: a point
// select by key, a team's roster through a two-table join walked by a
// cursor, an aggregate over a season's games, the insert and update of a
// game result; and writing and reading a database of a few MB with its
// check words beside SQLite's serialisation of the same data.
#include "DbRatioReporter.h"

#include "cmn/db/Q7DB.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

// 32 teams of 50 give 1600 players. 32 × 82 / 2 = 1312 games, halved because each game counts for
// both its teams.
constexpr int kTeams = 32;
constexpr int kPlayersPerTeam = 50;
constexpr int kGamesPerTeam = 82;
// Rows of the STAT table; row i points at game i % 1312, so it always names an existing game key.
constexpr int kStatRows = 12800;
constexpr std::int32_t kStatementDb = 1;

// Packs four characters with name[0] in the lowest byte: Code("PLAY") is 0x50 | 0x4C << 8 | 0x41
// << 16 | 0x59 << 24 = 0x59414C50. The last byte is widened to uint32_t first, because a byte of
// 0x80 or more shifted 24 places would overflow int.
constexpr std::uint32_t Code(const char (&name)[5])
{
    return static_cast<std::uint8_t>(name[0]) | static_cast<std::uint8_t>(name[1]) << 8 |
           static_cast<std::uint8_t>(name[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3])) << 24;
}

// index is the game's key, home and away are team numbers 0..31, and each goal count is 0..7.
struct LeagueGame {
    std::uint32_t index, home, away, homeGoals, awayGoals;
};

struct LeagueRows {
    std::vector<std::string> playerNames; // player i plays for team i / kPlayersPerTeam
    std::vector<int> goals;
    std::vector<LeagueGame> games;
    std::vector<std::uint32_t> lookups;
};

// Built once and shared, so the engine and SQLite load identical rows.
const LeagueRows& League()
{
    static const LeagueRows rows = [] {
        LeagueRows made;
        std::mt19937 random(7);
        for (int i = 0; i < kTeams * kPlayersPerTeam; ++i) {
            char name[16];
            // Names come from 10000 values, so two players can share a name, and the by-name
            // roster order can hold ties.
            std::snprintf(name, sizeof name, "Player%04d", static_cast<int>(random() % 10000));
            made.playerNames.push_back(name);
            made.goals.push_back(static_cast<int>(random() % 60));
        }
        for (int i = 0; i < kTeams * kGamesPerTeam / 2; ++i) {
            const auto home = static_cast<std::uint32_t>(random() % kTeams);
            // Adding 1..31 to home and reducing modulo 32 never lands on home: home 31 with offset
            // 1 gives away 0.
            const auto away = static_cast<std::uint32_t>((home + 1 + random() % (kTeams - 1)) % kTeams);
            made.games.push_back({static_cast<std::uint32_t>(i), home, away, static_cast<std::uint32_t>(random() % 8),
                                  static_cast<std::uint32_t>(random() % 8)});
        }
        // 4096 player numbers in 0..1599, each an existing INDX key.
        for (int i = 0; i < 4096; ++i) made.lookups.push_back(static_cast<std::uint32_t>(random() % made.goals.size()));
        return made;
    }();
    return rows;
}

// --- The engine.

void EngineLeague()
{
    // All setup runs once in this static's initialiser, before the first engine benchmark's timed
    // loop.
    static const bool made = [] {
        Q7DB_Config config;
        Q7DB_Open(Q7DB_GetDefaultConfig(&config));
        Q7DB_AttachDatabase(kStatementDb, 0);
        // Selected before any Query call; the queries below pass nullptr and name no database.
        Q7DB_UseDatabase(kStatementDb, nullptr, nullptr);
        Q7DB_Init(3, 127, 80, 6, 30);
        const Q7DB_ColumnDescriptor players[] = {{kDbColumnUnsigned, 0, Code("INDX"), 16},
                                                 {kDbColumnString, 0, Code("NAME"), 128},
                                                 {kDbColumnSigned, 0, Code("GOAL"), 16},
                                                 {0, 0, kDbEndOfList, 0}};
        const Q7DB_ColumnDescriptor roster[] = {{kDbColumnUnsigned, 0, Code("TEAM"), 8},
                                                {kDbColumnUnsigned, 0, Code("PLAY"), 16},
                                                {0, 0, kDbEndOfList, 0}};
        // One descriptor serves both GAME and RSLT, giving the result table the same columns.
        const Q7DB_ColumnDescriptor games[] = {{kDbColumnUnsigned, 0, Code("INDX"), 16},
                                               {kDbColumnUnsigned, 0, Code("HOME"), 8},
                                               {kDbColumnUnsigned, 0, Code("AWAY"), 8},
                                               {kDbColumnUnsigned, 0, Code("HGOL"), 8},
                                               {kDbColumnUnsigned, 0, Code("AGOL"), 8},
                                               {0, 0, kDbEndOfList, 0}};
        const Q7DB_ColumnDescriptor stats[] = {{kDbColumnUnsigned, 0, Code("INDX"), 16},
                                               {kDbColumnString, 0, Code("NOTE"), 1280},
                                               {kDbColumnUnsigned, 0, Code("GAME"), 16},
                                               {0, 0, kDbEndOfList, 0}};
        const LeagueRows& league = League();
        // Row counts are cast to 16 bits; 1600 and 1312 fit.
        Q7DB_CreateTable(kStatementDb, Code("PLAY"), players, static_cast<std::uint16_t>(league.goals.size()));
        Q7DB_CreateTable(kStatementDb, Code("ROST"), roster, static_cast<std::uint16_t>(league.goals.size()));
        Q7DB_CreateTable(kStatementDb, Code("GAME"), games, static_cast<std::uint16_t>(league.games.size()));
        // RSLT is created for 16 rows. GameResult deletes its row in the same iteration, so only
        // one row is live at a time.
        Q7DB_CreateTable(kStatementDb, Code("RSLT"), games, 16);
        Q7DB_CreateTable(kStatementDb, Code("STAT"), stats, kStatRows);
        const Q7DB_OrderItem byIndex[] = {{0, Code("INDX"), 0}, {0, kDbEndOfList, 0}};
        const Q7DB_OrderItem byTeam[] = {{0, Code("TEAM"), 0}, {0, kDbEndOfList, 0}};
        const Q7DB_OrderItem byHome[] = {{0, Code("HOME"), 0}, {0, kDbEndOfList, 0}};
        // The final 1 goes with INDX keys, which are unique; ROST by TEAM and GAME by HOME take 0,
        // since many rows share a team.
        Q7DB_CreateIndex(kStatementDb, Code("PLAY"), 1, byIndex, nullptr, 1);
        Q7DB_CreateIndex(kStatementDb, Code("ROST"), 1, byTeam, nullptr, 0);
        Q7DB_CreateIndex(kStatementDb, Code("GAME"), 1, byIndex, nullptr, 1);
        Q7DB_CreateIndex(kStatementDb, Code("GAME"), 2, byHome, nullptr, 0);
        Q7DB_CreateIndex(kStatementDb, Code("RSLT"), 1, byIndex, nullptr, 1);
        for (std::size_t i = 0; i < league.goals.size(); ++i) {
            // Quoted names in the query text are the Code names spelled backwards, such as 'YALP'
            // for Code("PLAY"). Each %-field takes the next argument in order, and the list ends
            // with kDbEndOfArguments.
            Q7DB_Query(nullptr, "insert into 'YALP' set 'XDNI' = %d4 and 'EMAN' = %s and 'LAOG' = %d2",
                       static_cast<int>(i), league.playerNames[i].c_str(), league.goals[i], kDbEndOfArguments);
            // Player i goes to team i / 50: players 0..49 to team 0, players 50..99 to team 1.
            Q7DB_Query(nullptr, "insert into 'TSOR' set 'MAET' = %d4 and 'YALP' = %d4",
                       static_cast<int>(i / kPlayersPerTeam), static_cast<int>(i), kDbEndOfArguments);
        }
        for (const LeagueGame& game : league.games)
            Q7DB_Query(nullptr,
                       "insert into 'EMAG' set 'XDNI' = %d4 and 'EMOH' = %d4 and 'YAWA' = %d4 and 'LOGH' = %d4 and "
                       "'LOGA' = %d4",
                       game.index, game.home, game.away, game.homeGoals, game.awayGoals, kDbEndOfArguments);
        // 12800 note rows give the file benchmarks bulk to write and read.
        for (int i = 0; i < kStatRows; ++i)
            Q7DB_Query(nullptr, "insert into 'TATS' set 'XDNI' = %d4 and 'ETON' = %s and 'EMAG' = %d4", i,
                       "a line of the season's notes", i % 1312, kDbEndOfArguments);
        return true;
    }();
    // Keeps the flag observed, so the call that forces the one-time build is kept.
    benchmark::DoNotOptimize(made);
}

void EnginePointSelect(benchmark::State& state)
{
    EngineLeague();
    const std::vector<std::uint32_t>& keys = League().lookups;
    std::size_t next = 0;
    char name[17];
    // %d2 receivers are int16_t and %d4 receivers are int32_t throughout, so each digit follows
    // the byte size of its receiving variable.
    std::int16_t goals = 0;
    for (auto _ : state) {
        const int key = static_cast<int>(keys[next++ % keys.size()]);
        // Any result other than kDbNone, a missing row included, marks the benchmark with an
        // error.
        if (Q7DB_Query(nullptr, "select 'EMAN' into %s and 'LAOG' into %d2 from 'YALP' where 'XDNI' = %d4", name,
                       &goals, key, kDbEndOfArguments) != kDbNone)
            state.SkipWithError("no row");
        benchmark::DoNotOptimize(goals);
    }
}

void EngineRosterJoin(benchmark::State& state)
{
    EngineLeague();
    int team = 0;
    char name[17];
    std::int16_t goals = 0;
    for (auto _ : state) {
        // A fresh zeroed record each iteration: declare binds it to the join, fetch walks it, and
        // CloseCursor releases it before the next declare.
        Q7DB_CursorRecord record{};
        Q7DB_Query(nullptr,
                   "declare %c cursor for select * from 'TSOR' inner join 'YALP' on 'YALP'.'XDNI' = 'TSOR'.'YALP' "
                   "where 'TSOR'.'MAET' = %d4 order by 'YALP'.'EMAN'",
                   &record, team++ % kTeams, kDbEndOfArguments);
        int rows = 0;
        // Fetch returns kDbNone while rows remain; the first other result ends the walk.
        while (Q7DB_Query(nullptr, "fetch from %c 'YALP'.'EMAN' into %s and 'YALP'.'LAOG' into %d2", &record, name,
                          &goals, kDbEndOfArguments) == kDbNone)
            ++rows;
        Q7DB_CloseCursor(&record);
        // Every team has exactly 50 roster rows, so any other count means the join lost or
        // repeated rows.
        if (rows != kPlayersPerTeam) state.SkipWithError("roster incomplete");
    }
}

void EngineSeasonAggregate(benchmark::State& state)
{
    EngineLeague();
    int team = 0;
    std::int16_t games = 0;
    std::int32_t goals = 0;
    for (auto _ : state) {
        // The sum of home goals over one team's home games, found through the HOME index.
        Q7DB_Query(nullptr, "select count(*) into %d2 and sum('LOGH') into %d4 from 'EMAG' where 'EMOH' = %d4", &games,
                   &goals, team++ % kTeams, kDbEndOfArguments);
        benchmark::DoNotOptimize(goals);
    }
}

void EngineGameResult(benchmark::State& state)
{
    EngineLeague();
    int game = 0;
    for (auto _ : state) {
        // Insert, update and delete act on the same key, so RSLT is empty again after every
        // iteration; game grows, so each iteration uses a new key.
        Q7DB_Query(nullptr,
                   "insert into 'TLSR' set 'XDNI' = %d4 and 'EMOH' = %d4 and 'YAWA' = %d4 and 'LOGH' = 0 and 'LOGA' = 0",
                   game, 3, 4, kDbEndOfArguments);
        Q7DB_Query(nullptr, "update 'TLSR' set 'LOGH' = %d4 and 'LOGA' = %d4 where 'XDNI' = %d4", 5, 2, game,
                   kDbEndOfArguments);
        Q7DB_Query(nullptr, "delete from 'TLSR' where 'XDNI' = %d4", game, kDbEndOfArguments);
        ++game;
    }
}

std::vector<std::uint8_t>& EngineFile()
{
    // An 8 MB buffer shared by FileWrite and FileRead; its size is the capacity given to each
    // memory image.
    static std::vector<std::uint8_t> file(8 << 20);
    return file;
}

void EngineFileWrite(benchmark::State& state)
{
    EngineLeague();
    std::vector<std::uint8_t>& file = EngineFile();
    std::uint32_t size = 0;
    for (auto _ : state) {
        // The image starts at position 0 each time; after the write, its position is taken as the
        // number of bytes written.
        Q7DB_MemoryImage image = {file.data(), static_cast<std::uint32_t>(file.size()), 0};
        if (Q7DB_WriteDatabase(kStatementDb, Q7DB_MemoryImageName(image), &kDbMemoryImageIo) != kDbNone)
            state.SkipWithError("write failed");
        size = image.position;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void EngineFileRead(benchmark::State& state)
{
    EngineLeague();
    std::vector<std::uint8_t>& file = EngineFile();
    Q7DB_MemoryImage written = {file.data(), static_cast<std::uint32_t>(file.size()), 0};
    // Written once before timing, so the buffer holds a current image even when FileWrite is
    // filtered out.
    Q7DB_WriteDatabase(kStatementDb, Q7DB_MemoryImageName(written), &kDbMemoryImageIo);
    // Reading into database 2 leaves kStatementDb, which the other engine benchmarks query, as it
    // is.
    Q7DB_AttachDatabase(2, 0);
    for (auto _ : state) {
        // Only the written.position bytes are offered to the reader.
        Q7DB_MemoryImage image = {file.data(), written.position, 0};
        if (Q7DB_ReadDatabase(2, Q7DB_MemoryImageName(image), kDbReadReplace, &kDbMemoryImageIo) != kDbNone)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * written.position);
}

// --- SQLite in memory.

struct SqlitePeer {
    sqlite3* db = nullptr;
    sqlite3_stmt* point = nullptr;
    sqlite3_stmt* roster = nullptr;
    sqlite3_stmt* season = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* remove = nullptr;
};

// A length of -1 has SQLite read the text up to its terminator.
sqlite3_stmt* SqlitePrepare(sqlite3* db, const char* text)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, text, -1, &statement, nullptr);
    return statement;
}

// Binds values to parameters 1, 2, ... in order, steps until no row is left (one step for an
// insert, update or delete), then resets for the next call. Binds persist across reset, so each
// call must supply every parameter.
void SqliteRun(sqlite3_stmt* statement, std::initializer_list<int> values)
{
    int column = 1;
    for (int value : values) sqlite3_bind_int(statement, column++, value);
    while (sqlite3_step(statement) == SQLITE_ROW) {}
    sqlite3_reset(statement);
}

SqlitePeer& Sqlite()
{
    static SqlitePeer peer = [] {
        SqlitePeer made;
        sqlite3_open(":memory:", &made.db);
        // Mirrors the engine's schema: roster_team and games_home match the TEAM and HOME indices,
        // and INTEGER PRIMARY KEY ids stand in for the unique INDX indices. BEGIN opens the
        // transaction that COMMIT closes after loading.
        sqlite3_exec(made.db,
                     "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT, goals INTEGER);"
                     "CREATE TABLE roster(team INTEGER, player INTEGER); CREATE INDEX roster_team ON roster(team);"
                     "CREATE TABLE games(id INTEGER PRIMARY KEY, home INTEGER, away INTEGER, hgoals INTEGER, "
                     "agoals INTEGER); CREATE INDEX games_home ON games(home);"
                     "CREATE TABLE results(id INTEGER PRIMARY KEY, home INTEGER, away INTEGER, hgoals INTEGER, "
                     "agoals INTEGER);"
                     "CREATE TABLE stats(id INTEGER PRIMARY KEY, note TEXT, game INTEGER); BEGIN",
                     nullptr, nullptr, nullptr);
        const LeagueRows& league = League();
        sqlite3_stmt* player = SqlitePrepare(made.db, "INSERT INTO players VALUES(?, ?, ?)");
        sqlite3_stmt* link = SqlitePrepare(made.db, "INSERT INTO roster VALUES(?, ?)");
        for (std::size_t i = 0; i < league.goals.size(); ++i) {
            sqlite3_bind_int(player, 1, static_cast<int>(i));
            // SQLITE_STATIC holds because the names live in the static League() data.
            sqlite3_bind_text(player, 2, league.playerNames[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(player, 3, league.goals[i]);
            sqlite3_step(player);
            sqlite3_reset(player);
            SqliteRun(link, {static_cast<int>(i / kPlayersPerTeam), static_cast<int>(i)});
        }
        sqlite3_stmt* game = SqlitePrepare(made.db, "INSERT INTO games VALUES(?, ?, ?, ?, ?)");
        for (const LeagueGame& g : league.games)
            SqliteRun(game, {static_cast<int>(g.index), static_cast<int>(g.home), static_cast<int>(g.away),
                             static_cast<int>(g.homeGoals), static_cast<int>(g.awayGoals)});
        // The doubled quote is SQL's escape for the apostrophe, giving the same note text as the
        // engine.
        sqlite3_stmt* stat = SqlitePrepare(made.db, "INSERT INTO stats VALUES(?, 'a line of the season''s notes', ?)");
        for (int i = 0; i < kStatRows; ++i) SqliteRun(stat, {i, i % 1312});
        // The loading statements are finalized before COMMIT; only the six benchmark statements
        // stay prepared.
        for (sqlite3_stmt* statement : {player, link, game, stat}) sqlite3_finalize(statement);
        sqlite3_exec(made.db, "COMMIT", nullptr, nullptr, nullptr);
        made.point = SqlitePrepare(made.db, "SELECT name, goals FROM players WHERE id = ?");
        made.roster = SqlitePrepare(made.db,
                                    "SELECT p.name, p.goals FROM roster r JOIN players p ON p.id = r.player "
                                    "WHERE r.team = ? ORDER BY p.name");
        made.season = SqlitePrepare(made.db, "SELECT count(*), sum(hgoals) FROM games WHERE home = ?");
        made.insert = SqlitePrepare(made.db, "INSERT INTO results VALUES(?, ?, ?, 0, 0)");
        made.update = SqlitePrepare(made.db, "UPDATE results SET hgoals = ?, agoals = ? WHERE id = ?");
        made.remove = SqlitePrepare(made.db, "DELETE FROM results WHERE id = ?");
        return made;
    }();
    return peer;
}

void SqlitePointSelect(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    const std::vector<std::uint32_t>& keys = League().lookups;
    std::size_t next = 0;
    char name[17];
    for (auto _ : state) {
        sqlite3_bind_int(peer.point, 1, static_cast<int>(keys[next++ % keys.size()]));
        if (sqlite3_step(peer.point) != SQLITE_ROW) state.SkipWithError("no row");
        // The text pointer is valid only until reset, so the name is copied first; snprintf bounds
        // it to 16 characters.
        std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(sqlite3_column_text(peer.point, 0)));
        benchmark::DoNotOptimize(sqlite3_column_int(peer.point, 1));
        sqlite3_reset(peer.point);
    }
}

void SqliteRosterJoin(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    int team = 0;
    char name[17];
    for (auto _ : state) {
        sqlite3_bind_int(peer.roster, 1, team++ % kTeams);
        int rows = 0;
        while (sqlite3_step(peer.roster) == SQLITE_ROW) {
            std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(sqlite3_column_text(peer.roster, 0)));
            benchmark::DoNotOptimize(sqlite3_column_int(peer.roster, 1));
            ++rows;
        }
        sqlite3_reset(peer.roster);
        if (rows != kPlayersPerTeam) state.SkipWithError("roster incomplete");
    }
}

void SqliteSeasonAggregate(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    int team = 0;
    for (auto _ : state) {
        sqlite3_bind_int(peer.season, 1, team++ % kTeams);
        sqlite3_step(peer.season);
        benchmark::DoNotOptimize(sqlite3_column_int(peer.season, 1));
        sqlite3_reset(peer.season);
    }
}

void SqliteGameResult(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    int game = 0;
    for (auto _ : state) {
        // The same statements and values as EngineGameResult, leaving results empty after each
        // iteration.
        SqliteRun(peer.insert, {game, 3, 4});
        SqliteRun(peer.update, {5, 2, game});
        SqliteRun(peer.remove, {game});
        ++game;
    }
}

void SqliteFileWrite(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    sqlite3_int64 size = 0;
    for (auto _ : state) {
        // With flags 0, serialize returns a fresh copy allocated by SQLite, freed by sqlite3_free
        // below, and stores its length in size.
        unsigned char* bytes = sqlite3_serialize(peer.db, "main", &size, 0);
        benchmark::DoNotOptimize(bytes);
        sqlite3_free(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void SqliteFileRead(benchmark::State& state)
{
    SqlitePeer& peer = Sqlite();
    sqlite3_int64 size = 0;
    // Serialized once outside the timed loop; each iteration copies from this snapshot.
    unsigned char* bytes = sqlite3_serialize(peer.db, "main", &size, 0);
    for (auto _ : state) {
        sqlite3* copy = nullptr;
        sqlite3_open(":memory:", &copy);
        // The copy must come from sqlite3_malloc64 because SQLITE_DESERIALIZE_FREEONCLOSE hands
        // the buffer to the connection, which frees it at close; handing over bytes itself would
        // free the snapshot.
        auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
        std::memcpy(image, bytes, static_cast<std::size_t>(size));
        // Database size and buffer size are both size, so the image has no spare room to grow.
        sqlite3_deserialize(copy, "main", image, size, size, SQLITE_DESERIALIZE_FREEONCLOSE);
        // Reading the pages in, as the engine reads its tables.
        sqlite3_exec(copy, "SELECT count(*) FROM stats", nullptr, nullptr, nullptr);
        sqlite3_close(copy);
    }
    sqlite3_free(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

} // namespace

// Each pair shares an operation suffix that main lists, so DbRatioReporter prints its
// engine/SQLite ratio.
BENCHMARK(EnginePointSelect)->Name("Engine/PointSelect");
BENCHMARK(SqlitePointSelect)->Name("SQLite/PointSelect");
BENCHMARK(EngineRosterJoin)->Name("Engine/RosterJoin");
BENCHMARK(SqliteRosterJoin)->Name("SQLite/RosterJoin");
BENCHMARK(EngineSeasonAggregate)->Name("Engine/SeasonAggregate");
BENCHMARK(SqliteSeasonAggregate)->Name("SQLite/SeasonAggregate");
BENCHMARK(EngineGameResult)->Name("Engine/GameResult");
BENCHMARK(SqliteGameResult)->Name("SQLite/GameResult");
BENCHMARK(EngineFileWrite)->Name("Engine/FileWrite");
BENCHMARK(SqliteFileWrite)->Name("SQLite/FileWrite");
BENCHMARK(EngineFileRead)->Name("Engine/FileRead");
BENCHMARK(SqliteFileRead)->Name("SQLite/FileRead");

int main(int argc, char** argv)
{
    // The list must match the suffixes of the registered names, or that operation's ratio is
    // skipped.
    return DbBenchMain(argc, argv,
                       {"PointSelect", "RosterJoin", "SeasonAggregate", "GameResult", "FileWrite", "FileRead"});
}
