// The engine's lifecycle, its databases, the current-database stack, the
// chunk pools, the trace hook and the names of the result codes.
#include "DbTestSupport.h"

#include "cmn/db/ChunkPool.h"
#include "cmn/db/ErrorNames.h"

#include <cstdlib>

using namespace DbTest;

namespace {

// C-heap hooks whose allocations fail once a budget is spent, and that count
// the heaps opened and not yet closed.
int g_allocationsLeft = -1;
// The budget of allocations left: -1 never runs out, 0 makes the next allocation fail, and a
// positive value counts down. g_openHeaps counts heaps opened by the hooks and not yet closed.
int g_openHeaps = 0;

std::int32_t CountingOpen(std::int32_t, std::uint32_t, void** heap)
{
    *heap = nullptr;
    ++g_openHeaps;
    return kDbNone;
}

std::int32_t CountingClose(void*)
{
    --g_openHeaps;
    return kDbNone;
}

// Once the budget reaches zero the allocation fails with kDbNoMemory and nothing is allocated. A
// negative budget never runs out.
std::int32_t BudgetAlloc(void*, std::size_t size, void** block)
{
    if (g_allocationsLeft == 0) return kDbNoMemory;
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    *block = std::malloc(size);
    return kDbNone;
}

// Fails the same way at a budget of zero, but a successful reallocation does not spend the budget.
std::int32_t BudgetRealloc(void*, void* block, std::size_t, std::size_t size, void** moved)
{
    if (g_allocationsLeft == 0) return kDbNoMemory;
    *moved = std::realloc(block, size);
    return kDbNone;
}

std::int32_t PlainFree(void*, void* block)
{
    std::free(block);
    return kDbNone;
}

// BudgetAlloc fills both allocation slots, so every allocation kind draws on the same budget.
constexpr Q7DB_MemoryHooks kBudgetHooks = {CountingOpen, CountingClose, BudgetAlloc,
                                           BudgetAlloc,  BudgetRealloc, PlainFree};

class BudgetHooks {
public:
    // Sets the budget, zeroes the heap count and installs the hooks. The destructor closes the
    // engine before clearing the hooks, so whatever the engine still holds is released through
    // these same hooks.
    explicit BudgetHooks(int allocations)
    {
        g_allocationsLeft = allocations;
        g_openHeaps = 0;
        Q7DB_SetMemoryHooks(&kBudgetHooks);
    }
    ~BudgetHooks()
    {
        Q7DB_Close();
        Q7DB_SetMemoryHooks(nullptr);
        g_allocationsLeft = -1;
    }
};

std::vector<std::int32_t> g_traced;

// Each trace call passes three values, all appended in order.
void RecordTrace(const std::int32_t* values) { g_traced.insert(g_traced.end(), values, values + 3); }

Q7DB_Config DefaultConfig()
{
    Q7DB_Config config;
    Q7DB_GetDefaultConfig(&config);
    return config;
}

class EngineTest : public DbFixture {};

// Resolves the table through id 0, meaning the current database together with its redirections.
// Returns 0 when no database holds the table.
std::int32_t DatabaseOf(std::uint32_t table)
{
    Q7DB_Database* database = nullptr;
    Q7DB_FindTable(0, table, &database, nullptr);
    return database ? database->id : 0;
}

} // namespace

TEST(Q7DBEngine, DefaultConfigAndVersions)
{
    Q7DB_Config config;
    EXPECT_EQ(Q7DB_GetDefaultConfig(&config), &config);
    // The default config is compared as nine 32-bit words in memory order.
    const std::uint32_t expected[] = {0, 100, 20, 10, 10, 5, 5, 100, 20};
    EXPECT_EQ(std::memcmp(&config, expected, sizeof expected), 0);
    EXPECT_STREQ(Q7DB_GetVersion(), "1.0");
    EXPECT_STREQ(Q7DB_GetBuildDate(), "Aug  9 2005");
    EXPECT_EQ(Q7DB_GetFormatVersion(), 8);
}

TEST(Q7DBEngine, OpenCloseAndReopenLeaveNoHeapOpen)
{
    BudgetHooks hooks(-1);
    Q7DB_Config config = DefaultConfig();
    ASSERT_EQ(Q7DB_Open(&config), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(7, 0), kDbNone);
    // Open plus one attach leaves two heaps. A second Open drops database 7 and leaves one heap,
    // so the engine and each attached database hold one heap apiece.
    EXPECT_EQ(g_openHeaps, 2);
    // Opening an open engine starts afresh instead of losing what it held.
    ASSERT_EQ(Q7DB_Open(&config), kDbNone);
    EXPECT_EQ(Q7DB_CheckDatabase(7), kDbDoesNotExist);
    EXPECT_EQ(g_openHeaps, 1);
    Q7DB_Close();
    // A second Close is harmless. With the engine closed, attaching is refused, and Open refuses a
    // null config.
    Q7DB_Close();
    EXPECT_EQ(g_openHeaps, 0);
    EXPECT_EQ(Q7DB_AttachDatabase(7, 0), kDbBadArgument);
    EXPECT_EQ(Q7DB_Open(nullptr), kDbBadArgument);
}

TEST(Q7DBEngine, FailedAllocationsLeaveTheEngineAsItWas)
{
    Q7DB_Config config = DefaultConfig();
    // Budgets of 0 to 3 each fail Open with kDbNoMemory, no heap left open and no engine to attach
    // to. Open therefore needs four allocations.
    for (int budget = 0; budget < 4; ++budget) {
        BudgetHooks hooks(budget);
        EXPECT_EQ(Q7DB_Open(&config), kDbNoMemory) << budget;
        EXPECT_EQ(g_openHeaps, 0) << budget;
        EXPECT_EQ(Q7DB_AttachDatabase(1, 0), kDbBadArgument);
    }
    BudgetHooks hooks(4);
    ASSERT_EQ(Q7DB_Open(&config), kDbNone);
    // With a budget of exactly four, Open succeeds but the attach fails, and only the engine's
    // heap remains.
    EXPECT_EQ(Q7DB_AttachDatabase(1, 0), kDbNoMemory);
    EXPECT_EQ(g_openHeaps, 1);
    EXPECT_EQ(Q7DB_CheckDatabase(1), kDbDoesNotExist);
}

TEST(Q7DBEngine, TraceHookSeesEachAllocationKind)
{
    g_traced.clear();
    // Passing null leaves the hook installed before it in place.
    Q7DB_SetTraceHook(RecordTrace);
    Q7DB_SetTraceHook(nullptr);  // ignored
    Q7DB_Config config = DefaultConfig();
    ASSERT_EQ(Q7DB_Open(&config), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(5, 0), kDbNone);
    const auto columns = Columns({Column(kDbColumnUnsigned, Code("VALU"), 8)});
    ASSERT_EQ(Q7DB_CreateTable(5, Code("TEAM"), columns.data(), 4), kDbNone);
    Q7DB_Close();
    // Three records: the engine opening, database 5 attached, and table TEAM created in database
    // 5.
    const std::vector<std::int32_t> expected = {0, -1, -1, 1, 5, -1, 2, 5, static_cast<std::int32_t>(Code("TEAM"))};
    EXPECT_EQ(g_traced, expected);
}

TEST_F(EngineTest, AttachDetachListAndCheck)
{
    EXPECT_EQ(Q7DB_AttachDatabase(kDb, 0), kDbAlreadyExists);
    EXPECT_EQ(Q7DB_DetachDatabase(99), kDbDoesNotExist);
    ASSERT_EQ(Q7DB_AttachDatabase(-3, 0), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(8, 0), kDbNone);
    std::int32_t ids[2] = {};
    std::uint32_t count = 2;
    // With room for 2 ids and 3 databases, count reports all 3 while the buffer gets the first two
    // in attach order. A null buffer asks for the count alone.
    ASSERT_EQ(Q7DB_ListDatabases(ids, &count), kDbNone);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(ids[0], kDb);
    EXPECT_EQ(ids[1], -3);
    count = 0;
    ASSERT_EQ(Q7DB_ListDatabases(nullptr, &count), kDbNone);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Q7DB_ListDatabases(ids, nullptr), kDbBadArgument);
    EXPECT_EQ(Q7DB_DetachDatabase(-3), kDbNone);
    EXPECT_EQ(Q7DB_CheckDatabase(-3), kDbDoesNotExist);
    EXPECT_EQ(Q7DB_CheckDatabase(8), kDbNone);
}

TEST_F(EngineTest, DetachDropsTheTables)
{
    const auto columns = Columns({Column(kDbColumnString, Code("NAME"), 64)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, Code("TEAM"), columns.data(), 8), kDbNone);
    ASSERT_EQ(Insert(Code("TEAM"), Bindings().Text(Code("NAME"), "Lions")), kDbNone);
    ASSERT_EQ(Q7DB_DetachDatabase(kDb), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(kDb, 0), kDbNone);
    EXPECT_EQ(Q7DB_CheckTable(kDb, Code("TEAM")), kDbTableDoesNotExist);
}

TEST_F(EngineTest, FreeDatabaseIdsRunFromMinus256)
{
    std::int32_t id = 0;
    // Free ids are searched from -256 upward. With -256 to -131 taken the answer is -130, and once
    // that is taken too none is left and id comes back as -1.
    ASSERT_EQ(Q7DB_GetFreeDatabaseId(&id), kDbNone);
    EXPECT_EQ(id, -256);
    for (std::int32_t taken = -256; taken <= -131; ++taken) ASSERT_EQ(Q7DB_AttachDatabase(taken, 0), kDbNone);
    ASSERT_EQ(Q7DB_GetFreeDatabaseId(&id), kDbNone);
    EXPECT_EQ(id, -130);
    ASSERT_EQ(Q7DB_AttachDatabase(-130, 0), kDbNone);
    EXPECT_EQ(Q7DB_GetFreeDatabaseId(&id), kDbDoesNotExist);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Q7DB_GetFreeDatabaseId(nullptr), kDbBadArgument);
}

TEST_F(EngineTest, RenameRefusesTakenIdsAndFollowsTheStack)
{
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    const std::uint32_t tables[] = {Code("TEAM"), kDbEndOfList};
    const std::int32_t databases[] = {2, -1};
    ASSERT_EQ(Q7DB_UseDatabase(2, tables, databases), kDbNone);
    EXPECT_EQ(Q7DB_RenameDatabase(kDb, 2), kDbAlreadyExists);
    EXPECT_EQ(Q7DB_RenameDatabase(44, 45), kDbDoesNotExist);
    ASSERT_EQ(Q7DB_DetachDatabase(kDb), kDbNone);
    // Detached, but still named by the stack.
    EXPECT_EQ(Q7DB_RenameDatabase(2, kDb), kDbAlreadyExists);
    ASSERT_EQ(Q7DB_RenameDatabase(2, 3), kDbNone);
    EXPECT_EQ(Q7DB_GetCurrentDatabase(), 3);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 3);
}

TEST_F(EngineTest, RedirectionsStayBelowLaterDatabaseEntries)
{
    ASSERT_EQ(Q7DB_UnuseDatabase(), kDbNone);
    for (std::int32_t id : {2, 3}) ASSERT_EQ(Q7DB_AttachDatabase(id, 0), kDbNone);
    const std::uint32_t tables[] = {Code("TEAM"), kDbEndOfList};
    const std::int32_t databases[] = {2, -1};
    ASSERT_EQ(Q7DB_UseDatabase(kDb, tables, databases), kDbNone);
    ASSERT_EQ(Q7DB_UseDatabase(3, nullptr, nullptr), kDbNone);
    EXPECT_EQ(Q7DB_GetCurrentDatabase(), 3);
    // The redirection pushed with database 1 still sends TEAM to 2 after 3 is pushed, while PLAY
    // resolves in 3.
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 2);
    EXPECT_EQ(DatabaseOf(Code("PLAY")), 3);
    ASSERT_EQ(Q7DB_UnuseDatabase(), kDbNone);
    EXPECT_EQ(Q7DB_GetCurrentDatabase(), kDb);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 2);
    EXPECT_EQ(DatabaseOf(Code("PLAY")), kDb);
    ASSERT_EQ(Q7DB_UnuseDatabase(), kDbNone);
    EXPECT_EQ(Q7DB_GetCurrentDatabase(), 0);
    EXPECT_EQ(Q7DB_UnuseDatabase(), kDbDoesNotExist);
    // With nothing current, id 0 finds no database.
    EXPECT_EQ(Q7DB_CheckTable(0, Code("TEAM")), kDbDoesNotExist);
    EXPECT_EQ(Q7DB_UseDatabase(99, nullptr, nullptr), kDbDoesNotExist);
}

TEST_F(EngineTest, RedirectionToDatabaseZeroMeansTheDatabaseCurrentThere)
{
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    const std::uint32_t tables[] = {Code("TEAM"), kDbEndOfList};
    const std::int32_t databases[] = {0, -1};
    // A redirection to 0 resolves to the database current at that entry, 2, and keeps doing so
    // after kDb is pushed above it.
    ASSERT_EQ(Q7DB_UseDatabase(2, tables, databases), kDbNone);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 2);
    ASSERT_EQ(Q7DB_UseDatabase(kDb, nullptr, nullptr), kDbNone);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 2);
    EXPECT_EQ(DatabaseOf(Code("PLAY")), kDb);
}

TEST_F(EngineTest, FullStackRefusesEntriesAndDropsTheCallsRedirections)
{
    // One entry is taken by the fixture.
    for (int i = 1; i < kDbUseStackSize; ++i) ASSERT_EQ(Q7DB_UseDatabase(kDb, nullptr, nullptr), kDbNone);
    EXPECT_EQ(Q7DB_UseDatabase(kDb, nullptr, nullptr), kDbNoMemory);
    ASSERT_EQ(Q7DB_UnuseDatabase(), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(2, 0), kDbNone);
    // The database entry takes the last place; a redirection may not.
    const std::uint32_t tables[] = {Code("TEAM"), kDbEndOfList};
    const std::int32_t databases[] = {kDb, -1};
    // After one pop a single place is free. The database entry takes it, and the redirection is
    // refused with kDbNoMemory, yet 2 stays current and TEAM resolves in 2.
    EXPECT_EQ(Q7DB_UseDatabase(2, tables, databases), kDbNoMemory);
    EXPECT_EQ(Q7DB_GetCurrentDatabase(), 2);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), 2);
    // Three pops make room, and the same call then installs its redirection to kDb.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Q7DB_UnuseDatabase(), kDbNone);
    ASSERT_EQ(Q7DB_UseDatabase(2, tables, databases), kDbNone);
    EXPECT_EQ(DatabaseOf(Code("TEAM")), kDb);
}

TEST(Q7DBChunkPool, WithoutGrowthRefusesWhenUsedUpAndReusesWhatComesBack)
{
    Q7DB_ChunkPool pool;
    // Entries of 12 bytes, a first count of 3 and no growth: the first count becomes 10 and the
    // entry size is rounded to pointer alignment.
    ASSERT_EQ(Q7DB_SetUpPool(&pool, nullptr, 12, 3, 0), kDbNone);
    EXPECT_EQ(pool.firstCount, 10);  // fewer than 5 become 10
    EXPECT_EQ(pool.entrySize % alignof(void*), 0u);
    std::vector<void*> taken(10);
    for (void*& entry : taken) ASSERT_EQ(Q7DB_TakeFromPool(&pool, &entry), kDbNone);
    void* more = nullptr;
    EXPECT_EQ(Q7DB_TakeFromPool(&pool, &more), kDbNoMemory);
    // A returned entry is the next one handed out. A reset makes all ten available again.
    Q7DB_GiveBackToPool(&pool, taken[4]);
    ASSERT_EQ(Q7DB_TakeFromPool(&pool, &more), kDbNone);
    EXPECT_EQ(more, taken[4]);
    ASSERT_EQ(Q7DB_ResetPool(&pool), kDbNone);
    for (void*& entry : taken) ASSERT_EQ(Q7DB_TakeFromPool(&pool, &entry), kDbNone);
    Q7DB_FreePool(&pool);
}

TEST(Q7DBChunkPool, GrowsByChunksOfTheGrowthCount)
{
    Q7DB_ChunkPool pool;
    ASSERT_EQ(Q7DB_SetUpPool(&pool, nullptr, 8, 5, 2), kDbNone);
    std::vector<void*> taken(10);
    for (void*& entry : taken) ASSERT_EQ(Q7DB_TakeFromPool(&pool, &entry), kDbNone);
    // Sorting and looking for neighbouring equal addresses shows no entry was handed out twice
    // across the chunks.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
    EXPECT_EQ(pool.left, 1);  // 5, then two chunks of 2, then one more
    Q7DB_FreePool(&pool);
}

TEST(Q7DBErrorNames, NamesOfTheCodes)
{
    const struct {
        std::int32_t code;
        const char* name;
    } cases[] = {
        {0, "None"},
        {1, "Unexcepted Error"},
        {9, "Column Does Not Exist"},
        {10, "Not handled in switched"},
        {18, "Uniqueness Violation"},
        {23, "Expr resolved to No Rows"},
        {31, "Database locked"},
        {33, "The network session already exisys, shoutdown it first"},
        {35, "Not handled in switched"},
        {37, "Version number mismatch reading data"},
        {39, "Resource close error"},
        {40, "Not handled in switched"},
        {-1, "Not handled in switched"},
    };
    // Codes 10, 35, 40 and -1 all give the same text, while the other listed codes have names of
    // their own.
    for (const auto& c : cases) EXPECT_STREQ(FE::DB::GetErrorName(c.code), c.name) << c.code;
}
