// The pair cache: entries keyed by ordered shape pairs, ageing out after
// three steps without use, and refusals when its pools run dry.
#include "PhysicsFixture.h"

#include "cmn/physics/PairCache.h"

#include <memory>

using namespace Physics;

namespace {

// The pools link their free blocks through 4-byte slots: they live on the heap.
class PhysicsPairCache : public PhysicsTest::LibraryFixture {
protected:
    PhysicsPairCache() : nodes(std::make_unique<ListNodePool>()), cache(std::make_unique<PairCache>(*nodes))
    {
        EXPECT_TRUE(nodes->Create());
        EXPECT_TRUE(cache->Init());
    }
    ~PhysicsPairCache() override
    {
        cache.reset();
        EXPECT_EQ(0u, nodes->InUse());
        nodes.reset();
    }

    std::unique_ptr<ListNodePool> nodes;
    std::unique_ptr<PairCache> cache;
};

}  // namespace

TEST_F(PhysicsPairCache, KeysInEitherOrderAreTwoEntries)
{
    int a = 0, b = 0;
    PairCacheEntry* ab = cache->Get(&a, &b);
    ASSERT_NE(nullptr, ab);
    EXPECT_EQ(-1, ab->axis);
    EXPECT_EQ(kPairUntested, ab->state);
    EXPECT_EQ(ab, cache->Get(&a, &b));
    PairCacheEntry* ba = cache->Get(&b, &a);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(2u, cache->EntryCount());
    // Keys whose 32-bit sums collide share a bucket and stay apart.
    PairCacheEntry* wide = cache->Get(std::uintptr_t{1} << 32 | 5, 7);
    PairCacheEntry* narrow = cache->Get(5, 7);
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(wide, cache->Get(std::uintptr_t{1} << 32 | 5, 7));
}

TEST_F(PhysicsPairCache, AnEntryUnusedForThreeStepsAgesOut)
{
    PairCacheEntry* entry = cache->Get(1, 2);
    entry->axis = 4;
    entry->age = PairCache::kFreshAge;  // as a box test leaves it
    cache->Age();
    cache->Age();
    EXPECT_EQ(1u, cache->EntryCount());
    EXPECT_EQ(4, cache->Get(1, 2)->axis);
    cache->Age();
    EXPECT_EQ(0u, cache->EntryCount());
    EXPECT_EQ(0u, nodes->InUse());
    EXPECT_EQ(-1, cache->Get(1, 2)->axis);
    cache->Clear();
    EXPECT_EQ(0u, cache->EntryCount());
}

TEST_F(PhysicsPairCache, DryPoolsRefuseNewEntries)
{
    for (std::uintptr_t i = 0; i < PairCache::kEntries; ++i) ASSERT_NE(nullptr, cache->Get(i, 1000));
    EXPECT_EQ(nullptr, cache->Get(5000, 1));
    EXPECT_NE(nullptr, cache->Get(3, 1000));
    cache->Clear();

    // The node pool is the library's: other lists may hold it all.
    std::unique_ptr<NodeList> hog = std::make_unique<NodeList>();
    for (std::int32_t i = 0; i < ListNodePool::kCapacity; ++i) ASSERT_NE(nullptr, hog->PushFront(*nodes, nullptr));
    EXPECT_EQ(nullptr, hog->PushFront(*nodes, nullptr));
    EXPECT_EQ(nullptr, cache->Get(1, 2));
    EXPECT_EQ(0u, cache->EntryCount());
    hog->Clear(*nodes);
}

TEST_F(PhysicsPairCache, NodeListsKeepTheirOrder)
{
    NodeList list;
    int values[3] = {1, 2, 3};
    for (int& v : values) list.PushFront(*nodes, &v);
    ListNode* n = list.First();
    EXPECT_EQ(&values[2], n->payload);
    list.Remove(*nodes, n->next);
    EXPECT_EQ(&values[0], list.First()->next->payload);
    EXPECT_EQ(list.End(), list.First()->next->next);
    list.Clear(*nodes);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0u, nodes->InUse());
}

TEST(PhysicsListNodePool, WithoutAnAllocatorThereIsNoPool)
{
    Physics::Allocator* saved = GetAllocator();
    SetAllocator(nullptr);
    auto pool = std::make_unique<ListNodePool>();
    EXPECT_FALSE(pool->Create());
    EXPECT_FALSE(pool->Exists());
    EXPECT_EQ(nullptr, pool->Alloc());
    SetAllocator(saved);
}
