// The drive table. It is read by every path translation, on any thread, and
// changed at start-up or by tests, so it sits behind one lock.
#include "platform/fs/FsDrives.h"
#include "platform/fs/FsInternal.h"
#include "platform/fs/FsPath.h"

#include <cassert>
#include <mutex>
#include <sys/statvfs.h>

namespace platform {

namespace {

constexpr int kDriveCount = 26;

struct DriveTable {
    std::mutex lock;
    std::string installFolder = ".";
    std::string folders[kDriveCount];  // "" = no such drive

    DriveTable() { folders[kFsInstallDrive - 'A'] = installFolder; }
};

// Never destroyed: I/O threads may still translate paths while the program exits.
DriveTable& Table()
{
    static DriveTable* table = new DriveTable;
    return *table;
}

int DriveIndex(char letter)
{
    const char upper = FsFoldCase(letter);
    assert(upper >= 'A' && upper <= 'Z');
    return upper - 'A';
}

// One trailing "/" is dropped so that joining adds exactly one.
std::string Normalised(const std::string& folder)
{
    if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
    return folder;
}

} // namespace

void FsSetInstallFolder(const std::string& folder)
{
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    table.installFolder = folder.empty() ? "." : Normalised(folder);
    table.folders[kFsInstallDrive - 'A'] = table.installFolder;
}

std::string FsGetInstallFolder()
{
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.installFolder;
}

void FsSetDriveFolder(char letter, const std::string& folder)
{
    const int index = DriveIndex(letter);
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    table.folders[index] = Normalised(folder);
}

std::string FsGetDriveFolder(char letter)
{
    const int index = DriveIndex(letter);
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.folders[index];
}

void FsResetDrives()
{
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    for (std::string& folder : table.folders) folder.clear();
    table.folders[kFsInstallDrive - 'A'] = table.installFolder;
}

std::uint32_t FsGetLogicalDrives()
{
    DriveTable& table = Table();
    std::lock_guard guard(table.lock);
    std::uint32_t mask = 0;
    for (int i = 0; i < kDriveCount; ++i)
        if (!table.folders[i].empty()) mask |= 1u << i;
    return mask;
}

std::string FsGetCurrentDirectory()
{
    return std::string{kFsInstallDrive, ':', '\\'};
}

bool FsGetDiskFreeSpace(const char* path, FsDiskSpace& space)
{
    std::string host;
    if (!FsResolvePath(path, host)) return false;
    struct statvfs info;
    if (statvfs(host.c_str(), &info) != 0) return FsFailFromErrno();
    const std::uint64_t unit = info.f_frsize;
    space.freeToCaller = info.f_bavail * unit;
    space.total = info.f_blocks * unit;
    space.free = info.f_bfree * unit;
    FsSucceed();
    return true;
}

} // namespace platform
