// Small look-up tables of the framework over arrays their owners keep: by
// index, by name and by key. None owns its entries.
#pragma once

#include <cstring>
#include <span>

namespace SYSTEM {

// Entries reached by index.
template <class T>
class IndexedTable {
public:
    explicit IndexedTable(std::span<T* const> entries) : entries_(entries) {}

    // Null for an index that is not below the count.
    T* At(std::size_t index) const { return index < entries_.size() ? entries_[index] : nullptr; }
    std::size_t Count() const { return entries_.size(); }

private:
    std::span<T* const> entries_;
};

// Values paired with names; an entry with a null name is unused.
template <class T>
struct NamedEntry {
    const char* name;
    T* value;
};

template <class T>
class NamedTable {
public:
    explicit NamedTable(std::span<const NamedEntry<T>> entries) : entries_(entries) {}

    // The value of the first entry whose name reads as the text; null when none does.
    T* Find(const char* name) const
    {
        for (const NamedEntry<T>& entry : entries_) {
            if (entry.name && std::strcmp(entry.name, name) == 0) return entry.value;
        }
        return nullptr;
    }

private:
    std::span<const NamedEntry<T>> entries_;
};

// Keys looked up for their position.
template <class K>
class KeyTable {
public:
    explicit KeyTable(std::span<const K> keys) : keys_(keys) {}

    // True, with the index of the first entry equal to the key; false when none is.
    bool Find(const K& key, std::size_t* index) const
    {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key) {
                *index = i;
                return true;
            }
        }
        return false;
    }

private:
    std::span<const K> keys_;
};

} // namespace SYSTEM
