// Low reservations over anonymous mappings placed in the first 4 GB.
#include "platform/memory/LowMemory.h"

#include <cstdint>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QOR_LEAK_CHECKER 1
#endif

namespace platform {

void* ReserveLowMemory(std::size_t size)
{
    if (size == 0) return nullptr;
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    // MAP_32BIT is a placement hint on some kernels; the range must really fit.
    if (reinterpret_cast<std::uintptr_t>(base) + size > (std::uintptr_t{1} << 32)) {
        munmap(base, size);
        return nullptr;
    }
    return base;
}

void ReleaseLowMemory(void* base, std::size_t size)
{
    if (base) munmap(base, size);
}

void WatchLowMemory(void* base, std::size_t size)
{
#ifdef QOR_LEAK_CHECKER
    __lsan_register_root_region(base, size);
#else
    (void)base, (void)size;
#endif
}

} // namespace platform
