// The system helpers: the browser command found on $PATH opens a page with
// the address as its one argument, the system's version, a drive's free
// space, and the name hashes.
#include "cmn/app/settings/SystemHelpers.h"
#include "cmn/core/StringHash.h"
#include "platform/fs/FsDrives.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(SystemHelpers, TheBrowserCommandOpensThePageGivenAsItsOneArgument)
{
    TempDir bin;
    const std::string browser = (bin.Path() / "xdg-open").string();
    // The fake browser writes its argument count and first argument to a .tmp file, then renames
    // it, so the .out file appears only when complete.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n";
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // The temporary bin comes first on PATH, so its xdg-open is found before any installed one.
    ScopedVariable path("PATH", bin.Path().string() + ":/usr/bin:/bin");
    int length = 0;
    const char* command = FindWebBrowser(&length);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(std::string(command), browser);
    EXPECT_EQ(length, static_cast<int>(browser.size()));

    // The space, semicolon and quote must arrive intact as one argument: "1|" followed by the
    // whole address.
    ASSERT_TRUE(OpenWebPage("http://example.invalid/a b;c'd"));
    const std::string out = browser + ".out";
    // OpenWebPage can return before the command has run, so the test polls for the output.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(out); }));
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_EQ(text.str(), "1|http://example.invalid/a b;c'd");

    // A PATH naming a missing folder finds nothing: a null command, length 0, and a failed open.
    ScopedVariable nowhere("PATH", bin.Path().string() + "/none");
    EXPECT_EQ(FindWebBrowser(&length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(OpenWebPage("http://example.invalid/"));
}

TEST(SystemHelpers, TheSystemVersionAndFreeSpace)
{
    int platformId = 0;
    int version = 0;
    ASSERT_TRUE(GetOsVersion(&platformId, &version));
    EXPECT_EQ(platformId, 4);
    // The major version sits in the upper 16 bits.
    EXPECT_GT(version >> 16, 0);

    TempDir install;
    // The install folder backs drive C. Q is not mapped, so its free space reads 0.
    platform::FsSetInstallFolder(install.Path().string());
    platform::FsResetDrives();
    EXPECT_GT(GetFreeDiskSpaceKb('C'), 0u);
    EXPECT_EQ(GetFreeDiskSpaceKb('Q'), 0u) << "a drive that is not there";
    platform::FsSetInstallFolder("");
    platform::FsResetDrives();
}

TEST(NameHashes, KeysOfTwoNames)
{
    // djb2 starts at 5381 and takes h * 33 + byte: "a" gives 5381 * 33 + 97 = 177670 = 0x2B606. A
    // null name hashes like an empty one.
    EXPECT_EQ(HashNameDjb2(""), 5381u);
    EXPECT_EQ(HashNameDjb2(nullptr), 5381u);
    EXPECT_EQ(HashNameDjb2("a"), 0x2B606u);
    EXPECT_EQ(HashNameDjb2("Skater"), 0xD1429A8Fu);
    EXPECT_EQ(HashNameDjb2("\xE9"), 5381u * 33 + 0xE9) << "bytes are unsigned";
    // 0x9A8F and 0xF376 kept to 16 bits: 0x9A8F << 13 within 24 bits, 0xF376
    // within 13, the kind above.
    EXPECT_EQ(MakeTwoNameKey("Skater", "Goalie", 3), 0x0351F376u);
    // 0x1000001 << 13 keeps 0x002000 in 24 bits; 5 and kind 2 on top give 0x02002005.
    EXPECT_EQ(PackKey(0x1000001, 5, 2), 0x02002005u);
}

} // namespace
