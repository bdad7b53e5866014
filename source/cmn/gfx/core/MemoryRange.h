// Address arithmetic of memory ranges: containment, overlap and where an
// address ends up when a range moves.
#pragma once

#include <cstdint>

namespace ZkglCore {

inline std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// start <= x < start + size.
inline bool Contains(const void* start, std::uint32_t size, const void* x)
{
    return Address(x) >= Address(start) && Address(x) - Address(start) < size;
}

inline bool Overlap(const void* p, std::uint32_t n, const void* q, std::uint32_t m)
{
    return Address(p) < Address(q) + m && Address(q) < Address(p) + n;
}

// Where an address ends up when (source, size) moves to destination.
template <typename T>
T* Adjusted(T* x, const void* source, std::uint32_t size, const void* destination)
{
    if (!Contains(source, size, x)) return x;
    return reinterpret_cast<T*>(Address(x) - Address(source) + Address(destination));
}

} // namespace ZkglCore
