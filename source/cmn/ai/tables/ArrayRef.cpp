// Slot arrays with an empty marker.
#include "cmn/ai/tables/ArrayRef.h"

namespace {

// The first slot of the array holding the value, or the count.
std::int32_t SlotOfValue(const CArrayRef& array, std::int32_t value)
{
    // This is a linear scan: the index of the first match, or the count when the value is absent,
    // and callers compare against the count.
    std::int32_t i = 0;
    while (i < array.Count() && array.At(i) != value) ++i;
    return i;
}

}  // namespace

void CArrayRef::Clear()
{
    // Only the first count_ slots are touched; the current index is left as it was.
    for (std::int32_t i = 0; i < count_; ++i) slots_[i] = kEmpty;
}

bool CArrayRef::FindIndex(std::int32_t value)
{
    const std::int32_t i = SlotOfValue(*this, value);
    if (i == count_) return false;
    // On a miss, the current index keeps its old value.
    current_ = i;
    return true;
}

std::int32_t CArrayRef::Remove(std::int32_t value)
{
    const std::int32_t i = SlotOfValue(*this, value);
    // Only the first match is emptied; any duplicates of the value remain.
    if (i < count_) slots_[i] = kEmpty;
    return i;
}

std::int32_t CArrayRef::AddAtFree(std::int32_t value)
{
    // Searching for the empty marker finds the first free slot.
    const std::int32_t i = SlotOfValue(*this, kEmpty);
    if (i < count_) slots_[i] = value;
    return i;
}

std::int32_t CArrayRef::FirstNotIn(const CArrayRef& other) const
{
    for (std::int32_t i = 0; i < count_; ++i)
        if (slots_[i] != kEmpty && SlotOfValue(other, slots_[i]) == other.count_) return slots_[i];
    return kEmpty;
}

bool CArrayRef::FindFirstOf(const CArrayRef& other)
{
    for (std::int32_t i = 0; i < other.count_; ++i)
        if (other.slots_[i] != kEmpty && FindIndex(other.slots_[i])) return true;
    return false;
}

void CArrayRef::MergeFrom(const CArrayRef& other)
{
    for (std::int32_t i = 0; i < other.count_; ++i)
        if (other.slots_[i] != kEmpty) AddAtFree(other.slots_[i]);
}

std::int32_t CArrayRef::CountUsed() const
{
    std::int32_t used = 0;
    for (std::int32_t i = 0; i < count_; ++i)
        if (slots_[i] != kEmpty) ++used;
    return used;
}

std::int32_t CArrayRef::GetNthUsed(std::int32_t n) const
{
    for (std::int32_t i = 0; i < count_; ++i)
        if (slots_[i] != kEmpty && n-- == 0) return slots_[i];
    return kEmpty;
}

std::int32_t CArrayRef::FirstUsedExcept(std::int32_t one, std::int32_t two, std::int32_t three) const
{
    for (std::int32_t i = 0; i < count_; ++i) {
        const std::int32_t v = slots_[i];
        // Because empty slots are rejected first, the default -1 arguments exclude nothing.
        if (v != kEmpty && v != one && v != two && v != three) return v;
    }
    return kEmpty;
}
