// Directory search over a snapshot of one folder, filtered by a pattern and
// sorted so that every caller sees the same order.
#include "platform/fs/FsFind.h"
#include "platform/fs/FsInternal.h"
#include "platform/fs/FsPath.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

class FsSearch {
public:
    std::vector<FsFindData> entries;
    std::size_t next = 0;
};

namespace {

// What is left of the pattern matches an empty rest of the name: only "*",
// or a "." followed by one or more "*".
bool MatchesEnd(const char* pattern)
{
    while (*pattern == '*') ++pattern;
    if (pattern[0] == '.' && pattern[1] == '*') {
        ++pattern;
        while (*pattern == '*') ++pattern;
    }
    return *pattern == '\0';
}

// Greedy matching that backtracks to the last "*" only: enough, because a
// later "*" can absorb whatever an earlier one would have taken.
bool MatchPattern(const char* name, const char* pattern)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = pattern++;
            starName = name;
        } else if (*pattern && (*pattern == '?' || FsFoldCase(*pattern) == FsFoldCase(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    return MatchesEnd(pattern);
}

bool NameBefore(const FsFindData& a, const FsFindData& b)
{
    for (std::size_t i = 0;; ++i) {
        const char x = FsFoldCase(a.name[i]);
        const char y = FsFoldCase(b.name[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        if (x == '\0') return std::strcmp(a.name, b.name) < 0;
    }
}

// A broken link is listed as an empty file.
FsFindData Describe(const std::string& folder, const char* name)
{
    FsFindData data{};
    std::strncpy(data.name, name, kFsMaxName - 1);
    const std::string path = FsJoin(folder, name);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) {
        data.attributes = kFsAttrNormal;
        return data;
    }
    if (S_ISDIR(info.st_mode)) {
        data.attributes = kFsAttrDirectory;
        return data;
    }
    data.size = static_cast<std::uint64_t>(info.st_size);
    const bool writable = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    data.attributes = writable ? kFsAttrNormal : kFsAttrReadOnly;
    return data;
}

} // namespace

FsSearch* FsFindFirst(const char* pattern, FsFindData& data)
{
    assert(pattern);
    const std::string text = pattern;
    std::size_t split = text.find_last_of("/\\");
    if (split == std::string::npos && text.size() >= 2 && text[1] == ':') split = 1;
    const std::string folderPart = split == std::string::npos ? "" : text.substr(0, split + 1);
    const std::string namePattern = split == std::string::npos ? text : text.substr(split + 1);
    if (namePattern.empty()) {
        FsFail(FsError::NotFound);
        return nullptr;
    }
    std::string folder;
    if (!FsResolvePath(folderPart.c_str(), folder)) return nullptr;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        FsFailFromErrno();
        return nullptr;
    }
    auto* search = new FsSearch;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (MatchPattern(name, namePattern.c_str())) search->entries.push_back(Describe(folder, name));
    }
    closedir(dir);
    if (search->entries.empty()) {
        delete search;
        FsFail(FsError::NotFound);
        return nullptr;
    }
    std::sort(search->entries.begin(), search->entries.end(), NameBefore);
    FsFindNext(search, data);
    return search;
}

bool FsFindNext(FsSearch* search, FsFindData& data)
{
    assert(search);
    FsSucceed();
    if (search->next >= search->entries.size()) return false;
    data = search->entries[search->next++];
    return true;
}

void FsFindClose(FsSearch* search)
{
    delete search;
}

} // namespace platform
