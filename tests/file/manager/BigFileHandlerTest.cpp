// The game-side big-file handler: its sorted directory, case-insensitive
// names, header files, version trailers and loads with and without a routine.
#include "FileManagerFixture.h"

#include "file/manager/BigFileHandler.h"
#include "file/manager/FileCache.h"
#include "support/WaitFor.h"

using BigFileHandler = FileManagerTest;

TEST_F(BigFileHandler, TheDirectoryIsSortedIgnoringCaseAndHoldsEachNameOnce)
{
    BigFileWriterOptions options;
    options.trailer = true;  // the trailer must not turn into an entry
    options.version = 7;
    // Two of the names differ only in case. The directory keeps just "Alpha.txt", the one written
    // first.
    MakeArchive("c/gamedata/dir.bnd",
                {{"zeta.txt", ToBytes("z")}, {"Alpha.txt", ToBytes("a1")}, {"mid.bin", ToBytes("mm")},
                 {"ALPHA.TXT", ToBytes("a2")}, {"beta.txt", ToBytes("bbb")}},
                options);
    SYSTEM::BigFileHandler handler;
    // The relative name is found through the fixture's search paths, which include "gamedata/".
    ASSERT_TRUE(handler.Open("dir.bnd", 0, nullptr, nullptr, nullptr));
    std::vector<std::string> names;
    for (int i = 0; i < handler.EntryCount(); ++i) names.push_back(handler.Entries()[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha.txt", "beta.txt", "mid.bin", "zeta.txt"}));

    struct Case {
        const char* name;
        bool exists;
        std::uint32_t size;
    };
    // Look-ups ignore case but need the whole name, so "mid" does not match "mid.bin". Absent
    // names have size 0.
    for (const Case& c : {Case{"alpha.TXT", true, 2}, Case{"BETA.txt", true, 3}, Case{"zeta.txt", true, 1},
                          Case{"aaa", false, 0}, Case{"zz", false, 0}, Case{"mid", false, 0}}) {
        EXPECT_EQ(handler.Exists(c.name), c.exists) << c.name;
        EXPECT_EQ(handler.EntrySize(c.name), c.size) << c.name;
    }
    // The first of two equal names is served.
    std::uint32_t size = 0;
    void* data = handler.Load("alpha.txt", 0, nullptr, &size, false, nullptr, nullptr, 100);
    EXPECT_EQ(Text(data, size), "a1");
    // The loaded block comes from the manager's allocators and goes back through the loader.
    loader_->FreeFile(data);
}

TEST_F(BigFileHandler, LoadsReturnTheBytesOrHandThemToTheRoutine)
{
    MakeArchive("c/load.bnd", {{"sync.bin", ToBytes("synchronous")}, {"async.bin", ToBytes("background")}});
    SYSTEM::BigFileHandler handler;
    Outcomes outcomes;
    Outcomes::Slot opened{&outcomes, 0, "opened"};
    // Opening with a routine calls it once before Open returns, reporting success with no data.
    ASSERT_TRUE(handler.Open("load.bnd", 0, nullptr, Outcomes::Routine, &opened));
    ASSERT_EQ(outcomes.Count(), 1u);
    EXPECT_TRUE(outcomes.List()[0].success);
    EXPECT_EQ(outcomes.List()[0].data, nullptr);

    std::uint32_t size = 0;
    void* data = handler.Load("SYNC.bin", 0, nullptr, &size, false, nullptr, nullptr, 100);
    EXPECT_EQ(Text(data, size), "synchronous");
    // The synchronous block is named after the loading function and the name as spelled in the
    // request.
    EXPECT_EQ(allocator_.NameOf(data), "FileSystem::LoadFromHandle::SYNC.bin");
    loader_->FreeFile(data);

    Outcomes::Slot later{&outcomes, 10, ""};
    // With a routine, Load returns null at once but still sets the size. The routine gets the
    // bytes later, and the slot keeps 10 of them.
    EXPECT_EQ(handler.Load("async.bin", 0, nullptr, &size, false, Outcomes::Routine, &later, 100), nullptr);
    EXPECT_EQ(size, 10u);
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 2; }));
    EXPECT_EQ(outcomes.List()[1].bytes, "background");
    // The block handed to the routine is the test's to free, through the loader.
    loader_->FreeFile(const_cast<void*>(outcomes.List()[1].data));

    char buffer[16] = {};
    Fsm::LoadRequestRecord record;
    record.name = "sync.bin";
    record.destination = buffer;
    record.capacity = sizeof buffer;
    record.size = &size;
    // LoadRequest copies into the caller's buffer when its capacity is enough, and sets the size.
    EXPECT_TRUE(handler.LoadRequest(record));
    EXPECT_EQ(std::string(buffer, size), "synchronous");
    record.capacity = 4;  // too small: refused, untouched past the buffer
    EXPECT_FALSE(handler.LoadRequest(record));

    size = 99;
    EXPECT_EQ(handler.Load("missing", 0, nullptr, &size, false, nullptr, nullptr, 100), nullptr);
    // A missing name gives null and a size of 0.
    EXPECT_EQ(size, 0u);
    record.name = "missing";
    EXPECT_FALSE(handler.LoadRequest(record));
}

TEST_F(BigFileHandler, AKnownHeaderFileIsUsedAndTheArchivesOwnHeaderNeverRead)
{
    const std::vector<BigFileWriterEntry> entries = {{"movie.vid", ToBytes("frames")}};
    BigFileImage archive = WriteBigFile(entries, {BigFileWriterKind::Big, '3'});
    BigFileWriterOptions headerOnly{BigFileWriterKind::Big, '3'};
    headerOnly.headerOnly = true;
    BigFileImage header = WriteBigFile(entries, headerOnly);
    // The archive's first 16 bytes are overwritten, so opening it without a separate header fails.
    std::fill(archive.bytes.begin(), archive.bytes.begin() + 16, 'x');
    MakeFile("c/fe/menus.bnd", std::string(archive.bytes.begin(), archive.bytes.end()));

    SYSTEM::BigFileHandler handler;
    EXPECT_FALSE(handler.Open("fe/menus.bnd", 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(handler.IsOpen());
    EXPECT_EQ(handler.EntryCount(), 0);

    // The header file is served by a handler, not found on disk.
    auto* block = static_cast<unsigned char*>(
        FileSystem::AllocateFor(FileSystem::AllocatorRole::DiskHandler, header.bytes.size(), "header"));
    std::copy(header.bytes.begin(), header.bytes.end(), block);
    ASSERT_TRUE(loader_->DiskHandler()->AddEntry("menus.bh", block, static_cast<std::uint32_t>(header.bytes.size())));
    // The header now comes from "menus.bh", and the damaged bytes at the archive's start are never
    // read.
    ASSERT_TRUE(handler.Open("fe/menus.bnd", 0, nullptr, nullptr, nullptr));
    std::uint32_t size = 0;
    void* data = handler.Load("movie.vid", 0, nullptr, &size, false, nullptr, nullptr, 100);
    EXPECT_EQ(Text(data, size), "frames");
    loader_->FreeFile(data);
    handler.Close();
    EXPECT_FALSE(handler.IsOpen());
    // After Close, loads give null.
    EXPECT_EQ(handler.Load("movie.vid", 0, nullptr, &size, false, nullptr, nullptr, 100), nullptr);
}

TEST_F(BigFileHandler, AMissingArchiveOpensNothing)
{
    SYSTEM::BigFileHandler handler;
    EXPECT_FALSE(handler.Open("nowhere.bnd", 0, nullptr, nullptr, nullptr));
    // With nothing open, look-ups find nothing and report size 0.
    EXPECT_FALSE(handler.Exists("anything"));
    EXPECT_EQ(handler.EntrySize("anything"), 0u);
}
