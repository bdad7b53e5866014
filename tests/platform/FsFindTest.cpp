// Directory search: patterns ignoring case, the folder part as a game path,
// attributes and sizes, and searches that find nothing.
#include "FsFixture.h"

#include "platform/fs/FsError.h"
#include "platform/fs/FsFind.h"

#include <sys/stat.h>
#include <vector>

using namespace platform;

namespace {

using Names = std::vector<std::string>;

// The layout holds four files, an empty Sub folder and a sub2 folder whose inner.txt never shows
// in Folder's listings, so searches do not descend into subfolders.
class PlatformFsFind : public FsFixture {
protected:
    void SetUp() override
    {
        FsFixture::SetUp();
        MakeFile("Folder/Alpha.TXT", "alpha text!");
        MakeFile("Folder/beta.txt", "b");
        MakeFile("Folder/gamma.dat", "gamma");
        MakeFile("Folder/noext", "");
        MakeFolder("Folder/Sub");
        MakeFile("Folder/sub2/inner.txt", "x");
    }

    // Every name the search returns, in its order.
    static std::vector<std::string> Found(const char* pattern)
    {
        std::vector<std::string> names;
        FsFindData data{};
        FsSearch* search = FsFindFirst(pattern, data);
        // A null search means nothing matched, and FsFindNext is never called on it.
        if (!search) return names;
        // do-while is used because FsFindFirst has already filled in the first entry.
        do names.push_back(data.name);
        while (FsFindNext(search, data));
        FsFindClose(search);
        return names;
    }
};



TEST_F(PlatformFsFind, MatchesPatternsIgnoringCase)
{
    struct Case {
        const char* pattern;
        Names expected;
    };
    // The order is alphabetical ignoring case: "Sub" comes after "noext" even though upper-case
    // letters sort first in byte order.
    const Names all = {"Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub", "sub2"};
    const Case cases[] = {
        {"Folder\\*", all},
        {"Folder\\*.*", all},
        {"Folder\\*.txt", {"Alpha.TXT", "beta.txt"}},
        {"Folder\\*.TXT", {"Alpha.TXT", "beta.txt"}},
        {"Folder\\?eta.txt", {"beta.txt"}},
        {"Folder\\b???.txt", {"beta.txt"}},
        {"Folder\\b??.txt", {}},
        {"Folder\\GAMMA.DAT", {"gamma.dat"}},
        {"Folder\\noext.*", {"noext"}},
        {"Folder\\noext?", {}},
        {"Folder\\gamma.*", {"gamma.dat"}},
        {"Folder\\gamma.", {}},
        {"Folder\\s*", {"Sub", "sub2"}},
        {"Folder\\*a*", {"Alpha.TXT", "beta.txt", "gamma.dat"}},
        {"Folder\\*a*a*", {"Alpha.TXT", "gamma.dat"}},
        {"Folder\\*.t?t", {"Alpha.TXT", "beta.txt"}},
        {"Folder\\zzz*", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(c.pattern), c.expected) << c.pattern;
}

TEST_F(PlatformFsFind, ResolvesTheFolderPartAsAGamePath)
{
    const Names texts = {"Alpha.TXT", "beta.txt"};
    // The folder part resolves like any game path: with a drive, forward slashes, rooted, with the
    // "null:" prefix, or through "..".
    for (const char* pattern : {"C:\\FOLDER\\*.txt", "folder/*.txt", "\\folder\\*.txt", "null:FOLDER\\*.txt",
                                "c:\\Other\\..\\Folder\\*.txt"})
        EXPECT_EQ(Found(pattern), texts) << pattern;
    // A bare pattern searches the installation folder itself.
    EXPECT_EQ(Found("*"), Names{"Folder"});
    EXPECT_EQ(Found("C:*"), Names{"Folder"});
}

TEST_F(PlatformFsFind, GivesAttributesAndSizes)
{
    MakeFile("Folder/locked.txt", "ro");
    // chmod 0444 removes every write bit, so the file is expected to show kFsAttrReadOnly alone.
    chmod(Host("Folder/locked.txt").c_str(), 0444);
    struct Case {
        const char* pattern;
        std::uint32_t attributes;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"folder\\alpha.txt", kFsAttrNormal, 11},
        {"folder\\noext", kFsAttrNormal, 0},
        {"folder\\SUB", kFsAttrDirectory, 0},
        {"folder\\locked.txt", kFsAttrReadOnly, 2},
    };
    for (const Case& c : cases) {
        FsFindData data{};
        FsSearch* search = FsFindFirst(c.pattern, data);
        ASSERT_NE(search, nullptr) << c.pattern;
        EXPECT_EQ(data.attributes, c.attributes) << c.pattern;
        EXPECT_EQ(data.size, c.size) << c.pattern;
        // Each exact-name pattern matches one entry only.
        EXPECT_FALSE(FsFindNext(search, data));
        FsFindClose(search);
    }
}

TEST_F(PlatformFsFind, ReportsSearchesThatFindNothing)
{
    // An empty name part, a file used as a folder and an unmapped drive all count as finding
    // nothing, with NotFound.
    for (const char* pattern : {"Folder\\*.wav", "No Folder\\*", "Folder\\", "Folder\\beta.txt\\*", "D:\\*"}) {
        FsFindData data{};
        EXPECT_EQ(FsFindFirst(pattern, data), nullptr) << pattern;
        EXPECT_EQ(FsLastError(), FsError::NotFound) << pattern;
    }
    // FsFindClose must accept a null search, the value FsFindFirst returns on failure.
    FsFindClose(nullptr);
}

} // namespace
