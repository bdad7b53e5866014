// The memory system: start-up and shutdown of the arena, the memory system
// object and the allocation entry points.
#include "cmn/core/VorMemory.h"

#include "cmn/core/Alignment.h"
#include "cmn/core/BootstrapHeap.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorHeap.h"
#include "platform/memory/LowMemory.h"

#include <cassert>
#include <climits>
#include <cstdint>

namespace {

std::atomic<VorMemory*> g_memorySystem{nullptr};

// The arena of the running memory system.
struct Arena {
    std::uintptr_t start = 0;
    std::size_t size = 0;
};
Arena g_arena;

constexpr std::uintptr_t kLowLimit = std::uintptr_t{1} << 32;
constexpr std::size_t kBootstrapAlignment = 16;


} // namespace

VorMemory::VorMemory(const MemoryConfig& config)
{
    if (config.allocator) {
        default_ = config.allocator;
    } else {
        default_ = new VorAllocator();
        ownsDefault_ = true;
    }
    current_.store(default_, std::memory_order_release);
    if (config.debugHeapSize != 0)
        debug_ = new VorAllocator("Debug Heap", config.debugHeapSize, VorHeap::kFromTop, 16, 128);
}

VorMemory::~VorMemory()
{
    // The debug heap is made here, so it goes here too; left open, its heap
    // would outlive the arena it lies in.
    delete debug_;
    if (ownsDefault_) delete default_;
}

bool VorMemory::ValidateHeaps()
{
    for (int n = 0; n < VorHeap::kHeapCount; ++n)
        if (VorHeap::GetBase(n) && !VorHeap::Validate(n)) return false;
    return true;
}

VorMemory* VorMemory::Instance()
{
    return g_memorySystem.load(std::memory_order_acquire);
}

VorAllocator* VorMemory::SetCurrentAllocator(VorAllocator* allocator)
{
    assert(allocator);
    current_.store(allocator, std::memory_order_release);
    return default_;
}

VorAllocator* VorMemory::GetCurrentAllocator() const
{
    return current_.load(std::memory_order_acquire);
}

void* VorMemory::operator new(std::size_t size) noexcept
{
    return VorHeap::AllocDefault("VorMemory instance", static_cast<int>(size), 0);
}

void VorMemory::operator delete(void* block) noexcept
{
    VorHeap::Free(block);
}

void MemInit(MemoryConfig& config)
{
    if (VorMemory::Instance()) FatalError("MemInit: the memory system is already running\n");
    const long long total = static_cast<long long>(config.dataHeapSize) + config.debugHeapSize;
    if (config.dataHeapSize <= 0 || config.debugHeapSize < 0 || total > INT_MAX)
        FatalError("MemInit: a data heap of %d bytes and a debug heap of %d bytes make no arena\n",
                   config.dataHeapSize, config.debugHeapSize);
    if (!IsPowerOfTwo(config.defaultAlignment) || !IsPowerOfTwo(config.alternateAlignment))
        FatalError("MemInit: alignments %d and %d are not both powers of two\n", config.defaultAlignment,
                   config.alternateAlignment);

    Arena arena{0, static_cast<std::size_t>(total)};
    if (!config.arenaBase) {
        config.arenaBase = platform::ReserveLowMemory(arena.size);
        if (!config.arenaBase) FatalError("MemInit: cannot reserve an arena of %lld bytes below 4 GB\n", total);
    }
    arena.start = reinterpret_cast<std::uintptr_t>(config.arenaBase);
    if (arena.start + arena.size > kLowLimit)
        FatalError("MemInit: the arena at %p does not lie below 4 GB\n", config.arenaBase);
    if (VorHeap::Create(0, "Default", config.arenaBase, static_cast<int>(total), config.defaultAlignment,
                        config.alternateAlignment, 0, VorHeap::kLocked) == 0)
        FatalError("MemInit: cannot lay heap \"Default\" over the arena at %p\n", config.arenaBase);
    platform::WatchLowMemory(config.arenaBase, arena.size);
    VorMemory* memory = new VorMemory(config);
    if (!memory || !memory->GetDefaultAllocator()) FatalError("MemInit: cannot create the memory system\n");
    g_arena = arena;
    g_memorySystem.store(memory, std::memory_order_release);
}

void MemShutdown()
{
    VorMemory* memory = g_memorySystem.exchange(nullptr, std::memory_order_acq_rel);
    if (!memory) return;
    delete memory;
    // Heaps that still lie in the arena cannot outlive it; sub-heaps go first.
    for (int n = VorHeap::kHeapCount - 1; n >= 0; --n) {
        const auto base = reinterpret_cast<std::uintptr_t>(VorHeap::GetBase(n));
        if (!base || base < g_arena.start || base - g_arena.start >= g_arena.size) continue;
        if (n != 0) PrintDebug("MemShutdown: block heap %d is still open; it goes with the arena\n", n);
        VorHeap::Delete(n);
    }
    // The arena stays mapped (and watched by the leak checker): objects that
    // outlive the memory system, such as thread-local and static ones freed at
    // exit, must stay readable; their frees are dropped.
    g_arena = Arena{};
}

void* MemAlloc(int size, int flags)
{
    return MemAllocNamed(size, "", flags);
}

void* MemAllocNamed(int size, const char* name, int flags)
{
    if (size <= 0) return nullptr;
    if (VorMemory* memory = VorMemory::Instance()) return memory->GetCurrentAllocator()->Alloc(name, size, flags);
    return BootstrapHeap::Alloc(static_cast<std::size_t>(size), kBootstrapAlignment);
}

void* MemAllocNamedAlt(int size, const char* name, int flags)
{
    return MemAllocNamed(size, name, flags);
}

void* MemAllocUnnamed(int size)
{
    if (size <= 0) return nullptr;
    if (VorMemory* memory = VorMemory::Instance()) return memory->GetCurrentAllocator()->AllocUnnamed(size);
    return BootstrapHeap::Alloc(static_cast<std::size_t>(size), kBootstrapAlignment);
}

void MemFree(void* block)
{
    if (!block) return;
    if (BootstrapHeap::Owns(block)) {
        BootstrapHeap::Free(block);
        return;
    }
    // A block of an arena that is already shut down lies in no heap: there is
    // nothing left to give it back to.
    if (!VorHeap::Contains(block)) return;
    if (VorMemory* memory = VorMemory::Instance())
        memory->GetCurrentAllocator()->Free(block);
    else
        VorHeap::Free(block);
}
