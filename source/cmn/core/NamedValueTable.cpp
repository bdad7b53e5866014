// Name-to-text entries found by the name's hash, then by the name itself.
#include "cmn/core/NamedValueTable.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/StringHash.h"
#include "cmn/core/TextHelpers.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

// A name that already has an entry keeps its first value and the call changes nothing, so Count
// grows only for names not yet present (compared ignoring case).
void NamedValueTable::Set(const char* name, const char* value)
{
    if (Find(name)) return;
    // The entry is built by placement new in named memory, which is why Clear runs the destructor
    // by hand before MemFree; a failed allocation stops the program.
    void* memory = MemAllocNamed(sizeof(Entry), "NamedValueTable", 0);
    if (!memory) FatalError("NamedValueTable: no memory for an entry\n");
    auto* entry = new (memory) Entry{nullptr, last_, HashStringNoCase(name), {}, {}};
    // A null name is stored as the empty text, while a null value leaves the value text null.
    entry->name.Assign(name ? name : "");
    entry->value.Assign(value);
    // New entries go at the tail, so Find meets older entries first.
    if (last_) last_->next = entry;
    else first_ = entry;
    last_ = entry;
    ++count_;
}

void NamedValueTable::SetInt(const char* name, int n)
{
    // 16 bytes hold the longest int, "-2147483648", with its terminator (12 bytes).
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    Set(name, text);
}

bool NamedValueTable::GetInt(const char* name, int& out) const
{
    const char* value = ValueOf(name);
    if (!value) return false;
    // atoi reads the leading digits: "12abc" gives 12, and "abc" gives 0 with a true result.
    out = std::atoi(value);
    return true;
}

bool NamedValueTable::GetText(const char* name, char* buffer, int size) const
{
    const char* value = ValueOf(name);
    if (!value || !buffer || size <= 0) return false;
    // One byte is kept for the terminator: size 4 with "hello" copies "hel".
    const int n = std::min(SafeLength(value), size - 1);
    MemCopy(buffer, value, static_cast<std::size_t>(n));
    buffer[n] = 0;
    return true;
}

const char* NamedValueTable::ValueOf(const char* name) const
{
    const Entry* entry = Find(name);
    const char* value = entry ? entry->value.Text() : nullptr;
    return value && *value ? value : nullptr;
}

const NamedValueTable::Entry* NamedValueTable::Find(const char* name) const
{
    const std::uint32_t key = HashStringNoCase(name);
    for (const Entry* entry = first_; entry; entry = entry->next) {
        // The stored hash rejects most entries cheaply; the name compare keeps two names with the
        // same hash apart.
        if (entry->key == key && entry->name.CompareNoCase(name) == 0) return entry;
    }
    return nullptr;
}

void NamedValueTable::Clear()
{
    for (Entry* entry = first_; entry;) {
        // next is read before the entry is destroyed and freed.
        Entry* next = entry->next;
        entry->~Entry();
        MemFree(entry);
        entry = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}
