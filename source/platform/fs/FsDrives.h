// The drives "A:" to "Z:" and the host folders they stand for, the
// installation folder that relative paths start from, the drive bit mask and
// the free space of a drive. By default only the installation drive exists,
// mapped onto the installation folder, which is the current folder unless set.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The drive that holds the installation folder, as the game sees it.
constexpr char kFsInstallDrive = 'C';

// Makes the folder the installation folder and maps the installation drive
// onto it; "" means the current folder.
void FsSetInstallFolder(const std::string& folder);
std::string FsGetInstallFolder();

// Maps the drive letter (either case) onto a host folder; "" removes the drive.
void FsSetDriveFolder(char letter, const std::string& folder);
// The host folder of the drive, "" when the drive does not exist.
std::string FsGetDriveFolder(char letter);
// Back to the default table: only the installation drive, on the installation folder.
void FsResetDrives();

// Bit n set when drive 'A' + n exists.
std::uint32_t FsGetLogicalDrives();

// The current folder in the game's form: the root of the installation drive, "C:\".
std::string FsGetCurrentDirectory();

struct FsDiskSpace {
    std::uint64_t freeToCaller;  // what this process may still write
    std::uint64_t total;
    std::uint64_t free;
};

// The space of the volume holding the path (a game path: "C:", "C:\saves").
bool FsGetDiskFreeSpace(const char* path, FsDiskSpace& space);

} // namespace platform
