// Game paths resolved to host paths: components ignoring case, exact names
// first, trailing separators and paths with no place on this host.
#include "FsFixture.h"

#include "platform/fs/FsError.h"
#include "platform/fs/FsPath.h"

using namespace platform;

namespace {

class PlatformFsPath : public FsFixture {
protected:
    void SetUp() override
    {
        FsFixture::SetUp();
        MakeFile("Data/Sub Dir/File.TXT", "x");
        MakeFile("Data/readme", "y");
    }
    std::string Resolve(const char* gamePath)
    {
        std::string host;
        EXPECT_TRUE(FsResolvePath(gamePath, host)) << gamePath;
        return host;
    }
};

TEST_F(PlatformFsPath, ResolvesEveryComponentIgnoringCase)
{
    struct Case {
        const char* gamePath;
        const char* expected;  // relative to the installation folder
    };
    const Case cases[] = {
        {"Data/Sub Dir/File.TXT", "Data/Sub Dir/File.TXT"},
        {"data\\sub dir\\file.txt", "Data/Sub Dir/File.TXT"},
        {"C:\\DATA\\SUB DIR\\FILE.TXT", "Data/Sub Dir/File.TXT"},
        {"c:/data/Sub dir/file.Txt", "Data/Sub Dir/File.TXT"},
        {"C:DATA\\README", "Data/readme"},
        {"\\data\\README", "Data/readme"},
        {"null:DATA\\README", "Data/readme"},
        {"data\\\\sub dir\\\\file.txt", "Data/Sub Dir/File.TXT"},
        // New names keep their case inside the folders that were found.
        {"data\\SUB DIR\\New.Txt", "Data/Sub Dir/New.Txt"},
        {"DATA\\Missing\\Deeper\\x.bin", "Data/Missing/Deeper/x.bin"},
        // ".." is taken literally and stops at the root of the drive.
        {"data\\.\\sub dir\\..\\README", "Data/readme"},
        {"..\\..\\data\\readme", "Data/readme"},
        {"C:\\..\\DATA\\readme", "Data/readme"},
    };
    for (const Case& c : cases) EXPECT_EQ(Resolve(c.gamePath), Host(c.expected)) << c.gamePath;
}

TEST_F(PlatformFsPath, PrefersTheExactNameWhenNamesDifferOnlyInCase)
{
    MakeFile("Mixed.txt", "upper");
    MakeFile("mixed.txt", "lower");
    EXPECT_EQ(Resolve("mixed.txt"), Host("mixed.txt"));
    EXPECT_EQ(Resolve("Mixed.txt"), Host("Mixed.txt"));
    // Neither is exact: the choice is stable (byte order).
    EXPECT_EQ(Resolve("MIXED.TXT"), Host("Mixed.txt"));
}

TEST_F(PlatformFsPath, KeepsATrailingSeparator)
{
    EXPECT_EQ(Resolve("data\\sub dir\\"), Host("Data/Sub Dir") + "/");
    EXPECT_EQ(Resolve("C:\\"), install_.Path().string());
}

TEST_F(PlatformFsPath, RefusesPathsWithNoPlaceHere)
{
    struct Case {
        const char* gamePath;
        FsError error;
    };
    const Case cases[] = {
        {"\\\\server\\share\\file.txt", FsError::BadPath},
        {"//server/share/file.txt", FsError::BadPath},
        {"data\\stream:name", FsError::BadPath},
        {"C:\\data\\D:\\x", FsError::BadPath},
        {"D:\\data\\readme", FsError::NotFound},
    };
    for (const Case& c : cases) {
        std::string host;
        EXPECT_FALSE(FsResolvePath(c.gamePath, host)) << c.gamePath;
        EXPECT_EQ(FsLastError(), c.error) << c.gamePath;
    }
}

} // namespace
