// The per-player event counters: which blocks and counters each operation
// bumps for slots and for the two no-slot indexes, and the game-end state.
#include "cmn/core/PlayerEventCounters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using Counters = std::int32_t[kStatsBlockCount][kStatsCountersPerBlock];
// (block, counter) -> change.
using Changes = std::map<std::pair<int, int>, int>;

// Builds the expected changes for one whole team: the six blocks of that team all change the same
// counter by delta. For example, team 1 with counter 11 gives blocks 6 to 11, each with counter 11
// changed by 1.
Changes TeamChange(int team, int counter, int delta)
{
    Changes changes;
    for (int block = 6 * team; block < 6 * team + 6; ++block) changes[{block, counter}] = delta;
    return changes;
}

// The map is taken by value, so the caller's map is not touched. An existing entry is overwritten.
// Each case uses this to add the slot's own counter on top of its team's counters, for example
// block 7, counter 10 for the goal of slot 7.
Changes With(Changes changes, int block, int counter, int delta)
{
    changes[{block, counter}] = delta;
    return changes;
}

class PlayerEventCounters : public testing::Test {
protected:
    void SetUp() override
    {
        // Zeroing before installing means every later difference comes from the operations alone.
        // The installed table is where all counting in these tests lands.
        std::memset(counters_, 0, sizeof counters_);
        InstallPerPlayerStatsCounters(counters_);
    }
    void TearDown() override
    {
        // The table and the end-state routine belong to this fixture, so both are uninstalled
        // before it goes away.
        InstallPerPlayerStatsCounters(nullptr);
        InstallGameEndStateRoutine(nullptr);
    }

    // Snapshots the whole table, runs the operation, then records only the counters whose value
    // changed, as after minus before. An operation that changes nothing gives an empty map.
    Changes Run(const std::function<void()>& operation)
    {
        Counters before;
        std::memcpy(before, counters_, sizeof before);
        operation();
        Changes changes;
        for (int b = 0; b < kStatsBlockCount; ++b)
            for (int c = 0; c < kStatsCountersPerBlock; ++c)
                if (counters_[b][c] != before[b][c]) changes[{b, c}] = counters_[b][c] - before[b][c];
        return changes;
    }

    // The table the fixture installs; Run reads it before and after each operation.
    Counters counters_;
};

} // namespace

TEST_F(PlayerEventCounters, EachOperationBumpsItsPlayerAndTeamCounters)
{
    const struct {
        const char* name;
        std::function<void()> operation;
        Changes expected;
    } cases[] = {
        {"goal without a slot, team 0", [] { CountGoal(-1); }, TeamChange(0, 11, 1)},
        {"goal without a slot, team 1", [] { CountGoal(-2); }, TeamChange(1, 11, 1)},
        {"goal of slot 7", [] { CountGoal(7); }, With(TeamChange(1, 11, 1), 7, 10, 1)},
        {"goal of slot 0", [] { CountGoal(0); }, With(TeamChange(0, 11, 1), 0, 10, 1)},
        {"shot of slot 5", [] { CountShotOnGoal(5); }, With(TeamChange(0, 14, 1), 5, 13, 1)},
        {"shot without a slot", [] { CountShotOnGoal(-2); }, TeamChange(1, 14, 1)},
        {"pair 15 of slot 11", [] { AddPlayerCounterPair15(11); }, With(TeamChange(1, 16, 1), 11, 15, 1)},
        {"assist of team 1", [] { CountTeamAssist(1); }, TeamChange(1, 12, 1)},
        {"plus/minus of slot 3", [] { AddPlayerPlusMinus(3, -1); }, Changes{{{3, 24}, -1}}},
        {"plus/minus without a slot", [] { AddPlayerPlusMinus(-1, 1); AddPlayerPlusMinus(-2, 1); }, Changes{}},
    };
    // Whole maps are compared, so a case fails if the operation touches any extra counter. The
    // table is never reset between cases, which is why Run compares differences and not absolute
    // values. The cases show the slot mapping: -1 and slots 0 to 5 count for team 0, while -2 and
    // slots 6 to 11 count for team 1.
    for (const auto& c : cases) EXPECT_EQ(Run(c.operation), c.expected) << c.name;
    // The plus/minus case left counters_[3][24] at -1. A second -1 makes it -2, which shows the
    // counter accumulates instead of being overwritten.
    AddPlayerPlusMinus(3, -1);
    EXPECT_EQ(counters_[3][24], -2) << "plus/minus is a signed running sum";
}

TEST_F(PlayerEventCounters, NothingIsCountedWithoutATableAndTheEndStateIsTheMatchs)
{
    // With no table installed, every operation must write nowhere. After reinstalling the table,
    // all counters must still be zero.
    InstallPerPlayerStatsCounters(nullptr);
    CountGoal(3);
    CountTeamAssist(0);
    AddPlayerPlusMinus(3, 1);
    InstallPerPlayerStatsCounters(counters_);
    EXPECT_EQ(Run([] {}), Changes{});
    for (const auto& row : counters_)
        for (std::int32_t counter : row) EXPECT_EQ(counter, 0);

    // With no routine installed the end state is 1. Once a routine is installed, its return value
    // is passed through unchanged.
    EXPECT_EQ(GetGameEndStateForStats(), 1);
    InstallGameEndStateRoutine([] { return 2; });
    EXPECT_EQ(GetGameEndStateForStats(), 2);
}
