// The codec base and the codec memory hooks.
#include "cmn/core/Codec.h"

#include "cmn/core/VorMemory.h"

#include <cassert>
#include <cstring>

namespace {

void* DefaultAllocate(const char* name, int size, int, int, int flags)
{
    // Alignment and offset are dropped; only the size, name and flags reach MemAllocNamed.
    return MemAllocNamed(size, name, flags);
}

CodecMemory g_codecMemory = {DefaultAllocate, MemFree};
// A null pair means codec-general calls forward to g_codecMemory.
CodecMemory g_codecGeneralMemory = {nullptr, nullptr};

} // namespace

CodecMemory SetCodecMemory(const CodecMemory& memory)
{
    // The main pair must always be complete, because both CodecGeneral calls can fall back to it.
    assert(memory.allocate && memory.free);
    const CodecMemory previous = g_codecMemory;
    g_codecMemory = memory;
    return previous;
}

const CodecMemory& GetCodecMemory()
{
    return g_codecMemory;
}

CodecMemory SetCodecGeneralMemory(const CodecMemory& memory)
{
    // Both routines or neither, so the allocate and free tests below always pick the same pair.
    assert(!memory.allocate == !memory.free);
    const CodecMemory previous = g_codecGeneralMemory;
    g_codecGeneralMemory = memory;
    return previous;
}

void* CodecGeneralAllocate(const char* name, int size, int alignment, int offset, int flags)
{
    // The pair is chosen at each call, so a later SetCodecMemory also changes where forwarded
    // general blocks come from.
    const CodecMemory& memory = g_codecGeneralMemory.allocate ? g_codecGeneralMemory : g_codecMemory;
    return memory.allocate(name, size, alignment, offset, flags);
}

void CodecGeneralFree(void* block)
{
    (g_codecGeneralMemory.free ? g_codecGeneralMemory : g_codecMemory).free(block);
}

// name_() zero-fills the array, so copying at most 15 characters leaves a terminator; longer names
// are cut short when asserts are off.
Codec::Codec(const char* name, const CodecSettings& settings) : name_(), settings_(settings)
{
    const std::size_t length = std::strlen(name);
    assert(length < sizeof name_);
    std::memcpy(name_, name, length < sizeof name_ ? length : sizeof name_ - 1);
}
