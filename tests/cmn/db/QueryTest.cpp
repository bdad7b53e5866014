// Statements run through Q7DB_Query on a small league: selects into
// variables, joins, aggregates, inserts, updates, deletes, selects into
// tables, declared and fast cursors with their fetches, index creation,
// "use", switched-off comparisons, and values that stay values.
#include "cmn/db/Statement.h"

#include "cmn/db/StatementPools.h"
#include "LeagueTestData.h"

#include <cstring>
#include <string>
#include <vector>

using namespace DbTest;

namespace {

constexpr std::uint32_t kQueryStars = Code("STAR");

// The league with the statement pools of the game's sizes.
class QueryTest : public LeagueFixture {
protected:
    void SetUp() override
    {
        LeagueFixture::SetUp();
        ASSERT_EQ(Q7DB_Init(3, 127, 80, 6, 30), kDbNone);
    }
    void TearDown() override
    {
        Q7DB_Shutdown();
        LeagueFixture::TearDown();
    }

    // The names a declared cursor fetches until it has no more.
    static std::vector<std::string> FetchNames(Q7DB_CursorRecord& record, std::uint32_t table = kPlay)
    {
        // Collects names by fetching until the fetch returns anything other than kDbNone, which is
        // kDbAfterLast once the rows run out. The table code goes through %r4 to qualify 'EMAN',
        // so the same helper reads the player table, a joined player table or a table made by
        // select into.
        std::vector<std::string> names;
        // The player NAME column is 12 bytes, so 16 bytes holds any stored name and its
        // terminating zero.
        char name[16];
        while (Q7DB_Query(nullptr, "fetch from %c %r4.'EMAN' into %s", &record, static_cast<int>(table), name,
                          kDbEndOfArguments) == kDbNone)
            names.push_back(name);
        return names;
    }

    static std::string PlayerName(std::int32_t index)
    {
        // A query that matches nothing leaves the variable alone, so a missing player comes back
        // as "-". The return code of the query is not checked.
        char name[16] = "-";
        Q7DB_Query(nullptr, "select 'EMAN' into %s from 'YALP' where 'XDNI' = %d4", name, index, kDbEndOfArguments);
        return name;
    }
};

} // namespace

TEST_F(QueryTest, SelectCopiesTheFirstMatchIntoVariablesOfTheirWidth)
{
    char name[16] = {};
    std::int16_t goals = 0;
    std::uint8_t team = 0xEE;
    // The block is zeroed so its rows and error fields show only what this query writes.
    Q7DB_ResultBlock block{};
    // %s and %d2 receive pointers to be written, while %d4 after the where passes the value 20
    // itself. kDbEndOfArguments closes the variadic list.
    ASSERT_EQ(Q7DB_Query(&block, "select 'EMAN' into %s and 'LAOG' into %d2 from 'YALP' where 'XDNI' = %d4", name,
                         &goals, 20, kDbEndOfArguments),
              kDbNone);
    EXPECT_STREQ(name, "Dionne");
    EXPECT_EQ(goals, 47);
    // Only the first matching row is copied, and rows reports that one row.
    EXPECT_EQ(block.rows, 1u);
    EXPECT_EQ(block.error, kDbNone);

    // A join finds a team's player; the into variable is written in one byte.
    ASSERT_EQ(Q7DB_Query(nullptr,
                         "select 'TSOR'.'MAET' into %u1 from 'YALP' inner join 'TSOR' on 'TSOR'.'YALP' = 'YALP'.'XDNI' "
                         "where 'YALP'.'EMAN' = %s",
                         &team, "Taylor", kDbEndOfArguments),
              kDbNone);
    // Taylor is player 21, and the roster pairs 21 with team 1. The 0xEE preload would show
    // through if the single-byte %u1 write did not happen.
    EXPECT_EQ(team, 1u);

    // No match leaves every variable, strings too, as it was.
    std::strcpy(name, "untouched");
    // These are set just before a lookup of index 77, which no player has, so any write from the
    // failing select would be visible.
    goals = -5;
    EXPECT_EQ(Q7DB_Query(&block, "select 'EMAN' into %s and 'LAOG' into %d2 from 'YALP' where 'XDNI' = %d4", name,
                         &goals, 77, kDbEndOfArguments),
              kDbNoRows);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(goals, -5);
    EXPECT_EQ(block.rows, 0u);
}

TEST_F(QueryTest, ValuesAreComparedAsValuesNeverReadAsStatementText)
{
    char name[16] = "-";
    // The whole text, quotes and "or" included, is bound as one value and compared with each NAME.
    // No player has that name, so the result is kDbNoRows.
    EXPECT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'YALP' where 'EMAN' = %s", name, "x' or 'a' = 'a",
                         kDbEndOfArguments),
              kDbNoRows);
    // The same statement with a real name matches, which shows that the first result came from
    // comparing values.
    EXPECT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'YALP' where 'EMAN' = %s", name, "Kurri",
                         kDbEndOfArguments),
              kDbNone);
    EXPECT_STREQ(name, "Kurri");
}

TEST_F(QueryTest, SwitchedOffComparisonsLeaveTheRestOfTheCondition)
{
    char name[16] = {};
    // Going by the test's name, the value -1 passed through %r4 switches off the comparison it
    // stands in.
    const int off = -1;
    // With "and", the switched-off comparison drops out, and 'XDNI' = 12 alone picks Messier. If
    // it had counted as false, nothing would match.
    ASSERT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'YALP' where %r4 = %d4 and 'XDNI' = %d4", name, off, 3,
                         12, kDbEndOfArguments),
              kDbNone);
    EXPECT_STREQ(name, "Messier");
    // With "or", Taylor (21) is found. If the switched-off comparison had counted as true, the
    // first row, Gretzky, would have matched instead.
    ASSERT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'YALP' where %r4 = %d4 or 'XDNI' = %d4", name, off, 3, 21,
                         kDbEndOfArguments),
              kDbNone);
    EXPECT_STREQ(name, "Taylor");
}

TEST_F(QueryTest, AggregatesServeEveryItemOfTheirGroup)
{
    std::int16_t count = -1;
    std::int32_t sum = -1, maximum = -1;
    std::int16_t minimum = -1;
    std::uint8_t teams = 0;
    Q7DB_ResultBlock block{};
    // The players with goals > 20 are 52, 41, 33, 47 and 29, and Lemieux's 12 is left out. That
    // gives count 5, sum 202, max 52 and min 29, each written at the width of its own placeholder.
    ASSERT_EQ(Q7DB_Query(&block,
                         "select count(*) into %d2 and sum('LAOG') into %d4 and max('LAOG') into %d4 and min('LAOG') "
                         "into %d2 from 'YALP' where 'LAOG' > %d4",
                         &count, &sum, &maximum, &minimum, 20, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(sum, 52 + 41 + 33 + 47 + 29);
    EXPECT_EQ(maximum, 52);
    EXPECT_EQ(minimum, 29);
    // rows counts every row the aggregates saw, not one row of results.
    EXPECT_EQ(block.rows, 5u);

    // A lone count over one table, and a count over a join.
    ASSERT_EQ(Q7DB_Query(nullptr, "select count(*) into %u1 from 'MAET'", &teams, kDbEndOfArguments), kDbNone);
    EXPECT_EQ(teams, 3u);
    // Team 0 has three roster rows (Gretzky, Kurri and Messier), so the joined count is 3, which
    // matches the team count only by coincidence.
    ASSERT_EQ(Q7DB_Query(nullptr,
                         "select count(*) into %u1 from 'MAET' inner join 'TSOR' on 'TSOR'.'MAET' = 'MAET'.'XDNI' "
                         "where 'MAET'.'XDNI' = %d4",
                         &teams, 0, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(teams, 3u);

    // Nothing matches: 23, with the count written as 0.
    EXPECT_EQ(Q7DB_Query(&block, "select sum('LAOG') into %d4 and count(*) into %d2 from 'YALP' where 'LAOG' > %d4",
                         &sum, &count, 100, kDbEndOfArguments),
              kDbNoRows);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sum, 0);
}

TEST_F(QueryTest, InsertUpdateAndDeleteChangeRowsAndCountThem)
{
    Q7DB_ResultBlock block{};
    // This is the seventh player, index 40 with 69 goals. PlayerName reads it back through a
    // second query.
    ASSERT_EQ(Q7DB_Query(&block, "insert into 'YALP' set 'XDNI' = %d4 and 'EMAN' = %s and 'LAOG' = %d2", 40, "Bossy",
                         69, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 1u);
    EXPECT_EQ(PlayerName(40), "Bossy");

    // [Mike Bossy] is a bracketed literal inside the statement text, assigned together with the
    // bound %d2 value.
    ASSERT_EQ(Q7DB_Query(&block, "update 'YALP' set 'LAOG' = %d2 and 'EMAN' = [Mike Bossy] where 'XDNI' = %d4", 68,
                         40, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 1u);
    EXPECT_EQ(PlayerName(40), "Mike Bossy");
    std::int16_t goals = 0;
    Q7DB_Query(nullptr, "select 'LAOG' into %d2 from 'YALP' where 'XDNI' = %d4", &goals, 40, kDbEndOfArguments);
    EXPECT_EQ(goals, 68);
    // An update that matches no row reports kDbNoRows with rows 0.
    EXPECT_EQ(Q7DB_Query(&block, "update 'YALP' set 'LAOG' = %d2 where 'XDNI' = %d4", 1, 99, kDbEndOfArguments),
              kDbNoRows);
    EXPECT_EQ(block.rows, 0u);

    // With Bossy now at 68, the players under 40 are Messier (33), Taylor (29) and Lemieux (12).
    // The table goes from 7 rows to 4.
    ASSERT_EQ(Q7DB_Query(&block, "delete from 'YALP' where 'LAOG' < %d4", 40, kDbEndOfArguments), kDbNone);
    EXPECT_EQ(block.rows, 3u); // Messier, Taylor, Lemieux
    EXPECT_EQ(Count(kPlay), 4u);
    // Repeating the delete finds no rows but still returns kDbNone, unlike the update at 240.
    EXPECT_EQ(Q7DB_Query(&block, "delete from 'YALP' where 'LAOG' < %d4", 40, kDbEndOfArguments), kDbNone);
    EXPECT_EQ(block.rows, 0u);

    // A delete over a join deletes rows of its first table.
    ASSERT_EQ(Q7DB_Query(&block,
                         "delete from 'TSOR' inner join 'YALP' on 'YALP'.'XDNI' = 'TSOR'.'YALP' where 'YALP'.'LAOG' > %d4",
                         45, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 2u); // Gretzky and Dionne
    EXPECT_EQ(Count(kLeagueRoster), 3u);
    EXPECT_EQ(Count(kPlay), 4u);
}

TEST_F(QueryTest, UpdatesThatMoveRowsInTheWalkedIndexUpdateEachOnce)
{
    const Q7DB_OrderItem keys[] = {{0, kLeagueGoal, 0}, {0, kDbEndOfList, 0}};
    // The players get index 1, ordered by GOAL, so the update below changes the very key of the
    // order the rows sit in.
    ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 1, keys, nullptr, 0), kDbNone);
    Q7DB_ResultBlock block{};
    // Four players pass > 30 (52, 41, 33 and 47). Each one set to 100 moves in the GOAL order and
    // still passes > 30, so a walk that met a moved row again would count it twice and give more
    // than 4.
    ASSERT_EQ(Q7DB_Query(&block, "update 'YALP' set 'LAOG' = %d2 where 'LAOG' > %d4", 100, 30, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 4u);
    std::int16_t count = 0;
    Q7DB_Query(nullptr, "select count(*) into %d2 from 'YALP' where 'LAOG' = %d4", &count, 100, kDbEndOfArguments);
    EXPECT_EQ(count, 4);
}

TEST_F(QueryTest, InsertSelectCopiesWholeRowsOrListedColumns)
{
    // STAR has INDX and NAME but no GOAL, so a copy of whole player rows takes only the columns
    // whose codes the two tables share.
    const auto stars = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 16), Column(kDbColumnString, kLeagueName, 96)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kQueryStars, stars.data(), 32), kDbNone);
    Q7DB_ResultBlock block{};
    // Only Gretzky (52) and Dionne (47) have more than 45 goals, which gives 2 rows.
    ASSERT_EQ(Q7DB_Query(&block, "insert into 'RATS' * select * from 'YALP' where 'LAOG' > %d4", 45, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 2u);
    // Only 'EMAN' is listed, so Lemieux lands in row 2 with his name and an INDX of 0.
    ASSERT_EQ(Q7DB_Query(&block, "insert into 'RATS' 'EMAN' select * from 'YALP' where 'XDNI' = %d4", 30,
                         kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 1u);
    EXPECT_EQ(Text(kQueryStars, kLeagueName, 2), "Lemieux");
    EXPECT_EQ(Number(kQueryStars, kLeagueIndx, 2), 0u);
    // Without a condition every row is appended.
    ASSERT_EQ(Q7DB_Query(&block, "insert into 'RATS' * select * from 'YALP'", kDbEndOfArguments), kDbNone);
    EXPECT_EQ(block.rows, 6u);
    EXPECT_EQ(Count(kQueryStars), 9u);
    // A table copied into itself copies the rows it had.
    ASSERT_EQ(Q7DB_Query(&block, "insert into 'RATS' * select * from 'RATS' where 'XDNI' > %d4", 0, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 8u);
}

TEST_F(QueryTest, SelectIntoMakesATableInTheStatementsOrder)
{
    Q7DB_ResultBlock block{};
    // select into creates STAR with only NAME and GOAL. The four scorers over 30 are stored in
    // descending order: 52 Gretzky, 47 Dionne, 41 Kurri, 33 Messier.
    ASSERT_EQ(Q7DB_Query(&block, "select into 'RATS' 'EMAN' and 'LAOG' from 'YALP' where 'LAOG' > %d4 order by 'LAOG' desc",
                         30, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 4u);
    EXPECT_EQ(Text(kQueryStars, kLeagueName, 0), "Gretzky");
    EXPECT_EQ(Text(kQueryStars, kLeagueName, 1), "Dionne");
    EXPECT_EQ(Number(kQueryStars, kLeagueGoal, 3), 33u);
    // Unlisted columns such as INDX are not created in the new table.
    EXPECT_EQ(Q7DB_CheckColumn(kDb, kQueryStars, kLeagueIndx), kDbColumnDoesNotExist);
    // select into refuses a table that already exists. It succeeds again once the table is
    // dropped.
    EXPECT_EQ(Q7DB_Query(nullptr, "select into 'RATS' * from 'YALP'", kDbEndOfArguments), kDbTableExists);
    EXPECT_EQ(Q7DB_DropTable(kDb, kQueryStars), kDbNone);
    ASSERT_EQ(Q7DB_Query(nullptr, "select into 'RATS' * from 'MAET'", kDbEndOfArguments), kDbNone);
    EXPECT_EQ(Count(kQueryStars), 3u);
    // The cursor that select into uses for itself is closed before the query returns, so no cursor
    // is left open.
    EXPECT_EQ(Q7DB_GetFirstCursor(), 0u); // the temporary cursor is gone
}

TEST_F(QueryTest, DeclaredCursorsFetchRowByRowUntilAfterTheLast)
{
    Q7DB_CursorRecord record{};
    Q7DB_ResultBlock block{};
    // The declaration runs the select at once, and rows gives the match count (4). The fetches
    // then go in name order: Dionne, Gretzky, Kurri, Messier.
    ASSERT_EQ(Q7DB_Query(&block, "declare %c cursor for select * from 'YALP' where 'LAOG' > %d4 order by 'EMAN'",
                         &record, 30, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(block.rows, 4u);
    EXPECT_NE(record.cursor, 0u);
    EXPECT_EQ(record.table, kPlay);
    EXPECT_EQ(FetchNames(record), (std::vector<std::string>{"Dionne", "Gretzky", "Kurri", "Messier"}));
    // There are four successful fetches plus the one that returned kDbAfterLast and ended the loop
    // in FetchNames.
    EXPECT_EQ(record.fetchCount, 5u);
    char name[16];
    // Fetching again after the end keeps returning kDbAfterLast with rows 0.
    EXPECT_EQ(Q7DB_Query(&block, "fetch from %c 'EMAN' into %s", &record, name, kDbEndOfArguments), kDbAfterLast);
    EXPECT_EQ(block.rows, 0u);
    EXPECT_EQ(Q7DB_CloseCursor(&record), kDbNone);
    EXPECT_EQ(record.cursor, 0u);
    // Closing a record whose cursor is already 0 still returns kDbNone.
    EXPECT_EQ(Q7DB_CloseCursor(&record), kDbNone);

    // An empty cursor gives 23 and must still be closed.
    ASSERT_EQ(Q7DB_Query(&block, "declare %c cursor for select * from 'YALP' where 'LAOG' > %d4", &record, 99,
                         kDbEndOfArguments),
              kDbNoRows);
    EXPECT_NE(record.cursor, 0u);
    EXPECT_EQ(Q7DB_CloseCursor(&record), kDbNone);

    // A cursor over a join, and one over a select into a new table.
    ASSERT_EQ(Q7DB_Query(nullptr,
                         "declare %c cursor for select * from 'TSOR' inner join 'YALP' on 'YALP'.'XDNI' = 'TSOR'.'YALP' "
                         "where 'TSOR'.'MAET' = %d4 order by 'YALP'.'LAOG'",
                         &record, 0, kDbEndOfArguments),
              kDbNone);
    // The Oilers in ascending GOAL order are Messier 33, Kurri 41 and Gretzky 52. The names are
    // read through the player table in the join.
    EXPECT_EQ(FetchNames(record), (std::vector<std::string>{"Messier", "Kurri", "Gretzky"}));
    EXPECT_EQ(Q7DB_CloseCursor(&record), kDbNone);
    // The cursor's table becomes the new STAR table. Goals < 30 leaves Taylor (29) and Lemieux
    // (12), in descending name order.
    ASSERT_EQ(Q7DB_Query(&block, "declare %c cursor for select into 'RATS' 'EMAN' from 'YALP' where 'LAOG' < %d4 order by 'EMAN' desc",
                         &record, 30, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(record.table, kQueryStars);
    EXPECT_EQ(FetchNames(record, kQueryStars), (std::vector<std::string>{"Taylor", "Lemieux"}));
    EXPECT_EQ(Q7DB_CloseCursor(&record), kDbNone);
}

TEST_F(QueryTest, FastCursorsKeepTheirContextUntilEveryLaterOneIsClosed)
{
    Q7DB_CursorRecord first{}, second{};
    char firstName[16], secondName[16];
    // A fast cursor binds firstName when it is declared. Its rows are the players with more than
    // 40 goals (52, 41 and 47), in table order.
    ASSERT_EQ(Q7DB_Query(nullptr, "declare %c fastcursor for select 'EMAN' into %s from 'YALP' where 'LAOG' > %d4",
                         &first, firstName, 40, kDbEndOfArguments),
              kDbNone);
    ASSERT_EQ(Q7DB_Query(nullptr, "declare %c fastcursor for select 'EMAN' into %s from 'MAET'", &second, secondName,
                         kDbEndOfArguments),
              kDbNone);
    // Each open fast cursor holds one statement context.
    EXPECT_EQ(g_statementPools.contexts.used, 2u);
    // The list in a fast cursor's fetch is not read: the declaration's is used.
    ASSERT_EQ(Q7DB_Query(nullptr, "fetch from %c", &first, kDbEndOfArguments), kDbNone);
    // The nullptr given for %s is never written, because the second cursor's own declaration list
    // is used instead.
    ASSERT_EQ(Q7DB_Query(nullptr, "fetch from %c 'EMAN' into %s", &second, nullptr, kDbEndOfArguments), kDbNone);
    ASSERT_EQ(Q7DB_Query(nullptr, "fetch from %c", &first, kDbEndOfArguments), kDbNone);
    // Two fetches from the first cursor have passed Gretzky and reached Kurri, while the second
    // cursor's one fetch gave the first team.
    EXPECT_STREQ(firstName, "Kurri");
    EXPECT_STREQ(secondName, "Oilers");
    // A third statement still finds a context; a fourth context is not there.
    Q7DB_CursorRecord third{};
    EXPECT_EQ(Q7DB_Query(nullptr, "declare %c fastcursor for select 'EMAN' into %s from 'MAET'", &third, secondName,
                         kDbEndOfArguments),
              kDbNone);
    std::int32_t count = 0;
    // The third fast cursor has taken the last context, so even a plain select cannot get one and
    // fails with kDbNoMemory.
    EXPECT_EQ(Q7DB_Query(nullptr, "select count(*) into %d4 from 'MAET'", &count, kDbEndOfArguments), kDbNoMemory);
    EXPECT_EQ(Q7DB_CloseCursor(&third), kDbNone);

    EXPECT_EQ(Q7DB_CloseCursor(&first), kDbNone);
    // The third cursor's context was released, but the first cursor's stays counted while the
    // second, declared later, is still open. Contexts are therefore freed from the most recent
    // back.
    EXPECT_EQ(g_statementPools.contexts.used, 2u); // finished, but below one in use
    EXPECT_EQ(Q7DB_CloseCursor(&second), kDbNone);
    // Closing the second cursor frees its context and the first cursor's finished one, along with
    // their bindings and conditions.
    EXPECT_EQ(g_statementPools.contexts.used, 0u);
    EXPECT_EQ(g_statementPools.bindings.used, 0u);
    EXPECT_EQ(g_statementPools.conditions.used, 0u);
}

TEST_F(QueryTest, CreateIndexMakesAUniqueKeyThatRefusesRepeats)
{
    // %i supplies the index number 7. The unique index over 'XDNI' then refuses any second row
    // with the same INDX.
    ASSERT_EQ(Q7DB_Query(nullptr, "create %i unique index on 'YALP' order by 'XDNI'", 7, kDbEndOfArguments), kDbNone);
    std::uint8_t unique = 0;
    EXPECT_EQ(Q7DB_IsIndexUnique(kDb, kPlay, 7, &unique), kDbNone);
    EXPECT_EQ(unique, 1u);
    // Gretzky already has index 10, so the insert fails and the player count stays at 6.
    EXPECT_EQ(Q7DB_Query(nullptr, "insert into 'YALP' set 'XDNI' = %d4 and 'EMAN' = %s", 10, "Again", kDbEndOfArguments),
              kDbUniquenessViolation);
    EXPECT_EQ(Count(kPlay), 6u);
    // Index numbers are checked before definitions: number 7 is taken whatever the new index would
    // contain, while number 8 is accepted.
    EXPECT_EQ(Q7DB_Query(nullptr, "create %i index on 'YALP' where 'LAOG' > 40 order by 'LAOG' desc", 7,
                         kDbEndOfArguments),
              kDbIndexExists);
    EXPECT_EQ(Q7DB_Query(nullptr, "create %i index on 'YALP' where 'LAOG' > 40 order by 'LAOG' desc", 8,
                         kDbEndOfArguments),
              kDbNone);
}

TEST_F(QueryTest, UseRunsTheStatementInTheNamedDatabase)
{
    // Database 2 is attached and given its own TEAM table with room for four rows, separate from
    // the league's table in kDb.
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    const auto teams = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 8), Column(kDbColumnString, kLeagueName, 64)});
    ASSERT_EQ(Q7DB_CreateTable(2, kTeam, teams.data(), 4), kDbNone);
    // use with %r4 runs the insert in database 2, so only that database's TEAM table gets Jets.
    ASSERT_EQ(Q7DB_Query(nullptr, "use %r4 insert into 'MAET' set 'XDNI' = 5 and 'EMAN' = [Jets]", 2, kDbEndOfArguments),
              kDbNone);
    char name[16] = {};
    ASSERT_EQ(Q7DB_Query(nullptr, "use %r4 select 'EMAN' into %s from 'MAET'", 2, name, kDbEndOfArguments), kDbNone);
    EXPECT_STREQ(name, "Jets");
    // Without use the statement runs in kDb, where the first team is Oilers.
    ASSERT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'MAET'", name, kDbEndOfArguments), kDbNone);
    EXPECT_STREQ(name, "Oilers");
    // Database 9 is not attached, so use fails before the select runs.
    EXPECT_EQ(Q7DB_Query(nullptr, "use %r4 select 'EMAN' into %s from 'MAET'", 9, name, kDbEndOfArguments),
              kDbDoesNotExist);
}

TEST_F(QueryTest, StatementsThatDoNothingOrBreakTheGrammarChangeNothing)
{
    Q7DB_ResultBlock block{};
    // vacuum is accepted and returns kDbNone with no visible effect.
    EXPECT_EQ(Q7DB_Query(&block, "vacuum 'YALP'", kDbEndOfArguments), kDbNone);
    // A trailing where with no condition is a grammar error, also reported in block.error, and the
    // player count shows that nothing was deleted.
    EXPECT_EQ(Q7DB_Query(&block, "delete from 'YALP' where", kDbEndOfArguments), kDbInvalidExpr);
    EXPECT_EQ(block.error, kDbInvalidExpr);
    EXPECT_EQ(Count(kPlay), 6u);
    // A null statement text is refused, so no argument list is read.
    EXPECT_EQ(Q7DB_Query(nullptr, nullptr), kDbBadArgument);
    // A fast cursor that could not be declared keeps no context.
    Q7DB_CursorRecord record{};
    char name[16];
    EXPECT_EQ(Q7DB_Query(nullptr, "declare %c fastcursor for select 'EMAN' into %s from 'YALP' where", &record, name,
                         kDbEndOfArguments),
              kDbInvalidExpr);
    EXPECT_EQ(Q7DB_Query(nullptr, "declare %c fastcursor for select 'EMAN' into %s from 'ENON'", &record, name,
                         kDbEndOfArguments),
              kDbTableDoesNotExist);
    // Neither failed declaration, one with a grammar error and one naming a missing table, leaves
    // a context, cursor or binding in use.
    EXPECT_EQ(record.context, nullptr);
    EXPECT_EQ(record.cursor, 0u);
    EXPECT_EQ(g_statementPools.contexts.used, 0u);
    EXPECT_EQ(g_statementPools.bindings.used, 0u);
}

TEST_F(QueryTest, ByteValuesCompareOverTheirColumnsWidth)
{
    // FACE is 24 bits wide, so %b values are compared and stored over exactly 3 bytes.
    const auto faces = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 8), Column(kDbColumnBytes, Code("FACE"), 24)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kQueryStars, faces.data(), 4), kDbNone);
    const std::uint8_t first[3] = {1, 2, 3};
    const std::uint8_t second[3] = {1, 2, 4};
    ASSERT_EQ(Q7DB_Query(nullptr, "insert into 'RATS' set 'XDNI' = 1 and 'ECAF' = %b", first, kDbEndOfArguments), kDbNone);
    ASSERT_EQ(Q7DB_Query(nullptr, "insert into 'RATS' set 'XDNI' = 2 and 'ECAF' = %b", second, kDbEndOfArguments),
              kDbNone);
    std::uint8_t index = 0;
    // first and second differ only in their third byte, so a match on second proves the comparison
    // covers all three bytes.
    ASSERT_EQ(Q7DB_Query(nullptr, "select 'XDNI' into %u1 from 'RATS' where 'ECAF' = %b", &index, second,
                         kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(index, 2u);
    Q7DB_ResultBlock block{};
    ASSERT_EQ(Q7DB_Query(&block, "delete from 'RATS' where 'ECAF' = %b", first, kDbEndOfArguments), kDbNone);
    EXPECT_EQ(block.rows, 1u);
    // A string column compared with bytes or a number finds nothing rather than reading past either.
    char name[16] = "-";
    // Comparing a string column with bytes, or with a number literal, gives kDbNoRows instead of
    // an error.
    EXPECT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'MAET' where 'EMAN' = %b", name, first,
                         kDbEndOfArguments),
              kDbNoRows);
    EXPECT_EQ(Q7DB_Query(nullptr, "select 'EMAN' into %s from 'MAET' where 'EMAN' = 5", name, kDbEndOfArguments),
              kDbNoRows);
}

TEST_F(QueryTest, RealValuesGoThroughFloatsAndDoubles)
{
    const auto rates = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 8), Column(kDbColumnFloat, Code("RATE"), 32)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kQueryStars, rates.data(), 4), kDbNone);
    // Arguments to a variadic function arrive as doubles, so 0.75 passed through %f4 is stored in
    // the 32-bit float column.
    ASSERT_EQ(Q7DB_Query(nullptr, "insert into 'RATS' set 'XDNI' = 1 and 'ETAR' = %f4", 0.75, kDbEndOfArguments),
              kDbNone);
    ASSERT_EQ(Q7DB_Query(nullptr, "insert into 'RATS' set 'XDNI' = 2 and 'ETAR' = 2.5f", kDbEndOfArguments), kDbNone);
    float rate = 0;
    double wide = 0;
    // Only 2.5 exceeds 1.0, so the same column is read once as a float through %f4 and once as a
    // double through %f8.
    ASSERT_EQ(Q7DB_Query(nullptr, "select 'ETAR' into %f4 and 'ETAR' into %f8 from 'RATS' where 'ETAR' > %f8", &rate,
                         &wide, 1.0, kDbEndOfArguments),
              kDbNone);
    EXPECT_EQ(rate, 2.5f);
    EXPECT_EQ(wide, 2.5);
    float total = 0;
    // 0.75 + 2.5 = 3.25 is exact in binary, so the float sum can be compared for equality.
    ASSERT_EQ(Q7DB_Query(nullptr, "select sum('ETAR') into %f4 from 'RATS'", &total, kDbEndOfArguments), kDbNone);
    EXPECT_EQ(total, 3.25f);
}
