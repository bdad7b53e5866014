// Open files on POSIX descriptors. Sharing is emulated with flock: readers
// take a shared lock, writers an exclusive one, both without waiting.
#include "platform/fs/FsFile.h"
#include "platform/fs/FsInternal.h"
#include "platform/fs/FsPath.h"

#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the descriptor keeping the error that made the open fail.
FsHandle Abandon(int fd, FsError error)
{
    close(fd);
    FsFail(error);
    return kFsInvalidHandle;
}

FsHandle AbandonFromErrno(int fd)
{
    const int error = errno;
    close(fd);
    errno = error;
    FsFailFromErrno();
    return kFsInvalidHandle;
}

// A lock that another open holds makes this one fail; a host that cannot
// lock (some network volumes) leaves the file unguarded.
bool LockedOut(int fd, int operation)
{
    return flock(fd, operation | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Repeats the transfer until it is complete, the end of the file is reached
// (a step of 0 bytes) or the host reports an error.
template <typename Step>
std::size_t TransferAll(std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done, size - done);
        if (moved < 0) {
            if (errno == EINTR) continue;
            FsFailFromErrno();
            return done;
        }
        if (moved == 0) break;
        done += static_cast<std::size_t>(moved);
    }
    FsSucceed();
    return done;
}

std::int64_t MinusOne(FsError error)
{
    FsFail(error);
    return -1;
}

std::int64_t MinusOneFromErrno()
{
    FsFailFromErrno();
    return -1;
}

// Moves to base + offset when that lies within 0 to limit.
std::int64_t SeekWithin(FsHandle handle, std::int64_t offset, FsSeekOrigin origin, std::int64_t limit)
{
    assert(handle >= 0);
    std::int64_t base = 0;
    if (origin == FsSeekOrigin::Current) {
        base = lseek(handle, 0, SEEK_CUR);
        if (base < 0) return MinusOneFromErrno();
    }
    if (offset < -base || offset > limit - base) return MinusOne(FsError::BadPosition);
    const std::int64_t position = lseek(handle, base + offset, SEEK_SET);
    if (position < 0) return MinusOneFromErrno();
    FsSucceed();
    return position;
}

} // namespace

FsHandle FsOpen(const char* path, FsAccess access, FsCreation creation, bool sequentialScan)
{
    std::string host;
    if (!FsResolvePath(path, host)) return kFsInvalidHandle;
    const bool reading = access == FsAccess::Read;
    if (reading && creation == FsCreation::TruncateExisting) {
        FsFail(FsError::AccessDenied);
        return kFsInvalidHandle;
    }
    int flags = O_CLOEXEC | (reading ? O_RDONLY : O_RDWR);
    if (creation == FsCreation::OpenAlways || creation == FsCreation::CreateAlways) flags |= O_CREAT;
    int fd;
    do fd = open(host.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FsFailFromErrno();
        return kFsInvalidHandle;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return AbandonFromErrno(fd);
    if (S_ISDIR(info.st_mode)) return Abandon(fd, FsError::IsFolder);
    if (LockedOut(fd, reading ? LOCK_SH : LOCK_EX)) return Abandon(fd, FsError::SharingViolation);
    const bool empties = creation == FsCreation::CreateAlways || creation == FsCreation::TruncateExisting;
    if (empties && info.st_size != 0 && ftruncate(fd, 0) != 0) return AbandonFromErrno(fd);
    if (sequentialScan) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    FsSucceed();
    return fd;
}

bool FsClose(FsHandle handle)
{
    assert(handle >= 0);
    // The descriptor is gone even when close reports an error, so no retry.
    if (close(handle) != 0) return FsFailFromErrno();
    FsSucceed();
    return true;
}

std::size_t FsRead(FsHandle handle, void* buffer, std::size_t size)
{
    assert(handle >= 0 && (buffer || size == 0));
    char* bytes = static_cast<char*>(buffer);
    return TransferAll(size, [&](std::size_t done, std::size_t left) { return read(handle, bytes + done, left); });
}

std::size_t FsWrite(FsHandle handle, const void* data, std::size_t size)
{
    assert(handle >= 0 && (data || size == 0));
    const char* bytes = static_cast<const char*>(data);
    return TransferAll(size, [&](std::size_t done, std::size_t left) { return write(handle, bytes + done, left); });
}

std::int64_t FsSeek(FsHandle handle, std::int64_t offset, FsSeekOrigin origin)
{
    return SeekWithin(handle, offset, origin, std::numeric_limits<std::int64_t>::max());
}

std::uint32_t FsSeek32(FsHandle handle, std::int32_t offset, FsSeekOrigin origin)
{
    const std::int64_t position = SeekWithin(handle, offset, origin, kFsInvalidPosition32 - 1);
    return position < 0 ? kFsInvalidPosition32 : static_cast<std::uint32_t>(position);
}

std::int64_t FsGetSize(FsHandle handle)
{
    assert(handle >= 0);
    struct stat info;
    if (fstat(handle, &info) != 0) return MinusOneFromErrno();
    FsSucceed();
    return info.st_size;
}

bool FsDelete(const char* path)
{
    std::string host;
    if (!FsResolvePath(path, host)) return false;
    struct stat info;
    if (lstat(host.c_str(), &info) != 0) return FsFailFromErrno();
    if (S_ISDIR(info.st_mode)) return FsFail(FsError::IsFolder);
    // An open file of this program holds a lock; deleting it would leave
    // that open reading a file that no longer has a name.
    const int probe = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (probe >= 0) {
        const bool busy = LockedOut(probe, LOCK_EX);
        close(probe);
        if (busy) return FsFail(FsError::SharingViolation);
    }
    if (unlink(host.c_str()) != 0) return FsFailFromErrno();
    FsSucceed();
    return true;
}

} // namespace platform
