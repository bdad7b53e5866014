// GrowableArray: the library's growable array of trivially copyable elements.
// It grows to 4 elements, then doubles; after a removal leaves it less than a
// quarter full it shrinks to twice its count. Memory goes through the hooks.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include "cmn/core/MemHelpers.h"

#include <cassert>
#include <type_traits>

namespace ZkglCore {

template <typename T>
class GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { Clear(); }

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    T& operator[](int i) { assert(i >= 0 && i < count_); return items_[i]; }
    const T& operator[](int i) const { assert(i >= 0 && i < count_); return items_[i]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

    bool Holds(const T& item) const
    {
        for (const T& i : *this) {
            if (i == item) return true;
        }
        return false;
    }

    // False when the array was full and could not grow; nothing changes then.
    bool Add(const T& item)
    {
        if (count_ == capacity_ && !Reallocate(capacity_ == 0 ? 4 : capacity_ * 2)) return false;
        items_[count_++] = item;
        return true;
    }

    void RemoveAt(int i)
    {
        assert(i >= 0 && i < count_);
        if (i + 1 < count_) MemMove(items_ + i, items_ + i + 1, sizeof(T) * (count_ - i - 1));
        --count_;
        // A failed shrink keeps the larger block, which is still valid.
        if (4 * count_ < capacity_) Reallocate(2 * count_);
    }

    void Clear()
    {
        if (items_) HookFree(items_, Bytes(capacity_));
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

private:
    static int Bytes(int capacity) { return static_cast<int>(sizeof(T)) * capacity; }

    bool Reallocate(int capacity)
    {
        T* items = nullptr;
        if (capacity > 0) {
            items = static_cast<T*>(HookAllocate(Bytes(capacity), ""));
            if (!items) return false;
            if (count_) MemCopy(items, items_, sizeof(T) * count_);
        }
        if (items_) HookFree(items_, Bytes(capacity_));
        items_ = items;
        capacity_ = capacity;
        return true;
    }

    T* items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace ZkglCore
