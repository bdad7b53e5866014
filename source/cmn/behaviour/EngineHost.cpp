// The engine's allocator and print channel, with the program's defaults.
#include "cmn/behaviour/EngineHost.h"

#include "cmn/core/VorMemory.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

namespace YOM {
namespace {

class DefaultAllocator : public Allocator {
public:
    void* Alloc(std::size_t size, const char* name) override
    {
        // Sizes above INT_MAX give null rather than being cut down to int.
        return size <= INT_MAX ? MemAllocNamed(static_cast<int>(size), name, 0) : nullptr;
    }
    void Free(void* block) override { MemFree(block); }
};

void PrintToStdout(const char* text)
{
    std::fputs(text, stdout);
}

DefaultAllocator g_defaultAllocator;
// The defaults are in place from the start, so the engine can allocate and print before
// SetEngineHost is called.
Allocator* g_allocator = &g_defaultAllocator;
PrintFunction g_print = PrintToStdout;

} // namespace

void SetEngineHost(Allocator* allocator, PrintFunction print)
{
    // A null argument puts the default back.
    g_allocator = allocator ? allocator : &g_defaultAllocator;
    g_print = print ? print : PrintToStdout;
}

void* EngineAlloc(std::size_t size, const char* name)
{
    return g_allocator->Alloc(size, name);
}

void EngineFree(void* block)
{
    // Null is ignored, so callers such as the range validator's destructor can free without
    // checking.
    if (block) g_allocator->Free(block);
}

void EnginePrint(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the message to 2047 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_print(text);
}

} // namespace YOM
