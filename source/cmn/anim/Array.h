// Dravo::Array: the fixed-capacity array of the animation database, for
// trivially copyable elements (record and handle pointers, class objects,
// module images, parameters). It never grows by itself: an append beyond the
// capacity is dropped, and only Reserve changes the capacity.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Dravo {

template <typename T>
class Array {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { Reserve(0, 1); }

    // Exactly n elements of room, keeping the first min(count, n); 0 frees
    // the elements. False, and nothing changed, for a negative n or when the
    // block cannot be had.
    bool Reserve(std::int32_t n, int heap)
    {
        if (n == capacity_) return true;
        if (n < 0) return false;
        if (n == 0) {
            AnimFree(items_);
            items_ = nullptr;
            capacity_ = count_ = 0;
            return true;
        }
        if (std::uint64_t{static_cast<std::uint32_t>(n)} * sizeof(T) > UINT32_MAX) return false;
        T* items = static_cast<T*>(AnimAlloc(static_cast<std::uint32_t>(n * sizeof(T)), "Dravo::Array", heap));
        if (!items) return false;
        if (count_ > n) count_ = n;
        if (count_ > 0) std::memcpy(static_cast<void*>(items), items_, count_ * sizeof(T));
        AnimFree(items_);
        items_ = items;
        capacity_ = n;
        return true;
    }

    // False, storing nothing, when the array is full.
    bool Append(const T& element)
    {
        if (count_ >= capacity_) return false;
        items_[count_++] = element;
        return true;
    }

    void RemoveAt(std::int32_t i) { RemoveRange(i, i + 1); }
    // Removes [first, end); indexes outside the elements are ignored.
    void RemoveRange(std::int32_t first, std::int32_t end)
    {
        if (first < 0) first = 0;
        if (end > count_) end = count_;
        if (first >= end) return;
        std::memmove(static_cast<void*>(items_ + first), items_ + end, (count_ - end) * sizeof(T));
        count_ -= end - first;
    }

    // The element at i; the first one for an index outside the elements, and
    // null when there are none.
    T* At(std::int32_t i) const
    {
        if (count_ <= 0) return nullptr;
        return items_ + (i >= 0 && i < count_ ? i : 0);
    }

    // The first index holding the value, -1 when none.
    std::int32_t IndexOf(const T& value) const
    {
        for (std::int32_t i = 0; i < count_; ++i)
            if (items_[i] == value) return i;
        return -1;
    }

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Count() const { return count_; }
    bool IsFull() const { return count_ >= capacity_; }
    T* begin() const { return items_; }
    T* end() const { return items_ + count_; }

private:
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
    T* items_ = nullptr;
};

} // namespace Dravo
