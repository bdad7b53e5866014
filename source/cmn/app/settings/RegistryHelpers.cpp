// The registry helpers over the platform's registry.
#include "cmn/app/settings/RegistryHelpers.h"

#include "platform/registry/Registry.h"

namespace {

// The subkey every read, write and flush goes to; only the pointer is kept, so a path given to
// SetRegistrySubkey must outlive its use as the current subkey.
const char* g_registrySubkey = kSettingsKey;

using platform::RegistryRoot;

// Turns the platform's success flag into the reads' convention (0 on success, 1 on failure), so a
// caller can OR many reads into one failure flag.
int ReadFailed(bool read)
{
    return read ? 0 : 1;
}

} // namespace

void SetRegistrySubkey(const char* path)
{
    g_registrySubkey = path;
}

void ResetRegistrySubkey()
{
    g_registrySubkey = kSettingsKey;
}

const char* GetRegistrySubkey()
{
    return g_registrySubkey;
}

int ReadRegistryDword(std::uint32_t* destination, const char* name)
{
    return ReadFailed(platform::RegistryReadDword(RegistryRoot::CurrentUser, g_registrySubkey, name, destination));
}

int ReadRegistryText(char* destination, const char* name, std::uint32_t* size)
{
    return ReadFailed(
        platform::RegistryReadString(RegistryRoot::CurrentUser, g_registrySubkey, name, destination, size));
}

int ReadMachineDword(std::uint32_t* destination, const char* name)
{
    return ReadFailed(platform::RegistryReadDword(RegistryRoot::LocalMachine, g_registrySubkey, name, destination));
}

int ReadMachineText(char* destination, const char* name, std::uint32_t* size)
{
    return ReadFailed(
        platform::RegistryReadString(RegistryRoot::LocalMachine, g_registrySubkey, name, destination, size));
}

// Writes use the opposite convention (1 on success), so WriteUserSettings can OR them into
// "anything written".
int WriteRegistryDword(const std::uint32_t* source, const char* name)
{
    return platform::RegistryWriteDword(RegistryRoot::CurrentUser, g_registrySubkey, name, *source) ? 1 : 0;
}

int WriteRegistryText(const char* text, const char* name)
{
    return platform::RegistryWriteString(RegistryRoot::CurrentUser, g_registrySubkey, name, text) ? 1 : 0;
}

int FlushSettingsKey()
{
    return platform::RegistryFlushKey(RegistryRoot::CurrentUser, g_registrySubkey) ? 1 : 0;
}

// The path is taken as given under the current user; the current subkey plays no part.
int DeleteUserSubkey(const char* path)
{
    return platform::RegistryDeleteKey(RegistryRoot::CurrentUser, path) ? 1 : 0;
}

int DeleteProductKeys()
{
    // Both deletions are attempted even when the first fails, which is why they are held in
    // separate variables before being combined.
    const bool settings = platform::RegistryDeleteKey(RegistryRoot::CurrentUser, kSettingsKey);
    const bool uninstall = platform::RegistryDeleteKey(RegistryRoot::CurrentUser, kUninstallKey);
    return settings || uninstall ? 1 : 0;
}
