// The registry helpers of the user settings: reads and writes of one value
// of the current subkey, a program-wide key path that starts as the
// product's main key. Reads return 1 on failure and 0 on success; writes and
// the flush return 1 on success and 0 on failure.
#pragma once

#include <cstdint>

constexpr const char* kSettingsKey = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO";
constexpr const char* kSoundSettingsKey = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO\\Sound Settings";
constexpr const char* kDetailsSettingsKey = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO\\Details Settings";
constexpr const char* kCameraSettingsKey = "SOFTWARE\\ZK GAMES\\QOR06 DOWNLOAD DEMO\\Camera Settings";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QOR 2006 DOWNLOAD DEMO";

// The key path must stay valid while it is current.
void SetRegistrySubkey(const char* path);
// Back to kSettingsKey.
void ResetRegistrySubkey();
const char* GetRegistrySubkey();

// The current user's current subkey.
int ReadRegistryDword(std::uint32_t* destination, const char* name);
// *size: the buffer's bytes in, the text's bytes with its zero out.
int ReadRegistryText(char* destination, const char* name, std::uint32_t* size);
// The local machine's current subkey, read only.
int ReadMachineDword(std::uint32_t* destination, const char* name);
int ReadMachineText(char* destination, const char* name, std::uint32_t* size);

// Create the current user's current subkey when missing.
int WriteRegistryDword(const std::uint32_t* source, const char* name);
int WriteRegistryText(const char* text, const char* name);
int FlushSettingsKey();

// A key of the current user, with every key below it; 1 when deleted.
int DeleteUserSubkey(const char* path);
// The current user's main key and the uninstall entry; 1 when either was
// deleted.
int DeleteProductKeys();
