// Lists of eight owned entries: push up to eight, clear releasing each, and
// the search by flags with its default, and the match's table of rows
// cleared.
#include "cmn/ai/lists/FixedList8.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Release only counts its calls, so the tests can tell how many entries Clear released without the
// list freeing anything.
class CountedEntry : public FixedListEntry {
public:
    CountedEntry(std::int32_t flags, std::int32_t value, std::int32_t* releases)
        : FixedListEntry(flags, value), releases_(releases)
    {
    }
    void Release() override { ++*releases_; }

private:
    std::int32_t* releases_;
};

}  // namespace

TEST(FixedList8, HoldsEightAndRefusesTheNinth)
{
    std::int32_t releases = 0;
    std::vector<std::unique_ptr<CountedEntry>> entries;
    // The unique_ptrs own all nine entries, so the list only borrows them. Entry i has flags i and
    // value 100 + i.
    for (std::int32_t i = 0; i < 9; ++i) entries.push_back(std::make_unique<CountedEntry>(i, 100 + i, &releases));

    FixedList8 list;
    EXPECT_EQ(list.Size(), 0);
    // Get answers nullptr for any index outside the filled part: 0 on an empty list, and 8 or -1
    // on a full one.
    EXPECT_EQ(list.Get(0), nullptr);
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_TRUE(list.Push(entries[i].get()));
    EXPECT_FALSE(list.Push(entries[8].get()));
    EXPECT_EQ(list.Size(), 8);
    EXPECT_EQ(list.Get(7), entries[7].get());
    EXPECT_EQ(list.Get(8), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);

    list.Clear();
    EXPECT_EQ(releases, 8);  // the refused entry stayed the caller's
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
    // A second Clear finds no entries, so the count stays at eight.
    list.Clear();
    EXPECT_EQ(releases, 8);
}

// FindListEntryByFlags returns the value of the first entry whose flags match. Entries b and c
// both have flags 5, and b was pushed first, so the answer is 420.
TEST(FixedList8, TheFirstEntryWithTheFlagsAnswersElse290)
{
    std::int32_t releases = 0;
    CountedEntry a(3, 410, &releases), b(5, 420, &releases), c(5, 430, &releases);
    FixedList8 row;
    EXPECT_EQ(FindListEntryByFlags(row, 5), 290);
    row.Push(&a);
    row.Push(&b);
    row.Push(&c);
    EXPECT_EQ(FindListEntryByFlags(row, 5), 420);
    EXPECT_EQ(FindListEntryByFlags(row, 3), 410);
    EXPECT_EQ(FindListEntryByFlags(row, 4), 290);
    row.Clear();
}

TEST(FixedList8, ClearingTheTableReleasesEveryRow)
{
    std::int32_t releases = 0;
    CountedEntry a(1, 500, &releases), b(2, 501, &releases), c(3, 502, &releases);
    // The table holds one row per kind for each of the two teams. Filling the first and last rows
    // shows that ResetMatchLists releases entries in every row and empties each one.
    ASSERT_TRUE(g_fixedListTable[0][0].Push(&a));
    ASSERT_TRUE(g_fixedListTable[1][kFixedListKinds - 1].Push(&b));
    ASSERT_TRUE(g_fixedListTable[1][kFixedListKinds - 1].Push(&c));
    ResetMatchLists();
    EXPECT_EQ(releases, 3);
    for (const auto& team : g_fixedListTable)
        for (const FixedList8& row : team) EXPECT_EQ(row.Size(), 0);
}
