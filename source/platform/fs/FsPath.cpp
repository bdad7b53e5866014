// Game path to host path: drive prefix, separators, "." and "..", and names
// matched on disk ignoring case one component at a time.
#include "platform/fs/FsPath.h"
#include "platform/fs/FsDrives.h"
#include "platform/fs/FsInternal.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

bool IsLetter(char c)
{
    return FsFoldCase(c) >= 'A' && FsFoldCase(c) <= 'Z';
}

bool HasPrefixNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && FsEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// The entry of the folder that the name stands for: the name itself when it
// exists, else the first entry (in byte order, so the choice is stable) that
// differs only in case, else the name as given.
std::string ResolveComponent(const std::string& folder, const std::string& name)
{
    std::string exact = FsJoin(folder, name);
    struct stat info;
    if (lstat(exact.c_str(), &info) == 0) return exact;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return exact;
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (FsEqualNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    closedir(dir);
    return best.empty() ? exact : FsJoin(folder, best);
}

// Splits at "/" keeping real names only; ".." removes the last one kept.
std::vector<std::string> Components(const std::string& path, std::size_t start)
{
    std::vector<std::string> components;
    std::size_t begin = start;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(begin, end - begin);
        if (name == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!name.empty() && name != ".") {
            components.push_back(name);
        }
        begin = end + 1;
    }
    return components;
}

} // namespace

bool FsResolvePath(const char* gamePath, std::string& hostPath)
{
    assert(gamePath);
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Network shares have no counterpart here.
    if (path.starts_with("//")) return FsFail(FsError::BadPath);

    std::string base;
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
        base = FsGetDriveFolder(path[0]);
        start = 2;
    } else if (HasPrefixNoCase(path, "null:")) {
        base = FsGetInstallFolder();
        start = std::strlen("null:");
    } else {
        base = path.starts_with("/") ? FsGetDriveFolder(kFsInstallDrive) : FsGetInstallFolder();
    }
    if (path.find(':', start) != std::string::npos) return FsFail(FsError::BadPath);
    if (base.empty()) return FsFail(FsError::NotFound);

    hostPath = base;
    const std::vector<std::string> components = Components(path, start);
    for (const std::string& name : components) hostPath = ResolveComponent(hostPath, name);
    // A trailing separator still demands a folder of the host.
    if (!components.empty() && path.ends_with("/")) hostPath += '/';
    FsSucceed();
    return true;
}

} // namespace platform
