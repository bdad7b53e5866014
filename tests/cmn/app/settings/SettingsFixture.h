// Settings tests over settings and data folders of their own, with hives
// written through the registry layer and the text language put back after.
#pragma once

#include "cmn/app/settings/RegistryHelpers.h"
#include "cmn/league/TextManager.h"
#include "platform/registry/Registry.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::RegistryReload();
        ResetRegistrySubkey();
    }
    void TearDown() override
    {
        platform::RegistryReload();
        ResetRegistrySubkey();
        TextManager::SetLanguage(0);
    }

    static void UserWord(const std::string& key, const char* name, std::uint32_t value)
    {
        ASSERT_TRUE(platform::RegistryWriteDword(platform::RegistryRoot::CurrentUser, key.c_str(), name, value));
    }
    static void UserText(const std::string& key, const char* name, const char* value)
    {
        ASSERT_TRUE(platform::RegistryWriteString(platform::RegistryRoot::CurrentUser, key.c_str(), name, value));
    }
    // The installer's file of the machine hive: the main key's lines.
    void MachineValues(const std::string& lines)
    {
        const std::string path = platform::RegistryHivePath(platform::RegistryRoot::LocalMachine);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            << "qorgame registry hive 1\nkey " << kSettingsKey << "\n" << lines;
        platform::RegistryReload();
    }

    TempDir config_;
    TempDir data_;
    ScopedVariable configHome_{"XDG_CONFIG_HOME", config_.Path().string()};
    ScopedVariable dataHome_{"XDG_DATA_HOME", data_.Path().string()};
};
