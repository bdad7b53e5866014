// The save folder.
#include "cmn/app/settings/SaveFolder.h"

#include "cmn/core/Print.h"
#include "file/cmn/FileDevice.h"
#include "file/cmn/FileLayer.h"
#include "platform/fs/FsDrives.h"
#include "platform/fs/FsHostFiles.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kSaveFolderName = "QOR06";

} // namespace

int GetSaveFolder(char* buffer, int kind)
{
    // Only kind 1 does any work: kind 0 returns -1 like a failure, and kind 2 returns 1, both
    // leaving the buffer untouched.
    if (kind != 1) return kind - 1;
    buffer[0] = 0;
    const std::string data = platform::FsUserDataFolder();
    if (data.empty()) {
        PrintToChannel(kPrintChFile, "GetSaveFolder: neither $XDG_DATA_HOME nor $HOME names a data folder\n");
        return -1;
    }
    // The drive is remapped only when it points elsewhere, so repeated calls keep the existing
    // mapping.
    if (platform::FsGetDriveFolder(kSaveDrive) != data) platform::FsSetDriveFolder(kSaveDrive, data);
    // A file system started before the drive was mapped has no device for it.
    const char drive[] = {kSaveDrive, ':', 0};
    if (FileSystemRunning() && DeviceForPath(drive) < 0) RegisterFileDevice(&DriveFileDevice(kSaveDrive));
    const std::string host = data + "/" + kSaveFolderName;
    if (!platform::FsMakeHostFolders(host)) {
        PrintToChannel(kPrintChFile, "GetSaveFolder: the save folder %s cannot be made\n", host.c_str());
        return -1;
    }
    // The path is the drive letter, a colon, a backslash, the folder name and a closing backslash,
    // which fits easily within kSaveFolderSize.
    std::snprintf(buffer, kSaveFolderSize, "%c:\\%s\\", kSaveDrive, kSaveFolderName);
    return 0;
}
