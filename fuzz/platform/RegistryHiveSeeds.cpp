// Writes the seed corpus of the registry hive fuzzer: hives written by the
// registry itself, with keys, words and texts of every byte.
#include "platform/fs/FsHostFiles.h"
#include "platform/registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The registry writes its hives in the settings folder it is given.
    const std::string folder = argv[1];
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    using platform::RegistryRoot;
    const char* key = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO";
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const bool ok = platform::RegistryWriteDword(RegistryRoot::CurrentUser, key, "Version", 4) &&
                    platform::RegistryWriteString(RegistryRoot::CurrentUser, key, "Chat Name", "QOR06") &&
                    platform::RegistryWriteString(RegistryRoot::CurrentUser, key, "Bytes", everyByte.c_str()) &&
                    platform::RegistryWriteDword(RegistryRoot::CurrentUser,
                                                 "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO\\Sound Settings",
                                                 "Horn Volume", 0xFFFFFFFFu);
    // The corpus lies in the folder itself.
    const std::string hive = platform::RegistryHivePath(RegistryRoot::CurrentUser);
    const bool moved = ok && platform::FsRenameHostFile(hive, folder + "/hive.txt");
    rmdir((folder + "/qorgame").c_str());
    return moved ? 0 : 1;
}
