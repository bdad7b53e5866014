// The bootstrap heap. Each block is a power of two of 32 bytes or more, carved
// in order from the reservation and never given back to the system; the 16
// bytes below a user pointer say which size class it belongs to and where its
// block starts.
#include "cmn/core/BootstrapHeap.h"

#include "platform/memory/LowMemory.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>

namespace {

constexpr int kMinClass = 5;    // 32-byte blocks
constexpr int kMaxClass = 30;
constexpr std::size_t kLargestReservation = std::size_t{256} << 20;
constexpr std::size_t kSmallestReservation = std::size_t{16} << 20;
constexpr std::size_t kHeaderSize = 16;

struct Header {
    std::uint64_t offset;   // user pointer - block start
    std::uint64_t sizeClass;
};
static_assert(sizeof(Header) == kHeaderSize);

// Constant-initialised, so the global new can use them before any static
// constructor has run.
constinit std::mutex g_lock;
constinit std::atomic<std::uintptr_t> g_start{0};
constinit std::atomic<std::uintptr_t> g_end{0};
std::uintptr_t g_top = 0;
// The carved part is handed to the leak checker in steps, so it never scans
// the untouched rest of the reservation.
constexpr std::uintptr_t kWatchStep = std::uintptr_t{1} << 20;
std::uintptr_t g_watched = 0;
void* g_free[kMaxClass + 1] = {};

// Under the lock: the reservation on first use, halving its size until the
// system grants one.
bool Reserve()
{
    if (g_start.load(std::memory_order_relaxed)) return true;
    for (std::size_t size = kLargestReservation; size >= kSmallestReservation; size /= 2) {
        if (void* base = platform::ReserveLowMemory(size)) {
            g_top = reinterpret_cast<std::uintptr_t>(base);
            g_watched = g_top;
            g_end.store(g_top + size, std::memory_order_release);
            g_start.store(g_top, std::memory_order_release);
            return true;
        }
    }
    return false;
}

int SizeClassOf(std::size_t bytes)
{
    int c = kMinClass;
    while (c <= kMaxClass && (std::size_t{1} << c) < bytes) ++c;
    return c;
}

} // namespace

void* BootstrapHeap::Alloc(std::size_t size, std::size_t alignment)
{
    assert((alignment & (alignment - 1)) == 0);
    if (alignment < kHeaderSize) alignment = kHeaderSize;
    if (size > (std::size_t{1} << kMaxClass) || alignment > (std::size_t{1} << kMaxClass)) return nullptr;
    // Blocks start on 16-byte boundaries, so alignment - 16 bytes of slack
    // always leave room for the header below an aligned user pointer.
    const int sizeClass = SizeClassOf(size + alignment);
    if (sizeClass > kMaxClass) return nullptr;
    const std::size_t blockSize = std::size_t{1} << sizeClass;

    std::uintptr_t start;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (void* reused = g_free[sizeClass]) {
            g_free[sizeClass] = *static_cast<void**>(reused);
            start = reinterpret_cast<std::uintptr_t>(reused);
        } else {
            if (!Reserve() || g_end.load(std::memory_order_relaxed) - g_top < blockSize) return nullptr;
            start = g_top;
            g_top += blockSize;
            if (g_top > g_watched) {
                const std::uintptr_t end = std::min(g_end.load(std::memory_order_relaxed),
                                                    (g_top + kWatchStep - 1) & ~(kWatchStep - 1));
                platform::WatchLowMemory(reinterpret_cast<void*>(g_watched), end - g_watched);
                g_watched = end;
            }
        }
    }
    const std::uintptr_t user = (start + kHeaderSize + alignment - 1) & ~(alignment - 1);
    new (reinterpret_cast<void*>(user - kHeaderSize)) Header{user - start, static_cast<std::uint64_t>(sizeClass)};
    return reinterpret_cast<void*>(user);
}

void BootstrapHeap::Free(void* block)
{
    if (!block) return;
    const auto user = reinterpret_cast<std::uintptr_t>(block);
    const Header header = *reinterpret_cast<const Header*>(user - kHeaderSize);
    void* start = reinterpret_cast<void*>(user - header.offset);
    std::lock_guard<std::mutex> guard(g_lock);
    *static_cast<void**>(start) = g_free[header.sizeClass];
    g_free[header.sizeClass] = start;
}

bool BootstrapHeap::Owns(const void* block)
{
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    return a >= g_start.load(std::memory_order_acquire) && a < g_end.load(std::memory_order_acquire);
}
