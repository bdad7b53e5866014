// The graphics library's allocation layer: byte counting, tag lists, the
// installed allocator object and the fallback blocks on the program heap.
#include "cmn/gfx/core/Allocation.h"

#include "cmn/core/Alignment.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/core/VorMemory.h"

#include <cassert>
#include <cstdio>

namespace ZkglCore {
namespace {

// A fallback block carries a 4-byte kind right in front of the returned
// address; an aligned block also keeps, in the 4 bytes before that, its
// distance from the start of the heap block. The prefix area is 16 bytes so
// that a plain block keeps the heap's alignment for any record.
enum FallbackKind : std::uint32_t { kPlainBlock = 0, kAlignedBlock = 1 };
// The width of the kind word, and of the offset word that an aligned block keeps before it.
constexpr int kPrefix = 4;
constexpr int kPrefixArea = 16;

// bytesInUse adds up the sizes callers asked for, not the heap sizes with their prefixes.
struct AllocationState {
    Allocator* allocator = nullptr;
    int bytesInUse = 0;
    std::uint8_t detail = 0;
    HookAllocateRoutine hookAllocate = nullptr;
    HookFreeRoutine hookFree = nullptr;
};
AllocationState g_state;

void* FallbackPlain(int size)
{
    // Example: size 40 takes 56 heap bytes, the kind word goes at raw+12 and the caller gets
    // raw+16.
    auto* raw = static_cast<std::uint8_t*>(MemAlloc(size + kPrefixArea, 0));
    if (!raw) return nullptr;
    StoreLE32(raw + kPrefixArea - kPrefix, kPlainBlock);
    return raw + kPrefixArea;
}

void* FallbackAligned(int size, int alignment)
{
    // The alignment-1 spare bytes keep the rounding inside the block. Example: raw 0x1004 and
    // alignment 32 give first 0x1014 and user 0x1020; offset 0x1C goes at user-8 and the kind at
    // user-4, both within the prefix area.
    auto* raw = static_cast<std::uint8_t*>(MemAlloc(size + kPrefixArea + alignment - 1, 0));
    if (!raw) return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + kPrefixArea;
    auto* user = reinterpret_cast<std::uint8_t*>((first + alignment - 1) & ~std::uintptr_t(alignment - 1));
    StoreLE32(user - 2 * kPrefix, static_cast<std::uint32_t>(user - raw));
    StoreLE32(user - kPrefix, kAlignedBlock);
    return user;
}

void FallbackFree(void* block)
{
    auto* user = static_cast<std::uint8_t*>(block);
    // The kind word sets how far back the heap block starts: 16 bytes for a plain block, or the
    // stored offset for an aligned one.
    const std::uint32_t kind = LoadLE32(user - kPrefix);
    if (kind == kPlainBlock) {
        MemFree(user - kPrefixArea);
    } else {
        assert(kind == kAlignedBlock);
        MemFree(user - LoadLE32(user - 2 * kPrefix));
    }
}

void* FallbackHookAllocate(int size, const char*) { return FallbackPlain(size); }
void FallbackHookFree(void* block, int) { FallbackFree(block); }


// The extended list is used only when flags equals kAllocDetail exactly, or when the global detail
// flag is nonzero.
bool Extended(int flags) { return flags == kAllocDetail || g_state.detail != 0; }

// Hands a tag chain to the allocator, with the detail tag in front when the
// extended list is asked for; the fallback is used when none is installed.
void* AllocateWithTags(int size, int alignment, const AllocTag* tags, int flags, bool aligned)
{
    // A negative size answers null and adds nothing to the count.
    if (size < 0) return nullptr;
    void* block;
    if (g_state.allocator) {
        // Every tag node lives on a caller's stack frame and is valid only for the duration of the
        // Alloc call.
        const AllocTag detail{kTagDetail, 1, tags};
        block = g_state.allocator->Alloc(size, Extended(flags) ? &detail : tags);
    } else {
        // Without an allocator the tag list is dropped, and only the aligned entry points keep
        // their alignment.
        block = aligned ? FallbackAligned(size, alignment) : FallbackPlain(size);
    }
    // Only a block that was actually returned is counted.
    if (block) g_state.bytesInUse += size;
    return block;
}

// The located name "file(line)", kept to 256 bytes.
struct LocatedName {
    char text[256];
    LocatedName(const char* file, int line)
    {
        // A longer text is cut to 255 characters, and a null file prints as empty.
        std::snprintf(text, sizeof text, "%s(%d)", file ? file : "", line);
        text[sizeof text - 1] = '\0';
    }
};

} // namespace

void* Allocate(int size, int alignment, std::uintptr_t name, int flags)
{
    assert(IsPowerOfTwo(alignment));
    // The chain runs name then alignment, and the name value goes in exactly as given.
    const AllocTag align{kTagAlignment, static_cast<std::uintptr_t>(alignment), nullptr};
    const AllocTag tags{kTagName, name, &align};
    return AllocateWithTags(size, alignment, &tags, flags, true);
}

void* AllocateNamed(int size, const char* name, int flags)
{
    const AllocTag tags{kTagName, reinterpret_cast<std::uintptr_t>(name), nullptr};
    return AllocateWithTags(size, 1, &tags, flags, false);
}

void* AllocateAt(int size, const char* file, int line, int flags)
{
    // The chain runs name text "file(line)", then file, then line; that text lives in this frame
    // only.
    const LocatedName name(file, line);
    const AllocTag lineTag{kTagLine, static_cast<std::uintptr_t>(line), nullptr};
    const AllocTag fileTag{kTagFile, reinterpret_cast<std::uintptr_t>(file), &lineTag};
    const AllocTag tags{kTagName, reinterpret_cast<std::uintptr_t>(name.text), &fileTag};
    return AllocateWithTags(size, 1, &tags, flags, false);
}

void* AllocateAlignedAt(int size, int alignment, const char* file, int line, int flags)
{
    assert(IsPowerOfTwo(alignment));
    const LocatedName name(file, line);
    const AllocTag lineTag{kTagLine, static_cast<std::uintptr_t>(line), nullptr};
    const AllocTag fileTag{kTagFile, reinterpret_cast<std::uintptr_t>(file), &lineTag};
    const AllocTag align{kTagAlignment, static_cast<std::uintptr_t>(alignment), &fileTag};
    const AllocTag tags{kTagName, reinterpret_cast<std::uintptr_t>(name.text), &align};
    return AllocateWithTags(size, alignment, &tags, flags, true);
}

void Free(void* block, int size)
{
    assert(block);
    // The count drops by the caller's size, so the size must match the allocation; the fallback
    // path itself ignores the size.
    g_state.bytesInUse -= size;
    if (g_state.allocator) {
        g_state.allocator->Free(block, size);
    } else {
        FallbackFree(block);
    }
}

void SetAllocator(AllocatorFactory* factory)
{
    // The old allocator is released before the factory is asked, so a null result from Create
    // leaves no allocator installed.
    if (g_state.allocator) g_state.allocator->Release();
    g_state.allocator = nullptr;
    if (!factory) return;
    const AllocTag alignment{kTagCreateAlignment, 16, nullptr};
    const AllocTag second{kTagCreate2, 0, &alignment};
    const AllocTag fourth{kTagCreate4, 1, &second};
    const AllocTag tags{kTagCreate3, 1, &fourth};
    g_state.allocator = factory->Create(&tags, 1);
}

int ReleaseAllocators()
{
    int result = 0;
    // With no allocator installed, the answer is 0.
    if (g_state.allocator) result = g_state.allocator->Release();
    g_state.allocator = nullptr;
    g_state.detail = 0;
    return result;
}

int GetBytesInUse() { return g_state.bytesInUse; }
void SetDetailFlag(std::uint8_t flag) { g_state.detail = flag; }
std::uint8_t GetDetailFlag() { return g_state.detail; }

void SetMemoryHooks(HookAllocateRoutine allocate, HookFreeRoutine free)
{
    g_state.hookAllocate = allocate;
    g_state.hookFree = free;
}

void* HookAllocate(int size, const char* name)
{
    // Each hook falls back on its own, so setting only one pairs it with the fallback of the
    // other.
    void* block = (g_state.hookAllocate ? g_state.hookAllocate : FallbackHookAllocate)(size, name);
    if (block) g_state.bytesInUse += size;
    return block;
}

void HookFree(void* block, int size)
{
    g_state.bytesInUse -= size;
    (g_state.hookFree ? g_state.hookFree : FallbackHookFree)(block, size);
}

// Library objects get 16-byte alignment and name value 0, and the size is narrowed to int.
void* LibraryObject::operator new(std::size_t size) noexcept { return Allocate(static_cast<int>(size), 16, 0, 0); }

void* LibraryObject::operator new(std::size_t size, int flags) noexcept
{
    return Allocate(static_cast<int>(size), 16, 0, flags);
}

void LibraryObject::operator delete(void* block, std::size_t size) noexcept
{
    // Null is skipped because Free asserts a block; the sized delete hands back the object size,
    // so the byte count balances.
    if (block) Free(block, static_cast<int>(size));
}

} // namespace ZkglCore
