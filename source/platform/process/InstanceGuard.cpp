// The single-instance guard on a lock file. The file is never removed:
// unlinking it while another process has it open would let a third process
// lock a new file of the same name beside the old one.
#include "platform/process/InstanceGuard.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsSafeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Every other byte becomes "%XX", so distinct names stay distinct.
std::string SafeFileName(const char* name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (const char* p = name; *p; ++p) {
        if (IsSafeChar(*p)) {
            safe += *p;
        } else {
            const auto byte = static_cast<unsigned char>(*p);
            safe += '%';
            safe += kHex[byte >> 4];
            safe += kHex[byte & 15];
        }
    }
    return safe;
}

// Only absolute folders count; a relative one would depend on the current folder.
void AddAbsoluteFolder(std::vector<std::string>& folders, const char* variable)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') folders.emplace_back(value);
}

std::vector<std::string> FoldersOfTheEnvironment()
{
    std::vector<std::string> folders;
    AddAbsoluteFolder(folders, "XDG_RUNTIME_DIR");
    AddAbsoluteFolder(folders, "TMPDIR");
    folders.emplace_back("/tmp");
    return folders;
}

} // namespace

InstanceGuard::InstanceGuard(const char* name) : InstanceGuard(name, FoldersOfTheEnvironment()) {}

InstanceGuard::InstanceGuard(const char* name, const std::vector<std::string>& folders)
{
    assert(name && !folders.empty());
    // Temp folders are shared by all users: the user id keeps the guards apart.
    const std::string file = "/qor-" + std::to_string(geteuid()) + "-" + SafeFileName(name) + ".lock";
    for (const std::string& folder : folders) paths_.push_back(folder + file);
}

InstanceGuard::~InstanceGuard()
{
    Release();
}

namespace {

// A lock file of ours there, with the descriptor open; -1 if there is none.
int OpenOwnLockFile(const std::string& path, int flags)
{
    // No links: in a shared folder another user could point one at our files.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | flags, 0600);
    if (fd < 0) return -1;
    struct stat info;
    // Someone else's file there could be locked to keep us from starting.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether another holder has the lock file there; a missing file is free.
bool HeldByAnother(const std::string& path)
{
    const int fd = OpenOwnLockFile(path, 0);
    if (fd < 0) return false;
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return taken;
}

} // namespace

InstanceGuard::Result InstanceGuard::Acquire()
{
    if (Held()) return Result::Acquired;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const int fd = OpenOwnLockFile(paths_[i], O_CREAT);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool taken = errno == EWOULDBLOCK;
            close(fd);
            if (taken) return Result::HeldElsewhere;
            continue;
        }
        // A folder can appear or vanish while a copy runs (a sound server
        // makes a missing runtime folder), so copies may settle on different
        // folders: one that holds a lock in any of them runs, the other ends.
        for (std::size_t j = 0; j < paths_.size(); ++j) {
            if (j != i && HeldByAnother(paths_[j])) {
                close(fd);
                return Result::HeldElsewhere;
            }
        }
        fd_ = fd;
        held_ = i;
        return Result::Acquired;
    }
    return Result::NoLock;
}

void InstanceGuard::Release()
{
    if (!Held()) return;
    close(fd_);
    fd_ = -1;
}

} // namespace platform
