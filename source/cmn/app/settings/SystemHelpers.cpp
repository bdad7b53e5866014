// The system helpers.
#include "cmn/app/settings/SystemHelpers.h"

#include "platform/fs/FsDrives.h"
#include "platform/process/Spawn.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace {

constexpr int kBrowserCommandSize = 255;
constexpr int kCurrentSystemFamily = 4;
constexpr std::uint32_t kLargeFreeSpaceKb = 0x1FFFFF;

// Holds the last command found; FindWebBrowser returns a pointer into it, so each call overwrites
// what an earlier caller received.
char g_browserCommand[kBrowserCommandSize + 1];

} // namespace

const char* FindWebBrowser(int* length)
{
    const std::string command = platform::FindProgramOnPath("xdg-open");
    if (length) *length = 0;
    // A command longer than 255 characters is refused rather than cut, because the buffer holds
    // exactly 255 characters and the zero.
    if (command.empty() || command.size() > kBrowserCommandSize) return nullptr;
    std::memcpy(g_browserCommand, command.c_str(), command.size() + 1);
    if (length) *length = static_cast<int>(command.size());
    return g_browserCommand;
}

bool OpenWebPage(const char* address)
{
    const char* browser = FindWebBrowser(nullptr);
    if (!browser || !address) return false;
    const char* arguments[] = {browser, address, nullptr};
    return platform::SpawnDetached(browser, arguments);
}

bool GetOsVersion(int* platform, int* version)
{
    utsname name;
    int major = 0;
    int minor = 0;
    // A release such as "5.15.0" gives major 5 and minor 15, so the version is 0x5000F; a release
    // without a dot-separated minor fails.
    if (uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
    *platform = kCurrentSystemFamily;
    *version = (major << 16) | (minor & 0xFFFF);
    return true;
}

std::uint32_t GetFreeDiskSpaceKb(char drive)
{
    const char root[] = {drive, ':', '\\', 0};
    platform::FsDiskSpace space{};
    if (!platform::FsGetDiskFreeSpace(root, space)) return 0;
    // The cap 0x1FFFFF is 0x7FFFFFFF / 1024 rounded down, the largest kilobyte count below the
    // limit.
    if (space.freeToCaller > 0x7FFFFFFFu) return kLargeFreeSpaceKb;
    return static_cast<std::uint32_t>(space.freeToCaller / 1024);
}
