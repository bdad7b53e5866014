// The save folder in the user's data folder, made on first use and reached
// by the game's paths; one that cannot be made is reported.
#include "SettingsFixture.h"

#include "cmn/app/settings/SaveFolder.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/WholeFile.h"
#include "platform/fs/FsDrives.h"

namespace {

// Every test can map drives, so the table is reset after each one.
class SaveFolderTest : public SettingsTest {
protected:
    void TearDown() override
    {
        platform::FsResetDrives();
        SettingsTest::TearDown();
    }
};

TEST_F(SaveFolderTest, IsMadeInTheDataFolderAndReachedByTheSaveDrive)
{
    char folder[kSaveFolderSize];
    ASSERT_EQ(GetSaveFolder(folder, 1), 0);
    EXPECT_STREQ(folder, "U:\\QOR06\\");
    EXPECT_TRUE(std::filesystem::is_directory(data_.Path() / "QOR06"));
    ASSERT_EQ(GetSaveFolder(folder, 1), 0) << "an existing folder is no error";

    // Writing through the U: path must land in the real folder inside the data folder.
    ASSERT_TRUE(FileSystemInit(nullptr, 0));
    const std::string path = std::string(folder) + "roster.sav";
    EXPECT_TRUE(FileWriteWhole(path.c_str(), "saved", 5));
    FileSystemShutdown();
    std::string text;
    std::ifstream(data_.Path() / "QOR06" / "roster.sav") >> text;
    EXPECT_EQ(text, "saved");

    // Kind 0 gives -1 and kind 3 gives 2. The 'x' shows that neither writes the buffer.
    folder[0] = 'x';
    EXPECT_EQ(GetSaveFolder(folder, 0), -1);
    EXPECT_EQ(GetSaveFolder(folder, 3), 2);
    EXPECT_EQ(folder[0], 'x') << "other kinds write nothing";
}

TEST_F(SaveFolderTest, AFolderThatCannotBeMadeIsReported)
{
    // A plain file where the folder belongs makes creation fail: -1, a printed message, and an
    // emptied buffer.
    std::ofstream(data_.Path() / "QOR06") << "a file where the folder goes";
    char folder[kSaveFolderSize] = "stale";
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetSaveFolder(folder, 1), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("cannot be made"), std::string::npos) << printed;
    EXPECT_STREQ(folder, "");

    // With neither XDG_DATA_HOME nor HOME there is no data folder to use. The output is captured
    // only to keep it out of the log.
    ScopedVariable noData("XDG_DATA_HOME", std::nullopt);
    ScopedVariable noHome("HOME", std::nullopt);
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetSaveFolder(folder, 1), -1);
    testing::internal::GetCapturedStdout();
}

} // namespace
