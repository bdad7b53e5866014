// Drives of the host file layer: the installation drive, drive letters mapped
// onto folders, relative and rooted paths and disk space.
#include "FsFixture.h"

#include "platform/fs/FsError.h"
#include "platform/fs/FsFile.h"
#include "platform/fs/FsPath.h"

#include <unistd.h>

using namespace platform;

namespace {

using PlatformFsDrives = FsFixture;

// Each drive letter maps to one bit of the logical-drive mask with A as bit 0, so Bit('C') is 1u
// << 2 = 4. It expects an upper-case letter.
constexpr std::uint32_t Bit(char letter)
{
    return 1u << (letter - 'A');
}

TEST_F(PlatformFsDrives, OnlyTheInstallationDriveExistsByDefault)
{
    EXPECT_EQ(FsGetLogicalDrives(), Bit(kFsInstallDrive));
    // The lower-case letter finds the same drive as upper case.
    EXPECT_EQ(FsGetDriveFolder('c'), install_.Path().string());
    EXPECT_EQ(FsGetCurrentDirectory(), "C:\\");
}

TEST_F(PlatformFsDrives, MapsDriveLettersOntoFolders)
{
    TempDir d;
    TempDir e;
    std::filesystem::create_directories(d.Path() / "Music");
    FsSetDriveFolder('d', d.Path().string() + "/");
    FsSetDriveFolder('E', e.Path().string());
    EXPECT_EQ(FsGetLogicalDrives(), Bit('C') | Bit('D') | Bit('E'));

    std::string host;
    // "MUSIC" resolves to the existing "Music" folder ignoring case, while the new name
    // "track.ogg" keeps its case.
    ASSERT_TRUE(FsResolvePath("D:\\MUSIC\\track.ogg", host));
    EXPECT_EQ(host, (d.Path() / "Music/track.ogg").string());
    ASSERT_TRUE(FsResolvePath("e:/x", host));
    EXPECT_EQ(host, (e.Path() / "x").string());

    // An empty folder unmaps the drive, after which paths on it fail with NotFound.
    FsSetDriveFolder('D', "");
    EXPECT_EQ(FsGetLogicalDrives(), Bit('C') | Bit('E'));
    EXPECT_FALSE(FsResolvePath("D:\\MUSIC\\track.ogg", host));
    EXPECT_EQ(FsLastError(), FsError::NotFound);

    FsResetDrives();
    EXPECT_EQ(FsGetLogicalDrives(), Bit('C'));
}

TEST_F(PlatformFsDrives, RelativePathsStartAtTheInstallationFolderRootedOnesAtItsDrive)
{
    TempDir other;
    // Mapping the installation drive elsewhere pulls apart the two starting points: relative paths
    // still start at the installation folder, and rooted ones start at the drive's folder.
    FsSetDriveFolder(kFsInstallDrive, other.Path().string());
    std::string host;
    ASSERT_TRUE(FsResolvePath("a.txt", host));
    EXPECT_EQ(host, Host("a.txt"));
    ASSERT_TRUE(FsResolvePath("\\a.txt", host));
    EXPECT_EQ(host, (other.Path() / "a.txt").string());
    // ".." never climbs out of the folder a relative path starts from.
    ASSERT_TRUE(FsResolvePath("..\\a.txt", host));
    // The leading ".." is dropped, leaving the same file as "a.txt".
    EXPECT_EQ(host, Host("a.txt"));
}

TEST_F(PlatformFsDrives, TheInstallationFolderIsTheCurrentFolderUnlessSet)
{
    MakeFile("Here.txt", "here");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(install_.Path());
    // With an empty installation folder the process's current folder serves, and the drives must
    // be reset so that C: picks it up.
    FsSetInstallFolder("");
    FsResetDrives();
    const FsHandle file = FsOpen("C:\\HERE.TXT", FsAccess::Read, FsCreation::OpenExisting);
    // The current folder is restored before the ASSERT, so a failure does not leave the process in
    // the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_NE(file, kFsInvalidHandle);
    EXPECT_EQ(FsGetSize(file), 4);
    FsClose(file);
}

TEST_F(PlatformFsDrives, ReportsTheSpaceOfAMappedDrive)
{
    FsDiskSpace space{};
    // The checks require freeToCaller ≤ free ≤ total.
    ASSERT_TRUE(FsGetDiskFreeSpace("C:", space));
    EXPECT_GT(space.total, 0u);
    EXPECT_LE(space.free, space.total);
    EXPECT_LE(space.freeToCaller, space.free);
    MakeFolder("Saves");
    FsDiskSpace sub{};
    ASSERT_TRUE(FsGetDiskFreeSpace("c:\\saves", sub));
    // A subfolder on the same file system reports the same total as its drive.
    EXPECT_EQ(sub.total, space.total);

    // An unmapped drive and a missing folder on a mapped one both fail with NotFound.
    EXPECT_FALSE(FsGetDiskFreeSpace("Q:", space));
    EXPECT_EQ(FsLastError(), FsError::NotFound);
    EXPECT_FALSE(FsGetDiskFreeSpace("C:\\no such folder", space));
    EXPECT_EQ(FsLastError(), FsError::NotFound);
}

} // namespace
