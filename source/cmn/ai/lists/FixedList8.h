// FixedList8: a list of at most eight entries owned by the list, kept in
// rows per team and kind; clearing it releases every entry. An entry carries
// flags to be found by and a value (an animation number) to answer with.
#pragma once

#include <cstdint>

class FixedListEntry {
public:
    virtual ~FixedListEntry() = default;
    FixedListEntry(const FixedListEntry&) = delete;
    FixedListEntry& operator=(const FixedListEntry&) = delete;

    // Gives the entry up; the list forgets it.
    virtual void Release() = 0;

    std::int32_t GetFlags() const { return flags_; }
    std::int32_t GetValue() const { return value_; }

protected:
    FixedListEntry(std::int32_t flags, std::int32_t value) : flags_(flags), value_(value) {}

private:
    std::int32_t flags_;
    std::int32_t value_;
};

class FixedList8 {
public:
    static constexpr std::int32_t kCapacity = 8;

    FixedList8() = default;
    FixedList8(const FixedList8&) = delete;
    FixedList8& operator=(const FixedList8&) = delete;

    // Releases every entry.
    void Clear();
    // Appends; false, keeping the entry the caller's, when eight are held.
    bool Push(FixedListEntry* entry);
    // Null outside the held entries.
    FixedListEntry* Get(std::int32_t index) const;
    std::int32_t Size() const { return count_ + 1; }

private:
    FixedListEntry* entries_[kCapacity] = {};
    // The index of the last entry: -1 when empty.
    std::int32_t count_ = -1;
};

// What a row without a matching entry answers.
inline constexpr std::int32_t kNoListEntryValue = 290;

// The value of the row's first entry whose flags are the given ones.
std::int32_t FindListEntryByFlags(const FixedList8& row, std::int32_t flags);

// The match's table of lists: a row per team and kind (the seven kinds of the
// check reactions).
inline constexpr std::int32_t kFixedListTeams = 2;
inline constexpr std::int32_t kFixedListKinds = 7;
extern FixedList8 g_fixedListTable[kFixedListTeams][kFixedListKinds];
// Every row of the table cleared.
void ClearAllFixedLists();
// The lists of the match reset between matches: so far the table's rows.
void ResetMatchLists();
