// Lists of eight owned entries.
#include "cmn/ai/lists/FixedList8.h"

void FixedList8::Clear()
{
    // count_ is the index of the last entry, so the loop runs up to and including it. An empty
    // list, with count_ at -1, releases nothing.
    for (std::int32_t i = 0; i <= count_; ++i) {
        entries_[i]->Release();
        entries_[i] = nullptr;
    }
    count_ = -1;
}

bool FixedList8::Push(FixedListEntry* entry)
{
    // Size is count_ + 1, so the ninth push fails and the caller keeps ownership of the entry.
    if (Size() >= kCapacity) return false;
    entries_[++count_] = entry;
    return true;
}

FixedListEntry* FixedList8::Get(std::int32_t index) const
{
    // Indices below 0 or past the last held entry answer null rather than reading a stale pointer.
    return index >= 0 && index <= count_ ? entries_[index] : nullptr;
}

std::int32_t FindListEntryByFlags(const FixedList8& row, std::int32_t flags)
{
    // The row is scanned in push order, so the earliest entry with equal flags wins.
    for (std::int32_t i = 0; i < row.Size(); ++i) {
        const FixedListEntry* entry = row.Get(i);
        if (entry->GetFlags() == flags) return entry->GetValue();
    }
    return kNoListEntryValue;
}

FixedList8 g_fixedListTable[kFixedListTeams][kFixedListKinds];

void ClearAllFixedLists()
{
    for (auto& team : g_fixedListTable)
        for (FixedList8& row : team) row.Clear();
}

// As yet the only reset between matches is clearing every row of the table.
void ResetMatchLists() { ClearAllFixedLists(); }
