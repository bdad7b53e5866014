// The state archive: field tables compiled from descriptors, write and read
// round trips with converted fields, patches, rewrites, copies, the checksum,
// and the archive's limits.
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/core/archive/XmlDump.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// An archived object: a converted "pointer" between plain fields.
struct Skater {
    // With the usual alignment the archived fields sit at offsets 0, 4, 8, 16 and 18, and
    // notArchived sits at 20. Number and energy touch, and so do heading and speed, so the
    // compiled table should hold three runs totalling 20 bytes per image.
    std::int32_t number;
    std::int32_t energy;
    std::uint64_t partner;   // converted: an address on the way in, a handle in the archive
    std::int16_t heading;
    std::int16_t speed;
    std::int32_t notArchived;
};

// The descriptors are listed out of offset order on purpose. Open sorts this array in place and
// may use it as its compiled runs, so the vector is kept alive until Close.
std::vector<ArchiveField> SkaterFields()
{
    return {
        {sizeof(std::int16_t), offsetof(Skater, speed), kArchivePlain},
        {sizeof(std::int32_t), offsetof(Skater, number), kArchivePlain},
        {sizeof(std::uint64_t), offsetof(Skater, partner), 11},
        {sizeof(std::int32_t), offsetof(Skater, energy), kArchivePlain},
        {sizeof(std::int16_t), offsetof(Skater, heading), kArchivePlain},
    };
}

// Addresses become small handles in the archive and back.
std::uint64_t ToHandle(std::uint64_t value) { return value - 0x1000; }
// Kind 11 fields pass through ToHandle when written and FromHandle when read, so 0x1234 is stored
// as 0x234 and read back as 0x1234.
std::uint64_t FromHandle(std::uint64_t value) { return value + 0x1000; }

// Each test gets a fresh XmlDump singleton with kind 11 paired to ToHandle and FromHandle, and the
// archive's conversions in these tests come from it. TearDown destroys the singleton so no
// converter carries over to the next test.
class ArchiveWithConverters : public testing::Test {
protected:
    void SetUp() override
    {
        XmlDump::Create();
        XmlDump::Instance()->SetConverter(11, ToHandle, 27, FromHandle);
    }
    void TearDown() override { XmlDump::Destroy(); }

    // Writes the object under the table, as an archiving object does.
    static void Write(DebugArchive& archive, ArchiveFieldTable* table, Skater& skater)
    {
        // The current object is the base that each run's offset is added to. Transfer then writes
        // or reads every run of the table, depending on the archive's mode.
        archive.SetCurrentObject(&skater);
        archive.Transfer(table);
    }
};

} // namespace

// Each case gives descriptors as {size, offset, kind} along with the runs Open should compile.
// Touching kind 10 fields join; a converted kind, a gap or a lone kind 7 byte breaks the run; a
// kind 7 byte touching kind 10 fields is taken into the kind 10 run.
TEST(ArchiveFieldTables, DescriptorsSortAndNeighbouringPlainFieldsMerge)
{
    const struct {
        const char* name;
        std::vector<ArchiveField> given;
        std::vector<ArchiveField> compiled;
    } cases[] = {
        {"out of order, touching", {{4, 8, 10}, {4, 0, 10}, {4, 4, 10}}, {{12, 0, 10}}},
        {"a converted field between", {{4, 0, 10}, {4, 4, 12}, {4, 8, 10}}, {{4, 0, 10}, {4, 4, 12}, {4, 8, 10}}},
        {"a gap", {{2, 0, 10}, {2, 4, 10}}, {{2, 0, 10}, {2, 4, 10}}},
        {"another byte kind merges as plain", {{1, 0, 7}, {3, 1, 10}, {4, 8, 10}}, {{4, 0, 10}, {4, 8, 10}}},
        {"a lone byte kind keeps its kind", {{1, 0, 7}, {4, 8, 10}, {4, 12, 10}}, {{1, 0, 7}, {8, 8, 10}}},
    };
    // In the first case {4,8}, {4,0} and {4,4} sort to offsets 0, 4 and 8, each ending where the
    // next starts, so they give the single run {12, 0, 10}.
    for (const auto& c : cases) {
        // The copy is sorted in place by Open, and the ascending-offset check below relies on
        // that.
        std::vector<ArchiveField> given = c.given;
        ArchiveFieldTable* table = DebugArchive::Open(given.data(), static_cast<int>(given.size()));
        ASSERT_NE(table, nullptr) << c.name;
        // A fresh table has both saved image offsets at -1, since nothing has been written under
        // it yet.
        EXPECT_EQ(table->savedOffset[0], -1) << c.name;
        EXPECT_EQ(table->savedOffset[1], -1) << c.name;
        for (std::size_t i = 1; i < given.size(); ++i) EXPECT_LE(given[i - 1].offset, given[i].offset) << c.name;
        ASSERT_EQ(table->compiledCount, static_cast<int>(c.compiled.size())) << c.name;
        // When no runs merged, the compiled runs are the given array itself; when any merged, they
        // are held apart from it.
        EXPECT_EQ(table->compiled == table->given, c.compiled.size() == given.size()) << c.name;
        for (std::size_t i = 0; i < c.compiled.size(); ++i) {
            EXPECT_EQ(table->compiled[i].offset, c.compiled[i].offset) << c.name << " run " << i;
            EXPECT_EQ(table->compiled[i].size, c.compiled[i].size) << c.name << " run " << i;
            EXPECT_EQ(table->compiled[i].kind, c.compiled[i].kind) << c.name << " run " << i;
        }
        DebugArchive::Close(table);
    }
    ArchiveField one{4, 0, 10};
    // A count of zero or below yields no table.
    EXPECT_EQ(DebugArchive::Open(&one, 0), nullptr);
    EXPECT_EQ(DebugArchive::Open(&one, -1), nullptr);
}

TEST_F(ArchiveWithConverters, AWrittenStateReadsBackWithConvertedFieldsConvertedBothWays)
{
    std::vector<ArchiveField> fields = SkaterFields();
    ArchiveFieldTable* table = DebugArchive::Open(fields.data(), static_cast<int>(fields.size()));
    DebugArchive archive(256, 1);
    Skater first{7, 90, 0x1234, -3, 12, 55};
    Skater second{8, 70, 0x2000, 5, 6, 66};
    Write(archive, table, first);
    // This archive was made with 1 as its second argument, and savedOffset[1] records where each
    // image starts while savedOffset[0] stays -1.
    EXPECT_EQ(table->savedOffset[1], 0);
    EXPECT_EQ(table->savedOffset[0], -1);
    Write(archive, table, second);
    // Each image is 20 bytes, so the second starts at 20 and the two together use 40.
    EXPECT_EQ(table->savedOffset[1], 20);
    EXPECT_EQ(archive.Used(), 40);
    // The partner is stored as its handle, little-endian.
    EXPECT_EQ(archive.Bytes()[8], 0x34);
    // 0x1234 - 0x1000 = 0x234. Partner's run follows the 8 bytes of number and energy, so image
    // bytes 8 and 9 hold 0x34 and 0x02.
    EXPECT_EQ(archive.Bytes()[9], 0x02);

    Skater restored[2] = {};
    restored[0].notArchived = restored[1].notArchived = -1;
    // Switching to read mode starts again from the first image, so the reads meet the images in
    // the order they were written.
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    // The same helper reads, because Transfer follows the mode; FromHandle turns the stored
    // handles back into 0x1234 and 0x2000.
    for (Skater& skater : restored) Write(archive, table, skater);
    for (int i = 0; i < 2; ++i) {
        const Skater& expected = i == 0 ? first : second;
        EXPECT_EQ(restored[i].number, expected.number);
        EXPECT_EQ(restored[i].energy, expected.energy);
        EXPECT_EQ(restored[i].partner, expected.partner);
        EXPECT_EQ(restored[i].heading, expected.heading);
        EXPECT_EQ(restored[i].speed, expected.speed);
        EXPECT_EQ(restored[i].notArchived, -1) << "a field no descriptor names is left alone";
    }
    DebugArchive::Close(table);
}

// PatchField changes one field of the most recent image, found by its offset in the object and
// converted as a write would be. Rewrite overwrites that whole image in place.
TEST_F(ArchiveWithConverters, APatchChangesOneFieldOfTheLastImageAndARewriteAllOfThem)
{
    std::vector<ArchiveField> fields = SkaterFields();
    ArchiveFieldTable* table = DebugArchive::Open(fields.data(), static_cast<int>(fields.size()));
    DebugArchive archive(64, 0);
    Skater skater{7, 90, 0x1234, -3, 12, 0};
    EXPECT_FALSE(archive.PatchField(table, offsetof(Skater, energy), &skater.energy)) << "nothing written yet";
    Write(archive, table, skater);

    const std::int32_t energy = 11;
    const std::uint64_t partner = 0x1800;
    EXPECT_TRUE(archive.PatchField(table, offsetof(Skater, energy), &energy));
    // The converted partner can be patched too: 0x1800 is stored as 0x800 and reads back as
    // 0x1800.
    EXPECT_TRUE(archive.PatchField(table, offsetof(Skater, partner), &partner));
    // No run covers offset 20, so this patch is refused.
    EXPECT_FALSE(archive.PatchField(table, offsetof(Skater, notArchived), &energy));

    Skater read{};
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    Write(archive, table, read);
    EXPECT_EQ(read.energy, 11);
    EXPECT_EQ(read.partner, 0x1800u);
    EXPECT_EQ(read.number, 7);
    EXPECT_EQ(read.heading, -3);
    EXPECT_EQ(read.speed, 12);

    // Position is taken after one image has been read back, and Rewrite must leave it unchanged.
    const int position = archive.Position();
    Skater changed{1, 2, 0x1001, 3, 4, 0};
    // The partner 0x1001 is stored as handle 1 and reads back as 0x1001.
    archive.Rewrite(table, &changed);
    EXPECT_EQ(archive.Position(), position);
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    Write(archive, table, read);
    EXPECT_EQ(read.number, 1);
    EXPECT_EQ(read.partner, 0x1001u);
    EXPECT_EQ(read.speed, 4);
    DebugArchive::Close(table);
}

TEST(DebugArchives, TheChecksumSumsWordsAndTheLastBytesAndACopyIsRewound)
{
    // One 7-byte plain run, so the archive holds the bytes exactly as given.
    ArchiveField field{7, 0, kArchivePlain};
    ArchiveFieldTable* table = DebugArchive::Open(&field, 1);
    const std::uint8_t bytes[7] = {1, 0, 0, 0x80, 2, 3, 4};
    DebugArchive archive(16, 0);
    archive.SetCurrentObject(const_cast<std::uint8_t*>(bytes));
    archive.Transfer(table);
    // The first four bytes read as one little-endian word, 0x80000001. The three bytes left over
    // are added one by one, 2 + 3 + 4, giving 0x8000000A.
    EXPECT_EQ(archive.Checksum(), 0x80000001u + 2 + 3 + 4);

    // The copy keeps the written bytes and their count, but its position starts back at 0.
    DebugArchive copy(archive);
    EXPECT_EQ(copy.Position(), 0);
    EXPECT_EQ(copy.Used(), 7);
    EXPECT_EQ(copy.Checksum(), archive.Checksum());
    std::uint8_t out[7] = {};
    copy.SetMode(DebugArchive::kModeRead, nullptr);
    copy.ReadBytes(out, 7);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 7), std::vector<std::uint8_t>(bytes, bytes + 7));

    // A second snapshot from the start replaces the first.
    archive.SetMode(DebugArchive::kModeWrite, nullptr);
    // Back in write mode the archive restarts at 0. The two bytes {1, 0} replace the seven, Used
    // becomes 2, and with no whole word the checksum is 1 + 0.
    ArchiveField shorter{2, 0, kArchivePlain};
    ArchiveFieldTable* small = DebugArchive::Open(&shorter, 1);
    archive.Transfer(small);
    EXPECT_EQ(archive.Used(), 2);
    EXPECT_EQ(archive.Checksum(), 1u);
    DebugArchive::Close(table);
    DebugArchive::Close(small);
}

// A null table makes Transfer write nothing, and in compare mode a transfer moves neither Used nor
// Position. Close accepts null.
TEST(DebugArchives, CompareModeMovesNothingAndANullTableDoesNothing)
{
    ArchiveField field{4, 0, kArchivePlain};
    ArchiveFieldTable* table = DebugArchive::Open(&field, 1);
    DebugArchive archive(16, 0);
    std::int32_t value = 5;
    archive.SetCurrentObject(&value);
    archive.Transfer(nullptr);
    EXPECT_EQ(archive.Used(), 0);
    archive.SetMode(DebugArchive::kModeCompare, nullptr);
    archive.Transfer(table);
    EXPECT_EQ(archive.Used(), 0);
    EXPECT_EQ(archive.Position(), 0);
    DebugArchive::Close(table);
    DebugArchive::Close(nullptr);
}

// TransferWith transfers the given block in place of the current object and then puts the old
// current object back. Reading into restored yields 7 while owner stays 1.
TEST(DebugArchives, ATransferWithABlockLeavesTheCurrentObjectAsItWas)
{
    ArchiveField field{4, 0, kArchivePlain};
    ArchiveFieldTable* table = DebugArchive::Open(&field, 1);
    DebugArchive archive(16, 0);
    std::int32_t owner = 1;
    std::int32_t block = 7;
    archive.SetCurrentObject(&owner);
    archive.TransferWith(table, &block);
    EXPECT_EQ(archive.CurrentObject(), &owner);

    std::int32_t restored = 0;
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    archive.TransferWith(table, &restored);
    EXPECT_EQ(restored, 7);
    EXPECT_EQ(owner, 1);
    DebugArchive::Close(table);
}

namespace {

// Each transfer writes 8 bytes; the second would end at 16, past the 12 bytes of room, and must
// stop the process.
void WriteTwiceIntoTwelveBytes()
{
    ArchiveField field{8, 0, kArchivePlain};
    ArchiveFieldTable* table = DebugArchive::Open(&field, 1);
    DebugArchive archive(12, 0);
    std::uint64_t value = 1;
    archive.SetCurrentObject(&value);
    archive.Transfer(table);
    archive.Transfer(table);
}

// Nothing has been written, so reading 4 bytes reaches past the 0 written bytes.
void ReadFromAnEmptyArchive()
{
    DebugArchive archive(12, 0);
    std::uint8_t out[4];
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    archive.ReadBytes(out, 4);
}

} // namespace

TEST(DebugArchivesDeathTest, AWritePastTheRoomOrAReadPastTheWrittenStops)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test binary,
    // so the abort happens in a child and this process goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WriteTwiceIntoTwelveBytes(), "reach past the 12 bytes");
    EXPECT_DEATH(ReadFromAnEmptyArchive(), "reach past the 0 bytes");
}
