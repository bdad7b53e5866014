// The graphics library's allocation layer: every block of the library goes
// through it. It counts the bytes in use and forwards to the allocator object
// the program installed, or falls back on the program heap (MemAlloc).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZkglCore {

// One node of the tag list that describes an allocation, built on the
// caller's stack. Values are wide enough for the name texts they may carry.
struct AllocTag {
    std::uint32_t tag;
    std::uintptr_t value;
    const AllocTag* next;
};

enum AllocTagKind : std::uint32_t {
    kTagName = 1,         // allocation name text
    kTagAlignment = 2,    // alignment in bytes
    kTagDetail = 4,       // 1; first in the extended list only
    kTagFile = 5,         // source file name text
    kTagLine = 6,         // source line number
    kTagCreateAlignment = 0x1000001,
    kTagCreate2 = 0x1000002,
    kTagCreate3 = 0x1000003,
    kTagCreate4 = 0x1000004,
};

// An allocator of the program's memory system, as the library sees it. The
// slot order is fixed: the library calls Alloc, Free and Release.
class Allocator {
public:
    virtual void* Alloc(int size, const AllocTag* tags) = 0;
    virtual void Free(void* block, int size) = 0;
    virtual int AddRef() = 0;
    // Releases the allocator itself; answers what remains of it (0 when gone).
    virtual int Release() = 0;

protected:
    ~Allocator() = default;
};

// Makes the library's allocator; handed over by the program at start-up.
class AllocatorFactory {
public:
    virtual Allocator* Create(const AllocTag* tags, int value) = 0;

protected:
    ~AllocatorFactory() = default;
};

using HookAllocateRoutine = void* (*)(int size, const char* name);
using HookFreeRoutine = void (*)(void* block, int size);

// Flags value that asks for the extended tag list.
constexpr int kAllocDetail = 1;

// A block of size bytes at the given alignment (a power of two), or null.
void* Allocate(int size, int alignment, std::uintptr_t name, int flags);
void* AllocateNamed(int size, const char* name, int flags);
void* AllocateAt(int size, const char* file, int line, int flags);
void* AllocateAlignedAt(int size, int alignment, const char* file, int line, int flags);
// Frees a block of this library with the size it was allocated with.
void Free(void* block, int size);

// Releases the current allocator; a factory makes the next one, null leaves none.
void SetAllocator(AllocatorFactory* factory);
// Releases the allocator and clears the detail flag; the release's result, or 0.
int ReleaseAllocators();

int GetBytesInUse();
void SetDetailFlag(std::uint8_t flag);
std::uint8_t GetDetailFlag();

void SetMemoryHooks(HookAllocateRoutine allocate, HookFreeRoutine free);
void* HookAllocate(int size, const char* name);
void HookFree(void* block, int size);

// Base of the library's objects: their memory comes from this layer.
class LibraryObject {
public:
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, int flags) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void*, void*) noexcept {}
};

} // namespace ZkglCore
