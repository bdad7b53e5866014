// Dravo::ObjectArray: a counted block of objects in animation memory,
// constructed in order when allocated and destroyed with the array; for
// elements that own memory of their own (curves, preview entries).
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>
#include <new>

namespace Dravo {

template <typename T>
class ObjectArray {
public:
    ObjectArray() = default;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;
    ~ObjectArray() { Free(); }

    // Replaces the objects with count new ones; false (and empty) when the
    // count is negative or the block cannot be had.
    bool Allocate(std::int32_t count)
    {
        Free();
        if (count <= 0) return count == 0;
        const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(count)} * sizeof(T);
        if (bytes > UINT32_MAX) return false;
        void* block = AnimAlloc(static_cast<std::uint32_t>(bytes), "Dravo::ObjectArray", 1);
        if (!block) return false;
        items_ = static_cast<T*>(block);
        for (std::int32_t i = 0; i < count; ++i) new (items_ + i) T();
        count_ = count;
        return true;
    }
    void Free()
    {
        for (std::int32_t i = count_ - 1; i >= 0; --i) items_[i].~T();
        AnimFree(items_);
        items_ = nullptr;
        count_ = 0;
    }

    std::int32_t Count() const { return count_; }
    T& operator[](std::int32_t i) const { return items_[i]; }
    T* begin() const { return items_; }
    T* end() const { return items_ + count_; }

private:
    T* items_ = nullptr;
    std::int32_t count_ = 0;
};

} // namespace Dravo
