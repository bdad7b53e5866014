// Host files by game path: writing and reading back, creation modes, opens
// that exclude each other, the reasons of failures and large seeks.
#include "FsFixture.h"

#include "platform/fs/FsError.h"
#include "platform/fs/FsFile.h"

#include <cstring>

using namespace platform;

namespace {

using PlatformFsFile = FsFixture;

TEST_F(PlatformFsFile, WritesAndReadsBackThroughGamePaths)
{
    MakeFolder("Saves");
    // CreateAlways with ReadWrite creates the file inside the existing Saves folder.
    const FsHandle out = FsOpen("C:\\SAVES\\Player.sav", FsAccess::ReadWrite, FsCreation::CreateAlways);
    ASSERT_NE(out, kFsInvalidHandle);
    EXPECT_EQ(FsWrite(out, "hello world", 11), 11u);
    EXPECT_EQ(FsGetSize(out), 11);
    EXPECT_TRUE(FsClose(out));
    // The bytes must land on the host under the folder's real-case name.
    EXPECT_EQ(ReadHost("Saves/Player.sav"), "hello world");

    // A relative path in mixed case, with no drive, reaches the same host file.
    const FsHandle in = FsOpen("saves\\player.SAV", FsAccess::Read, FsCreation::OpenExisting, true);
    ASSERT_NE(in, kFsInvalidHandle);
    char buffer[32] = {};
    EXPECT_EQ(FsSeek32(in, 6, FsSeekOrigin::Begin), 6u);
    EXPECT_EQ(FsRead(in, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "wor");
    // The end of the file cuts a read short without an error.
    EXPECT_EQ(FsRead(in, buffer, sizeof buffer), 2u);
    // A read cut short by the end of the file leaves the error at None.
    EXPECT_EQ(FsLastError(), FsError::None);
    // At the end of the file a read returns 0.
    EXPECT_EQ(FsRead(in, buffer, sizeof buffer), 0u);
    // After reading to the end the position is 11, and 11 − 5 = 6.
    EXPECT_EQ(FsSeek32(in, -5, FsSeekOrigin::Current), 6u);
    EXPECT_TRUE(FsClose(in));
}

TEST_F(PlatformFsFile, CreationModesOnExistingAndMissingFiles)
{
    // size is what FsGetSize reports right after the open; 5 is the length of "12345".
    struct Case {
        FsCreation creation;
        bool exists;
        bool opens;
        std::int64_t size;  // after the open
    };
    const Case cases[] = {
        {FsCreation::OpenExisting, true, true, 5},      {FsCreation::OpenExisting, false, false, 0},
        {FsCreation::OpenAlways, true, true, 5},        {FsCreation::OpenAlways, false, true, 0},
        {FsCreation::CreateAlways, true, true, 0},      {FsCreation::CreateAlways, false, true, 0},
        {FsCreation::TruncateExisting, true, true, 0},  {FsCreation::TruncateExisting, false, false, 0},
    };
    for (const Case& c : cases) {
        // The index, taken from the pointer difference, gives each case its own file, so no case
        // sees another's file.
        const int index = static_cast<int>(&c - cases);
        const std::string name = "case" + std::to_string(index);
        if (c.exists) MakeFile(name, "12345");
        const FsHandle file = FsOpen(name.c_str(), FsAccess::ReadWrite, c.creation);
        EXPECT_EQ(file != kFsInvalidHandle, c.opens) << "case " << index;
        if (file == kFsInvalidHandle) {
            // A failed open must report NotFound and must not have created the file.
            EXPECT_EQ(FsLastError(), FsError::NotFound) << "case " << index;
            EXPECT_FALSE(ExistsHost(name)) << "case " << index;
            continue;
        }
        EXPECT_EQ(FsGetSize(file), c.size) << "case " << index;
        FsClose(file);
    }
}

TEST_F(PlatformFsFile, OpensExcludeEachOtherLikeSharedAndExclusiveOpens)
{
    MakeFile("shared.dat", "contents");
    const FsHandle reader = FsOpen("shared.dat", FsAccess::Read, FsCreation::OpenExisting);
    ASSERT_NE(reader, kFsInvalidHandle);
    // A second reader, naming the file in another case, is allowed, so read opens share the file.
    const FsHandle secondReader = FsOpen("SHARED.DAT", FsAccess::Read, FsCreation::OpenExisting);
    EXPECT_NE(secondReader, kFsInvalidHandle);

    // A refused writer must not have emptied the file on its way.
    EXPECT_EQ(FsOpen("shared.dat", FsAccess::ReadWrite, FsCreation::CreateAlways), kFsInvalidHandle);
    EXPECT_EQ(FsLastError(), FsError::SharingViolation);
    EXPECT_EQ(ReadHost("shared.dat"), "contents");
    // A delete is also refused while any handle is open.
    EXPECT_FALSE(FsDelete("shared.dat"));
    EXPECT_EQ(FsLastError(), FsError::SharingViolation);

    FsClose(reader);
    FsClose(secondReader);
    const FsHandle writer = FsOpen("shared.dat", FsAccess::ReadWrite, FsCreation::OpenExisting);
    ASSERT_NE(writer, kFsInvalidHandle);
    // A writer's open is exclusive, so it refuses even a read-only open.
    EXPECT_EQ(FsOpen("shared.dat", FsAccess::Read, FsCreation::OpenExisting), kFsInvalidHandle);
    EXPECT_EQ(FsLastError(), FsError::SharingViolation);
    FsClose(writer);

    // Once no handle is open, a delete by a name in another case succeeds.
    EXPECT_TRUE(FsDelete("SHARED.dat"));
    EXPECT_FALSE(ExistsHost("shared.dat"));
}

TEST_F(PlatformFsFile, ReportsWhyAnOpenOrDeleteFails)
{
    MakeFolder("Folder");
    MakeFile("file.txt", "abc");
    struct Case {
        const char* path;
        FsAccess access;
        FsCreation creation;
        FsError error;
    };
    const Case cases[] = {
        {"missing.txt", FsAccess::Read, FsCreation::OpenExisting, FsError::NotFound},
        {"no folder\\file.txt", FsAccess::ReadWrite, FsCreation::CreateAlways, FsError::NotFound},
        {"file.txt\\inside", FsAccess::Read, FsCreation::OpenExisting, FsError::NotFound},
        {"FOLDER", FsAccess::Read, FsCreation::OpenExisting, FsError::IsFolder},
        {"folder", FsAccess::ReadWrite, FsCreation::OpenAlways, FsError::IsFolder},
        {"C:\\", FsAccess::Read, FsCreation::OpenExisting, FsError::IsFolder},
        {"file.txt", FsAccess::Read, FsCreation::TruncateExisting, FsError::AccessDenied},
        {"Z:\\file.txt", FsAccess::Read, FsCreation::OpenExisting, FsError::NotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FsOpen(c.path, c.access, c.creation), kFsInvalidHandle) << c.path;
        EXPECT_EQ(FsLastError(), c.error) << c.path;
    }
    EXPECT_EQ(ReadHost("file.txt"), "abc");

    EXPECT_FALSE(FsDelete("missing.txt"));
    EXPECT_EQ(FsLastError(), FsError::NotFound);
    // A folder cannot be deleted through FsDelete and stays in place.
    EXPECT_FALSE(FsDelete("Folder"));
    EXPECT_EQ(FsLastError(), FsError::IsFolder);
    EXPECT_TRUE(ExistsHost("Folder"));
}

TEST_F(PlatformFsFile, SeeksWithLargeOffsets)
{
    // 5ll << 30 is 5,368,709,120, beyond 32 bits, so the test reaches 64-bit positions.
    const std::int64_t fiveGb = 5ll << 30;
    const FsHandle file = FsOpen("big.bin", FsAccess::ReadWrite, FsCreation::CreateAlways);
    ASSERT_NE(file, kFsInvalidHandle);
    ASSERT_EQ(FsSeek(file, fiveGb, FsSeekOrigin::Begin), fiveGb);
    ASSERT_EQ(FsWrite(file, "tail", 4), 4u);  // sparse: no 5 GB written
    EXPECT_EQ(FsGetSize(file), fiveGb + 4);
    EXPECT_EQ(FsSeek(file, -4, FsSeekOrigin::Current), fiveGb);
    char tail[4] = {};
    EXPECT_EQ(FsRead(file, tail, 4), 4u);
    EXPECT_EQ(std::memcmp(tail, "tail", 4), 0);
    EXPECT_EQ(FsSeek(file, -fiveGb - 5, FsSeekOrigin::Current), -1);
    EXPECT_EQ(FsLastError(), FsError::BadPosition);
    EXPECT_EQ(FsSeek(file, 0, FsSeekOrigin::Current), fiveGb + 4);

    // 32-bit callers reach up to 0xFFFFFFFE through relative moves and no further.
    EXPECT_EQ(FsSeek32(file, 0x7FFFFFFF, FsSeekOrigin::Begin), 0x7FFFFFFFu);
    // 0x7FFFFFFF + 0x7FFFFFFF = 0xFFFFFFFE.
    EXPECT_EQ(FsSeek32(file, 0x7FFFFFFF, FsSeekOrigin::Current), 0xFFFFFFFEu);
    struct Case {
        std::int32_t offset;
        FsSeekOrigin origin;
    };
    // From 0xFFFFFFFE, both relative moves go past that limit, and negative offsets from Begin
    // fall before the start.
    const Case refused[] = {
        {1, FsSeekOrigin::Current},
        {0x7FFFFFFF, FsSeekOrigin::Current},
        {-1, FsSeekOrigin::Begin},
        {-0x7FFFFFFF - 1, FsSeekOrigin::Begin},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(FsSeek32(file, c.offset, c.origin), kFsInvalidPosition32) << c.offset;
        EXPECT_EQ(FsLastError(), FsError::BadPosition);
        // Every refused seek must leave the position at 0xFFFFFFFE.
        EXPECT_EQ(FsSeek(file, 0, FsSeekOrigin::Current), 0xFFFFFFFEll) << "position unchanged";
    }
    FsClose(file);
}

} // namespace
