// The request table: binding and unbinding codes by side, agreement across
// sides, and the local side's moves.
#include "cmn/app/input/KeyMap.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using INPUT::KeyMap;
using Table = std::array<std::uint8_t, 4>;

// The table holds two code bytes per side, side s at bytes 2s and 2s+1. The side count is static
// KeyMap state, so TearDown sets it back to one for the next test.
class InputKeyMap : public testing::Test {
protected:
    void TearDown() override { KeyMap::SetSideCount(1); }
    Table table = {};
};

TEST_F(InputKeyMap, EachSideHoldsTwoCodes)
{
    // Bind returns the byte holding the code. That is the same byte if the code is already bound,
    // otherwise the next free byte of the side. It returns null when the side's two bytes are full
    // or the side lies past the four-byte table.
    std::uint8_t* first = KeyMap::Bind(table.data(), 0, 2);
    ASSERT_EQ(first, &table[0]);
    EXPECT_EQ(KeyMap::Bind(table.data(), 0, 2), first);   // already held
    EXPECT_EQ(KeyMap::Bind(table.data(), 0, 4), &table[1]);
    EXPECT_EQ(KeyMap::Bind(table.data(), 0, 6), nullptr);
    EXPECT_EQ(KeyMap::Bind(table.data(), 1, 6), &table[2]);
    EXPECT_EQ(KeyMap::Bind(table.data(), 2, 6), nullptr);
    EXPECT_TRUE(KeyMap::IsBound(table.data(), 0, 4));
    EXPECT_FALSE(KeyMap::IsBound(table.data(), 1, 4));
    // Unbind zeroes the byte, so a second Unbind of code 2 finds nothing and returns false.
    // ClearSide then zeroes both bytes of side 1.
    EXPECT_TRUE(KeyMap::Unbind(table.data(), 0, 2));
    EXPECT_EQ(table, (Table{0, 4, 6, 0}));
    EXPECT_FALSE(KeyMap::Unbind(table.data(), 0, 2));
    KeyMap::ClearSide(table.data(), 1);
    EXPECT_EQ(table, (Table{0, 4, 0, 0}));
}

// FindAction is true only when every counted side holds the code, and with zero sides it is true
// for any code. FindKey is true when any counted side holds the code, and with zero sides it is
// false.
TEST_F(InputKeyMap, AnActionNeedsEverySideAndAKeyAnyOne)
{
    KeyMap::Bind(table.data(), 1, 6);
    EXPECT_FALSE(KeyMap::FindAction(table.data(), 6));   // one side: side 0 only
    EXPECT_FALSE(KeyMap::FindKey(table.data(), 6));
    KeyMap::SetSideCount(2);
    EXPECT_FALSE(KeyMap::FindAction(table.data(), 6));
    EXPECT_TRUE(KeyMap::FindKey(table.data(), 6));
    KeyMap::Bind(table.data(), 0, 6);
    EXPECT_TRUE(KeyMap::FindAction(table.data(), 6));
    KeyMap::SetSideCount(0);
    EXPECT_TRUE(KeyMap::FindAction(table.data(), 9));
    EXPECT_FALSE(KeyMap::FindKey(table.data(), 6));
}

TEST_F(InputKeyMap, TheLocalSideBindsMovesAndMergesTheOther)
{
    KeyMap::SetSideCount(2);
    // BindCurrent writes to the local side. Selecting side 1 copies side 0's codes onto it and
    // leaves side 0 as it was, which gives {2, 0, 2, 0}.
    KeyMap::BindCurrent(table.data(), 2);
    KeyMap::SelectSide(table.data(), 1);
    EXPECT_EQ(KeyMap::LocalSide(), 1);
    EXPECT_EQ(table, (Table{2, 0, 2, 0}));
    KeyMap::BindCurrent(table.data(), 4);
    EXPECT_TRUE(KeyMap::UnbindCurrent(table.data(), 2));
    EXPECT_EQ(table, (Table{2, 0, 0, 4}));

    const Table received = {6, 6, 9, 9};
    KeyMap::MergeRemote(table.data(), received.data());   // local side 1: side 0 comes from the other
    EXPECT_EQ(table, (Table{6, 6, 0, 4}));
    // Side 1 is copied over side 0, replacing the merged codes.
    KeyMap::CopySide(table.data(), 1, 0);
    EXPECT_EQ(table, (Table{0, 4, 0, 4}));

    // Going back to one side makes side 0 local again, so this merge takes side 1 from the
    // received table.
    KeyMap::SetSideCount(1);
    EXPECT_EQ(KeyMap::LocalSide(), 0);
    KeyMap::MergeRemote(table.data(), received.data());
    EXPECT_EQ(table, (Table{0, 4, 9, 9}));
}

} // namespace
