// The allocator and print channel that the game hands to the behaviour
// engine; every engine class allocates through them under its class name.
#pragma once

#include <cstddef>

namespace YOM {

class Allocator {
public:
    virtual ~Allocator() = default;
    virtual void* Alloc(std::size_t size, const char* name) = 0;
    virtual void Free(void* block) = 0;
};

using PrintFunction = void (*)(const char* text);

// Null selects the program's default allocator (MemAllocNamed) and a print
// channel that writes to standard output.
void SetEngineHost(Allocator* allocator, PrintFunction print);

void* EngineAlloc(std::size_t size, const char* name);
void EngineFree(void* block);

// Formats into a 2048-byte buffer and writes it on the engine's channel.
void EnginePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <std::size_t N>
struct AllocationName {
    constexpr AllocationName(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i) name[i] = text[i];
    }
    char name[N];
};

// Gives a class allocation through the engine allocator under its name; a
// failed allocation yields null and no object.
template <AllocationName Name>
class EngineAllocated {
public:
    static void* operator new(std::size_t size) noexcept { return EngineAlloc(size, Name.name); }
    static void operator delete(void* block) { EngineFree(block); }
};

} // namespace YOM
