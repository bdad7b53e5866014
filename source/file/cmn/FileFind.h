// Directory search over the host's: the entries of one folder whose names
// match a pattern ("*" and "?", ignoring case).
#pragma once

#include "platform/fs/FsFind.h"

#include <cstdint>

struct FileFindRecord {
    std::uint32_t attributes;         // platform::kFsAttr* bits
    std::uint32_t size;               // the low 32 bits
    platform::FsSearch* handle;       // null when nothing was found
    char name[platform::kFsMaxName];
};

// True with the first entry in the record; false (handle null) when nothing matches.
bool FileFindFirst(const char* pattern, FileFindRecord* record);
// True with the next entry; false when there is none.
bool FileFindNext(FileFindRecord* record);
// Ends the search; nothing for a record without a search.
void FileFindClose(FileFindRecord* record);
