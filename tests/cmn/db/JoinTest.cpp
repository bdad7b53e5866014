// Joins: planning table lists, inner and left joins over up to three tables
// walked as nested loops with and without indexes, conditions pushed down to
// their tables, and the plans that fail.
#include "cmn/db/Join.h"

#include "cmn/db/StatementContext.h"
#include "LeagueTestData.h"

#include <string>
#include <vector>

using namespace DbTest;

namespace {

class JoinTest : public LeagueFixture {
protected:
    // The NAME column of every table of every combination that satisfies
    // the statement, "-" for a missing row.
    std::vector<std::string> Combinations(const std::vector<Q7DB_TableEntry>& tables,
                                          const Q7DB_ConditionNode* where = nullptr, bool indexes = true)
    {
        // The list is copied so that the end marker the planner needs can be appended.
        std::vector<Q7DB_TableEntry> list = tables;
        list.push_back({kDbEndOfList, kDbJoinInner, nullptr});
        Q7DB_JoinContext join;
        EXPECT_EQ(Q7DB_PlanJoin(0, list.data(), where, join), kDbNone);
        // With indexes off, every table is walked row by row in nested loops.
        if (indexes) Q7DB_ChooseJoinIndexes(join);
        // The chosen entries are copied before the walk and the free, so tests can check which
        // tables got an index and a seek.
        chosen_.assign(join.entries, join.entries + join.tableCount);
        std::vector<std::string> found;
        for (std::int32_t result = Q7DB_JoinFirstMatch(join); result == kDbNone; result = Q7DB_JoinNextMatch(join)) {
            std::string line;
            for (std::uint32_t t = 0; t < join.tableCount; ++t) {
                if (t > 0) line += "/";
                const Q7DB_Table* table = join.tables[t];
                const int name = Q7DB_FindColumn(table, kLeagueName);
                // A null row pointer marks the missing row of a left join. A table without a NAME
                // column shows the number in its first column.
                if (join.rowData[t] == nullptr) line += "-";
                else if (name < 0) line += std::to_string(Q7DB_ReadNumber(table->columns[0], join.rowData[t]));
                else line += reinterpret_cast<const char*>(Q7DB_ColumnBytes(table->columns[name], join.rowData[t]));
            }
            found.push_back(line);
        }
        // The join is freed after the last match, since FirstMatch and NextMatch return something
        // other than kDbNone when they run out.
        Q7DB_FreeJoin(join);
        return found;
    }

    void IndexRoster()
    {
        const Q7DB_OrderItem keys[] = {{0, kLeagueTeamOf, 0}, {0, kDbEndOfList, 0}};
        // Key 1 is used in both tables, so index keys are separate for each table.
        ASSERT_EQ(Q7DB_CreateIndex(kDb, kLeagueRoster, 1, keys, nullptr, 0), kDbNone);
        const Q7DB_OrderItem players[] = {{0, kLeagueIndx, 0}, {0, kDbEndOfList, 0}};
        // The players' index is unique, and the roster's is not, since a team has many roster
        // rows.
        ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 1, players, nullptr, 1), kDbNone);
    }

    Conditions c_;
    std::vector<Q7DB_JoinEntry> chosen_;
};

} // namespace

TEST_F(JoinTest, InnerJoinsOverThreeTablesGiveEveryLinkedCombination)
{
    const std::vector<Q7DB_TableEntry> tables = {
        {kTeam, kDbJoinFirst, nullptr},
        {kLeagueRoster, kDbJoinInner, c_.Node(kDbOpEqual, Conditions::Col(kLeagueTeamOf, kLeagueRoster), Conditions::Col(kLeagueIndx, kTeam))},
        {kPlay, kDbJoinInner, c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx, kPlay), Conditions::Col(kLeaguePlayOf, kLeagueRoster))},
    };
    // Results come in nested-loop order: each team, then its roster rows, then the player on each.
    const std::vector<std::string> expected = {"Oilers/0/Gretzky", "Oilers/0/Kurri", "Oilers/0/Messier",
                                               "Kings/1/Dionne", "Kings/1/Taylor"};
    EXPECT_EQ(Combinations(tables, nullptr, false), expected);
    // Through indexes that the join comparisons seek in, the same rows.
    IndexRoster();
    EXPECT_EQ(Combinations(tables), expected);
    ASSERT_EQ(chosen_.size(), 3u);
    // Table 0 drives the loop. Tables 1 and 2 must seek through the join comparisons that link
    // them to earlier tables.
    EXPECT_NE(chosen_[1].index, nullptr);
    EXPECT_NE(chosen_[1].seek, nullptr);
    EXPECT_NE(chosen_[2].seek, nullptr);
}

TEST_F(JoinTest, LeftJoinWithoutMatchGivesAMissingRow)
{
    const std::vector<Q7DB_TableEntry> tables = {
        {kTeam, kDbJoinFirst, nullptr},
        {kLeagueRoster, kDbJoinLeft, c_.Node(kDbOpEqual, Conditions::Col(kLeagueTeamOf, kLeagueRoster), Conditions::Col(kLeagueIndx, kTeam))},
    };
    // Flames has no roster row, so the left join gives it one combination with a missing row.
    const std::vector<std::string> expected = {"Oilers/0", "Oilers/0", "Oilers/0", "Kings/1", "Kings/1", "Flames/-"};
    EXPECT_EQ(Combinations(tables, nullptr, false), expected);
    IndexRoster();
    EXPECT_EQ(Combinations(tables), expected);
}

TEST_F(JoinTest, WhereComparisonsFilterTheirTablesInAnyJoin)
{
    std::vector<Q7DB_TableEntry> tables = {
        {kPlay, kDbJoinFirst, nullptr},
        {kLeagueRoster, kDbJoinLeft, c_.Node(kDbOpEqual, Conditions::Col(kLeaguePlayOf, kLeagueRoster), Conditions::Col(kLeagueIndx, kPlay))},
        {kTeam, kDbJoinLeft, c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx, kTeam), Conditions::Col(kLeagueTeamOf, kLeagueRoster))},
    };
    // Goals above 30, and a constant on the left turned round: 45 > GOAL.
    Q7DB_ConditionNode* where = c_.And(c_.Node(kDbOpGreater, Conditions::Col(kLeagueGoal, kPlay), Conditions::Int(30)),
                                       c_.Node(kDbOpGreater, Conditions::Int(45), Conditions::Col(kLeagueGoal)));
    // Only goals strictly between 30 and 45 pass. The unqualified GOAL column in the second
    // comparison resolves to the player table.
    EXPECT_EQ(Combinations(tables, where), (std::vector<std::string>{"Kurri/0/Oilers", "Messier/0/Oilers"}));
    IndexRoster();
    EXPECT_EQ(Combinations(tables, where), (std::vector<std::string>{"Kurri/0/Oilers", "Messier/0/Oilers"}));

    // A free agent has no roster row; the missing row's columns read 0, so
    // the join through it finds team 0.
    Q7DB_ConditionNode* agent = c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx, kPlay), Conditions::Int(30));
    // The player with identity 30 is the only row kept, and its roster row is missing.
    EXPECT_EQ(Combinations(tables, agent), (std::vector<std::string>{"Lemieux/-/Oilers"}));
    tables.pop_back();
    // Without the team table, the same player shows only the missing roster row.
    EXPECT_EQ(Combinations(tables, agent), (std::vector<std::string>{"Lemieux/-"}));
}

TEST_F(JoinTest, PlansThatCannotBeMadeFailWithTheirCode)
{
    Q7DB_JoinContext join;
    std::vector<Q7DB_TableEntry> eleven(11, {kTeam, kDbJoinInner, nullptr});
    eleven.push_back({kDbEndOfList, kDbJoinInner, nullptr});
    // Eleven tables are more than the planner takes, and it fails with kDbUnexpectedError.
    EXPECT_EQ(Q7DB_PlanJoin(0, eleven.data(), nullptr, join), kDbUnexpectedError);

    const Q7DB_TableEntry unknown[] = {{Code("NONE"), kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
    EXPECT_EQ(Q7DB_PlanJoin(0, unknown, nullptr, join), kDbTableDoesNotExist);

    const Q7DB_TableEntry teams[] = {{kTeam, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
    EXPECT_EQ(Q7DB_PlanJoin(0, teams, c_.Node(kDbOpEqual, Conditions::Col(Code("NONE")), Conditions::Int(1)), join),
              kDbColumnDoesNotExist);
    const Q7DB_TableEntry joined[] = {
        {kTeam, kDbJoinFirst, nullptr},
        {kLeagueRoster, kDbJoinInner, c_.Node(kDbOpEqual, Conditions::Col(kLeagueIndx, kPlay), Conditions::Int(1))},
        {kDbEndOfList, kDbJoinInner, nullptr}};
    // The roster's join condition names the player table, which is not in the list.
    EXPECT_EQ(Q7DB_PlanJoin(0, joined, nullptr, join), kDbTableDoesNotExist);
    // A first argument of 2 rather than 0 gives kDbDoesNotExist, even for a valid table list.
    EXPECT_EQ(Q7DB_PlanJoin(2, teams, nullptr, join), kDbDoesNotExist);
}
