// Tables: column layout, creation errors, filling, updating and deleting rows
// of every column width, the deleted chain, capacity and on-demand storage,
// change callbacks, copying rows, pool texts and the table queries.
#include "DbTestSupport.h"

#include <climits>

using namespace DbTest;

namespace {

// A second table code, used as the copy target in another database and as a table that kDb does
// not have.
constexpr std::uint32_t kCopy = Code("COPY");

class TableTest : public DbFixture {
protected:
    // IDEN is 16 bits, NAME is 64 bits and so holds eight characters, and GOAL is 7 bits signed.
    void CreateTeams(std::uint16_t capacity = 8)
    {
        const auto columns = Columns({Column(kDbColumnUnsigned, Code("IDEN"), 16),
                                      Column(kDbColumnString, Code("NAME"), 64),
                                      Column(kDbColumnSigned, Code("GOAL"), 7)});
        ASSERT_EQ(Q7DB_CreateTable(kDb, kTeam, columns.data(), capacity), kDbNone);
    }

    // The goals are handed over as their unsigned bit pattern, so a negative count goes in as its
    // two's complement.
    static std::int32_t AddTeam(std::uint32_t id, const char* name, std::int32_t goals = 0)
    {
        return Insert(kTeam, Bindings()
                                 .Set(Code("IDEN"), id)
                                 .Text(Code("NAME"), name)
                                 .Set(Code("GOAL"), static_cast<std::uint32_t>(goals)));
    }
};

// What RecordChange saw in one call; ~0u and "-" stay in place for a side of the change that was
// not given.
struct CallbackRecord {
    std::int32_t event;
    std::uint32_t oldId;
    std::uint32_t newId;
    std::string oldName;
    std::string newName;
};

// Shared by RecordChange and the callback tests, which clear it before they register.
std::vector<CallbackRecord> g_events;
int g_secondCalls = 0;

// Scans entries up to the end-of-list column and returns ~0u when the code is missing.
std::uint32_t EntryValue(const Q7DB_ValueEntry* entries, std::uint32_t code)
{
    for (; entries->column != kDbEndOfList; ++entries)
        if (entries->column == code) return entries->value;
    return ~0u;
}

// Returns "?" when the code is missing, and otherwise reads the entry's data as a terminated
// string.
std::string EntryText(const Q7DB_ValueEntry* entries, std::uint32_t code)
{
    for (; entries->column != kDbEndOfList; ++entries)
        if (entries->column == code) return static_cast<const char*>(entries->data);
    return "?";
}

// Checks where each change came from, then records the old and new values. The old values are null
// for an insert and the new ones null for a delete, so that side keeps its placeholder.
void RecordChange(std::int32_t database, std::uint32_t table, std::int32_t event, const Q7DB_ValueEntry* oldValues,
                  const Q7DB_ValueEntry* newValues)
{
    EXPECT_EQ(database, kDb);
    EXPECT_EQ(table, kTeam);
    CallbackRecord record = {event, ~0u, ~0u, "-", "-"};
    if (oldValues) {
        record.oldId = EntryValue(oldValues, Code("IDEN"));
        record.oldName = EntryText(oldValues, Code("NAME"));
    }
    if (newValues) {
        record.newId = EntryValue(newValues, Code("IDEN"));
        record.newName = EntryText(newValues, Code("NAME"));
    }
    g_events.push_back(record);
}

// Counts every event it is called for, so the test can see a second callback called beside the
// first.
void CountCall(std::int32_t, std::uint32_t, std::int32_t, const Q7DB_ValueEntry*, const Q7DB_ValueEntry*)
{
    ++g_secondCalls;
}

// Does nothing; it and FourthCallback only fill callback slots, where a table takes three.
void ThirdCallback(std::int32_t, std::uint32_t, std::int32_t, const Q7DB_ValueEntry*, const Q7DB_ValueEntry*) {}
void FourthCallback(std::int32_t, std::uint32_t, std::int32_t, const Q7DB_ValueEntry*, const Q7DB_ValueEntry*) {}

} // namespace

// Numbers of 32 bits come first, then those of 16, then strings, then odd widths, each group in
// code order. The row rounds up to whole 32-bit words, and the deleted mark takes its last bit. In
// the first case 32 + 16 + 5 = 53 bits round up to 8 bytes, with the mark at bit 63.
TEST_F(TableTest, ColumnsAreLaidOutByWidthGroupsInCodeOrder)
{
    const struct {
        const char* what;
        std::vector<Q7DB_ColumnDescriptor> columns;
        std::vector<std::uint32_t> offsets;  // by code order
        std::uint32_t rowSize;
        std::uint32_t deletedBit;
    } cases[] = {
        {"5, 32 and 16 bits",
         {Column(kDbColumnUnsigned, 200, 5), Column(kDbColumnSigned, 201, 32), Column(kDbColumnUnsigned, 202, 16)},
         {48, 0, 32},
         8,
         63},
        {"one byte still takes 16 bits", {Column(kDbColumnUnsigned, 300, 8)}, {0}, 4, 31},
        {"a string after the numbers of 32 and 16 bits, odd widths last",
         {Column(kDbColumnString, 400, 24), Column(kDbColumnUnsigned, 401, 3), Column(kDbColumnFloat, 402, 32),
          Column(kDbColumnUnsigned, 403, 16)},
         {48, 72, 0, 32},
         12,
         95},
        {"exactly 64 bits need a third word for the mark",
         {Column(kDbColumnUnsigned, 500, 32), Column(kDbColumnUnsigned, 501, 32)},
         {0, 32},
         12,
         95},
    };
    // Each case creates a new table, from code 1001 upwards, with room for two rows.
    std::uint32_t table = 1000;
    for (const auto& c : cases) {
        // Given out of code order, laid out in code order.
        std::vector<Q7DB_ColumnDescriptor> reversed(c.columns.rbegin(), c.columns.rend());
        // Columns is given the reversed list, so the check below shows the table reordering it by
        // code.
        const auto columns = Columns(reversed);
        ASSERT_EQ(Q7DB_CreateTable(kDb, ++table, columns.data(), 2), kDbNone) << c.what;
        const Q7DB_Table* created = Table(table);
        EXPECT_EQ(created->rowSize, c.rowSize) << c.what;
        EXPECT_EQ(created->deletedBit, c.deletedBit) << c.what;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            // The cases list their columns in rising code order, so index i in the table matches
            // index i in the case.
            EXPECT_EQ(created->columns[i].code, c.columns[i].code) << c.what;
            EXPECT_EQ(created->columns[i].offset, c.offsets[i]) << c.what << " column " << i;
        }
        EXPECT_EQ(Q7DB_CheckColumnLayout(created), kDbNone) << c.what;
    }
}

TEST_F(TableTest, CreationRefusesBadColumns)
{
    std::vector<Q7DB_ColumnDescriptor> tooMany;
    // Codes 128 to 255 are each valid on their own; only their count, 128, is refused.
    for (std::uint32_t i = 0; i < 128; ++i) tooMany.push_back(Column(kDbColumnUnsigned, 128 + i, 1));
    const struct {
        const char* what;
        std::vector<Q7DB_ColumnDescriptor> columns;
        std::int32_t result;
    } cases[] = {
        {"a column code below 128", {Column(kDbColumnUnsigned, 127, 8)}, kDbBadArgument},
        {"a string of 12 bits", {Column(kDbColumnString, 200, 12)}, kDbBadArgument},
        {"bytes of no width", {Column(kDbColumnBytes, 200, 0)}, kDbBadArgument},
        {"a number of 33 bits", {Column(kDbColumnSigned, 200, 33)}, kDbBadArgument},
        {"a number of no width", {Column(kDbColumnUnsigned, 200, 0)}, kDbBadArgument},
        {"a float of 16 bits", {Column(kDbColumnFloat, 200, 16)}, kDbBadArgument},
        {"an unknown type", {Column(9, 200, 8)}, kDbBadArgument},
        {"128 columns", tooMany, kDbTooManyColumns},
    };
    for (const auto& c : cases) {
        const auto columns = Columns(c.columns);
        EXPECT_EQ(Q7DB_CreateTable(kDb, kTeam, columns.data(), 4), c.result) << c.what;
    }
    // A null column list is refused before anything else is checked.
    EXPECT_EQ(Q7DB_CreateTable(kDb, kTeam, nullptr, 4), kDbBadArgument);
    CreateTeams();
    const auto columns = Columns({Column(kDbColumnUnsigned, 200, 8)});
    // An existing table code is refused whatever columns the new one would have.
    EXPECT_EQ(Q7DB_CreateTable(kDb, kTeam, columns.data(), 4), kDbTableExists);
    // Database 77 was never attached.
    EXPECT_EQ(Q7DB_CreateTable(77, kCopy, columns.data(), 4), kDbDoesNotExist);
}

TEST_F(TableTest, EveryColumnWidthReadsBackWhatWasWritten)
{
    // A signed and an unsigned column of every width from 1 to 32, plus a float and a byte column:
    // 66 columns, under the refused 128.
    std::vector<Q7DB_ColumnDescriptor> described;
    for (std::uint32_t width = 1; width <= 32; ++width) {
        described.push_back(Column(kDbColumnSigned, 1000 + width, width));
        described.push_back(Column(kDbColumnUnsigned, 2000 + width, width));
    }
    described.push_back(Column(kDbColumnFloat, 3000, 32));
    described.push_back(Column(kDbColumnBytes, 3001, 24));
    const auto columns = Columns(described);
    ASSERT_EQ(Q7DB_CreateTable(kDb, kTeam, columns.data(), 3), kDbNone);
    // Row 0 holds each width's extremes, row 1 zeros, row 2 a pattern.
    for (int row = 0; row < 3; ++row) {
        Bindings values;
        for (std::uint32_t width = 1; width <= 32; ++width) {
            // Keeps the top width bits of the pattern shifted down; for width 4, 0x5A5A5A5A >> 28
            // gives 0x5.
            const std::uint32_t pattern = 0x5A5A5A5Au >> (32 - width);
            // Row 0 sets only the top bit of a signed column, 1 << 6 = 0x40 for width 7, and all
            // 32 bits for an unsigned one, more than the column holds.
            values.Set(1000 + width, row == 0 ? 1u << (width - 1) : row == 1 ? 0 : pattern);
            values.Set(2000 + width, row == 0 ? ~0u : row == 1 ? 0 : pattern);
        }
        // Negative zero in row 0 checks that the sign bit of a float survives.
        values.Set(3000, FloatBits(row == 0 ? -0.0f : 2.5f));
        // The byte column takes three bytes, a trailing zero among them.
        values.Text(3001, "ab\0");
        ASSERT_EQ(Insert(kTeam, values), kDbNone);
    }
    for (std::uint32_t width = 1; width <= 32; ++width) {
        // A 32-bit shift would be undefined, so width 32 takes the full mask directly.
        const std::uint32_t mask = width == 32 ? ~0u : (1u << width) - 1;
        const std::uint32_t pattern = 0x5A5A5A5Au >> (32 - width);
        // The top bit of a signed column reads as the smallest value of its width.
        EXPECT_EQ(static_cast<std::int32_t>(Number(kTeam, 1000 + width, 0)),
                  width == 32 ? INT_MIN : -(1 << (width - 1)))
            << width;
        // The bits above the width are dropped, so ~0u reads back as the column's mask.
        EXPECT_EQ(Number(kTeam, 2000 + width, 0), mask) << width;
        EXPECT_EQ(Number(kTeam, 1000 + width, 1), 0u) << width;
        EXPECT_EQ(Number(kTeam, 2000 + width, 1), 0u) << width;
        EXPECT_EQ(Number(kTeam, 2000 + width, 2), pattern) << width;
    }
    EXPECT_EQ(Number(kTeam, 3000, 0), FloatBits(-0.0f));
    EXPECT_EQ(Number(kTeam, 3000, 2), FloatBits(2.5f));
}

TEST_F(TableTest, StringsAreZeroFilledOrStoredWithoutTerminatorWhenFull)
{
    CreateTeams();
    ASSERT_EQ(AddTeam(1, "Oilers"), kDbNone);
    ASSERT_EQ(AddTeam(2, "Flamesss"), kDbNone);  // exactly 8 characters
    ASSERT_EQ(AddTeam(3, "Blackhawks"), kDbNone);  // cut to 8
    const Q7DB_Table* table = Table(kTeam);
    const std::uint8_t* name = Q7DB_ColumnBytes(Describe(table, Code("NAME")), Q7DB_RowAddress(table, 0));
    // A shorter string is followed by zeros up to the column's eight bytes.
    EXPECT_EQ(std::memcmp(name, "Oilers\0\0", 8), 0);
    // Eight characters fill the column with no terminator left, and Text still returns exactly
    // those eight.
    EXPECT_EQ(Text(kTeam, Code("NAME"), 1), "Flamesss");
    EXPECT_EQ(Text(kTeam, Code("NAME"), 2), "Blackhaw");
}

TEST_F(TableTest, DeletedSlotsAreReusedMostRecentFirst)
{
    CreateTeams(4);
    for (std::uint32_t id = 1; id <= 4; ++id) ASSERT_EQ(AddTeam(id, "Team"), kDbNone);
    // All four slots are in use and none is deleted.
    EXPECT_EQ(AddTeam(5, "Full"), kDbMaxRowsExceeded);
    Q7DB_Table* table = Table(kTeam);
    Q7DB_DeleteTableRow(table, 1);
    Q7DB_DeleteTableRow(table, 3);
    EXPECT_EQ(Count(kTeam), 2);
    // The chain starts with the most recently deleted slot, 3.
    EXPECT_EQ(table->chainHead, 3);
    ASSERT_EQ(AddTeam(6, "Sixth"), kDbNone);
    // The next insert takes slot 3 from the head of the chain, and the one after takes slot 1.
    EXPECT_EQ(Number(kTeam, Code("IDEN"), 3), 6u);
    ASSERT_EQ(AddTeam(7, "Seventh"), kDbNone);
    EXPECT_EQ(Number(kTeam, Code("IDEN"), 1), 7u);
    EXPECT_EQ(table->chainHead, kDbNoRow);
    EXPECT_EQ(Count(kTeam), 4);
    // Reused slots do not raise used, which counts slots handed out, deleted ones among them.
    EXPECT_EQ(table->used, 4);
}

TEST_F(TableTest, ATableWhoseRowsAreAllDeletedStartsItsSlotsAnew)
{
    CreateTeams(4);
    for (std::uint32_t id = 1; id <= 3; ++id) ASSERT_EQ(AddTeam(id, "Team"), kDbNone);
    Q7DB_Table* table = Table(kTeam);
    Q7DB_DeleteTableRow(table, 0);
    Q7DB_ForgetDeletedRows(table);  // a live row is left: nothing to forget
    EXPECT_EQ(table->used, 3);
    Q7DB_DeleteTableRow(table, 2);
    Q7DB_DeleteTableRow(table, 1);
    // Only when no live row is left are used, deleted and the chain reset, so the next insert
    // lands in slot 0.
    Q7DB_ForgetDeletedRows(table);
    EXPECT_EQ(table->used, 0);
    EXPECT_EQ(table->deleted, 0);
    EXPECT_EQ(table->chainHead, kDbNoRow);
    ASSERT_EQ(AddTeam(9, "Anew"), kDbNone);
    EXPECT_EQ(Number(kTeam, Code("IDEN"), 0), 9u);
    EXPECT_EQ(table->used, 1);
}

TEST_F(TableTest, InsertRefusesUnknownColumnsBusyAndPoolTables)
{
    CreateTeams();
    // A binding on a column the table does not have refuses the whole insert.
    EXPECT_EQ(Insert(kTeam, Bindings().Set(Code("XXXX"), 1)), kDbColumnDoesNotExist);
    EXPECT_EQ(Q7DB_InsertRow(kDb, kTeam, nullptr, nullptr), kDbBadArgument);
    Q7DB_Table* table = Table(kTeam);
    // The busy flag is set by hand here and cleared again after the check.
    table->flags |= kDbTableFlagBusy;
    EXPECT_EQ(AddTeam(1, "Busy"), kDbTableBusy);
    table->flags &= ~kDbTableFlagBusy;
    // Rows of a text pool table cannot be inserted.
    table->flags |= kDbTableFlagTextPool;
    EXPECT_EQ(AddTeam(1, "Pool"), kDbNotSupported);
    table->flags &= ~kDbTableFlagTextPool;
    // The block starts filled with 9s, so the checks show that the insert writes both the row
    // count and the error.
    Q7DB_ResultBlock block = {9, 9, 9, 9};
    ASSERT_EQ(Q7DB_InsertRow(kDb, kTeam, Bindings().Set(Code("IDEN"), 4).Get(), &block), kDbNone);
    EXPECT_EQ(block.rows, 1);
    EXPECT_EQ(block.error, kDbNone);
    EXPECT_EQ(Count(kTeam), 1);
}

TEST_F(TableTest, UpdateWritesOnlyWhatChangesAndReportsOldAndNewValues)
{
    CreateTeams();
    ASSERT_EQ(AddTeam(1, "Oilers", 3), kDbNone);
    ASSERT_EQ(AddTeam(2, "Flames", -2), kDbNone);
    g_events.clear();
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, RecordChange), kDbNone);
    Q7DB_Table* table = Table(kTeam);
    Bindings update;
    // IDEN keeps the 2 and GOAL the -2 that row 1 already holds; only the name differs.
    update.Set(Code("IDEN"), 2).Text(Code("NAME"), "Stars").Set(Code("GOAL"), static_cast<std::uint32_t>(-2));
    Q7DB_Binding* bindings = update.Get();
    // Bindings are resolved against the table before UpdateTableRow is given them.
    ASSERT_EQ(Q7DB_ResolveBindings(table, bindings, true), kDbNone);
    std::uint8_t written[3] = {9, 9, 9};
    // written gets one flag for each binding, 1 where that binding was written to the row.
    ASSERT_EQ(Q7DB_UpdateTableRow(table, 1, bindings, true, written), kDbNone);
    // The number already held is not written; strings always are.
    EXPECT_EQ(written[0], 0);
    EXPECT_EQ(written[1], 1);
    // GOAL already holds -2, so it is not written.
    EXPECT_EQ(written[2], 0);
    EXPECT_EQ(Text(kTeam, Code("NAME"), 1), "Stars");
    EXPECT_EQ(static_cast<std::int32_t>(Number(kTeam, Code("GOAL"), 1)), -2);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, kDbEventUpdated);
    EXPECT_EQ(g_events[0].oldName, "Flames");
    EXPECT_EQ(g_events[0].newName, "Stars");
    // The callback is given the row as it was and as it became, here 2 before and after.
    EXPECT_EQ(g_events[0].oldId, 2u);
    // Bindings of another table are left alone.
    Bindings other;
    other.Set(Code("IDEN"), 9);
    Q7DB_Binding* foreign = other.Get();
    // The binding now names a different table, so the row is not changed and no callback fires.
    foreign[0].table = kCopy;
    ASSERT_EQ(Q7DB_UpdateTableRow(table, 0, foreign, true, nullptr), kDbNone);
    EXPECT_EQ(Number(kTeam, Code("IDEN"), 0), 1u);
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(TableTest, CallbacksSeeInsertsAndDeletesInTheirSlots)
{
    CreateTeams();
    g_events.clear();
    g_secondCalls = 0;
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, RecordChange), kDbNone);
    // The same function cannot be registered twice on one table.
    EXPECT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, RecordChange), kDbAlreadyRegistered);
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, CountCall), kDbNone);
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, ThirdCallback), kDbNone);
    // With three callbacks registered there is no slot left for a fourth.
    EXPECT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, FourthCallback), kDbNoMemory);
    ASSERT_EQ(AddTeam(5, "Jets"), kDbNone);
    Q7DB_DeleteTableRow(Table(kTeam), 0);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].event, kDbEventInserted);
    // An insert gives no old values and a delete no new ones, so the placeholders stay.
    EXPECT_EQ(g_events[0].oldName, "-");
    EXPECT_EQ(g_events[0].newName, "Jets");
    EXPECT_EQ(g_events[0].newId, 5u);
    EXPECT_EQ(g_events[1].event, kDbEventDeleted);
    EXPECT_EQ(g_events[1].oldName, "Jets");
    EXPECT_EQ(g_events[1].newName, "-");
    // CountCall was called for both the insert and the delete.
    EXPECT_EQ(g_secondCalls, 2);
    ASSERT_EQ(Q7DB_UnregisterTableCallback(kDb, kTeam, CountCall), kDbNone);
    EXPECT_EQ(Q7DB_UnregisterTableCallback(kDb, kTeam, CountCall), kDbNotRegistered);
    // Unregistering CountCall freed a slot, so FourthCallback now fits.
    ASSERT_EQ(Q7DB_RegisterTableCallback(kDb, kTeam, FourthCallback), kDbNone);
    ASSERT_EQ(Q7DB_ClearTableCallbacks(kDb, kTeam), kDbNone);
    ASSERT_EQ(AddTeam(6, "Kings"), kDbNone);
    // ClearTableCallbacks removed all three, so the insert reaches none of them.
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_secondCalls, 2);
}

TEST_F(TableTest, OnDemandStorageComesWithTheFirstRowAndGoesWithTheLast)
{
    CreateTeams(3);
    // No row is live yet, so the storage is released at once.
    ASSERT_EQ(Q7DB_SetTableOnDemand(kDb, kTeam), kDbNone);
    Q7DB_Table* table = Table(kTeam);
    EXPECT_EQ(table->rows, nullptr);  // released at once: no live row
    std::uint8_t onDemand = 0;
    std::uint16_t limit = 0;
    ASSERT_EQ(Q7DB_GetTableRowLimit(kDb, kTeam, &onDemand, &limit), kDbNone);
    EXPECT_EQ(onDemand, 1);
    // The limit stays at the capacity of 3 given at creation.
    EXPECT_EQ(limit, 3);
    // Before the first row has brought storage back, a limit of 5 over the capacity of 3 is
    // refused; once a row is in, it is accepted.
    EXPECT_EQ(Q7DB_SetTableRowLimit(kDb, kTeam, 5), kDbMaxRowsExceeded);
    ASSERT_EQ(AddTeam(1, "First"), kDbNone);
    ASSERT_NE(table->rows, nullptr);
    EXPECT_EQ(table->capacity, 3);
    ASSERT_EQ(Q7DB_SetTableRowLimit(kDb, kTeam, 5), kDbNone);
    // A limit of zero is refused.
    EXPECT_EQ(Q7DB_SetTableRowLimit(kDb, kTeam, 0), kDbBadArgument);
    ASSERT_EQ(AddTeam(2, "Second"), kDbNone);
    Q7DB_DeleteTableRow(table, 0);
    // One live row is left, so the storage stays.
    EXPECT_NE(table->rows, nullptr);
    Q7DB_DeleteTableRow(table, 1);
    // Deleting the last live row releases the storage and resets capacity and used to zero.
    EXPECT_EQ(table->rows, nullptr);
    EXPECT_EQ(table->capacity, 0);
    EXPECT_EQ(table->used, 0);
    // The storage returns with the next row, and five rows fill the new limit of 5.
    for (std::uint32_t id = 1; id <= 5; ++id) ASSERT_EQ(AddTeam(id, "Again"), kDbNone);
    EXPECT_EQ(table->capacity, 5);
    EXPECT_EQ(AddTeam(6, "Over"), kDbMaxRowsExceeded);
}

TEST_F(TableTest, CapacityGrowsKeepingRowsAndClearingReleasesThem)
{
    CreateTeams(2);
    ASSERT_EQ(AddTeam(1, "One"), kDbNone);
    ASSERT_EQ(AddTeam(2, "Two"), kDbNone);
    // A capacity no larger than the current one is refused, here 2 for 2.
    EXPECT_EQ(Q7DB_SetTableCapacity(kDb, kTeam, 2), kDbBadArgument);
    ASSERT_EQ(Q7DB_SetTableCapacity(kDb, kTeam, 300), kDbNone);
    std::uint16_t capacity = 0;
    ASSERT_EQ(Q7DB_GetTableCapacity(kDb, kTeam, &capacity), kDbNone);
    EXPECT_EQ(capacity, 300);
    // Growing keeps the rows already held.
    EXPECT_EQ(Text(kTeam, Code("NAME"), 1), "Two");
    ASSERT_EQ(AddTeam(3, "Three"), kDbNone);
    ASSERT_EQ(Q7DB_ClearTable(kDb, kTeam), kDbNone);
    EXPECT_EQ(Count(kTeam), 0);
    // ClearTable releases the rows' storage, so no room is left for an insert.
    EXPECT_EQ(AddTeam(4, "Four"), kDbMaxRowsExceeded);
    ASSERT_EQ(Q7DB_ClearTable(kDb, kTeam), kDbNone);  // no storage: nothing to do
    // A new capacity, even of one row, gives the table room again.
    ASSERT_EQ(Q7DB_SetTableCapacity(kDb, kTeam, 1), kDbNone);
    ASSERT_EQ(AddTeam(4, "Four"), kDbNone);
    EXPECT_EQ(Q7DB_SetTableRowLimit(kDb, kTeam, 4), kDbBadArgument);  // not on demand
}

TEST_F(TableTest, CountRowsWithAConditionScansTheLiveRows)
{
    CreateTeams();
    // Goals run from -2 for id 1 to 3 for id 6.
    for (std::uint32_t id = 1; id <= 6; ++id) ASSERT_EQ(AddTeam(id, "T", static_cast<std::int32_t>(id) - 3), kDbNone);
    Q7DB_DeleteTableRow(Table(kTeam), 0);
    Conditions c;
    // Goals -1 to 3 are left once the first row is gone.
    EXPECT_EQ(Count(kTeam, c.Node(kDbOpLess, c.Col(Code("GOAL")), c.Int(1))), 2);
    // Every id left is at least 0, so all five live rows count.
    EXPECT_EQ(Count(kTeam, c.Node(kDbOpGreaterEqual, c.Col(Code("IDEN")), c.Uns(0))), 5);
    std::uint16_t count = 0;
    // A condition on an unknown column is refused before any row is counted.
    EXPECT_EQ(Q7DB_CountRows(kDb, kTeam, c.Node(kDbOpLess, c.Col(Code("NOPE")), c.Int(1)), &count),
              kDbColumnDoesNotExist);
    // A null count pointer is refused.
    EXPECT_EQ(Q7DB_CountRows(kDb, kTeam, nullptr, nullptr), kDbBadArgument);
}

TEST_F(TableTest, CopyRowsMatchesColumnsByCodeAndRemembersAFullTarget)
{
    CreateTeams();
    ASSERT_EQ(AddTeam(1, "Sabres", 4), kDbNone);
    ASSERT_EQ(AddTeam(2, "Bruins", -1), kDbNone);
    ASSERT_EQ(AddTeam(3, "Rangers", 2), kDbNone);
    // Bruins leaves, so Sabres and Rangers are the live rows.
    Q7DB_DeleteTableRow(Table(kTeam), 1);
    // The copy has a wider name, a shorter code and a column of its own.
    const auto columns = Columns({Column(kDbColumnString, Code("NAME"), 128), Column(kDbColumnSigned, Code("GOAL"), 32),
                                  Column(kDbColumnUnsigned, Code("EXTR"), 8)});
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    // The copy holds three rows.
    ASSERT_EQ(Q7DB_CreateTable(2, kCopy, columns.data(), 3), kDbNone);
    g_events.clear();
    Q7DB_ResultBlock block = {};
    // Columns are matched by code: IDEN has no column in the copy and is dropped, and EXTR is left
    // unset. The two live rows land in slots 0 and 1.
    ASSERT_EQ(Q7DB_CopyRows(kDb, kTeam, 2, kCopy, &block, 1), kDbNone);
    EXPECT_EQ(block.rows, 2);
    Q7DB_Table* copy = Table(kCopy, 2);
    auto name = [&](std::uint16_t row) {
        return std::string(
            reinterpret_cast<const char*>(Q7DB_ColumnBytes(Describe(copy, Code("NAME")), Q7DB_RowAddress(copy, row))));
    };
    auto goals = [&](std::uint16_t row) {
        return static_cast<std::int32_t>(Q7DB_ReadNumber(Describe(copy, Code("GOAL")), Q7DB_RowAddress(copy, row)));
    };
    EXPECT_EQ(name(0), "Sabres");
    EXPECT_EQ(name(1), "Rangers");
    EXPECT_EQ(goals(0), 4);
    // The copy already holds two of its three rows, so only one more fits; the block records that
    // one row and the error.
    EXPECT_EQ(Q7DB_CopyRowsQuiet(kDb, kTeam, 2, kCopy, &block, 1), kDbMaxRowsExceeded);
    EXPECT_EQ(block.rows, 1);
    EXPECT_EQ(block.error, kDbMaxRowsExceeded);
    // With a last argument of 1 a null block is refused, whereas the self-copy below passes null
    // with 0.
    EXPECT_EQ(Q7DB_CopyRows(kDb, kTeam, 2, kCopy, nullptr, 1), kDbBadArgument);
    // kCopy exists only in database 2, not in kDb.
    EXPECT_EQ(Q7DB_CopyRows(kDb, kCopy, 2, kCopy, &block, 0), kDbTableDoesNotExist);
}

TEST_F(TableTest, CopyingATableIntoItselfDoublesItOnce)
{
    CreateTeams(8);
    ASSERT_EQ(AddTeam(1, "A"), kDbNone);
    ASSERT_EQ(AddTeam(2, "B"), kDbNone);
    // Rows added by the copy are not copied again: the two rows become four, and the last of them
    // is B.
    ASSERT_EQ(Q7DB_CopyRows(kDb, kTeam, kDb, kTeam, nullptr, 0), kDbNone);
    EXPECT_EQ(Count(kTeam), 4);
    EXPECT_EQ(Text(kTeam, Code("NAME"), 3), "B");
}

TEST_F(TableTest, PoolTextsReadPlainAndCompressed)
{
    // Both pool text columns hold a 32-bit offset into the table's pool.
    const auto columns = Columns({Column(kDbColumnPoolText8, Code("TXT1"), 32), Column(kDbColumnPoolText16, Code("TXT2"), 32)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kTeam, columns.data(), 1), kDbNone);
    Q7DB_Table* table = Table(kTeam);
    // Eight bytes hold the two 32-bit offsets, standing in for a row of the table.
    std::uint8_t row[8] = {};
    auto set = [&](std::uint32_t code, std::uint32_t offset) {
        // Writes the offset into the column's bit field in the local row.
        WriteBitField(row, Describe(table, code).offset, 32, &offset);
    };
    // size is the buffer handed to the read; with 4, three characters and a terminator fit.
    auto read = [&](std::uint32_t code, std::size_t size = 32) {
        char buffer[32];
        Q7DB_ReadPoolText(table, Describe(table, code), row, buffer, size);
        return std::string(buffer);
    };
    // A plain pool: "hi" with a 1-byte length at 0, "hello" with a 2-byte length at 3.
    std::uint8_t plain[] = {2, 'h', 'i', 0, 5, 'h', 'e', 'l', 'l', 'o'};
    // The table is pointed at local bytes, which is why the pointer is cleared at the end of the
    // test.
    table->textPool = plain;
    table->textPoolSize = sizeof plain;
    table->flags |= kDbTableFlagTextPool;
    set(Code("TXT1"), 0);
    set(Code("TXT2"), 3);
    EXPECT_EQ(read(Code("TXT1")), "hi");
    // The two length bytes 0 and 5 give 5, so the high byte comes first.
    EXPECT_EQ(read(Code("TXT2")), "hello");
    EXPECT_EQ(read(Code("TXT2"), 4), "hel");
    set(Code("TXT1"), 0xFFFFFFFF);
    // An offset of 0xFFFFFFFF reads as empty text.
    EXPECT_EQ(read(Code("TXT1")), "");
    set(Code("TXT1"), 9);  // its length would lie past the pool
    EXPECT_EQ(read(Code("TXT1")), "");
    // A compressed pool: node 0 gives 'a' for 0 and node 1 for 1; node 1
    // gives 'b' for 0 and 'c' for 1. "abca" is 0 10 11 0, after a length of 4.
    std::uint8_t packed[] = {0x00, 'a', 0x01, 0x00, 0x00, 'b', 0x00, 'c', 4, 0b01011000};
    table->textPool = packed;
    table->textPoolSize = sizeof packed;
    table->flags |= kDbTableFlagCompressed;
    set(Code("TXT1"), 8);
    EXPECT_EQ(read(Code("TXT1")), "abca");
    std::uint8_t lost[] = {0x00, 'a', 0x01, 0x00, 0x00, 'b', 0x00, 'c', 9, 0b01011000};
    table->textPool = lost;  // more characters than bits: reading stops at the end
    EXPECT_EQ(read(Code("TXT1")).substr(0, 4), "abca");
    // Rows of pool tables do not change.
    EXPECT_EQ(Insert(kTeam, Bindings().Set(Code("TXT1"), 0)), kDbNotSupported);
    // Pool tables also refuse a change of capacity and clearing.
    EXPECT_EQ(Q7DB_SetTableCapacity(kDb, kTeam, 4), kDbNotSupported);
    EXPECT_EQ(Q7DB_ClearTable(kDb, kTeam), kDbNotSupported);
    std::uint8_t hasPool = 0;
    std::uint8_t compressed = 0;
    ASSERT_EQ(Q7DB_GetTextPoolFlags(kDb, kTeam, &hasPool, &compressed), kDbNone);
    EXPECT_EQ(hasPool, 1);
    EXPECT_EQ(compressed, 1);
    // ListColumns shows pool texts as strings, ListColumnsRaw as they are.
    Q7DB_ColumnDescriptor listed[2];
    std::uint32_t count = 2;
    // count gives the room in listed and comes back with the number of columns, 2.
    ASSERT_EQ(Q7DB_ListColumns(kDb, kTeam, listed, &count), kDbNone);
    EXPECT_EQ(listed[0].type, kDbColumnString);
    ASSERT_EQ(Q7DB_ListColumnsRaw(kDb, kTeam, listed, &count), kDbNone);
    EXPECT_EQ(listed[0].type, kDbColumnPoolText8);
    EXPECT_EQ(listed[1].type, kDbColumnPoolText16);
    table->textPool = nullptr;
    table->textPoolSize = 0;
}

TEST_F(TableTest, TableAndColumnQueries)
{
    CreateTeams();
    const auto columns = Columns({Column(kDbColumnUnsigned, Code("VALU"), 3)});
    // Two tables with room for no rows, at codes 256 and 258.
    ASSERT_EQ(Q7DB_CreateTable(kDb, 256, columns.data(), 0), kDbNone);
    ASSERT_EQ(Q7DB_CreateTable(kDb, 258, columns.data(), 0), kDbNone);
    std::uint32_t codes[2] = {};
    std::uint32_t count = 2;
    ASSERT_EQ(Q7DB_ListTables(kDb, codes, &count), kDbNone);
    // Only two codes fit in the buffer, yet count reports all three tables.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(codes[0], kTeam);
    EXPECT_EQ(codes[1], 256u);
    std::uint32_t code = 0;
    ASSERT_EQ(Q7DB_GetFreeTableCode(0, &code), kDbNone);
    // 257 is the code left between 256 and 258.
    EXPECT_EQ(code, 257u);
    Q7DB_ColumnDescriptor descriptor;
    // By index: NAME has the lowest code of the three.
    ASSERT_EQ(Q7DB_GetColumn(kDb, kTeam, 0, &descriptor), kDbNone);
    EXPECT_EQ(descriptor.code, Code("NAME"));
    // The offset reads as kDbEndOfList, so GetColumn does not report where a column lies.
    EXPECT_EQ(descriptor.offset, kDbEndOfList);
    // The index is out of range for three columns.
    EXPECT_EQ(Q7DB_GetColumn(kDb, kTeam, 3, &descriptor), kDbColumnDoesNotExist);
    EXPECT_EQ(Q7DB_CheckColumn(kDb, kTeam, Code("GOAL")), kDbNone);
    EXPECT_EQ(Q7DB_CheckColumn(kDb, kTeam, Code("GOAX")), kDbColumnDoesNotExist);
    EXPECT_EQ(Q7DB_CheckColumn(kDb, kCopy, Code("GOAL")), kDbTableDoesNotExist);
    // Sizes are in bytes: the 64-bit name takes 8, and the 7-bit goal rounds up to 1.
    EXPECT_EQ(Q7DB_GetColumnSize(kDb, kTeam, Code("NAME")), 8u);
    EXPECT_EQ(Q7DB_GetColumnSize(kDb, kTeam, Code("GOAL")), 1u);
    // For a table that does not exist the size is 0, not an error code.
    EXPECT_EQ(Q7DB_GetColumnSize(kDb, kCopy, Code("GOAL")), 0u);
    std::uint8_t flag = 9;
    ASSERT_EQ(Q7DB_IsTablePersistent(kDb, kTeam, &flag), kDbNone);
    // A new table reads as persistent.
    EXPECT_NE(flag, 0);
    ASSERT_EQ(Q7DB_SetTablePersistent(kDb, kTeam, 2), kDbNone);
    ASSERT_EQ(Q7DB_IsTablePersistent(kDb, kTeam, &flag), kDbNone);
    // Setting 2 makes the table read as not persistent.
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(Q7DB_IsTableBusy(kDb, kTeam, &flag), kDbNone);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Q7DB_CheckTable(kDb, 258), kDbNone);
    ASSERT_EQ(Q7DB_DropTable(kDb, 258), kDbNone);
    EXPECT_EQ(Q7DB_CheckTable(kDb, 258), kDbTableDoesNotExist);
    // A second drop of the same table is refused.
    EXPECT_EQ(Q7DB_DropTable(kDb, 258), kDbTableDoesNotExist);
}
