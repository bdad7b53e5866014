// Cursors: table, index, temporary-index and join cursors opened, fetched
// by every mode and released; cursors kept valid while rows are deleted and
// inserted; callbacks; tables made from cursors; the cursor limits.
#include "cmn/db/Cursor.h"

#include "cmn/db/StatementContext.h"
#include "LeagueTestData.h"

#include <string>
#include <vector>

using namespace DbTest;

namespace {

// Callbacks are plain function pointers, so calls are recorded in a global list. TearDown empties
// it so no test sees another's calls.
std::vector<std::uint32_t> g_cursorCalls;

void RecordCursorCall(std::uint32_t cursor) { g_cursorCalls.push_back(cursor); }

class CursorTest : public LeagueFixture {
protected:
    void TearDown() override
    {
        g_cursorCalls.clear();
        LeagueFixture::TearDown();
    }

    // Opens a cursor over one table or a join, ordered by the items given.
    std::uint32_t Open(std::vector<Q7DB_TableEntry> tables, const Q7DB_ConditionNode* where = nullptr,
                       std::vector<Q7DB_OrderItem> order = {}, std::int32_t expected = kDbNone)
    {
        tables.push_back({kDbEndOfList, kDbJoinInner, nullptr});
        order.push_back({0, kDbEndOfList, 0});
        std::uint32_t cursor = 0;
        Q7DB_ResultBlock block{};
        EXPECT_EQ(Q7DB_OpenCursor(0, tables.data(), where, order.data(), &cursor, &block), expected);
        EXPECT_EQ(block.error, expected);
        rows_ = block.rows;
        return cursor;
    }

    // The first table of any list takes kDbJoinFirst. Later tables give their join kind and
    // condition.
    static std::vector<Q7DB_TableEntry> Players() { return {{kPlay, kDbJoinFirst, nullptr}}; }

    // The player names a cursor gives from its first row on.
    std::vector<std::string> Names(std::uint32_t cursor, std::uint32_t table = kPlay)
    {
        std::vector<std::string> names;
        for (std::int32_t offset = 0;; ++offset) {
            const std::string name = Fetch(cursor, kDbFetchFromFirst, offset, table);
            if (name.empty()) break;
            names.push_back(name);
        }
        return names;
    }

    // The name of the row a fetch moves to, "" when it gives no row.
    std::string Fetch(std::uint32_t cursor, std::int32_t mode, std::int32_t offset, std::uint32_t table = kPlay,
                      std::int32_t* result = nullptr)
    {
        // The buffer is zeroed and the binding list ends with an end-of-list entry. A failed fetch
        // returns "", and result, when given, receives the actual code.
        char name[16] = {};
        Q7DB_Binding bindings[] = {{0, name, table, kLeagueName, 0}, {0, nullptr, 0, kDbEndOfList, 0}};
        const std::int32_t fetched = Q7DB_Fetch(cursor, mode, offset, bindings);
        if (result) *result = fetched;
        return fetched == kDbNone ? name : "";
    }

    std::uint32_t rows_ = 0;
    Conditions c_;
};

} // namespace

TEST_F(CursorTest, TableCursorFetchesByEveryMode)
{
    const std::uint32_t cursor = Open(Players());
    ASSERT_NE(cursor, 0u);
    EXPECT_EQ(rows_, 6u);
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Gretzky", "Kurri", "Messier", "Dionne", "Taylor", "Lemieux"}));
    std::int32_t result;
    // Six rows sit at offsets 0 to 5, so offset 6 from the first is past the end.
    EXPECT_EQ(Fetch(cursor, kDbFetchFromFirst, 6, kPlay, &result), "");
    EXPECT_EQ(result, kDbAfterLast);
    EXPECT_EQ(Fetch(cursor, kDbFetchFromLast, -1), "Taylor"); // the second to last
    // From the second-to-last row (offset 4), moving back two lands on offset 2. Moving back three
    // from there would reach -1, which is before the first row.
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, -2), "Messier");
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, 0), "Messier");
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, -3, kPlay, &result), "");
    EXPECT_EQ(result, kDbBeforeFirst);
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, 0), "Gretzky"); // left on the first row
    std::uint16_t count = 0;
    EXPECT_EQ(Q7DB_GetCursorRowCount(cursor, &count), kDbNone);
    EXPECT_EQ(count, 6u);
    // A second release of the same cursor is refused. Releasing cursor 0 succeeds and does
    // nothing.
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbUnknownCursor);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(0), kDbNone);
}

TEST_F(CursorTest, OrderedAndFilteredCursorsFetchInKeyOrder)
{
    // More than 30 goals, most first: a temporary index.
    const Q7DB_ConditionNode* scorers = c_.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(30));
    // With no index on GOAL, the ordering is served by a temporary index. The filter keeps four of
    // the six rows.
    const std::uint32_t cursor = Open(Players(), scorers, {{0, kLeagueGoal, 1}});
    EXPECT_EQ(rows_, 4u);
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Gretzky", "Dionne", "Kurri", "Messier"}));
    EXPECT_EQ(Fetch(cursor, kDbFetchFromFirst, 3), "Messier"); // from the nearer end
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, -1), "Kurri");

    // Rows inserted while it is open join it only when they satisfy its condition.
    ASSERT_EQ(Insert(kPlay, Bindings().Set(kLeagueIndx, 40).Text(kLeagueName, "Bossy").Set(kLeagueGoal, 60)), kDbNone);
    ASSERT_EQ(Insert(kPlay, Bindings().Set(kLeagueIndx, 41).Text(kLeagueName, "Trottier").Set(kLeagueGoal, 20)), kDbNone);
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Bossy", "Gretzky", "Dionne", "Kurri", "Messier"}));
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
    EXPECT_EQ(Table(kPlay)->firstIndex, nullptr); // the temporary index went with it

    // A condition without order walks the rows in slot order.
    const std::uint32_t unordered = Open(Players(), scorers);
    EXPECT_EQ(Names(unordered), (std::vector<std::string>{"Gretzky", "Kurri", "Messier", "Dionne", "Bossy"}));
}

TEST_F(CursorTest, AnIndexInTheWantedOrderIsReadDirectlyAndOutlivesItsDrop)
{
    const Q7DB_OrderItem keys[] = {{0, kLeagueName, 0}, {0, kDbEndOfList, 0}};
    // Index 5 on PLAY is keyed on NAME ascending, which matches the order the cursor asks for.
    ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 5, keys, nullptr, 1), kDbNone);
    const std::uint32_t cursor = Open(Players(), nullptr, {{0, kLeagueName, 0}});
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Dionne", "Gretzky", "Kurri", "Lemieux", "Messier", "Taylor"}));
    // The drop succeeds and the index can no longer be found by its number. The table keeps it
    // until the cursor reading it is released.
    EXPECT_EQ(Q7DB_DropIndex(kDb, kPlay, 5), kDbNone);
    EXPECT_EQ(Q7DB_CheckIndex(kDb, kPlay, 5), kDbIndexDoesNotExist);
    EXPECT_NE(Table(kPlay)->firstIndex, nullptr); // kept for the cursor that reads it
    EXPECT_EQ(Fetch(cursor, kDbFetchFromFirst, 1), "Gretzky");
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
    EXPECT_EQ(Table(kPlay)->firstIndex, nullptr);
}

TEST_F(CursorTest, AnEmptyResultGivesNoRowsAndAnOpenCursor)
{
    const Q7DB_ConditionNode* none = c_.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(100));
    // No row has more than 100 goals. The open returns kDbNoRows yet still hands back a usable
    // cursor, which must be released.
    const std::uint32_t cursor = Open(Players(), none, {}, kDbNoRows);
    ASSERT_NE(cursor, 0u);
    EXPECT_EQ(rows_, 0u);
    std::int32_t result;
    EXPECT_EQ(Fetch(cursor, kDbFetchFromFirst, 0, kPlay, &result), "");
    EXPECT_EQ(result, kDbAfterLast);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
    // A first cursor of 0 means no cursor remains open.
    EXPECT_EQ(Q7DB_GetFirstCursor(), 0u);
}

TEST_F(CursorTest, DeletingTheCurrentRowMovesCursorsToTheNextRow)
{
    // The table cursor walks slots, while the ordered one walks goals from most to fewest.
    const std::uint32_t table = Open(Players());
    const std::uint32_t ordered = Open(Players(), nullptr, {{0, kLeagueGoal, 1}});
    EXPECT_EQ(Fetch(table, kDbFetchFromFirst, 1), "Kurri");
    EXPECT_EQ(Fetch(ordered, kDbFetchFromFirst, 3), "Messier");
    // Deleting slot 1 moves the table cursor, which stood on it, to the next slot. The ordered
    // cursor stood on another row and stays where it is.
    Q7DB_DeleteTableRow(Table(kPlay), 1); // Kurri
    EXPECT_EQ(Fetch(table, kDbFetchFromCurrent, 0), "Messier");
    EXPECT_EQ(Fetch(ordered, kDbFetchFromCurrent, 0), "Messier");
    // Both cursors stand on slot 2 this time, so each moves to its own next row: slot 3 for the
    // table cursor and the next in goal order for the other.
    Q7DB_DeleteTableRow(Table(kPlay), 2); // Messier: the ordered cursor moves on to Taylor
    EXPECT_EQ(Fetch(table, kDbFetchFromCurrent, 0), "Dionne");
    EXPECT_EQ(Fetch(ordered, kDbFetchFromCurrent, 0), "Taylor");
    EXPECT_EQ(Names(ordered), (std::vector<std::string>{"Gretzky", "Dionne", "Taylor", "Lemieux"}));
}

TEST_F(CursorTest, JoinCursorsMaterialiseTheirOrderAndFollowChanges)
{
    // Each roster row is paired with the player whose INDX equals the roster's PLAYOF. The cursor
    // then orders the pairs by player name.
    const std::vector<Q7DB_TableEntry> tables = {
        {kLeagueRoster, kDbJoinFirst, nullptr},
        {kPlay, kDbJoinInner, c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx, kPlay), Conditions::Col(kLeaguePlayOf))},
    };
    const std::uint32_t cursor = Open(tables, nullptr, {{kPlay, kLeagueName, 0}});
    EXPECT_EQ(rows_, 5u);
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Dionne", "Gretzky", "Kurri", "Messier", "Taylor"}));
    EXPECT_EQ(Fetch(cursor, kDbFetchFromFirst, 2), "Kurri");

    // A new roster row rebuilds the result; the cursor stays on its row.
    ASSERT_EQ(Insert(kLeagueRoster, Bindings().Set(kLeagueTeamOf, 2).Set(kLeaguePlayOf, 30)), kDbNone);
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, 0), "Kurri");
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, 1), "Lemieux");
    std::uint16_t count = 0;
    EXPECT_EQ(Q7DB_GetCursorRowCount(cursor, &count), kDbNone);
    EXPECT_EQ(count, 6u);

    // Deleting a player takes its combination out.
    Q7DB_DeleteTableRow(Table(kPlay), 5); // Lemieux
    EXPECT_EQ(Fetch(cursor, kDbFetchFromCurrent, 0), "Messier");
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Dionne", "Gretzky", "Kurri", "Messier", "Taylor"}));

    std::uint32_t codes[4] = {};
    std::int32_t databases[4] = {};
    std::uint32_t tableCount = 4;
    // tableCount goes in as the room in the arrays and comes back as the number of tables filled,
    // in join order.
    EXPECT_EQ(Q7DB_GetCursorTables(cursor, databases, codes, &tableCount), kDbNone);
    EXPECT_EQ(tableCount, 2u);
    EXPECT_EQ(codes[0], kLeagueRoster);
    EXPECT_EQ(codes[1], kPlay);
    EXPECT_EQ(databases[1], kDb);
    // A table read by an open cursor cannot be dropped until that cursor is released.
    EXPECT_EQ(Q7DB_DropTable(kDb, kPlay), kDbTableInUse);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
    EXPECT_EQ(Q7DB_DropTable(kDb, kPlay), kDbNone);
}

TEST_F(CursorTest, CallbacksHearOfChangesToTheirSource)
{
    const std::uint32_t players = Open(Players());
    const std::uint32_t teams = Open({{kTeam, kDbJoinFirst, nullptr}});
    EXPECT_EQ(Q7DB_SetCursorCallback(players, RecordCursorCall), kDbNone);
    // A cursor takes only one callback, so a second registration is refused.
    EXPECT_EQ(Q7DB_SetCursorCallback(players, RecordCursorCall), kDbAlreadyRegistered);
    EXPECT_EQ(Q7DB_SetCursorCallback(teams, RecordCursorCall), kDbNone);
    Q7DB_ClearCursorMarks();
    ASSERT_EQ(Insert(kPlay, Bindings().Set(kLeagueIndx, 40).Text(kLeagueName, "Bossy")), kDbNone);
    // The insert touched PLAY only, so the callback of the TEAM cursor is never called.
    EXPECT_EQ(g_cursorCalls, (std::vector<std::uint32_t>{players}));
    EXPECT_EQ(Q7DB_SetCursorCallback(77, RecordCursorCall), kDbUnknownCursor);
}

TEST_F(CursorTest, TablesMadeFromCursorsHoldTheirRowsInOrder)
{
    // The rows are ordered by goals from fewest to most, so row 0 of the copy is the lowest scorer
    // and row 5 the highest, with 52.
    const std::uint32_t cursor = Open(Players(), nullptr, {{0, kLeagueGoal, 0}});
    const std::uint32_t copy = Code("COPY");
    // NAME is given without a table and GOAL with PLAY. The pair list ends with an end-of-list
    // pair.
    const Q7DB_ColumnPair columns[] = {{kLeagueName, 0}, {kLeagueGoal, kPlay}, {kDbEndOfList, kDbEndOfList}};
    Q7DB_ResultBlock block{};
    ASSERT_EQ(Q7DB_CreateTableFromCursor(kDb, copy, cursor, columns, &block), kDbNone);
    EXPECT_EQ(block.rows, 6u);
    const Q7DB_Table* table = Table(copy);
    // The new table's capacity equals the six rows copied, and it is not marked persistent.
    EXPECT_EQ(table->capacity, 6u);
    EXPECT_EQ(table->flags & kDbTableFlagPersistent, 0u);
    EXPECT_EQ(Text(copy, kLeagueName, 0), "Lemieux");
    EXPECT_EQ(Number(copy, kLeagueGoal, 5), 52u);
    // The same code again is refused as existing. A null result block is accepted.
    EXPECT_EQ(Q7DB_CreateTableFromCursor(kDb, copy, cursor, columns, nullptr), kDbTableExists);
    const Q7DB_ColumnPair empty[] = {{kDbEndOfList, kDbEndOfList}};
    EXPECT_EQ(Q7DB_CreateTableFromCursor(kDb, Code("CPY2"), cursor, empty, nullptr), kDbBadArgument);
    const Q7DB_ColumnPair unknown[] = {{Code("NONE"), 0}, {kDbEndOfList, kDbEndOfList}};
    EXPECT_EQ(Q7DB_CreateTableFromCursor(kDb, Code("CPY2"), cursor, unknown, nullptr), kDbColumnDoesNotExist);

    const Q7DB_ConditionNode* none = c_.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(100));
    const std::uint32_t emptyCursor = Open(Players(), none, {}, kDbNoRows);
    // A cursor with no rows still creates the table: the call returns kDbNoRows and the table can
    // be found afterwards.
    EXPECT_EQ(Q7DB_CreateTableFromCursor(kDb, Code("CPY3"), emptyCursor, columns, nullptr), kDbNoRows);
    EXPECT_EQ(Q7DB_CheckTable(kDb, Code("CPY3")), kDbNone);
}

TEST_F(CursorTest, CursorLimitsAndLockedDatabases)
{
    std::vector<std::uint32_t> open;
    // Cursor numbers run from 1, so the last of the full set is kDbMaxCursors.
    for (std::uint32_t i = 0; i < kDbMaxCursors; ++i) open.push_back(Open({{kTeam, kDbJoinFirst, nullptr}}));
    EXPECT_EQ(open.back(), kDbMaxCursors);
    // cursor starts at 1 to show that a refused open writes 0 into it.
    std::uint32_t cursor = 1;
    EXPECT_EQ(Q7DB_OpenCursor(0, std::vector<Q7DB_TableEntry>{{kTeam, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}}.data(),
                              nullptr, nullptr, &cursor, nullptr),
              kDbUnknownCursor);
    EXPECT_EQ(cursor, 0u);
    EXPECT_EQ(Q7DB_GetFirstCursor(), kDbMaxCursors);
    std::uint32_t found = 0;
    EXPECT_EQ(Q7DB_CheckCursor(7, &found), kDbNone);
    EXPECT_EQ(found, 7u);
    // Without an out-pointer the check is refused, although cursor 7 exists.
    EXPECT_EQ(Q7DB_CheckCursor(7, nullptr), kDbNotSupported);

    // While the database is locked, both fetch and release on its cursors return kDbLocked. Cursor
    // 7 is therefore still open and fetches normally once the state is restored.
    Q7DB_FindDatabase(kDb)->state = kDbStateLocked;
    EXPECT_EQ(Fetch(7, kDbFetchFromFirst, 0, kTeam), "");
    std::int32_t result;
    Fetch(7, kDbFetchFromFirst, 0, kTeam, &result);
    EXPECT_EQ(result, kDbLocked);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(7), kDbLocked);
    Q7DB_FindDatabase(kDb)->state = kDbStateNormal;
    EXPECT_EQ(Fetch(7, kDbFetchFromFirst, 0, kTeam), "Oilers");
    // Detaching the database releases its cursors.
    EXPECT_EQ(Q7DB_DetachDatabase(kDb), kDbNone);
    EXPECT_EQ(Q7DB_GetFirstCursor(), 0u);
}
