// Directory search records over the platform's search.
#include "file/cmn/FileFind.h"

#include <cstring>

namespace {

// Turns the platform's directory search into a record that a caller steps through. FileFindFirst
// starts the search, FileFindNext goes on with the handle kept in the record, and FileFindClose
// ends it. Fill copies the attributes, the low 32 bits of the size and the name into the record.
void Fill(FileFindRecord* record, const platform::FsFindData& data)
{
    record->attributes = data.attributes;
    record->size = static_cast<std::uint32_t>(data.size);
    std::memcpy(record->name, data.name, sizeof(record->name));
}

} // namespace

bool FileFindFirst(const char* pattern, FileFindRecord* record)
{
    platform::FsFindData data{};
    record->handle = platform::FsFindFirst(pattern, data);
    if (!record->handle) return false;
    Fill(record, data);
    return true;
}

bool FileFindNext(FileFindRecord* record)
{
    platform::FsFindData data{};
    if (!record->handle || !platform::FsFindNext(record->handle, data)) return false;
    Fill(record, data);
    return true;
}

void FileFindClose(FileFindRecord* record)
{
    if (!record->handle) return;
    platform::FsFindClose(record->handle);
    // Clearing the handle makes a second close do nothing, and makes a later FileFindNext return
    // false.
    record->handle = nullptr;
}
