// Database files and table images: writing and reading back in every mode,
// indexes, text pools and on-demand tables through files, the refusal of
// damaged files without touching the loaded tables, table images, read and
// write jobs and the database checksum.
#include "cmn/db/DatabaseFile.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/db/Cursor.h"
#include "cmn/db/DatabaseCrc.h"
#include "cmn/db/DatabaseMemoryIo.h"
#include "LeagueTestData.h"
#include "support/DatabaseFileIo.h"
#include "support/TextPoolTable.h"
#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

using namespace DbTest;

namespace {

constexpr std::uint32_t kFileOnDemand = Code("DMND");
constexpr std::uint32_t kFileTexts = Code("TEXT");

// File-level counters shared by CountFileDelete and the tests; TearDown zeroes both so one test's
// callbacks never show up in the next test's counts.
int g_fileDeletes = 0;
int g_fileCallbacks = 0;

// Counts every callback it receives, and separately counts only delete events. Tests use it to
// check that refill mode deletes each old row, and that a replaced table still calls back.
void CountFileDelete(std::int32_t, std::uint32_t, std::int32_t event, const Q7DB_ValueEntry*, const Q7DB_ValueEntry*)
{
    ++g_fileCallbacks;
    if (event == kDbEventDeleted) ++g_fileDeletes;
}

// The list of tables and the checksum of their rows: what a refused read must leave alone.
struct FileSnapshot {
    // Table codes in the order Q7DB_ListTables returns them, so a reordered list also makes two
    // snapshots differ.
    std::vector<std::uint32_t> tables;
    std::uint32_t checksum;
    // The defaulted comparison compares both fields, so an EXPECT_EQ on snapshots fails on a
    // changed table list or on changed rows.
    bool operator==(const FileSnapshot&) const = default;
};

class DatabaseFileTest : public LeagueFixture {
protected:
    void TearDown() override
    {
        g_fileDeletes = 0;
        g_fileCallbacks = 0;
        LeagueFixture::TearDown();
    }

    // Writes the whole database into a 64 KiB memory image, then trims the buffer to the length
    // the file stores as a little-endian 32-bit value at byte 8. The check that the image position
    // equals that length shows the stored length matches the bytes the writer actually produced.
    static std::vector<std::uint8_t> WriteFile(std::int32_t database = kDb)
    {
        std::vector<std::uint8_t> bytes(1 << 16);
        Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
        EXPECT_EQ(Q7DB_WriteDatabase(database, Q7DB_MemoryImageName(image), &kDbMemoryImageIo), kDbNone);
        bytes.resize(LoadLE32(bytes.data() + 8));
        EXPECT_EQ(image.position, bytes.size());
        return bytes;
    }

    // An empty list reads every table in the file through Q7DB_ReadDatabase. Otherwise the codes
    // are copied, given the kDbEndOfList marker the list call expects, and passed to
    // Q7DB_ReadTables. The bytes are taken by non-const reference because the memory image holds a
    // mutable pointer into them.
    static std::int32_t ReadFile(std::vector<std::uint8_t>& bytes, std::int32_t mode,
                                 const std::vector<std::uint32_t>& tables = {}, std::int32_t database = kDb)
    {
        Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
        if (tables.empty()) return Q7DB_ReadDatabase(database, Q7DB_MemoryImageName(image), mode, &kDbMemoryImageIo);
        std::vector<std::uint32_t> list = tables;
        list.push_back(kDbEndOfList);
        return Q7DB_ReadTables(database, list.data(), Q7DB_MemoryImageName(image), mode, &kDbMemoryImageIo);
    }

    static FileSnapshot Snapshot(std::int32_t database = kDb)
    {
        // At most 16 codes are asked for; count comes back as the number listed, and the vector is
        // shrunk to it.
        FileSnapshot snapshot{std::vector<std::uint32_t>(16), 0};
        std::uint32_t count = 16;
        EXPECT_EQ(Q7DB_ListTables(database, snapshot.tables.data(), &count), kDbNone);
        snapshot.tables.resize(count);
        EXPECT_EQ(Q7DB_GetDatabaseChecksum(database, &snapshot.checksum), kDbNone);
        return snapshot;
    }

    // Every player's name in slot order, "-" for deleted slots.
    static std::vector<std::string> PlayerSlots(std::int32_t database = kDb)
    {
        std::vector<std::string> names;
        const Q7DB_Table* table = Table(kPlay, database);
        // Walks every slot below table->used, deleted ones included, so the result shows where
        // each row sits and not just which rows exist.
        for (std::uint16_t row = 0; row < table->used; ++row) {
            const std::uint8_t* data = Q7DB_RowAddress(table, row);
            names.push_back(Q7DB_IsRowDeleted(table, data)
                                ? "-"
                                : reinterpret_cast<const char*>(Q7DB_ColumnBytes(Describe(table, kLeagueName), data)));
        }
        return names;
    }

    // An index on the players' goals holding only scorers above 30.
    static void IndexScorers()
    {
        // Key 9 orders on goals and keeps only rows whose goals exceed 30. Key 4 orders on name
        // with no filter and a last argument of 1; the later refusal of a second "Dionne" as a
        // uniqueness violation depends on this index.
        Conditions c;
        const Q7DB_OrderItem keys[] = {{0, kLeagueGoal, 1}, {0, kDbEndOfList, 0}};
        ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 9, keys, c.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(30)), 0),
                  kDbNone);
        const Q7DB_OrderItem names[] = {{0, kLeagueName, 0}, {0, kDbEndOfList, 0}};
        ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 4, names, nullptr, 1), kDbNone);
    }
};

} // namespace

TEST_F(DatabaseFileTest, AWrittenDatabaseReadsBackWithItsRowsAndIndexes)
{
    // A deleted slot plus both indexes, one of them filtered, are set up before writing, so the
    // file must carry all three.
    IndexScorers();
    Q7DB_DeleteTableRow(Table(kPlay), 1); // a deleted slot and chain go through the file
    const FileSnapshot before = Snapshot();
    std::vector<std::uint8_t> file = WriteFile();
    // Bytes 0 and 1 hold the signature, byte 3 the format version 8 that Q7DB_GetFormatVersion
    // reports, and the 32-bit value at byte 16 the table count.
    EXPECT_EQ(file[0], 'D');
    EXPECT_EQ(file[1], 'B');
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(LoadLE32(file.data() + 16), 3u); // three tables

    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    // Replace mode into a fresh database 2 must reproduce the table list, the row checksum and
    // every slot, deleted slot "-" included.
    ASSERT_EQ(ReadFile(file, kDbReadReplace, {}, 2), kDbNone);
    EXPECT_EQ(Snapshot(2), before);
    EXPECT_EQ(PlayerSlots(2), PlayerSlots());
    // The indexes came back and serve as before.
    std::uint32_t keys[4] = {};
    std::uint32_t count = 4;
    EXPECT_EQ(Q7DB_ListIndexes(2, kPlay, keys, &count), kDbNone);
    EXPECT_EQ(count, 2u);
    // Four players pass the goals filter in the fixture; with slot 1 deleted three remain, so this
    // count shows that the filter and the deletion both survived the file.
    EXPECT_EQ(Table(kPlay, 2)->firstIndex->nodeCount, 3u); // Gretzky, Messier and Dionne
    // "Dionne" is already in the table, so the restored name index refuses the insert.
    EXPECT_EQ(Q7DB_InsertRow(2, kPlay, Bindings().Set(kLeagueIndx, 50).Text(kLeagueName, "Dionne").Get(), nullptr),
              kDbUniquenessViolation);
    // Reusing the deleted slot works on the read table.
    EXPECT_EQ(Q7DB_InsertRow(2, kPlay, Bindings().Set(kLeagueIndx, 50).Text(kLeagueName, "Coffey").Get(), nullptr),
              kDbNone);
    EXPECT_EQ(PlayerSlots(2)[1], "Coffey");
}

TEST_F(DatabaseFileTest, FilesOnDiskGoThroughTheCallersIoTable)
{
    TempDir folder;
    const std::string path = folder.File("league.qdb");
    ASSERT_EQ(Q7DB_WriteDatabase(kDb, path.c_str(), &kDatabaseFileIo), kDbNone);
    const std::vector<std::string> players = PlayerSlots();
    // Only the player table is dropped, so reading just that table in kDbReadNew mode is allowed;
    // the next test shows that mode refuses a table that already exists.
    ASSERT_EQ(Q7DB_DropTable(kDb, kPlay), kDbNone);
    ASSERT_EQ(Q7DB_ReadTable(kDb, kPlay, path.c_str(), kDbReadNew, &kDatabaseFileIo), kDbNone);
    // The table joined at the end of the list.
    EXPECT_EQ(Snapshot().tables, (std::vector<std::uint32_t>{kTeam, kLeagueRoster, kPlay}));
    EXPECT_EQ(PlayerSlots(), players);
    // A file that cannot be opened fails as I/O, not as a failed check.
    EXPECT_EQ(Q7DB_ReadDatabase(kDb, folder.File("missing.qdb").c_str(), kDbReadReplace, &kDatabaseFileIo),
              kDbIoFailure);
}

TEST_F(DatabaseFileTest, ReadModesReplaceJoinMergeAndRefill)
{
    std::vector<std::uint8_t> file = WriteFile();
    // Mode 1 refuses a table that is there.
    EXPECT_EQ(ReadFile(file, kDbReadNew, {kPlay}), kDbTableExists);
    // Mode 2 adds the file's rows to the table's.
    ASSERT_EQ(Q7DB_SetTableCapacity(kDb, kTeam, 40), kDbNone);
    ASSERT_EQ(ReadFile(file, kDbReadMerge, {kTeam}), kDbNone);
    // Three teams already in the table plus the file's three give 6, with the merged "Kings"
    // landing in slot 4.
    EXPECT_EQ(Count(kTeam), 6u);
    EXPECT_EQ(Text(kTeam, kLeagueName, 4), "Kings");
    // Mode 3 empties the table first, with its delete callbacks.
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, CountFileDelete), kDbNone);
    ASSERT_EQ(ReadFile(file, kDbReadRefill, {kTeam}), kDbNone);
    // Refill first deletes all 6 rows through the callback, then loads the file's 3.
    EXPECT_EQ(g_fileDeletes, 6);
    EXPECT_EQ(Count(kTeam), 3u);
    EXPECT_EQ(Text(kTeam, kLeagueName, 2), "Flames");
    // Mode 0 with a list replaces only the listed tables; a merge into a
    // table too small or of other columns is refused.
    ASSERT_EQ(ReadFile(file, kDbReadReplace, {kLeagueRoster}), kDbNone);
    EXPECT_EQ(Count(kLeagueRoster), 5u);
    // Six players in memory plus six from the file give 12.
    EXPECT_EQ(ReadFile(file, kDbReadMerge, {kPlay}), kDbNone);
    EXPECT_EQ(Count(kPlay), 12u);
    ASSERT_EQ(Q7DB_DropTable(kDb, kPlay), kDbNone);
    const auto players = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 16), Column(kDbColumnString, kLeagueName, 96),
                                  Column(kDbColumnSigned, kLeagueGoal, 16)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kPlay, players.data(), 8), kDbNone);
    for (std::uint32_t i = 0; i < 3; ++i) ASSERT_EQ(Insert(kPlay, Bindings().Set(kLeagueIndx, i)), kDbNone);
    // The recreated table has capacity 8 and 3 rows, and the count stays 3. The merge therefore
    // checks for room before writing any row.
    EXPECT_EQ(ReadFile(file, kDbReadMerge, {kPlay}), kDbMaxRowsExceeded); // 5 free slots for 6 rows
    EXPECT_EQ(Count(kPlay), 3u);
    ASSERT_EQ(Q7DB_DropTable(kDb, kLeagueRoster), kDbNone);
    const auto other = Columns({Column(kDbColumnUnsigned, kLeagueTeamOf, 16)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kLeagueRoster, other.data(), 10), kDbNone);
    // A table whose columns differ from the file's is refused with kDbLayoutMismatch and keeps its
    // 0 rows.
    EXPECT_EQ(ReadFile(file, kDbReadMerge, {kLeagueRoster}), kDbLayoutMismatch);
    EXPECT_EQ(Count(kLeagueRoster), 0u);
    // An unknown mode, and a list naming a table the file lacks.
    EXPECT_EQ(ReadFile(file, 4), kDbBadArgument);
    EXPECT_EQ(ReadFile(file, kDbReadReplace, {kTeam, Code("NONE")}), kDbTableDoesNotExist);
}

TEST_F(DatabaseFileTest, DamagedFilesAreRefusedWithoutTouchingTheLoadedTables)
{
    IndexScorers();
    const std::vector<std::uint8_t> good = WriteFile();
    // The first table section follows a 28-byte header and an 8-byte directory entry for each of
    // the three tables: 28 + 24 = 52.
    const std::uint32_t firstSection = 28 + 8 * 3;
    // A file whose checks pass but whose row size breaks the row formula.
    auto badRowSize = [&](std::vector<std::uint8_t>& bytes) {
        std::uint8_t* header = bytes.data() + firstSection;
        // Adds 4 to the row size at offset 4 and stores a fresh CRC of the section's first 32
        // bytes at offset 32. The section's own check then passes, and only the row-size rule can
        // catch the change.
        StoreLE32(header + 4, LoadLE32(header + 4) + 4);
        StoreLE32(header + 32, Q7DB_Crc32(kDbCrcStart, header, 32));
    };
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::int32_t expected;
    };
    // A wrong first byte is "not a database file" and the changed version bytes are a version
    // mismatch. Flipped count, directory, header or row bytes fail a check. A file cut short runs
    // out of bytes and fails as I/O.
    const Damage damages[] = {
        {"first byte", [](auto& b) { b[0] = 'X'; }, kDbNotDatabaseFile},
        {"version", [](auto& b) { b[2] = 0, b[3] = 9, b[4] = 0; }, kDbVersionMismatch},
        {"table count", [](auto& b) { b[16] = 2; }, kDbCheckFailed},
        {"directory", [](auto& b) { b[28] ^= 1; }, kDbCheckFailed},
        {"table header", [&](auto& b) { b[firstSection + 16] ^= 1; }, kDbCheckFailed},
        {"row byte", [](auto& b) { b[b.size() - 20] ^= 0x40; }, kDbCheckFailed},
        {"short file", [](auto& b) { b.resize(b.size() - 10); }, kDbIoFailure},
        {"row size", badRowSize, kDbCheckFailed},
    };
    const FileSnapshot before = Snapshot();
    // Each damaged copy is read in replace mode over the loaded database. Both the snapshot and
    // the filtered index's four nodes must stay as they were, so every check has to run before any
    // table is replaced.
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> bytes = good;
        damage.damage(bytes);
        EXPECT_EQ(ReadFile(bytes, kDbReadReplace), damage.expected) << damage.what;
        EXPECT_EQ(Snapshot(), before) << damage.what;
        EXPECT_EQ(Table(kPlay)->firstIndex->nodeCount, 4u) << damage.what;
    }
    // The undamaged file still reads, showing that the refusals came from the damage alone.
    std::vector<std::uint8_t> bytes = good;
    EXPECT_EQ(ReadFile(bytes, kDbReadReplace), kDbNone);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DatabaseFileTest, AnOpenCursorKeepsItsTableFromBeingReplaced)
{
    std::vector<std::uint8_t> file = WriteFile();
    const Q7DB_TableEntry teams[] = {{kTeam, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
    std::uint32_t cursor = 0;
    // With a cursor open on the team table, a full replace returns kDbTableInUse. Replacing only
    // the player table, which the cursor does not use, goes through.
    ASSERT_EQ(Q7DB_OpenCursor(kDb, teams, nullptr, nullptr, &cursor, nullptr), kDbNone);
    EXPECT_EQ(ReadFile(file, kDbReadReplace), kDbTableInUse);
    EXPECT_EQ(ReadFile(file, kDbReadReplace, {kPlay}), kDbNone);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);
}

TEST_F(DatabaseFileTest, TextPoolsArePaddedAndOnDemandTablesKeepTheirLimit)
{
    // A pool of 5 bytes: 3 bytes of padding follow it in the file.
    ASSERT_TRUE(MakeTextPoolTable(kDb, kFileTexts, kLeagueIndx, kLeagueName, {"Hull"}));

    // On demand and empty, so without storage: its capacity is its row limit.
    const auto demand = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 8)});
    // Capacity 7 with on-demand storage: no rows exist yet, so no row memory is held.
    ASSERT_EQ(Q7DB_CreateTable(kDb, kFileOnDemand, demand.data(), 7), kDbNone);
    ASSERT_EQ(Q7DB_SetTableOnDemand(kDb, kFileOnDemand), kDbNone);
    ASSERT_EQ(Table(kFileOnDemand)->rows, nullptr);

    std::vector<std::uint8_t> file = WriteFile();
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    ASSERT_EQ(ReadFile(file, kDbReadReplace, {kFileTexts, kFileOnDemand}, 2), kDbNone);
    const Q7DB_Table* texts2 = Table(kFileTexts, 2);
    // The pool size reads back as 5 bytes; the padding written after it in the file is not
    // counted.
    EXPECT_EQ(texts2->textPoolSize, 5u);
    char text[8] = {};
    Q7DB_ReadPoolText(texts2, Describe(texts2, kLeagueName), Q7DB_RowAddress(texts2, 0), text, sizeof text);
    EXPECT_STREQ(text, "Hull");
    const Q7DB_Table* demand2 = Table(kFileOnDemand, 2);
    // After the read the table still has no row storage and keeps 7 as its row limit. The first
    // insert then gives it storage of capacity 7.
    EXPECT_EQ(demand2->rows, nullptr);
    EXPECT_EQ(demand2->rowLimit, 7u);
    EXPECT_EQ(Q7DB_InsertRow(2, kFileOnDemand, Bindings().Set(kLeagueIndx, 1).Get(), nullptr), kDbNone);
    EXPECT_EQ(Table(kFileOnDemand, 2)->capacity, 7u);
    // Text tables take no rows and no images.
    EXPECT_EQ(Q7DB_InsertRow(2, kFileTexts, Bindings().Set(kLeagueIndx, 1).Get(), nullptr), kDbNotSupported);
    // Asking a text table for its image size is refused before any size is reported.
    std::uint32_t size = 0;
    EXPECT_EQ(Q7DB_SerializeTable(2, kFileTexts, nullptr, &size), kDbNotSupported);
}

TEST_F(DatabaseFileTest, IndexesWithNestedFiltersHaveNoStoredForm)
{
    Conditions c;
    // The two comparisons are joined by an And, so the filter is nested. The index is accepted in
    // memory, but neither a database file nor a table image can hold it. A single comparison, as
    // in IndexScorers, writes without trouble.
    Q7DB_ConditionNode* both = c.And(c.Node(kDbOpGreater, Conditions::Col(kLeagueGoal), Conditions::Int(30)),
                                     c.Node(kDbOpLess, Conditions::Col(kLeagueGoal), Conditions::Int(50)));
    const Q7DB_OrderItem keys[] = {{0, kLeagueGoal, 0}, {0, kDbEndOfList, 0}};
    ASSERT_EQ(Q7DB_CreateIndex(kDb, kPlay, 2, keys, both, 0), kDbNone);
    std::vector<std::uint8_t> bytes(1 << 16);
    Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
    EXPECT_EQ(Q7DB_WriteDatabase(kDb, Q7DB_MemoryImageName(image), &kDbMemoryImageIo), kDbNotSupported);
    std::uint32_t size = 0;
    EXPECT_EQ(Q7DB_SerializeTable(kDb, kPlay, nullptr, &size), kDbNotSupported);
}

TEST_F(DatabaseFileTest, TableImagesMoveTablesInAndOutOfMemory)
{
    IndexScorers();
    std::uint32_t size = 0;
    ASSERT_EQ(Q7DB_SerializeTable(kDb, kPlay, nullptr, &size), kDbNone);
    const Q7DB_Table* players = Table(kPlay);
    // 16 x (columns + 2), the row slots, two index records of one key, one with a filter.
    EXPECT_EQ(size, 16u * (3 + 2) + players->capacity * players->rowSize + 2 * (8 + 8) + 40);
    // The buffer is 8 bytes longer than needed and filled with 0xCC, so an untouched byte at
    // position size shows the serializer wrote nothing past size.
    std::vector<std::uint8_t> image(size + 8, 0xCC);
    ASSERT_EQ(Q7DB_SerializeTable(kDb, kPlay, image.data(), &size), kDbNone);
    EXPECT_EQ(image[size], 0xCC); // exactly size bytes

    // Loaded under its code into another database: its filter names it.
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    const std::uint8_t* at = image.data();
    std::uint32_t remaining = static_cast<std::uint32_t>(image.size());
    // The load moves `at` forward by exactly size bytes and takes the same amount from remaining,
    // leaving the 8 spare bytes.
    ASSERT_EQ(Q7DB_LoadTableImage(2, kPlay, &at, &remaining, false), kDbNone);
    EXPECT_EQ(at, image.data() + size);
    EXPECT_EQ(remaining, 8u);
    EXPECT_EQ(PlayerSlots(2), PlayerSlots());
    EXPECT_EQ(Table(kPlay, 2)->firstIndex->nodeCount, 4u);

    // An existing table stays unless replacing is asked for; replacing keeps its callbacks.
    ASSERT_EQ(Q7DB_RegisterTableCallback(2, kPlay, CountFileDelete), kDbNone);
    Q7DB_DeleteTableRow(Table(kPlay, 2), 0);
    at = image.data();
    remaining = size;
    // Without replace, the existing table is kept: the call returns kDbNone, `at` stays at the
    // start, and the deleted slot stays deleted.
    ASSERT_EQ(Q7DB_LoadTableImage(2, kPlay, &at, &remaining, false), kDbNone);
    EXPECT_EQ(at, image.data());
    EXPECT_EQ(PlayerSlots(2)[0], "-");
    // `at` was not moved, so the same image loads again, now replacing the table and bringing slot
    // 0 back.
    ASSERT_EQ(Q7DB_LoadTableImage(2, kPlay, &at, &remaining, true), kDbNone);
    EXPECT_EQ(PlayerSlots(2)[0], "Gretzky");
    // One callback for one delete shows that the replacing table kept the callback registered
    // before it.
    g_fileCallbacks = 0;
    Q7DB_DeleteTableRow(Table(kPlay, 2), 0);
    EXPECT_EQ(g_fileCallbacks, 1);
    const std::uint32_t copy = kPlay;
    // A short or damaged image changes nothing.
    const FileSnapshot before = Snapshot(2);
    at = image.data();
    // One byte short fails as I/O, and a row size of 7 at offset 12 fails the check. After both,
    // the snapshot and the deleted slot 0 are unchanged.
    remaining = size - 1;
    EXPECT_EQ(Q7DB_LoadTableImage(2, copy, &at, &remaining, true), kDbIoFailure);
    std::vector<std::uint8_t> damaged(image.begin(), image.begin() + size);
    StoreLE32(damaged.data() + 12, 7); // a row size no layout has
    at = damaged.data();
    remaining = size;
    EXPECT_EQ(Q7DB_LoadTableImage(2, copy, &at, &remaining, true), kDbCheckFailed);
    EXPECT_EQ(Snapshot(2), before);
    EXPECT_EQ(PlayerSlots(2)[0], "-");
}

namespace {

// Copies of the job starts handed to QueueFileJob, so each test runs the queued bodies itself and
// decides when.
std::vector<Q7DB_JobStart> g_fileJobs;

void QueueFileJob(const Q7DB_JobStart* start) { g_fileJobs.push_back(*start); }

} // namespace

TEST_F(DatabaseFileTest, JobsLockTheirDatabaseUntilTheRunnerRunsThem)
{
    std::vector<std::uint8_t> bytes(1 << 16);
    Q7DB_MemoryImage image = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
    std::int32_t result = -1;
    Q7DB_JobRecord write = {kDb, 0, &result, Q7DB_MemoryImageName(image), &kDbMemoryImageIo, 0};
    // Starting the job only queues it and sets the result to kDbJobQueued.
    Q7DB_StartWriteJob(&write, QueueFileJob, nullptr, nullptr);
    EXPECT_EQ(result, kDbJobQueued);
    ASSERT_EQ(g_fileJobs.size(), 1u);

    const Q7DB_TableEntry teams[] = {{kTeam, kDbJoinFirst, nullptr}, {kDbEndOfList, kDbJoinInner, nullptr}};
    std::uint32_t cursor = 0;
    // While its write job is pending the database is locked. A second write job on it reports
    // kDbBusy and is not queued: the read job below is found at index 1.
    EXPECT_EQ(Q7DB_OpenCursor(kDb, teams, nullptr, nullptr, &cursor, nullptr), kDbLocked);
    std::int32_t second = -1;
    Q7DB_JobRecord again = {kDb, 0, &second, Q7DB_MemoryImageName(image), &kDbMemoryImageIo, 0};
    Q7DB_StartWriteJob(&again, QueueFileJob, nullptr, nullptr);
    EXPECT_EQ(second, kDbBusy);

    // Running the body performs the write, stores kDbNone in result and releases the lock, so a
    // cursor opens again.
    g_fileJobs[0].body(g_fileJobs[0].job);
    EXPECT_EQ(result, kDbNone);
    EXPECT_EQ(Q7DB_OpenCursor(kDb, teams, nullptr, nullptr, &cursor, nullptr), kDbNone);
    EXPECT_EQ(Q7DB_ReleaseCursorRecord(cursor), kDbNone);

    // Reading it back through a job, into a database of its own.
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    std::int32_t readResult = -1;
    Q7DB_JobRecord read = {2, kDbReadReplace, &readResult, Q7DB_MemoryImageName(image), &kDbMemoryImageIo, 1};
    Q7DB_StartReadJob(&read, QueueFileJob, nullptr, nullptr);
    g_fileJobs[1].body(g_fileJobs[1].job);
    EXPECT_EQ(readResult, kDbNone);
    EXPECT_EQ(Snapshot(2), Snapshot());
    std::int32_t missing = -1;
    // Database 9 was never attached, so the read job fails with kDbDoesNotExist as soon as it is
    // started.
    Q7DB_JobRecord nowhere = {9, 0, &missing, Q7DB_MemoryImageName(image), &kDbMemoryImageIo, 1};
    Q7DB_StartReadJob(&nowhere, QueueFileJob, nullptr, nullptr);
    EXPECT_EQ(missing, kDbDoesNotExist);
    // The queue is a file-level global, so it is cleared here to keep later tests from seeing
    // these jobs.
    g_fileJobs.clear();
}
