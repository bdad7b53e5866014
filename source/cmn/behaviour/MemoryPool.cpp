// Fixed object pools, the ring of temporaries and the engine's state pools.
#include "cmn/behaviour/MemoryPool.h"

#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/NodeInstance.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cassert>
#include <initializer_list>

namespace YOM {
namespace {

// Rounds n up to a multiple of `to`, which must be non-zero. For example, RoundUp(20, 16) is 32
// and RoundUp(0, 16) is 0.
constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The engine's four pools are null until InitMemory builds them, and null again after
// ShutdownMemory.
struct EnginePools {
    MemoryPool* instances = nullptr;
    MemoryPool* small = nullptr;
    MemoryPool* medium = nullptr;
    MemoryPool* large = nullptr;
};
EnginePools g_pools;

template <typename Pool, typename... Args>
Pool* CreateReady(Args... args)
{
    Pool* pool = new Pool(args...);
    // A pool whose blocks could not be allocated is deleted, so callers get either null or a ready
    // pool.
    if (pool && !pool->IsReady()) {
        delete pool;
        return nullptr;
    }
    return pool;
}

} // namespace

MemoryPool::MemoryPool(const char* name, int capacity, std::size_t objectSize)
    : name_(name), capacity_(capacity > 0 ? capacity : 0)
{
    // Each slot is a header that holds its Entry pointer, followed by the object rounded up to max
    // alignment. With a 16-byte max_align_t, a 40-byte object gives a stride of 16 + 48 = 64.
    const std::size_t stride = kHeader + RoundUp(objectSize, alignof(std::max_align_t));
    // The +1 keeps each request above zero bytes when capacity is 0.
    entries_ = static_cast<Entry*>(EngineAlloc(sizeof(Entry) * capacity_ + 1, "MemoryPool objects"));
    data_ = static_cast<unsigned char*>(EngineAlloc(stride * capacity_ + 1, "MemoryPool data"));
    // Either failure releases both blocks and leaves data_ null, which IsReady reads as not ready.
    if (!entries_ || !data_) {
        EngineFree(entries_);
        EngineFree(data_);
        entries_ = nullptr;
        data_ = nullptr;
        return;
    }
    // Storing the Entry pointer in each slot's header lets Free find the entry from the object
    // address alone. Pushing in index order leaves the last slot at the head of the free list.
    for (int i = 0; i < capacity_; ++i) {
        unsigned char* slice = data_ + stride * i;
        Entry* entry = &entries_[i];
        entry->block = slice + kHeader;
        *reinterpret_cast<Entry**>(slice) = entry;
        Push(free_, entry);
    }
}

MemoryPool* MemoryPool::Create(const char* name, int capacity, std::size_t objectSize)
{
    return CreateReady<MemoryPool>(name, capacity, objectSize);
}

CircularMemoryPool* CircularMemoryPool::Create(std::size_t size)
{
    return CreateReady<CircularMemoryPool>(size);
}

MemoryPool::~MemoryPool()
{
    EngineFree(entries_);
    EngineFree(data_);
}

// Unlinks entry from the doubly linked list at head and moves head on when entry is first. The
// entry's links are cleared afterward.
void MemoryPool::Unlink(Entry*& head, Entry* entry)
{
    if (entry->prev) entry->prev->next = entry->next;
    else head = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    entry->next = entry->prev = nullptr;
}

void MemoryPool::Push(Entry*& head, Entry* entry)
{
    entry->prev = nullptr;
    entry->next = head;
    if (head) head->prev = entry;
    head = entry;
}

// Takes the head of the free list, so the object freed most recently comes back first. ceiling_
// keeps the highest count ever in use.
void* MemoryPool::Alloc()
{
    Entry* entry = free_;
    if (!entry) {
        EnginePrint("YOMENGINE: memory pool %s has no free object (%d in use)\n", name_, current_);
        return nullptr;
    }
    Unlink(free_, entry);
    Push(used_, entry);
    if (++current_ > ceiling_) ceiling_ = current_;
    return entry->block;
}

// The object must come from this pool's Alloc and still be in use: its Entry is read kHeader bytes
// before it.
void MemoryPool::Free(void* object)
{
    Entry* entry = *reinterpret_cast<Entry**>(static_cast<unsigned char*>(object) - kHeader);
    Unlink(used_, entry);
    Push(free_, entry);
    --current_;
}

CircularMemoryPool::CircularMemoryPool(std::size_t size)
    : size_(size), buffer_(static_cast<unsigned char*>(EngineAlloc(size + 1, "CircularMemoryPool data")))
{
}

CircularMemoryPool::~CircularMemoryPool()
{
    EngineFree(buffer_);
}

void* CircularMemoryPool::Alloc(std::size_t size, std::size_t alignment)
{
    // The alignment must be a power of two from 4 up to max alignment.
    assert(alignment >= kGranule && alignment <= alignof(std::max_align_t) && (alignment & (alignment - 1)) == 0);
    if (size > size_) {
        EnginePrint("YOMENGINE: circular pool request of %zu bytes exceeds its %zu bytes\n", size, size_);
        return nullptr;
    }
    // Example: with size_ 100 and the cursor at 90, a 12-byte request at alignment 4 gives at =
    // 92. Since 92 + 12 exceeds 100, it wraps to 0 and the cursor moves to 12, overwriting the
    // oldest blocks.
    std::size_t at = RoundUp(cursor_, alignment);
    if (at + size > size_) at = 0;
    cursor_ = at + RoundUp(size, kGranule);
    return buffer_ + at;
}

bool InitMemory(const EngineConfig& config)
{
    // The steps run in order and stop at the first failure. Each assignment in the chain stores
    // its pool, so ShutdownMemory can release whatever was built.
    const bool ok = InitLibraryTable() && InitListenerNodes(config.listenerNodes) &&
                    (g_pools.instances = MemoryPool::Create("BehaviourInstances", config.instances, sizeof(NodeInstance))) &&
                    (g_pools.small = MemoryPool::Create("SmallStateData", config.smallStates, kSmallStateSize)) &&
                    (g_pools.medium = MemoryPool::Create("MediumStateData", config.mediumStates, kMediumStateSize)) &&
                    (g_pools.large = MemoryPool::Create("LargeStateData", config.largeStates, kLargeStateSize));
    if (!ok) ShutdownMemory();
    return ok;
}

void ShutdownMemory()
{
    // Pools that were never created stay null, so this also undoes a partial InitMemory.
    delete g_pools.instances;
    delete g_pools.small;
    delete g_pools.medium;
    delete g_pools.large;
    g_pools = EnginePools{};
    ShutdownListenerNodes();
    ShutdownLibraryTable();
}

MemoryPool* InstancePool()
{
    return g_pools.instances;
}

// Sizes of 32 or less go to the small pool, 33 to 236 to medium, and 237 to 1500 to large. For
// example, 100 goes to medium.
MemoryPool* StatePool(int size)
{
    if (size <= 0 || size > kLargeStateSize) return nullptr;
    if (size > kMediumStateSize) return g_pools.large;
    if (size > kSmallStateSize) return g_pools.medium;
    return g_pools.small;
}

void* TakeStateBlock(int size)
{
    MemoryPool* pool = StatePool(size);
    return pool ? pool->Alloc() : nullptr;
}

void ReturnStateBlock(void* block, int size)
{
    // size must match what TakeStateBlock was given, so the block returns to the pool it came
    // from.
    StatePool(size)->Free(block);
}

void PrintPoolReport()
{
    EnginePrint("%20s %10s %10s %10s\n", "Memory Pool", "Maxium", "Current", "Ceiling");
    EnginePrint("-----------------------------------------------------\n");
    // Pools that were not created are skipped.
    for (const MemoryPool* pool : {g_pools.instances, g_pools.small, g_pools.medium, g_pools.large}) {
        if (pool) EnginePrint("%20s %10d %10d %10d\n", pool->Name(), pool->Capacity(), pool->Current(), pool->Ceiling());
    }
}

} // namespace YOM
