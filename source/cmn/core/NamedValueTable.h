// NamedValueTable: a list of name-to-text entries keyed by the case-insensitive
// hash of the name. The first value set under a name stays. Entries also keep
// their name, so that two names with the same hash never share an entry.
#pragma once

#include "cmn/core/OwnedText.h"

#include <cstdint>

class NamedValueTable {
public:
    struct Entry {
        Entry* next;
        Entry* previous;
        std::uint32_t key; // HashStringNoCase of the name
        OwnedText name;
        OwnedText value;
    };

    NamedValueTable() = default;
    ~NamedValueTable() { Clear(); }
    NamedValueTable(const NamedValueTable&) = delete;
    NamedValueTable& operator=(const NamedValueTable&) = delete;

    // Appends an entry with a copy of the value (null keeps no text), unless
    // the name (compared ignoring case) already has one.
    void Set(const char* name, const char* value);
    // Set with n written as "%d".
    void SetInt(const char* name, int n);

    // The value read with atoi; false when the name has no entry or the entry
    // no text (null or empty), out then unchanged.
    bool GetInt(const char* name, int& out) const;
    // Copies the value into a buffer of size bytes, cut to fit and always
    // terminated; false when the name has no entry or the entry no text (null
    // or empty), or size is 0 or below.
    bool GetText(const char* name, char* buffer, int size) const;
    // The name's entry, or null.
    const Entry* Find(const char* name) const;

    int Count() const { return count_; }
    // Frees every entry and its texts.
    void Clear();

private:
    // The entry's text, or null when there is none or it is empty.
    const char* ValueOf(const char* name) const;

    int count_ = 0;
    Entry* first_ = nullptr;
    Entry* last_ = nullptr;
};
