// The null device and the drive devices over the platform's files.
#include "file/cmn/FileDevice.h"

#include "platform/fs/FsDrives.h"
#include "platform/fs/FsFile.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>
#include <utility>

// Gives each file device its name, in a fixed buffer of kFileDeviceNameSize bytes, and carries out
// the drive devices' opens, reads, writes, seeks, sizes, deletes and free-space queries through
// the platform's file calls. Each drive device adds its name in front of a path that starts with
// one separator. TheNullFileDevice and DriveFileDevice each hand out one lasting object, built on
// first call. DriveFileDevice holds all 26 letters, whether or not the drive exists.
FileDevice::FileDevice(const char* name)
{
    assert(std::strlen(name) < kFileDeviceNameSize);
    std::strncpy(name_, name, kFileDeviceNameSize - 1);
    name_[kFileDeviceNameSize - 1] = '\0';
}

// The letter and a colon make the name: 'C' gives "C:".
Win32FileDevice::Win32FileDevice(char letter) : FileDevice(std::string{letter, ':'}.c_str()) {}

FileHandle Win32FileDevice::Open(const char* path, std::uint32_t flags, void**)
{
    // A path that starts with two backslashes is not rooted on this drive and passes unchanged. On
    // drive C, "/data/a.bin" becomes "C:/data/a.bin".
    const bool rooted = (path[0] == '/' || path[0] == '\\') && !(path[0] == '\\' && path[1] == '\\');
    const std::string full = rooted ? std::string(GetName()) + path : std::string(path);

    // kFileModeRead alone decides the access; an open without it is read-write.
    const platform::FsAccess access = (flags & kFileModeRead) ? platform::FsAccess::Read : platform::FsAccess::ReadWrite;
    platform::FsCreation creation = platform::FsCreation::OpenExisting;
    const bool create = flags & kFileModeCreate;
    const bool truncate = flags & kFileModeTruncate;
    // Both CREATE and TRUNCATE give CreateAlways, CREATE alone OpenAlways, TRUNCATE alone
    // TruncateExisting, and neither OpenExisting.
    if (create && truncate) creation = platform::FsCreation::CreateAlways;
    else if (create) creation = platform::FsCreation::OpenAlways;
    else if (truncate) creation = platform::FsCreation::TruncateExisting;

    const platform::FsHandle handle = platform::FsOpen(full.c_str(), access, creation, flags & kFileModeSequential);
    // Callers test only kFileInvalidHandle, not the platform's own failure value.
    return handle == platform::kFsInvalidHandle ? kFileInvalidHandle : handle;
}

void Win32FileDevice::Close(FileHandle handle)
{
    platform::FsClose(static_cast<platform::FsHandle>(handle));
}

std::size_t Win32FileDevice::Read(FileHandle handle, void* buffer, std::size_t size)
{
    return platform::FsRead(static_cast<platform::FsHandle>(handle), buffer, size);
}

std::size_t Win32FileDevice::Write(FileHandle handle, const void* data, std::size_t size)
{
    return platform::FsWrite(static_cast<platform::FsHandle>(handle), data, size);
}

std::int64_t Win32FileDevice::Seek(FileHandle handle, std::int64_t offset, int mode)
{
    // Offsets that do not fit 32 bits fail here, before the cast below could cut them short.
    if (offset < INT32_MIN || offset > INT32_MAX) return -1;
    // Any mode other than kFileSeekCurrent seeks from the start.
    const platform::FsSeekOrigin origin =
        mode == kFileSeekCurrent ? platform::FsSeekOrigin::Current : platform::FsSeekOrigin::Begin;
    const std::uint32_t position =
        platform::FsSeek32(static_cast<platform::FsHandle>(handle), static_cast<std::int32_t>(offset), origin);
    return position == platform::kFsInvalidPosition32 ? -1 : position;
}

std::uint64_t Win32FileDevice::GetSize(FileHandle handle)
{
    const std::int64_t size = platform::FsGetSize(static_cast<platform::FsHandle>(handle));
    // A failed size query (negative) reads as an empty file.
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

bool Win32FileDevice::Delete(const char* path)
{
    return platform::FsDelete(path);
}

std::uint64_t Win32FileDevice::GetFreeSpace()
{
    platform::FsDiskSpace space{};
    // The query goes by the drive's name, such as "C:". A failed query reports no free space.
    return platform::FsGetDiskFreeSpace(GetName(), space) ? space.freeToCaller : 0;
}

NullFileDevice& TheNullFileDevice()
{
    // Built on first call and kept until exit.
    static NullFileDevice device;
    return device;
}

namespace {

// Expands the index pack 0 to 25 into one device per letter. The class has no default constructor,
// so the array cannot be filled any other way.
template <std::size_t... Index>
std::array<Win32FileDevice, sizeof...(Index)> MakeDrives(std::index_sequence<Index...>)
{
    return {Win32FileDevice(static_cast<char>('A' + Index))...};
}

} // namespace

Win32FileDevice& DriveFileDevice(char letter)
{
    static std::array<Win32FileDevice, 26> drives = MakeDrives(std::make_index_sequence<26>());
    // Lowercase letters fold to uppercase, so 'c' and 'C' both pick index 2.
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    assert(upper >= 'A' && upper <= 'Z');
    return drives[upper - 'A'];
}
