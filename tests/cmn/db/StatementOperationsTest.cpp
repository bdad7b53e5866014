// The statement operations without text: selects of rows and values,
// aggregate records, binding lists, quiet and notifying insert-selects,
// updates by bindings, values, expressions and registered functions.
#include "cmn/db/Statement.h"

#include "LeagueTestData.h"

#include <string>
#include <vector>

using namespace DbTest;

namespace {

constexpr std::uint32_t kOperationsCopy = Code("OCPY");

// These globals are how the callbacks below report to the test. TearDown resets them so each test
// starts at zero.
int g_operationInserts = 0;
std::vector<std::string> g_updateCalls;

// The table callback counts only kDbEventInserted events and ignores the other arguments.
void CountOperationInsert(std::int32_t, std::uint32_t, std::int32_t event, const Q7DB_ValueEntry*,
                          const Q7DB_ValueEntry*)
{
    if (event == kDbEventInserted) ++g_operationInserts;
}

// Adds 100 goals to players whose name starts with M; records each call.
void AddToM(Q7DB_Binding* bindings, void*, std::uint8_t* changed)
{
    // Called with null bindings once before the rows, when changed is non-null, and once after
    // them, when changed is null. Those calls are recorded as "start" and "end".
    if (!bindings) {
        g_updateCalls.push_back(changed ? "start" : "end");
        return;
    }
    // bindings[0] is the NAME column read into a buffer, and bindings[1] is GOAL, carried in
    // value.
    g_updateCalls.push_back(static_cast<const char*>(bindings[0].data));
    if (static_cast<const char*>(bindings[0].data)[0] != 'M') return;
    // Setting *changed marks the row to be written back. Rows whose name does not start with M are
    // returned unchanged.
    bindings[1].value += 100;
    *changed = 1;
}

void DoNothing(Q7DB_Binding*, void*, std::uint8_t*) {}

class StatementOperationsTest : public LeagueFixture {
protected:
    void TearDown() override
    {
        g_operationInserts = 0;
        g_updateCalls.clear();
        LeagueFixture::TearDown();
    }

    // Rows are numbered in insertion order, so rows 0 to 5 follow kLeaguePlayers: Gretzky, Kurri,
    // Messier, Dionne, Taylor, Lemieux.
    static std::int32_t Goals(std::uint16_t row) { return static_cast<std::int32_t>(Number(kPlay, kLeagueGoal, row)); }

    // A one-table list: the player table as kDbJoinFirst, ended by an kDbEndOfList entry.
    const Q7DB_TableEntry players_[2] = {{kPlay, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
    // Builds the condition nodes, which live as long as the fixture does.
    Conditions c_;
};

} // namespace

TEST_F(StatementOperationsTest, SelectsReadRowsAndValues)
{
    char name[16] = "-";
    // NAME gets a buffer through data, while GOAL has null data and is returned in value.
    Q7DB_Binding bindings[] = {{0, name, 0, kLeagueName, 0}, {0, nullptr, 0, kLeagueGoal, 0}, {0, nullptr, 0, kDbEndOfList, 0}};
    const Q7DB_ConditionNode* kurri = c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx), Conditions::Int(11));
    Q7DB_ResultBlock block{};
    ASSERT_EQ(Q7DB_SelectRow(0, players_, kurri, bindings, &block), kDbNone);
    EXPECT_STREQ(name, "Kurri");
    EXPECT_EQ(bindings[1].value, 41u);
    EXPECT_EQ(block.rows, 1u);
    const Q7DB_ConditionNode* nobody = c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx), Conditions::Int(99));
    // For the same no-match case, SelectRow reports kDbNoRows while SelectValue returns kDbNone,
    // and neither writes the name.
    EXPECT_EQ(Q7DB_SelectRow(0, players_, nobody, bindings, &block), kDbNoRows);
    EXPECT_EQ(Q7DB_SelectValue(0, players_, nobody, bindings, &block), kDbNone);
    EXPECT_STREQ(name, "Kurri");

    Q7DB_AggregateRecord values{};
    // With no condition all six players count: 52 + 41 + 33 + 47 + 29 + 12 = 214, with maximum 52
    // and minimum 12.
    ASSERT_EQ(Q7DB_Aggregate(0, players_, nullptr, kLeagueGoal, 0, &values, &block), kDbNone);
    EXPECT_EQ(values.count, 6u);
    EXPECT_EQ(values.maximum, 52u);
    EXPECT_EQ(values.minimum, 12u);
    EXPECT_EQ(values.sum, 214u);
    // Aggregates over a string column are refused.
    EXPECT_EQ(Q7DB_Aggregate(0, players_, nullptr, kLeagueName, 0, &values, &block), kDbNotSupported);
}

TEST_F(StatementOperationsTest, BuiltBindingsCarryTheirBuffersAfterTheList)
{
    // There is room for a list of up to four bindings, with 64 bytes after it for the buffers
    // BuildBindings places there.
    alignas(Q7DB_Binding) std::uint8_t storage[sizeof(Q7DB_Binding) * 4 + 64] = {};
    auto* bindings = reinterpret_cast<Q7DB_Binding*>(storage);
    const std::uint32_t wanted[] = {kLeagueName, Code("NONE"), kLeagueGoal, kDbEndOfList};
    // NONE is not a column of the table, so it is skipped and the list ends up as NAME, GOAL and
    // the end marker.
    ASSERT_EQ(Q7DB_BuildBindings(kDb, kPlay, wanted, bindings), kDbNone);
    EXPECT_EQ(bindings[0].column, kLeagueName); // in the table's column order
    // NAME's buffer starts directly after the three-entry list. GOAL, a number, gets no buffer.
    EXPECT_EQ(bindings[0].data, storage + sizeof(Q7DB_Binding) * 3);
    EXPECT_EQ(bindings[1].column, kLeagueGoal);
    EXPECT_EQ(bindings[1].data, nullptr);
    EXPECT_EQ(bindings[2].column, kDbEndOfList);
    const Q7DB_ConditionNode* kurri = c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx), Conditions::Int(11));
    // The result block is optional here.
    ASSERT_EQ(Q7DB_SelectRow(0, players_, kurri, bindings, nullptr), kDbNone);
    EXPECT_STREQ(static_cast<const char*>(bindings[0].data), "Kurri");
    EXPECT_EQ(bindings[1].value, 41u);
}

TEST_F(StatementOperationsTest, InsertSelectCallsTheTargetsCallbacksOnlyWhenAskedTo)
{
    const auto copy = Columns({Column(kDbColumnString, kLeagueName, 96), Column(kDbColumnSigned, kLeagueGoal, 16)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kOperationsCopy, copy.data(), 32), kDbNone);
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kOperationsCopy, CountOperationInsert), kDbNone);
    const Q7DB_ConditionNode* scorers = c_.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(40));
    Q7DB_ResultBlock block{};
    // Gretzky, Kurri and Dionne score over 40. The quiet copy adds their rows without calling the
    // table's callback.
    ASSERT_EQ(Q7DB_InsertSelect(kDb, kOperationsCopy, 0, players_, scorers, nullptr, &block), kDbNone);
    EXPECT_EQ(block.rows, 3u);
    EXPECT_EQ(g_operationInserts, 0);
    // Only NAME is copied from the player table, so GOAL in the new rows stays 0.
    const Q7DB_ColumnPair names[] = {{kLeagueName, kPlay}, {kDbEndOfList, kDbEndOfList}};
    ASSERT_EQ(Q7DB_InsertSelectNotify(kDb, kOperationsCopy, 0, players_, scorers, names, &block), kDbNone);
    EXPECT_EQ(g_operationInserts, 3);
    // Row 3 is the first row of the second batch, so its name is Gretzky and its goals are 0.
    EXPECT_EQ(Text(kOperationsCopy, kLeagueName, 3), "Gretzky");
    EXPECT_EQ(Number(kOperationsCopy, kLeagueGoal, 3), 0u);
    // The same condition that drove both copies deletes the 3 scorers from the player table.
    ASSERT_EQ(Q7DB_DeleteRows(0, players_, scorers, &block), kDbNone);
    EXPECT_EQ(block.rows, 3u);
}

TEST_F(StatementOperationsTest, UpdatesSetValuesOfEveryWidth)
{
    // Indexes under 20 are the Oilers, rows 0 to 2.
    const Q7DB_ConditionNode* oilers = c_.Node(kDbOpLess, Conditions::Col(kLeagueIndx), Conditions::Int(20));
    const std::uint8_t one = 7;
    const std::uint16_t two = 300;
    const std::uint32_t four = 0xFFFFFFFF; // -1 in a signed column
    Q7DB_ResultBlock block{};
    // UpdateFirstValue changes only the first match, Gretzky, writing the 1-byte source value 7.
    ASSERT_EQ(Q7DB_UpdateFirstValue(0, players_, oilers, kLeagueGoal, 0, &one, 1, &block), kDbNone);
    EXPECT_EQ(block.rows, 1u);
    EXPECT_EQ(Goals(0), 7);
    EXPECT_EQ(Goals(1), 41);
    // UpdateValue changes all three Oilers, this time from a 2-byte source.
    ASSERT_EQ(Q7DB_UpdateValue(0, players_, oilers, kLeagueGoal, 0, &two, 2, &block), kDbNone);
    EXPECT_EQ(block.rows, 3u);
    EXPECT_EQ(Goals(2), 300);
    ASSERT_EQ(Q7DB_UpdateValue(0, players_, oilers, kLeagueGoal, kPlay, &four, 4, nullptr), kDbNone);
    // The 4-byte all-ones value goes into the signed 16-bit column, and ReadNumber returns it as
    // 0xFFFFFFFF.
    EXPECT_EQ(Q7DB_ReadNumber(Describe(Table(kPlay), kLeagueGoal), Q7DB_RowAddress(Table(kPlay), 1)), 0xFFFFFFFFu);
    // A source width of 3 is refused, while the widths 1, 2 and 4 above succeed.
    EXPECT_EQ(Q7DB_UpdateValue(0, players_, oilers, kLeagueGoal, 0, &four, 3, nullptr), kDbUnexpectedError);
    const Q7DB_ConditionNode* nobody = c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx), Conditions::Int(99));
    EXPECT_EQ(Q7DB_UpdateValue(0, players_, nobody, kLeagueGoal, 0, &one, 1, nullptr), kDbNoRows);
    // An unknown column is reported before any row is changed.
    EXPECT_EQ(Q7DB_UpdateValue(0, players_, nullptr, Code("NONE"), 0, &one, 1, nullptr), kDbColumnDoesNotExist);
}

TEST_F(StatementOperationsTest, ExpressionsAreEvaluatedOnEachRow)
{
    // GOAL = GOAL x 100 / 2 ... as GOAL + GOAL.
    Q7DB_ConditionNode* doubled =
        c_.Node(kDbOpAdd, Conditions::Col(kLeagueGoal), Conditions::Col(kLeagueGoal));
    // This binding's data holds an expression node instead of a value, and the node is evaluated
    // against each row.
    Q7DB_Binding expressions[] = {{0, doubled, 0, kLeagueGoal, 0}, {0, nullptr, 0, kDbEndOfList, 0}};
    const Q7DB_ConditionNode* kings = c_.Node(kDbOpGreaterEqual, Conditions::Col(kLeagueIndx), Conditions::Int(20));
    Q7DB_ResultBlock block{};
    ASSERT_EQ(Q7DB_UpdateExpressions(0, players_, kings, expressions, &block), kDbNone);
    EXPECT_EQ(block.rows, 3u);
    // Index 20 and above covers Dionne 47 → 94, Taylor 29 → 58 and Lemieux 12 → 24. Gretzky,
    // outside the condition, keeps 52.
    EXPECT_EQ(Goals(3), 94);
    EXPECT_EQ(Goals(4), 58);
    EXPECT_EQ(Goals(5), 24);
    EXPECT_EQ(Goals(0), 52);
}

TEST_F(StatementOperationsTest, RegisteredFunctionsUpdateTheRowsTheyChange)
{
    EXPECT_EQ(Q7DB_RegisterUpdateFunction(AddToM, 3), kDbNone);
    // A key holds one function, so a second registration under key 3 fails.
    EXPECT_EQ(Q7DB_RegisterUpdateFunction(DoNothing, 3), kDbKeyInUse);
    char name[16];
    Q7DB_Binding bindings[] = {{0, name, 0, kLeagueName, 0}, {0, nullptr, 0, kLeagueGoal, 0}, {0, nullptr, 0, kDbEndOfList, 0}};
    const Q7DB_ConditionNode* oilers = c_.Node(kDbOpLess, Conditions::Col(kLeagueIndx), Conditions::Int(20));
    Q7DB_ResultBlock block{};
    ASSERT_EQ(Q7DB_UpdateWithFunction(0, players_, oilers, bindings, 3, nullptr, &block), kDbNone);
    // The function sees every matching row between the start and end calls, but only Messier
    // starts with M.
    EXPECT_EQ(g_updateCalls, (std::vector<std::string>{"start", "Gretzky", "Kurri", "Messier", "end"}));
    EXPECT_EQ(block.rows, 1u);
    // Messier goes from 33 to 133. rows counts only changed rows, so it is 1, not 3.
    EXPECT_EQ(Goals(2), 133);
    EXPECT_EQ(Goals(0), 52);
    EXPECT_EQ(Q7DB_UpdateWithFunction(0, players_, oilers, bindings, 4, nullptr, nullptr), kDbUnknownUpdateFunction);
    EXPECT_EQ(Q7DB_UnregisterUpdateFunction(3), kDbNone);
    // Once key 3 is unregistered, removing it again reports an unknown function.
    EXPECT_EQ(Q7DB_UnregisterUpdateFunction(3), kDbUnknownUpdateFunction);
    // With key 3 free again, fifteen registrations under keys 0 to 14 succeed, and the one under
    // key 15 fails with kDbNoMemory.
    for (std::uint32_t key = 0; key < 15; ++key) EXPECT_EQ(Q7DB_RegisterUpdateFunction(DoNothing, key), kDbNone);
    EXPECT_EQ(Q7DB_RegisterUpdateFunction(DoNothing, 15), kDbNoMemory);
}
