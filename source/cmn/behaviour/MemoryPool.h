// Fixed pools of the behaviour engine: objects that come and go every frame
// (node instances, state blocks, queued events, evaluation temporaries) are
// taken from pools set up once, so running behaviours never allocates.
#pragma once

#include "cmn/behaviour/EngineConfig.h"
#include "cmn/behaviour/EngineHost.h"

#include <cstddef>

namespace YOM {

// A fixed number of equal objects; objects return last-in, first-out.
class MemoryPool : public EngineAllocated<"MemoryPool"> {
public:
    // `name` is a static text used in reports.
    MemoryPool(const char* name, int capacity, std::size_t objectSize);
    // Null when the pool or its blocks cannot be allocated.
    static MemoryPool* Create(const char* name, int capacity, std::size_t objectSize);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // False when the table or data block could not be allocated.
    bool IsReady() const { return data_ != nullptr; }
    // Null, reported on the engine channel, when every object is in use.
    void* Alloc();
    void Free(void* object);

    const char* Name() const { return name_; }
    int Capacity() const { return capacity_; }
    int Current() const { return current_; }
    int Ceiling() const { return ceiling_; }

private:
    struct Entry {
        void* block;
        Entry* next;
        Entry* prev;
    };
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    static void Unlink(Entry*& head, Entry* entry);
    static void Push(Entry*& head, Entry* entry);

    const char* name_;
    int capacity_;
    int current_ = 0;
    int ceiling_ = 0;
    Entry* entries_ = nullptr;
    Entry* free_ = nullptr;
    Entry* used_ = nullptr;
    unsigned char* data_ = nullptr;
};

// A ring of temporaries: blocks are never freed, only overwritten when the
// cursor wraps, so each is valid only for the evaluation that took it.
class CircularMemoryPool : public EngineAllocated<"CircularMemoryPool"> {
public:
    explicit CircularMemoryPool(std::size_t size);
    // Null when the pool or its buffer cannot be allocated.
    static CircularMemoryPool* Create(std::size_t size);
    ~CircularMemoryPool();
    CircularMemoryPool(const CircularMemoryPool&) = delete;
    CircularMemoryPool& operator=(const CircularMemoryPool&) = delete;

    bool IsReady() const { return buffer_ != nullptr; }
    // The cursor moves on by the size rounded up to a multiple of 4. A block
    // that holds native pointers asks for their alignment, which may first
    // move the cursor up to it. Null, reported, for a request larger than the
    // whole ring.
    void* Alloc(std::size_t size, std::size_t alignment = kGranule);
    std::size_t Cursor() const { return cursor_; }

private:
    static constexpr std::size_t kGranule = 4;

    std::size_t size_;
    unsigned char* buffer_;
    std::size_t cursor_ = 0;
};

// State blocks are taken from the smallest state pool that fits.
constexpr int kSmallStateSize = 32;
constexpr int kMediumStateSize = 236;
constexpr int kLargeStateSize = 1500;

// Creates the library table, the four pools and the listener nodes. False,
// with nothing left allocated, when any of them cannot be made.
bool InitMemory(const EngineConfig& config);
void ShutdownMemory();

MemoryPool* InstancePool();
// The smallest state pool for blocks of that size; null above 1500 bytes and
// for zero or less.
MemoryPool* StatePool(int size);
// Null when no pool fits or the pool is dry.
void* TakeStateBlock(int size);
void ReturnStateBlock(void* block, int size);

void PrintPoolReport();

} // namespace YOM
