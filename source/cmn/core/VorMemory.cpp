// The allocation interface over the C run-time heap until the memory system
// exists.
#include "cmn/core/VorMemory.h"

#include <cstdlib>

void* MemAlloc(int size, int) { return size > 0 ? std::malloc(size) : nullptr; }
void* MemAllocNamed(int size, const char*, int flags) { return MemAlloc(size, flags); }
void* MemAllocNamedAlt(int size, const char*, int flags) { return MemAlloc(size, flags); }
void* MemAllocUnnamed(int size) { return MemAlloc(size, 0); }
void MemFree(void* block) { std::free(block); }
