// The global new and delete operators, in all their forms: the allocation
// entry points of the memory system, which use the bootstrap heap while no
// memory system exists. Linked into every program that uses the core library,
// since nothing names these definitions.
#include "cmn/core/BootstrapHeap.h"
#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorMemory.h"

#include <climits>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_ASAN 1
#endif
#endif
#ifdef QOR_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

void* TryAlloc(std::size_t size, std::size_t alignment)
{
    if (size == 0) size = 1;   // every new-expression yields a distinct block
    if (size > INT_MAX) return nullptr;
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return MemAllocUnnamed(static_cast<int>(size));
    VorMemory* memory = VorMemory::Instance();
    if (!memory) return BootstrapHeap::Alloc(size, alignment);
    if (alignment > INT_MAX) return nullptr;
    VorAllocator* allocator = memory->GetCurrentAllocator();
    return allocator->AllocAligned("operator new", static_cast<int>(size), static_cast<int>(alignment), 0,
                                   allocator->GetKindFlags(0));
}

void* AllocOrThrow(std::size_t size, std::size_t alignment)
{
    for (;;) {
        if (void* block = TryAlloc(size, alignment)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return AllocOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// The address sanitizer marks the element count that new[] keeps in front of
// an array of objects with destructors, and only its own heap clears the
// mark again; ours reuse the block, so delete[] clears it before the block
// goes back.
void FreeArray(void* block) noexcept
{
#ifdef QOR_ASAN
    if (block) ASAN_UNPOISON_MEMORY_REGION(block, sizeof(std::size_t));
#endif
    MemFree(block);
}

constexpr std::size_t kPlain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
std::size_t Value(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

} // namespace

void* operator new(std::size_t size) { return AllocOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocOrThrow(size, kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocOrNull(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocOrNull(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocOrThrow(size, Value(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocOrThrow(size, Value(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocOrNull(size, Value(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocOrNull(size, Value(alignment));
}

void operator delete(void* block) noexcept { MemFree(block); }
void operator delete[](void* block) noexcept { FreeArray(block); }
void operator delete(void* block, std::size_t) noexcept { MemFree(block); }
void operator delete[](void* block, std::size_t) noexcept { FreeArray(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MemFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeArray(block); }
void operator delete(void* block, std::align_val_t) noexcept { MemFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeArray(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { MemFree(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeArray(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { MemFree(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeArray(block); }
