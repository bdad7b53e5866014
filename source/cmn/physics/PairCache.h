// Physics::PairCache: what the box separating-axis tests remember about a
// pair of shapes across steps, above all the axis that separated them last
// time, so that the next test usually needs one axis. Entries come from a
// fixed pool of 200 and hang in 101 buckets whose nodes come from the
// library's list-node pool; an entry not used for three steps ages out.
#pragma once

#include "cmn/physics/ListNodePool.h"

#include <cstdint>

namespace Physics {

// What the last test of a pair found.
enum PairCacheState : std::int32_t {
    kPairUntested = 0,
    kPairPenetratingAtStart = 1,  // swept tests: overlapping at the start on the axis
    kPairPassing = 2,             // swept tests: the centres pass each other on the axis
    kPairOverlapping = 3,         // no axis separates (or, swept, they come together)
    kPairSeparated = 4,           // the axis separates them
};

struct PairCacheEntry {
    std::uintptr_t keyA;
    std::uintptr_t keyB;
    float separation;
    std::int32_t state;
    std::int16_t axis;  // -1 before the first test
    std::int16_t age;   // steps the entry survives without use
};

class PairCache {
public:
    static constexpr std::int32_t kEntries = 200;
    static constexpr std::int32_t kBuckets = 101;
    static constexpr std::int16_t kFreshAge = 3;

    explicit PairCache(ListNodePool& nodes) : nodes_(nodes) {}
    ~PairCache() { Release(); }
    PairCache(const PairCache&) = delete;
    PairCache& operator=(const PairCache&) = delete;

    // The entry pool's buffer from the library allocator; false when it has
    // no room.
    bool Init();
    void Release();

    // The entry of the ordered key pair, made when missing; null when the
    // entry pool or the node pool has run dry.
    PairCacheEntry* Get(std::uintptr_t keyA, std::uintptr_t keyB);
    PairCacheEntry* Get(const void* a, const void* b);
    // One step older: entries whose age reaches 0 are freed.
    void Age();
    // Frees every entry.
    void Clear();
    std::uint32_t EntryCount() const { return entries_.InUse(); }

private:
    static std::uint32_t BucketOf(std::uintptr_t keyA, std::uintptr_t keyB);

    ListNodePool& nodes_;
    FixedPool entries_;
    NodeList buckets_[kBuckets];
};

}  // namespace Physics
