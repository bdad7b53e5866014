// A temporary installation folder for tests of the file-system layer, with
// helpers that lay out files and folders in it.
#pragma once

#include "platform/fs/FsDrives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class FsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FsSetInstallFolder(install_.Path().string());
        platform::FsResetDrives();
    }
    void TearDown() override
    {
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
    }

    // Writes a file (and its folders) under the installation folder.
    void MakeFile(const std::string& relative, const std::string& contents = "")
    {
        const std::filesystem::path path = install_.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    void MakeFolder(const std::string& relative) { std::filesystem::create_directories(install_.Path() / relative); }
    std::string Host(const std::string& relative) const { return (install_.Path() / relative).string(); }
    std::string ReadHost(const std::string& relative) const
    {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool ExistsHost(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

    TempDir install_;
};
