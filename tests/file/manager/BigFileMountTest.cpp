// Whole archives mounted in memory by the game's helpers: registered ones
// serve the file manager's look-ups until unmounted, unregistered ones only
// their holder, and a missing archive is reported once and mounts nothing.
#include "FileManagerFixture.h"

#include "file/manager/BigFileMount.h"
#include "file/manager/MemoryFile.h"

namespace {

using BigFileMount = FileManagerTest;

TEST_F(BigFileMount, ARegisteredArchiveServesTheManagerUntilUnmounted)
{
    // A loose file of the same name under "gamedata/" shows which source answers.
    MakeFile("c/gamedata/rink.txt", "loose");
    MakeArchive("c/preload/misc.bnd", {{"rink.txt", ToBytes("packed away")}});
    Fsm::MemoryFile* archive = MountBigFile("preload/misc.bnd", true);
    ASSERT_NE(archive, nullptr);
    char bytes[16] = {};
    // 11 is the packed entry's size. The loose file has 5 bytes.
    ASSERT_EQ(loader_->GetFileSize("rink.txt"), 11u);
    ASSERT_TRUE(loader_->LoadInto("rink.txt", bytes, 11, 0));
    EXPECT_EQ(std::string(bytes, 11), "packed away");
    EXPECT_EQ(loader_->FindHandler("rink.txt", Fsm::kHandlerKindFile), archive);
    UnmountBigFile(archive, true);
    EXPECT_EQ(loader_->FindHandler("rink.txt", Fsm::kHandlerKindFile), nullptr);
    // Once the archive is unmounted, the loose file answers again.
    EXPECT_EQ(loader_->GetFileSize("rink.txt"), 5u);
}

TEST_F(BigFileMount, AnUnregisteredArchiveServesOnlyItsHolder)
{
    MakeArchive("c/rms/rms.bnd", {{"methods.qfm", ToBytes("qfm")}});
    Fsm::MemoryFile* archive = MountBigFile("rms/rms.bnd", false);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->Exists("methods.qfm"));
    EXPECT_EQ(archive->EntrySize("methods.qfm"), 3u);
    // Without registration, the manager cannot see the entry.
    EXPECT_FALSE(loader_->Exists("methods.qfm"));
    UnmountBigFile(archive, false);
    // Unmounting null is accepted.
    UnmountBigFile(nullptr, true);
}

TEST_F(BigFileMount, AMissingArchiveIsReportedAndMountsNothing)
{
    // The report goes to stdout, so it is captured to check that it is printed once and exactly as
    // shown.
    testing::internal::CaptureStdout();
    EXPECT_EQ(MountBigFile("preload/fmisc.bnd", true), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "MountBigFile: preload/fmisc.bnd is not there\n");
    // No handler was added in slot 1.
    EXPECT_EQ(loader_->HandlerAt(1), nullptr);
}

} // namespace
