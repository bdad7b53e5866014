// ForwardingAllocator: a reference-counted allocator object for libraries that
// allocate through an option list; it forwards to a VorAllocator.
#pragma once

#include <cstdint>

class VorAllocator;

// One entry of an option list. The value is pointer-wide so that kinds which
// carry texts (names, source files) can hold them.
struct AllocOption {
    enum Kind : std::int32_t {
        kName = 1,
        kAlignment = 2,
        kOffset = 3,
        kFromTop = 4,   // a non-zero value allocates from the top
        kSourceFile = 5,
        kSourceLine = 6,
    };
    std::int32_t kind;
    std::intptr_t value;
    const AllocOption* next;
};

class ForwardingAllocator {
public:
    // The name is not kept.
    ForwardingAllocator(VorAllocator* target, const char* name);
    ForwardingAllocator(const ForwardingAllocator&) = delete;
    ForwardingAllocator& operator=(const ForwardingAllocator&) = delete;

    // The virtual operations, in their slot order.
    // Alignment, offset and from-top come from the options; other kinds are ignored.
    virtual void* Alloc(int size, const AllocOption* options);
    virtual void Free(void* block, int ignored);
    // Both return the new count; Release deletes the object at zero.
    virtual int AddRef();
    virtual int Release();
    // Its memory goes back through MemFree, as the global delete does.
    virtual ~ForwardingAllocator();

    VorAllocator* Target() const { return target_; }

private:
    VorAllocator* target_;
    int references_ = 0;
};
