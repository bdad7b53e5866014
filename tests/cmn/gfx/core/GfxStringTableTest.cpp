// Loadable string tables: their strings become the interned ones, share one
// counter, and leave the intern table again on unload.
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringTable.h"

#include "GfxTestMemory.h"
#include "support/GfxStringTableWriter.h"
#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace ZkglCore;

class GfxStringTable : public testing::Test {
protected:
    ScopedLowMemory memory;
    int Live() const { return memory.Allocator().LiveBlocks(); }
};

TEST_F(GfxStringTable, LoadedTextsAreTheInternedStringsAndShareOneCount)
{
    const GfxStringTableImage image = WriteGfxStringTable({"Skater", "Goalie", "Referee"}, 77);
    LibraryCopy table(image.bytes);
    const int before = Live();
    ASSERT_EQ(StringTable::Load(table.Data()), kResultOk);

    const String goalie = String::Intern("Goalie");
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(goalie.Text()), table.Data() + image.textOffsets[1]);
    const String skater = String::Intern("Skater");
    const String again = String::Copy(skater);
    EXPECT_EQ(goalie.References(), 3u);  // the table's shared count
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(StringTable::OffsetOf(table.Data(), goalie), static_cast<int>(image.textOffsets[1]));

    void* found = nullptr;
    EXPECT_EQ(StringTable::FindByKey(77, &found), kResultOk);
    EXPECT_EQ(found, table.Data());
    EXPECT_EQ(StringTable::FindByKey(78, &found), kResultNoStringTableWithKey);
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(StringTable::Unload(table.Data()), kResultStringTableReferenced);
    for (String s : {goalie, skater, again}) String::Release(s);
    EXPECT_EQ(StringTable::Unload(table.Data()), kResultOk);
    EXPECT_EQ(StringTable::Unload(table.Data()), kResultStringTableNotLoaded);

    // The texts are no longer the table's: interning makes a copy.
    const String copy = String::Intern("Goalie");
    EXPECT_EQ(Live(), before + 1);
    EXPECT_EQ(StringTable::OffsetOf(table.Data(), copy), 0);
    String::Release(copy);
}

TEST_F(GfxStringTable, TextsAlreadyInternedGoOnTheDuplicateList)
{
    const String earlier = String::Intern("Puck");
    const GfxStringTableImage image = WriteGfxStringTable({"Net", "Puck", "Net", "Stick"}, 1);
    LibraryCopy table(image.bytes);
    ASSERT_EQ(StringTable::Load(table.Data()), kResultOk);

    // The earlier copy stays the string; the table knows where its text is.
    EXPECT_EQ(String::Intern("Puck"), earlier);
    String::Release(earlier);
    EXPECT_EQ(StringTable::OffsetOf(table.Data(), earlier), static_cast<int>(image.textOffsets[1]));
    // A text twice in the table is interned once, from its first entry.
    const String net = String::Intern("Net");
    EXPECT_EQ(StringTable::OffsetOf(table.Data(), net), static_cast<int>(image.textOffsets[0]));
    String::Release(net);

    ASSERT_EQ(StringTable::Unload(table.Data()), kResultOk);
    // The duplicates were never in the buckets, and the first copy still is.
    EXPECT_EQ(String::Intern("Puck"), earlier);
    String::Release(earlier);
    String::Release(earlier);
    EXPECT_EQ(Live(), 1);  // the table copy alone
}

TEST_F(GfxStringTable, LoadAndUnloadRefuseWhatTheyCannotDo)
{
    const GfxStringTableImage image = WriteGfxStringTable({"a", "bc"}, 5);
    LibraryCopy table(image.bytes);
    ASSERT_EQ(StringTable::Load(table.Data()), kResultOk);
    EXPECT_EQ(StringTable::Load(table.Data()), kResultStringTableLoaded);
    ASSERT_EQ(StringTable::Unload(table.Data()), kResultOk);

    // A size that cuts the last text short loads nothing.
    GfxStringTableImage cut = image;
    cut.bytes[4] = static_cast<std::uint8_t>(cut.bytes.size() - 1);
    LibraryCopy shortTable(cut.bytes);
    EXPECT_EQ(StringTable::Load(shortTable.Data()), kResultFailed);
    EXPECT_EQ(StringTable::Unload(shortTable.Data()), kResultStringTableNotLoaded);
}

TEST_F(GfxStringTable, AtMost256TablesAreLoaded)
{
    const GfxStringTableImage image = WriteGfxStringTable({}, 0);
    std::vector<std::unique_ptr<LibraryCopy>> tables;
    for (int i = 0; i <= StringTable::kMaxTables; ++i) tables.push_back(std::make_unique<LibraryCopy>(image.bytes));
    for (int i = 0; i < StringTable::kMaxTables; ++i) ASSERT_EQ(StringTable::Load(tables[i]->Data()), kResultOk);
    EXPECT_EQ(StringTable::Load(tables.back()->Data()), kResultTooManyStringTables);
    // A freed slot is taken again, the lowest first.
    ASSERT_EQ(StringTable::Unload(tables[3]->Data()), kResultOk);
    ASSERT_EQ(StringTable::Load(tables.back()->Data()), kResultOk);
    std::int32_t slot;
    std::memcpy(&slot, tables.back()->Data() + 12, 4);
    EXPECT_EQ(slot, 3);
    for (int i = 0; i <= StringTable::kMaxTables; ++i) {
        if (i != 3) {
            EXPECT_EQ(StringTable::Unload(tables[i]->Data()), kResultOk);
        }
    }
}

} // namespace
