// The memory system: the arena reserved at start-up and cut into block heaps,
// the memory system object with its default, current and debug allocators,
// and the program-wide allocation entry points that the global new and delete
// also use.
#pragma once

#include <atomic>
#include <cstddef>

class VorAllocator;

// The start-up record of the memory system.
struct MemoryConfig {
    int dataHeapSize = 0;             // bytes
    int debugHeapSize = 0;            // bytes; 0: no debug heap
    int defaultAlignment = 16;        // a power of two
    int alternateAlignment = 128;     // a power of two
    VorAllocator* allocator = nullptr;   // supplied default allocator, or null
    void* arenaBase = nullptr;        // null: MemInit reserves the arena and writes it here
};

class VorMemory {
public:
    explicit VorMemory(const MemoryConfig& config);
    VorMemory(const VorMemory&) = delete;
    VorMemory& operator=(const VorMemory&) = delete;

    // The virtual operations, in their slot order.
    virtual ~VorMemory();
    // Validates every existing block heap from 0 to 63, stopping at the first
    // that fails; true when all pass.
    virtual bool ValidateHeaps();

    // Null before MemInit and after MemShutdown.
    static VorMemory* Instance();

    // Makes the allocator current and returns the default allocator.
    VorAllocator* SetCurrentAllocator(VorAllocator* allocator);
    VorAllocator* GetCurrentAllocator() const;
    VorAllocator* GetDefaultAllocator() const { return default_; }
    VorAllocator* GetDebugAllocator() const { return debug_; }

    // The instance lives in heap 0 ("VorMemory instance").
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    VorAllocator* default_ = nullptr;
    std::atomic<VorAllocator*> current_{nullptr};   // read by every thread that allocates
    VorAllocator* debug_ = nullptr;
    bool ownsDefault_ = false;
};

// Reserves the arena (data heap size + debug heap size) below 4 GB unless the
// config names one, lays heap 0 "Default" over it and creates the memory
// system. Stops the program with a message when it cannot.
void MemInit(MemoryConfig& config);
// Deletes the memory system and the heaps in its arena, and gives back the
// arena that MemInit reserved.
void MemShutdown();

// The allocation entry points go to the current allocator; before MemInit and
// after MemShutdown they use the bootstrap region of the global new. Sizes of
// 0 or below give null; a null block is ignored, and so is a block of an arena
// that is already shut down.
void* MemAlloc(int size, int flags);
void* MemAllocNamed(int size, const char* name, int flags);
void* MemAllocNamedAlt(int size, const char* name, int flags);
void* MemAllocUnnamed(int size);
void MemFree(void* block);
