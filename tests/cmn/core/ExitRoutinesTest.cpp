// Exit routines: the last slot first and each once, the full table, and the
// program's exit running them.
#include "cmn/core/ExitRoutines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Each routine appends its number here, so the order in which they ran can be compared.
std::vector<int> g_order;

// Each N yields a distinct function, and so a distinct routine for the table.
template <int N>
void Numbered() { g_order.push_back(N); }

template <int... N>
std::vector<int> AddAll(std::integer_sequence<int, N...>)
{
    // The pack expands left to right in the braced list, so routines 0..N-1 are added in that
    // order and their slot numbers come back in a vector.
    return {AddExitRoutine(Numbered<N>)...};
}

TEST(CoreExitRoutines, RunLastSlotFirstOnceEach)
{
    g_order.clear();
    EXPECT_EQ(AddExitRoutine(Numbered<1>), 0);
    EXPECT_EQ(AddExitRoutine(Numbered<2>), 1);
    // Adding a routine that is already present returns its existing slot and takes no new one.
    EXPECT_EQ(AddExitRoutine(Numbered<1>), 0) << "already present";
    EXPECT_EQ(AddExitRoutine(Numbered<3>), 2);
    RemoveExitRoutine(Numbered<2>);
    // Removing routine 2 freed slot 1, which the next add takes before slot 3.
    EXPECT_EQ(AddExitRoutine(Numbered<4>), 1) << "the first free slot";
    RunExitRoutines();
    // Slots run from highest to lowest: slot 2 holds 3, slot 1 holds 4 and slot 0 holds 1.
    EXPECT_EQ(g_order, (std::vector<int>{3, 4, 1}));
    // The first run emptied the table, so a second run adds nothing.
    RunExitRoutines();
    EXPECT_EQ(g_order.size(), 3u) << "slots are cleared";
}

TEST(CoreExitRoutines, AFullTableRefusesAnotherRoutine)
{
    // This relies on the previous test's run having emptied the table, so each routine should get
    // slot i.
    const std::vector<int> slots = AddAll(std::make_integer_sequence<int, kExitRoutineSlots>{});
    for (int i = 0; i < kExitRoutineSlots; ++i) EXPECT_EQ(slots[i], i);
    EXPECT_EQ(AddExitRoutine(Numbered<kExitRoutineSlots>), -1);
    // Numbered<9> already sits in slot 9, so even a full table answers with its slot.
    EXPECT_EQ(AddExitRoutine(Numbered<9>), 9);
    g_order.clear();
    // This run also empties the table again for later tests.
    RunExitRoutines();
    ASSERT_EQ(g_order.size(), static_cast<std::size_t>(kExitRoutineSlots));
    EXPECT_EQ(g_order.front(), kExitRoutineSlots - 1);
    EXPECT_EQ(g_order.back(), 0);
}

void SayGoodbye()
{
    std::fputs("exit routine ran\n", stderr);
}

TEST(CoreExitRoutinesDeathTest, ExitProgramRunsTheRoutinesAndEndsWithCodeZero)
{
    // The threadsafe style runs the death test in a fresh process of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process must exit with code 0, and its stderr must match the text the routine
    // prints.
    EXPECT_EXIT({
        AddExitRoutine(SayGoodbye);
        ExitProgram();
    }, ::testing::ExitedWithCode(0), "exit routine ran");
}

} // namespace
