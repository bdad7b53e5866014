// Directory search: the entries of one folder whose names match a pattern,
// with "*" for any run of characters and "?" for exactly one, ignoring case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Attribute bits of a found entry.
constexpr std::uint32_t kFsAttrReadOnly = 0x01;   // a file nobody may write
constexpr std::uint32_t kFsAttrDirectory = 0x10;
constexpr std::uint32_t kFsAttrNormal = 0x80;     // a file with no other attribute

constexpr std::size_t kFsMaxName = 260;

struct FsFindData {
    std::uint32_t attributes;
    std::uint64_t size;      // 0 for folders
    char name[kFsMaxName];   // the name as it is on disk
};

// One search; the entries are taken when it starts, sorted by name ignoring case.
class FsSearch;

// Starts a search for a game path whose last component is the pattern
// ("C:\saves\*.sav"); the folder part is resolved as any game path. A trailing
// ".*" also matches names without a dot, so "*.*" finds every entry. "." and
// ".." are not entries. Returns the search with the first entry in data, or
// null when nothing matches (FsLastError).
FsSearch* FsFindFirst(const char* pattern, FsFindData& data);
// The next entry; false when there is none.
bool FsFindNext(FsSearch* search, FsFindData& data);
// Ends a search; null is allowed.
void FsFindClose(FsSearch* search);

} // namespace platform
