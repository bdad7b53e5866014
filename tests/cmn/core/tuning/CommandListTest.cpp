// The command-list reader over files made by the project's writer: every item
// type read back through every reader, the record search by name, the
// cursor's Tell and Seek, files read through the file manager or straight
// from the file layer, and malformed files whose lengths and counts run past
// their end.
#include "cmn/core/tuning/CommandList.h"

#include "file/manager/FileManagerFixture.h"
#include "support/CommandListWriter.h"

#include <cstring>

namespace {

using Item = CommandListItem;

// The reader is built over the image's bytes in memory; such a reader's Name is "buffer used".
CommandList ListOf(const CommandListImage& image)
{
    return CommandList(image.bytes.data(), image.bytes.size());
}

std::string AsText(CommandList& list)
{
    char text[32];
    // NextAsText writes into a 32-char buffer. After the last item it gives an empty string.
    list.NextAsText(text, sizeof text);
    return text;
}

TEST(CommandListReader, EveryItemTypeReadsBackThroughEveryReader)
{
    const CommandListImage image = WriteCommandList({
        {"values", {Item::Text("Skater"), Item::Int64(0x123456789LL), Item::Int(0xFFFF), Item::Char('Q'),
                    Item::Float(1.5f), Item::Int(-7)}},
    });
    CommandList list = ListOf(image);
    EXPECT_STREQ(list.Name(), "buffer used");
    EXPECT_EQ(list.RecordCount(), 1);
    ASSERT_STREQ(list.FindNextRecord(), "values");
    EXPECT_EQ(list.ItemCount(), 6);

    // As text.
    const char* texts[] = {"Skater", "591751049", "-1", "Q", "1.500000", "-7"};
    // The 64-bit item prints only its low 32 bits, 0x23456789 = 591751049. 0xFFFF prints as a
    // signed 16-bit -1, and the float prints with six decimals.
    for (const char* expected : texts) EXPECT_EQ(AsText(list), expected);
    EXPECT_EQ(AsText(list), "") << "past the last item";

    // As numbers.
    list.ClearCursor();
    // ClearCursor restarts the search, and the name matches "values" regardless of case.
    list.FindNextRecord("VALUES");
    EXPECT_EQ(list.CurrentItemType(), CommandList::kItemText);
    EXPECT_STREQ(static_cast<const char*>(list.NextItem()), "Skater");
    EXPECT_EQ(list.NextInt(), 0x123456789LL);
    EXPECT_EQ(list.NextInt(), -1) << "an integer of 0xFFFF reads as a 16-bit -1";
    EXPECT_EQ(list.NextChar(), 'Q');
    EXPECT_FLOAT_EQ(list.NextFloat(), 1.5f);
    EXPECT_EQ(list.NextShort(), -7);
    EXPECT_EQ(list.NextValue(), nullptr);
    // Past the last item, NextValue gives null and NextInt gives 0.
    EXPECT_EQ(list.NextInt(), 0);
}

TEST(CommandListReader, RecordsAreFoundByNameInFileOrderWithoutRegardToCase)
{
    const CommandListImage image = WriteCommandList({
        {"rink", {Item::Int(1)}},
        {"Goalie", {Item::Int(2)}},
        {"RINK", {Item::Int(3), Item::Text("x")}},
        {"skip", {{9, {1, 2, 3}}, Item::Int(4)}},   // type 9 makes no item
    });
    CommandList list = ListOf(image);
    EXPECT_EQ(list.FindNextRecord("Rink"), std::string("rink"));
    EXPECT_EQ(list.NextShort(), 1);
    // Each search starts after the current record, so a second "rink" search finds the later
    // "RINK".
    EXPECT_EQ(list.FindNextRecord("rink"), std::string("RINK"));
    EXPECT_EQ(list.NextShort(), 3);
    EXPECT_EQ(list.FindNextRecord("rink"), nullptr);
    EXPECT_EQ(list.FindNextRecord(), nullptr) << "the cursor stays at the end";

    // The cursor is at the end here, yet FindRecordValue still finds "goalie", so it does not
    // depend on the cursor. It returns the value of the record's first item.
    EXPECT_EQ(*static_cast<const std::uint16_t*>(list.FindRecordValue("goalie")), 2);
    EXPECT_EQ(list.FindRecordValue("absent"), nullptr);
    list.ClearCursor();
    list.FindNextRecord("skip");
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.NextShort(), 4);

    // A record count of zero or below in the header yields no records, even though a record
    // follows it.
    for (int count : {0, -3}) {
        CommandList none = ListOf(WriteCommandList({{"rink", {Item::Int(1)}}}, count));
        EXPECT_EQ(none.RecordCount(), 0);
        EXPECT_EQ(none.FindNextRecord(), nullptr) << count;
    }
    CommandList nothing(static_cast<const void*>(nullptr), 0u);
    EXPECT_EQ(nothing.FindNextRecord(), nullptr);
    EXPECT_EQ(nothing.Tell(), -1);
}

TEST(CommandListReader, TellAndSeekRestoreTheCursor)
{
    const CommandListImage image = WriteCommandList({
        {"a", {Item::Int(10), Item::Int(11)}},
        {"b", {Item::Int(20), Item::Int(21), Item::Int(22)}},
    });
    CommandList list = ListOf(image);
    EXPECT_EQ(list.Tell(), -1);
    list.FindNextRecord("b");
    list.NextShort();
    const std::int32_t position = list.Tell();
    // Tell packs the record index into the high 16 bits and the next item's index into the low 16.
    // Record "b" is 1, and one item has been read.
    EXPECT_EQ(position, (1 << 16) | 1);
    EXPECT_EQ(list.NextShort(), 21);
    list.ClearCursor();
    // Seek returns the item's value and also puts the cursor on it, so the next read gives the
    // same item again.
    EXPECT_EQ(*static_cast<const std::uint16_t*>(list.Seek(position)), 21);
    EXPECT_EQ(list.NextShort(), 21);
    list.NextShort();
    EXPECT_EQ(list.Tell(), (1 << 16) | 0xFFFF) << "past the record's last item";
    EXPECT_EQ(list.Seek(-1), nullptr);
    EXPECT_EQ(list.Tell(), -1);
    // Both a negative position and a record beyond the count fail, returning null and leaving the
    // cursor unset.
    EXPECT_EQ(list.Seek(7 << 16), nullptr) << "a record past the end";
    EXPECT_EQ(list.Tell(), -1);
    EXPECT_EQ(*static_cast<const std::uint16_t*>(list.Seek(0)), 10);
}

TEST(CommandListReader, LengthsAndCountsThatRunPastTheFileKeepOnlyWholeRecords)
{
    const CommandListImage good = WriteCommandList({{"first", {Item::Int(1)}}, {"second", {Item::Int(2)}}});
    const std::size_t second = good.recordStarts[1];
    // The second record: its name length, "second" and its zero, the item
    // count, then the item's type, length and value.
    const std::size_t itemCount = second + 4 + 7;
    // The 4-byte item count is followed by a 1-byte item type, so the value length sits 5 bytes
    // after the count and is damaged with a width of 1.
    const std::size_t valueLength = itemCount + 4 + 1;
    struct Case {
        const char* what;
        std::size_t at;      // where the damage goes
        std::uint32_t value;
        int width;
        std::size_t keep;    // bytes of the file kept
        int records;         // whole records left
    };
    const Case cases[] = {
        {"a name length beyond the file", second, 0x7FFFFFF0, 4, SIZE_MAX, 1},
        {"an item count beyond the file", itemCount, 1000, 4, SIZE_MAX, 1},
        {"a value length beyond the file", valueLength, 200, 1, SIZE_MAX, 1},
        {"a file cut inside the second record", 0, 0, 0, second + 6, 1},
        {"more records announced than there are", 4, 3, 4, SIZE_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good.bytes;
        // A width of 0 marks the case that only cuts the file short.
        if (c.width) StoreLE(bytes.data() + c.at, c.value, c.width);
        if (c.keep != SIZE_MAX) bytes.resize(c.keep);
        // The reader reports truncation on stdout during construction, so stdout is captured
        // around the constructor.
        testing::internal::CaptureStdout();
        CommandList list(bytes.data(), bytes.size());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(list.WasTruncated());
        EXPECT_NE(printed.find("the rest is ignored"), std::string::npos) << printed;
        EXPECT_EQ(list.RecordCount(), c.records);
        EXPECT_STREQ(list.FindNextRecord(), "first");
        EXPECT_EQ(list.NextShort(), 1);
        EXPECT_EQ(list.FindNextRecord() != nullptr, c.records == 2);
    }
    // Three bytes are too few for the header, so there are no records at all.
    const Bytes header = {1, 2, 3};
    CommandList tooShort(header.data(), header.size());
    EXPECT_TRUE(tooShort.WasTruncated());
    EXPECT_EQ(tooShort.FindNextRecord(), nullptr);
}

TEST(CommandListReader, LongNamesAndUnterminatedTextsStayInsideTheirFields)
{
    // Texts are read up to their zero, as the writer meant, but never past
    // 255 characters or the end of the file.
    const CommandListItem endless{CommandList::kItemText, std::vector<unsigned char>(255, 't')};
    const CommandListItem last{CommandList::kItemText, std::vector<unsigned char>(10, 'u')};
    const CommandListImage image = WriteCommandList({{std::string(300, 'n'), {endless}}, {"next", {last}}});
    CommandList list = ListOf(image);
    const char* name = list.FindNextRecord();
    ASSERT_NE(name, nullptr);
    // The 300-character name is cut to 255. The 255-character text without a zero also stops at
    // 255 and does not run into the next record.
    EXPECT_EQ(std::strlen(name), 255u);
    EXPECT_EQ(std::string(static_cast<const char*>(list.NextItem())), std::string(255, 't'));
    list.FindNextRecord();
    EXPECT_EQ(std::string(static_cast<const char*>(list.NextItem())), std::string(10, 'u'));
}

using CommandListFiles = FileManagerTest;

TEST_F(CommandListFiles, FilesAreReadThroughTheManagerOrStraightFromTheFileLayer)
{
    const CommandListImage image = WriteCommandList({{"rulesDefault", {Item::Int(12)}}});
    MakeFile("c/gamedata/rules.bin", std::string(image.bytes.begin(), image.bytes.end()));
    MakeFile("c/direct.bin", std::string(image.bytes.begin(), image.bytes.end()));
    // A file named by this two-argument form is read from the archive through the file manager,
    // and its Name is the file name.
    CommandList managed("db/tuning.bnd", "rules.bin");
    EXPECT_STREQ(managed.Name(), "rules.bin");
    EXPECT_STREQ(managed.FindNextRecord(), "rulesDefault");
    EXPECT_EQ(managed.NextShort(), 12);
    // With false, the file is read straight from the file layer instead of through the manager.
    CommandList direct("direct.bin", false);
    EXPECT_STREQ(direct.FindNextRecord(), "rulesDefault");
    for (bool throughManager : {true, false}) {
        // A missing file, whichever way it is read, gives an empty list rather than a failure.
        CommandList missing("absent.bin", throughManager);
        EXPECT_EQ(missing.FindNextRecord(), nullptr);
        EXPECT_EQ(missing.RecordCount(), 0);
    }
}

} // namespace
