// Physics::FixedArray: a bounded array of plain records in the library
// allocator's memory, sized once before any step so that nothing allocates
// while the simulation runs. Appends beyond the capacity are refused.
#pragma once

#include "cmn/physics/Allocator.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace Physics {

template <typename T>
class FixedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the records are copied as bytes");

public:
    FixedArray() = default;
    ~FixedArray() { Release(); }
    FixedArray(const FixedArray&) = delete;
    FixedArray& operator=(const FixedArray&) = delete;

    // Room for capacity records; false, with no room at all, when the
    // allocator has none.
    bool Init(std::int32_t capacity)
    {
        Release();
        if (capacity <= 0) return true;
        items_ = static_cast<T*>(PhysicsAlloc(sizeof(T) * static_cast<std::size_t>(capacity)));
        capacity_ = items_ ? capacity : 0;
        return items_ != nullptr;
    }

    void Release()
    {
        PhysicsFree(items_);
        items_ = nullptr;
        capacity_ = count_ = 0;
    }

    // False, with nothing stored, when the array is full.
    bool Push(const T& item)
    {
        if (count_ >= capacity_) return false;
        items_[count_++] = item;
        return true;
    }

    T Pop()
    {
        assert(count_ > 0);
        return items_[--count_];
    }

    void Clear() { count_ = 0; }
    bool IsEmpty() const { return count_ == 0; }
    bool IsFull() const { return count_ >= capacity_; }
    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    T& operator[](std::int32_t i) { return items_[i]; }
    const T& operator[](std::int32_t i) const { return items_[i]; }

private:
    T* items_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace Physics
