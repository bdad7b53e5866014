// The file system's devices and search paths, the synchronous API and its
// errors, start-up with given memory and the services record.
#include "FileLayerFixture.h"

#include "file/cmn/FileFind.h"

#include <algorithm>
#include <cstring>
#include <memory>

using FileSystemPaths = FileLayerTest;
using FileSystemSync = FileLayerTest;
using FileSystemStart = FileLayerTest;

// DeviceForPath returns the registered slot for a drive prefix in either case. It returns 0 for
// "null:" and bare relative names, C:'s slot for rooted names, and -1 for unregistered drives or
// other prefixes.
TEST_F(FileSystemPaths, DevicesAreFoundByTheirPrefixIgnoringCase)
{
    platform::FsSetDriveFolder('E', Host("e"));
    // The restart comes after E: gets its folder, and the expectations that follow show the
    // restarted system then has a slot for E:.
    Restart(FileServices{});
    const int c = DeviceForPath("C:\\x");
    const int e = DeviceForPath("E:\\x");
    EXPECT_GT(c, 0);
    EXPECT_GT(e, 0);
    EXPECT_NE(c, e);
    struct Case {
        const char* path;
        int slot;
    };
    // "nul:" gives -1 while "null:" gives 0, so the null prefix must match in full. "\\a.bnd" and
    // "/a.bnd" both go to C:, and "" counts as relative.
    const Case cases[] = {
        {"e:\\a.bnd", e},  {"E:/a.bnd", e},  {"c:", c},         {"null:a.bnd", 0}, {"NULL:a.bnd", 0},
        {"a.bnd", 0},      {"dir\\a.bnd", 0}, {"\\a.bnd", c},   {"/a.bnd", c},     {"q:\\a.bnd", -1},
        {"nul:a.bnd", -1}, {"", 0},
    };
    for (const Case& test : cases) EXPECT_EQ(DeviceForPath(test.path), test.slot) << test.path;
    // A null path is treated like an unknown drive.
    EXPECT_EQ(DeviceForPath(nullptr), -1);

    MakeFile("e/a.bnd", "on e");
    // The file was written in lower case, so this upper-case name still resolves on E:.
    FileNode* file = FileOpen("e:\\A.BND", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->slot, e);
    EXPECT_TRUE(FileClose(file, 100));
    // An unregistered drive issues nothing.
    EXPECT_EQ(RequestOpen("q:\\a.bnd", kFileModeRead, 100, nullptr), 0u);
}

TEST_F(FileSystemPaths, RelativePathsAreTriedOnEachSearchPathInOrder)
{
    MakeFile("c/game/both.bnd", "from c");
    MakeFile("d/data/both.bnd", "from d");
    MakeFile("d/data/x.bnd", "only d");
    // Entries are separated by ';', and a trailing backslash is accepted.
    SetSearchPaths("C:\\game;D:\\data\\");

    char buffer[16] = {};
    FileNode* file = FileOpen("x.bnd", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    // x.bnd exists only under D:\data, so the miss on C:\game falls through to the second entry.
    EXPECT_EQ(file->slot, DeviceForPath("D:"));
    EXPECT_EQ(FileRead(file, 0, buffer, sizeof(buffer), 100), 6u);
    EXPECT_STREQ(buffer, "only d");
    EXPECT_TRUE(FileClose(file, 100));

    // "null:" sends the name through the search paths, and both entries hold both.bnd. C: wins
    // because it is listed first, and the upper-case name still matches.
    file = FileOpen("null:BOTH.bnd", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->slot, DeviceForPath("C:"));
    EXPECT_TRUE(FileClose(file, 100));

    EXPECT_EQ(FileOpen("missing.bnd", kFileModeRead, 100), nullptr);
    EXPECT_TRUE(FileExists("x.bnd"));
    EXPECT_FALSE(FileExists("missing.bnd"));
}

TEST_F(FileSystemPaths, TheTableKeepsTwoEntriesAndRefusesMore)
{
    MakeFile("d/data/x.bnd", "only d");
    // The third entry is cut.
    SetSearchPaths("C:\\a;C:\\b;D:\\data");
    // Only C:\a and C:\b were kept, so the D: file is out of reach.
    EXPECT_FALSE(FileExists("x.bnd"));

    // The table is full, so adding fails.
    EXPECT_FALSE(FileAddSearchPath("D:\\data", false));
    // C:\c is not in the table.
    EXPECT_FALSE(RemoveSearchPath("C:\\c"));
    // The match ignores case and the trailing backslash.
    EXPECT_TRUE(RemoveSearchPath("c:\\B\\"));
    // With true the path goes in front, as the rooted-path check below shows.
    EXPECT_TRUE(FileAddSearchPath("D:\\data", true));
    EXPECT_TRUE(FileExists("x.bnd"));
    // The first entry names the device of rooted paths.
    EXPECT_EQ(DeviceForPath("\\x.bnd"), DeviceForPath("D:"));

    // An empty list clears the table, which leaves rooted paths without a device (slot 0).
    SetSearchPaths("");
    EXPECT_FALSE(FileExists("x.bnd"));
    EXPECT_EQ(DeviceForPath("\\x.bnd"), 0);
    // Forward slashes and a trailing slash are accepted when adding.
    EXPECT_TRUE(FileAddSearchPath("D:/data/", false));
    EXPECT_TRUE(FileExists("x.bnd"));
}

TEST_F(FileSystemPaths, NamesAreMatchedIgnoringCase)
{
    MakeFile("c/Data/Level1.BIN", "level");
    SetSearchPaths("C:");
    // The spellings cover a drive-qualified path, a different case, a relative path found through
    // C:, and a rooted path with forward slashes.
    const char* spellings[] = {"C:\\Data\\Level1.BIN", "c:\\DATA\\level1.bin", "data\\LEVEL1.bin", "/data/level1.BIN"};
    for (const char* path : spellings) {
        FileNode* file = FileOpen(path, kFileModeRead, 100);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(FileGetSize(file, 100), 5u) << path;
        EXPECT_TRUE(FileClose(file, 100));
        std::uint64_t size = 0;
        EXPECT_TRUE(GetFileInfo(path, 0, &size)) << path;
        EXPECT_EQ(size, 5u) << path;
    }
}

TEST_F(FileSystemSync, WritesReadsAndKeepsTheSizeFromTheOpen)
{
    FileNode* file = FileOpen("C:\\save.dat", kFileModeCreate | kFileModeTruncate, 100);
    ASSERT_NE(file, nullptr);
    const std::string data = Pattern(10000);
    EXPECT_EQ(FileWrite(file, 0, data.data(), 10000, 100), 10000u);
    // This overwrites bytes 100 and 101 in place; the file stays 10000 bytes long.
    EXPECT_EQ(FileWrite(file, 100, "XY", 2, 100), 2u);
    // The size comes from the open, when truncation had left the file empty, so the 10002 bytes
    // written since do not count.
    EXPECT_EQ(FileGetSize(file, 100), 0u);

    std::string back(10000, '\0');
    EXPECT_EQ(FileRead(file, 0, back.data(), 10000, 100), 10000u);
    std::string expected = data;
    expected.replace(100, 2, "XY");
    EXPECT_EQ(back, expected);
    // Writing on after a read seeks back to the offset asked for.
    EXPECT_EQ(FileWrite(file, 10000, "end", 3, 100), 3u);
    EXPECT_TRUE(FileClose(file, 100));
    // The host file holds 10000 bytes with "XY" at 100, then "end", for 10003 bytes, which the
    // reopen reports.
    EXPECT_EQ(ReadHost("c/save.dat"), expected + "end");

    file = FileOpen("C:\\save.dat", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileGetSize(file, 100), 10003u);
    // A file opened to read takes no writes.
    EXPECT_EQ(FileWrite(file, 0, "no", 2, 100), 0u);
    EXPECT_TRUE(FileClose(file, 100));
}

TEST_F(FileSystemSync, ErrorsAreReportedNotHidden)
{
    MakeFile("c/a.bin", "0123456789");
    const FileRequestId missing = RequestOpen("C:\\missing.bin", kFileModeRead, 100, nullptr);
    // A failed open ends as kFileStatusFailed with a result of 0, not a handle.
    EXPECT_EQ(FileWaitRequest(missing), kFileStatusFailed);
    EXPECT_EQ(FileRequestResult(missing), 0);
    EXPECT_EQ(FileOpen("C:\\missing.bin", kFileModeRead, 100), nullptr);
    // Truncation without create does not make a missing file.
    EXPECT_EQ(FileOpen("C:\\missing.bin", kFileModeTruncate, 100), nullptr);

    FileNode* file = FileOpen("C:\\a.bin", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    struct Case {
        std::int32_t offset;
        std::uint32_t size;
        std::uint32_t read;
    };
    // The file has 10 bytes. {4,100,6} shows a read stopping at the end, and offset 10 or beyond
    // reads nothing. Negative offsets, down to INT32_MIN, read nothing.
    const Case reads[] = {{0, 10, 10}, {4, 100, 6}, {10, 5, 0}, {1000, 5, 0}, {-1, 5, 0}, {INT32_MIN, 5, 0}};
    for (const Case& c : reads) {
        char buffer[100] = {};
        EXPECT_EQ(FileRead(file, c.offset, buffer, c.size, 100), c.read) << c.offset;
    }
    // A seek that fails is a failed read, not a read at the old position.
    char buffer[4] = {};
    // -4 cast to uint64 is an offset near 2^64, which must fail instead of wrapping.
    const FileRequestId negative = RequestRead(file, static_cast<std::uint64_t>(-4), buffer, 4, 100, nullptr);
    EXPECT_EQ(FileWaitRequest(negative), kFileStatusFailed);
    EXPECT_EQ(FileRequestResult(negative), 0);
    // 2^32 is the first offset beyond 32 bits, and it fails rather than being cut to 0.
    const FileRequestId beyond32 = RequestRead(file, 1ull << 32, buffer, 4, 100, nullptr);
    EXPECT_EQ(FileWaitRequest(beyond32), kFileStatusFailed);
    EXPECT_EQ(FileRequestResult(beyond32), 0);
    // The buffer is untouched, so neither failed request read at the file's current position.
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    EXPECT_TRUE(FileClose(file, 100));

    // Null handles give 0 or false rather than crashing, and a null size pointer is allowed for a
    // missing file.
    EXPECT_EQ(FileRead(nullptr, 0, buffer, 4, 100), 0u);
    EXPECT_FALSE(FileClose(nullptr, 100));
    EXPECT_EQ(FileGetSize(nullptr, 100), 0u);
    EXPECT_FALSE(GetFileInfo("C:\\missing.bin", 0, nullptr));
}

TEST_F(FileSystemSync, DeletesOnTheDeviceOfTheFirstSearchPath)
{
    MakeFile("c/saves/a.sav", "a");
    MakeFile("d/b.sav", "b");
    MakeFile("c/open.sav", "o");
    // The relative name is resolved on C:, the device of the default first search path.
    EXPECT_TRUE(FileDelete("saves\\a.sav", 100));
    EXPECT_FALSE(std::filesystem::exists(Host("c/saves/a.sav")));
    // The file is already gone, so the second delete fails.
    EXPECT_FALSE(FileDelete("saves\\a.sav", 100));
    // The name on D: is matched ignoring case.
    EXPECT_TRUE(FileDelete("d:\\B.SAV", 100));
    EXPECT_FALSE(std::filesystem::exists(Host("d/b.sav")));
    // A path without a drive or device prefix deletes nothing.
    EXPECT_FALSE(FileDelete("\\\\server\\x.sav", 100));

    FileNode* file = FileOpen("C:\\open.sav", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    // A file that is still open cannot be deleted; the request fails with result 0.
    const FileRequestId id = RequestDelete("C:\\open.sav", 100, nullptr);
    EXPECT_EQ(FileWaitRequest(id), kFileStatusFailed);
    EXPECT_EQ(FileRequestResult(id), 0);
    EXPECT_TRUE(FileClose(file, 100));
}

TEST_F(FileSystemSync, OpenFilesComeFromAPoolOfEight)
{
    MakeFile("c/a.bin", "a");
    std::vector<FileNode*> files;
    for (int i = 0; i < 8; ++i) files.push_back(FileOpen("C:\\a.bin", kFileModeRead, 100));
    for (FileNode* file : files) ASSERT_NE(file, nullptr);
    // A ninth open fails while all eight records are taken.
    EXPECT_EQ(FileOpen("C:\\a.bin", kFileModeRead, 100), nullptr);
    // Looking a file up takes no record.
    EXPECT_TRUE(FileExists("C:\\a.bin"));
    EXPECT_TRUE(FileClose(files.back(), 100));
    files.pop_back();
    FileNode* again = FileOpen("C:\\a.bin", kFileModeRead, 100);
    ASSERT_NE(again, nullptr);
    // For a file from FileOpen, owner points at the node itself.
    EXPECT_EQ(again->owner, again);
    files.push_back(again);
    for (FileNode* file : files) EXPECT_TRUE(FileClose(file, 100));
}

TEST_F(FileSystemSync, FindsDirectoryEntriesAndFreeSpace)
{
    MakeFile("c/saves/One.sav", "1");
    MakeFile("c/saves/two.sav", "22");
    MakeFile("c/saves/other.txt", "");
    FileFindRecord record{};
    std::vector<std::string> names;
    for (bool found = FileFindFirst("C:\\SAVES\\*.SAV", &record); found; found = FileFindNext(&record))
        names.push_back(record.name + std::string(":") + std::to_string(record.size));
    FileFindClose(&record);
    // The pattern matched "SAVES" and ".SAV" ignoring case, other.txt was left out, and the names
    // come back in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"One.sav:1", "two.sav:2"}));

    EXPECT_FALSE(FileFindFirst("C:\\saves\\*.none", &record));
    // When nothing matches, the handle is null, and FileFindClose still accepts the record.
    EXPECT_EQ(record.handle, nullptr);
    FileFindClose(&record);

    EXPECT_GT(GetFreeSpace("C:\\saves"), 0u);
    // A relative name and an unregistered drive both report 0 free bytes.
    EXPECT_EQ(GetFreeSpace("a.bin"), 0u);
    EXPECT_EQ(GetFreeSpace("q:\\"), 0u);
}

TEST_F(FileSystemStart, ShutdownFreesWhatWasLeftOpenOrUncollected)
{
    MakeFile("c/a.bin", "abc");
    FileNode* file = FileOpen("C:\\a.bin", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    const FileRequestId exists = RequestExists("C:\\a.bin", 100, nullptr);
    ASSERT_EQ(FileWaitRequest(exists), kFileStatusDone);
    FileSystemShutdown();
    EXPECT_FALSE(FileSystemRunning());
    // The finished but uncollected request is forgotten by the shutdown.
    EXPECT_EQ(FileRequestStatus(exists), kFileStatusUnknown);
    EXPECT_EQ(FileOpen("C:\\a.bin", kFileModeRead, 100), nullptr);
    // A second shutdown while stopped is allowed.
    FileSystemShutdown();
    // The file was closed: it can be deleted.
    EXPECT_TRUE(std::filesystem::remove(Host("c/a.bin")));
}

TEST_F(FileSystemStart, RunsInGivenMemoryAndRefusesTooLittleOrBadCounts)
{
    FileSystemShutdown();
    std::vector<unsigned char> small(256);
    // 256 bytes are too few, so start-up fails and leaves the system stopped.
    EXPECT_FALSE(FileSystemInit(small.data(), small.size()));
    EXPECT_FALSE(FileSystemRunning());

    std::vector<unsigned char> memory(1 << 20);
    // Memory starting one byte past the vector's start is accepted.
    ASSERT_TRUE(FileSystemInit(memory.data() + 1, memory.size() - 1));
    MakeFile("c/a.bin", "abc");
    EXPECT_TRUE(FileExists("C:\\a.bin"));
    FileSystemShutdown();

    struct Case {
        const char* name;
        void (*change)(FileServices&);
    };
    // Each case changes one field of a fresh default record, and start-up must refuse it. A
    // request id keeps the slot in its low 8 bits, so 257 devices cannot all be named.
    const Case cases[] = {
        {"no requests", [](FileServices& s) { s.requests = 0; }},
        {"no open files", [](FileServices& s) { s.openFiles = -1; }},
        {"more devices than an id holds", [](FileServices& s) { s.devices = 257; }},
        {"no chunk", [](FileServices& s) { s.chunkSize = 0; }},
        {"no search paths", [](FileServices& s) { s.searchPaths = 0; }},
    };
    for (const Case& c : cases) {
        FileServices services;
        c.change(services);
        SetFileServices(&services);
        EXPECT_FALSE(FileSystemInit(nullptr, 0)) << c.name;
        EXPECT_FALSE(FileSystemRunning()) << c.name;
    }
}

TEST_F(FileSystemStart, ServicesRecordCopiesAtMostItsSize)
{
    FileServices changed;
    changed.openFiles = 50;
    changed.ioThreadStack = 0x3800;
    SetFileServices(&changed);
    FileServices read;
    read.openFiles = 0;
    GetDefaultServices(&read);
    // The size reads back as 80 whatever the caller set.
    EXPECT_EQ(read.size, 80);
    EXPECT_EQ(read.openFiles, 50);
    EXPECT_EQ(read.ioThreadStack, 0x3800);
    // 128 is the default request count, which TheRequestBeyondTheTableIsRefused relies on.
    EXPECT_EQ(read.requests, 128);

    // A record shorter than 80 bytes leaves the rest cleared.
    FileServices shorter;
    // Only 8 bytes are taken from this record.
    shorter.size = 8;
    SetFileServices(&shorter);
    GetDefaultServices(&read);
    EXPECT_EQ(read.openFiles, 0);
    EXPECT_EQ(read.chunkSize, 0);

    // A caller's record that is larger is cleared beyond the 80 bytes.
    struct Larger {
        FileServices services;
        std::int32_t extra[4];
    } larger;
    std::fill(std::begin(larger.extra), std::end(larger.extra), 7);
    // Setting size to sizeof(Larger) tells GetDefaultServices the caller's record runs past 80
    // bytes.
    larger.services.size = sizeof(Larger);
    GetDefaultServices(&larger.services);
    EXPECT_EQ(larger.services.size, 80);
    // extra[3] was 7 before the call.
    EXPECT_EQ(larger.extra[3], 0);

    // A record of 4 bytes takes only the size.
    FileServices tiny;
    // With size 4 only the size field is written back, so openFiles keeps 99.
    tiny.size = 4;
    tiny.openFiles = 99;
    GetDefaultServices(&tiny);
    EXPECT_EQ(tiny.openFiles, 99);
}
