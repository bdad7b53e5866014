// The generic tuning values: the table read from "tuneGenerics.bin" in the
// mounted "db/tuning.bnd", each entry by the position of its record's name,
// with records the table has no entry for skipped.
#include "cmn/core/tuning/CommandList.h"
#include "cmn/core/tuning/TuneGenerics.h"

#include "file/manager/FileManagerFixture.h"
#include "support/CommandListWriter.h"

namespace {

using Item = CommandListItem;

class TuneGenericsTest : public FileManagerTest {
protected:
    // The table is global, so it is freed after each test before the fixture's own teardown.
    void TearDown() override
    {
        TuneGenerics::Free();
        FileManagerTest::TearDown();
    }
    static std::vector<CommandListRecord> AllSixteen()
    {
        std::vector<CommandListRecord> entries;
        // Each name gets the value 100 + i, so a read-back value identifies the entry it landed
        // in.
        for (int i = 0; i < kTuneGenericCount; ++i) entries.push_back({kTuneGenericNames[i], {Item::Int(100 + i)}});
        return entries;
    }
    void WriteTuningArchive(const CommandListImage& generics)
    {
        // The archive holds only tuneGenerics.bin, under the same path that Load mounts.
        MakeArchive("c/db/tuning.bnd", {{"tuneGenerics.bin", generics.bytes}});
    }
};

TEST_F(TuneGenericsTest, LoadsEveryEntryByItsNameFromTheTuningArchive)
{
    std::vector<CommandListRecord> entries = AllSixteen();
    // In another order and letter case, with values of every type.
    std::swap(entries[0], entries[15]);
    entries[3] = {"hero_team_diff_modifier_0_to_2:", {Item::Float(0.25f)}};
    entries[4] = {"HERO_TEAM_DIFF_MODIFIER_3_TO_5:", {Item::Int64(-5000000000LL)}};
    entries[5] = {"HERO_TEAM_DIFF_MODIFIER_6_TO_8:", {Item::Char('y')}};
    entries[6] = {"HERO_TEAM_DIFF_MODIFIER_9_TO_11:", {Item::Text("nine")}};
    WriteTuningArchive(WriteTuneGenerics(entries, 16));

    TuneGenerics::Load();
    ASSERT_EQ(TuneGenerics::Count(), 16);
    EXPECT_EQ(TuneGenerics::GetShort(0), 100);
    EXPECT_EQ(TuneGenerics::GetShort(15), 115);
    EXPECT_EQ(TuneGenerics::GetInt64(2), 102);
    EXPECT_EQ(TuneGenerics::GetType(3), CommandList::kItemFloat);
    EXPECT_FLOAT_EQ(TuneGenerics::GetFloat(3), 0.25f);
    EXPECT_EQ(TuneGenerics::GetInt64(4), -5000000000LL);
    EXPECT_EQ(TuneGenerics::GetChar(5), 'y');
    EXPECT_STREQ(static_cast<const char*>(TuneGenerics::GetValue(6)), "nine");
    // Indices outside 0..15, on either side, give null or 0.
    EXPECT_EQ(TuneGenerics::GetValue(16), nullptr);
    EXPECT_EQ(TuneGenerics::GetShort(-1), 0);
    // Load mounts the archive only while it reads.
    EXPECT_FALSE(loader_->Exists("tuneGenerics.bin")) << "the archive is unmounted again";

    TuneGenerics::Free();
    EXPECT_EQ(TuneGenerics::Count(), 0);
    EXPECT_EQ(TuneGenerics::GetValue(0), nullptr);
}

TEST_F(TuneGenericsTest, RecordsWithoutAnEntryAreSkipped)
{
    const struct {
        const char* what;
        std::vector<CommandListRecord> entries;
        int count;
        int tableSize;
        std::vector<std::pair<int, int>> values;   // entry, value
    } cases[] = {
        {"an unknown name", {{"HERO_BASE_LOW:", {Item::Int(1)}}, {"NOT_A_GENERIC:", {Item::Int(2)}},
                             {"HERO_POINT_VALUE:", {Item::Int(3)}}}, 3, 3, {{0, 1}, {1, 0}, {2, 3}}},
        {"an entry beyond the announced count", {{"SUSPENSION_DURATION_MAX:", {Item::Int(9)}},
                                                 {"HERO_BASE_MAX:", {Item::Int(4)}}}, 2, 2, {{0, 0}, {1, 4}}},
        {"more entries announced than there are names", {{"HERO_BASE_LOW:", {Item::Int(5)}}}, 40, 16, {{0, 5}}},
        {"no entries", {}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandListImage image = WriteTuneGenerics(c.entries, c.count);
        // The overload of Load that takes a list reads from memory and skips the archive.
        CommandList list(image.bytes.data(), image.bytes.size());
        // Load's output is captured and dropped; only the table is checked.
        testing::internal::CaptureStdout();
        TuneGenerics::Load(list);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TuneGenerics::Count(), c.tableSize);
        for (auto [entry, value] : c.values) EXPECT_EQ(TuneGenerics::GetShort(entry), value) << entry;
    }
}

// With no archive file made, Load leaves the table empty.
TEST_F(TuneGenericsTest, WithoutTheArchiveThereIsNoTable)
{
    testing::internal::CaptureStdout();
    TuneGenerics::Load();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TuneGenerics::Count(), 0);
}

} // namespace
