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
const char* AbsoluteFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : nullptr;
}

} // namespace

InstanceGuard::InstanceGuard(const char* name)
{
    assert(name);
    const char* folder = AbsoluteFolder("XDG_RUNTIME_DIR");
    if (!folder) folder = AbsoluteFolder("TMPDIR");
    if (!folder) folder = "/tmp";
    // The temp folder is shared by all users: the user id keeps the guards apart.
    path_ = std::string(folder) + "/qor-" + std::to_string(geteuid()) + "-" + SafeFileName(name) + ".lock";
}

InstanceGuard::~InstanceGuard()
{
    Release();
}

bool InstanceGuard::Acquire()
{
    if (Held()) return true;
    // No links: in a shared folder another user could point one at our files.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    struct stat info;
    // Someone else's file there could be locked to keep us from starting.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        close(fd);
        return !taken;
    }
    fd_ = fd;
    return true;
}

void InstanceGuard::Release()
{
    if (!Held()) return;
    close(fd_);
    fd_ = -1;
}

} // namespace platform
