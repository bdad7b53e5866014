// CArrayRef: a view on an array of slot values owned elsewhere (the
// presentation embeds arrays of 50), in which -1 marks an empty slot. The
// search operations leave the slot they found as the current index.
#pragma once

#include <cstdint>

class CArrayRef {
public:
    static constexpr std::int32_t kEmpty = -1;

    void Init(std::int32_t count, std::int32_t* slots)
    {
        count_ = count;
        slots_ = slots;
    }
    std::int32_t Count() const { return count_; }
    std::int32_t CurrentIndex() const { return current_; }
    std::int32_t At(std::int32_t index) const { return slots_[index]; }

    // Every slot empty.
    void Clear();
    // True, with the current index on its slot, when the value is in a slot.
    bool FindIndex(std::int32_t value);
    // Empties the first slot holding the value: its index, the count when the
    // value is absent (nothing changes).
    std::int32_t Remove(std::int32_t value);
    // The first empty slot takes the value: its index, the count when none is
    // empty.
    std::int32_t AddAtFree(std::int32_t value);
    // The first used value that is not among the other's used values; -1 when
    // there is none.
    std::int32_t FirstNotIn(const CArrayRef& other) const;
    // True, with the current index on its slot, when one of the other's used
    // values (taken in order) is in this array.
    bool FindFirstOf(const CArrayRef& other);
    // Every used value of the other, in order, into the next empty slot; the
    // values that find none are dropped.
    void MergeFrom(const CArrayRef& other);

    std::int32_t CountUsed() const;
    // The n-th used value (from 0), -1 when there are fewer.
    std::int32_t GetNthUsed(std::int32_t n) const;
    // The first used value that is none of the given ones (-1 stands for a
    // value not given); -1 when there is none.
    std::int32_t FirstUsedExcept(std::int32_t one, std::int32_t two = kEmpty, std::int32_t three = kEmpty) const;

private:
    std::int32_t count_ = 0;
    std::int32_t current_ = 0;
    std::int32_t* slots_ = nullptr;
};
