// The pair cache of the box separating-axis tests.
#include "cmn/physics/PairCache.h"

namespace Physics {

bool PairCache::Init() { return entries_.Create(kEntries, sizeof(PairCacheEntry)); }

void PairCache::Release()
{
    // Clear runs first so that every entry's list node returns to the shared node pool while the
    // entry pool still exists.
    Clear();
    entries_.Destroy();
}

// The sum is symmetric, so (a, b) and (b, a) share a bucket but stay distinct entries, because Get
// compares both keys in order. Example: keys 16 and 32 give 48 % 101 = 48.
std::uint32_t PairCache::BucketOf(std::uintptr_t keyA, std::uintptr_t keyB)
{
    // The sum of the keys' low 32 bits, as unsigned 32-bit numbers.
    return (static_cast<std::uint32_t>(keyA) + static_cast<std::uint32_t>(keyB)) % kBuckets;
}

PairCacheEntry* PairCache::Get(std::uintptr_t keyA, std::uintptr_t keyB)
{
    NodeList& bucket = buckets_[BucketOf(keyA, keyB)];
    for (ListNode* n = bucket.First(); n != bucket.End(); n = n->next) {
        auto* entry = static_cast<PairCacheEntry*>(n->payload);
        if (entry->keyA == keyA && entry->keyB == keyB) return entry;
    }
    // On a miss, a new entry goes to the bucket's front: untested, axis -1, age kFreshAge.
    auto* entry = static_cast<PairCacheEntry*>(entries_.Alloc());
    if (!entry) return nullptr;
    // When the node pool is dry, the entry goes back to its pool so that neither pool keeps it.
    if (!bucket.PushFront(nodes_, entry)) {
        entries_.Free(entry);
        return nullptr;
    }
    *entry = PairCacheEntry{keyA, keyB, 0.0f, kPairUntested, -1, kFreshAge};
    return entry;
}

PairCacheEntry* PairCache::Get(const void* a, const void* b)
{
    return Get(reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b));
}

void PairCache::Age()
{
    for (NodeList& bucket : buckets_) {
        for (ListNode* n = bucket.First(); n != bucket.End();) {
            // next is read before Remove recycles n.
            ListNode* next = n->next;
            auto* entry = static_cast<PairCacheEntry*>(n->payload);
            // With kFreshAge 3, an entry whose age is never raised again is freed on the third
            // call.
            if (--entry->age <= 0) {
                bucket.Remove(nodes_, n);
                entries_.Free(entry);
            }
            n = next;
        }
    }
}

void PairCache::Clear()
{
    for (NodeList& bucket : buckets_) {
        while (!bucket.IsEmpty()) {
            ListNode* n = bucket.First();
            entries_.Free(n->payload);
            bucket.Remove(nodes_, n);
        }
    }
}

}  // namespace Physics
