// The codec base and the codec memory hooks.
#include "cmn/core/Codec.h"

#include "cmn/core/VorMemory.h"

#include <cassert>
#include <cstring>

namespace {

void* DefaultAllocate(const char* name, int size, int, int, int flags)
{
    return MemAllocNamed(size, name, flags);
}

CodecMemory g_memory = {DefaultAllocate, MemFree};
CodecMemory g_general = {nullptr, nullptr};

} // namespace

CodecMemory SetCodecMemory(const CodecMemory& memory)
{
    assert(memory.allocate && memory.free);
    const CodecMemory previous = g_memory;
    g_memory = memory;
    return previous;
}

const CodecMemory& GetCodecMemory()
{
    return g_memory;
}

CodecMemory SetCodecGeneralMemory(const CodecMemory& memory)
{
    assert(!memory.allocate == !memory.free);
    const CodecMemory previous = g_general;
    g_general = memory;
    return previous;
}

void* CodecGeneralAllocate(const char* name, int size, int alignment, int offset, int flags)
{
    const CodecMemory& memory = g_general.allocate ? g_general : g_memory;
    return memory.allocate(name, size, alignment, offset, flags);
}

void CodecGeneralFree(void* block)
{
    (g_general.free ? g_general : g_memory).free(block);
}

Codec::Codec(const char* name, const CodecSettings& settings) : name_(), settings_(settings)
{
    const std::size_t length = std::strlen(name);
    assert(length < sizeof name_);
    std::memcpy(name_, name, length < sizeof name_ ? length : sizeof name_ - 1);
}
