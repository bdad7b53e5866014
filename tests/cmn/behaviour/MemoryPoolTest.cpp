// The engine's memory pools: running dry, alignment, the pool a state block
// comes from, the circular pool, the report and a start without memory.
#include "EngineFixture.h"

#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/ScriptInstance.h"

#include <set>

using namespace YOM;

using BehaviourPools = EngineTest;

TEST_F(BehaviourPools, RunningDryIsReportedAndAFreedObjectComesBackFirst)
{
    // After the delete, each tag's count is one above its snapshot, so the pool took one block of
    // each kind.
    const int pools = allocator_.Count("MemoryPool");
    const int tables = allocator_.Count("MemoryPool objects");
    const int blocks = allocator_.Count("MemoryPool data");
    MemoryPool* pool = new MemoryPool("Test", 3, 20);
    ASSERT_TRUE(pool && pool->IsReady());
    std::set<void*> objects;
    // The set drops duplicates, so a size of 3 means three distinct objects.
    for (int i = 0; i < 3; ++i) objects.insert(pool->Alloc());
    EXPECT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects.count(nullptr), 0u);
    // The fourth request gets null, and a message is printed.
    EXPECT_EQ(pool->Alloc(), nullptr);
    EXPECT_NE(TakePrinted().find("memory pool Test has no free object"), std::string::npos);

    void* freed = *objects.begin();
    pool->Free(freed);
    // Current drops with each free, while Ceiling keeps the most objects ever in use.
    EXPECT_EQ(pool->Current(), 2);
    EXPECT_EQ(pool->Ceiling(), 3);
    // The object freed last is the first one handed out again.
    EXPECT_EQ(pool->Alloc(), freed);
    for (void* object : objects) pool->Free(object);
    EXPECT_EQ(pool->Current(), 0);
    delete pool;
    EXPECT_EQ(allocator_.Count("MemoryPool"), pools + 1);
    EXPECT_EQ(allocator_.Count("MemoryPool objects"), tables + 1);
    EXPECT_EQ(allocator_.Count("MemoryPool data"), blocks + 1);
}

TEST_F(BehaviourPools, ObjectsDoNotOverlapAndAreAligned)
{
    MemoryPool* pool = new MemoryPool("Test", 4, 236);
    std::uintptr_t previous = 0;
    for (int i = 0; i < 4; ++i) {
        auto* object = static_cast<unsigned char*>(pool->Alloc());
        const auto address = reinterpret_cast<std::uintptr_t>(object);
        EXPECT_EQ(address % alignof(std::max_align_t), 0u);
        if (previous) {
            // Neighbouring objects may lie in either direction, so the absolute distance must be
            // at least the object size of 236.
            EXPECT_GE(previous > address ? previous - address : address - previous, 236u);
        }
        previous = address;
        for (int b = 0; b < 236; ++b) object[b] = 0xAB; // the whole object is usable
    }
    delete pool; // frees its blocks whatever is in use
}

TEST_F(BehaviourPools, StateBlocksComeFromTheSmallestPoolThatFits)
{
    struct Case {
        int size;
        const char* pool; // null: no block
    };
    // The rows sit on each side of the 32, 236 and 1500 limits; zero and negative sizes get no
    // pool and no block.
    const Case cases[] = {
        {1, "SmallStateData"},    {32, "SmallStateData"},  {33, "MediumStateData"}, {236, "MediumStateData"},
        {237, "LargeStateData"},  {1500, "LargeStateData"}, {1501, nullptr},        {0, nullptr},
        {-4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        MemoryPool* pool = StatePool(c.size);
        void* block = TakeStateBlock(c.size);
        if (!c.pool) {
            EXPECT_EQ(pool, nullptr);
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(pool, nullptr);
        EXPECT_STREQ(pool->Name(), c.pool);
        // The block counts in the pool StatePool chose, so both calls picked the same pool;
        // returning the block needs the same size to find that pool.
        EXPECT_EQ(pool->Current(), 1);
        ReturnStateBlock(block, c.size);
        EXPECT_EQ(pool->Current(), 0);
    }
}

TEST_F(BehaviourPools, CircularPoolWrapsAndRefusesOversizedRequests)
{
    CircularMemoryPool* ring = new CircularMemoryPool(64);
    ASSERT_TRUE(ring && ring->IsReady());
    auto* first = static_cast<unsigned char*>(ring->Alloc(5));
    // 5 bytes round up to two 4-byte granules, so the cursor moves to 8.
    EXPECT_EQ(ring->Cursor(), 8u);
    EXPECT_EQ(ring->Alloc(2), first + 8);
    EXPECT_EQ(ring->Cursor(), 12u) << "blocks are 4-byte granules";
    // A table of native pointers starts at their alignment.
    EXPECT_EQ(ring->Alloc(2 * sizeof(void*), alignof(void*)), first + 16);
    EXPECT_EQ(ring->Cursor(), 16 + 2 * sizeof(void*));
    auto* second = static_cast<unsigned char*>(ring->Alloc(20));
    EXPECT_EQ(second, first + 32);
    // 52 + 20 does not fit behind the cursor: the block starts at 0 again.
    EXPECT_EQ(ring->Alloc(20), first);
    EXPECT_EQ(ring->Alloc(16), first + 20);
    // 16 bytes at 20 end at 36, and 28 bytes at 36 end exactly at 64, which still fits.
    EXPECT_EQ(ring->Alloc(28), first + 36);
    // A request larger than the whole ring is refused with a message, while exactly 64 bytes wraps
    // to the start.
    EXPECT_EQ(ring->Alloc(65), nullptr);
    EXPECT_NE(TakePrinted().find("exceeds its 64 bytes"), std::string::npos);
    EXPECT_EQ(ring->Alloc(64), first);
    delete ring;
}

TEST_F(BehaviourPools, ReportListsTheFourPools)
{
    void* small = TakeStateBlock(10);
    void* large = TakeStateBlock(1000);
    ReturnStateBlock(large, 1000);
    PrintPoolReport();
    // Small shows the block still held; Large shows 0 in use but a ceiling of 1 from the block
    // taken and returned.
    EXPECT_EQ(TakePrinted(),
              "         Memory Pool     Maxium    Current    Ceiling\n"
              "-----------------------------------------------------\n"
              "  BehaviourInstances         60          0          0\n"
              "      SmallStateData         60          1          1\n"
              "     MediumStateData         30          0          0\n"
              "      LargeStateData          9          0          1\n");
    // Returned after the report so that the pool is empty again.
    ReturnStateBlock(small, 10);
}

TEST_F(BehaviourPools, StartFailsCleanlyWhenMemoryRunsOut)
{
    // The fixture's engine is stopped first so the start can be retried under each limit.
    YOM::ScriptEngineShutdown();
    YOM::StopEngineCore();
    EngineConfig config = DefaultConfig();
    config.allocator = &allocator_;
    // Each block the start takes fails in turn, the standard types image
    // among them; every failed start leaves nothing allocated.
    std::size_t limit = 0;
    // LimitBlocks lets only that many blocks succeed; limit rises from 0 until a start succeeds,
    // and each failing start must leave no block outstanding.
    for (; limit < 64; ++limit) {
        allocator_.LimitBlocks = limit;
        if (StartEngineCore(config)) break;
        EXPECT_EQ(allocator_.Outstanding(), 0u) << limit;
    }
    ASSERT_LT(limit, 64u);
    EXPECT_EQ(allocator_.Live("StdTypesModule"), 1);
    YOM::StopEngineCore();
    // All bits set lifts the limit before the fixture's engine is restarted for teardown.
    allocator_.LimitBlocks = ~std::size_t{0};
    Restart(DefaultConfig());
}
