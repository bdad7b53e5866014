// The file manager: search paths, handler order, archives in memory, memory
// files with packed entries, archives kept open on disk with ".bh" headers,
// the loose-file cache, asset tables and the queue of asynchronous loads.
#include "FileManagerFixture.h"

#include "cmn/core/SquonkCodec.h"
#include "file/manager/ArchiveHeader.h"
#include "file/manager/AssetTable.h"
#include "file/manager/DiskBigFile.h"
#include "file/manager/FileCache.h"
#include "file/manager/FsmBigFile.h"
#include "file/manager/MemoryFile.h"
#include "support/WaitFor.h"

#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"

#include <atomic>

namespace {

using FileSystem::Loader;

// Encodes `plain` with the codec. It sizes the buffer by MeasureEncoded first, then shrinks it to
// the length Encode reports. The result holds only the encoded stream, with no room left over.
Bytes Packed(const Bytes& plain)
{
    Bytes packed(SquonkCodec().MeasureEncoded(plain.data(), plain.size()));
    packed.resize(SquonkCodec().Encode(plain.data(), plain.size(), packed.data(), packed.size()));
    return packed;
}

// Joins `times` copies of `text` into one byte buffer. The repetition makes input that the codec
// can shrink; a `times` of zero or less gives an empty buffer.
Bytes Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return ToBytes(all);
}

} // namespace

using FileManager = FileManagerTest;

// The fixture starts with two search paths: the root at slot 0 and "gamedata/" at slot 1. A bare
// name is tried against each in turn, and the path it was found under becomes part of the loaded
// block's allocation name.
TEST_F(FileManager, SearchPathsFindLooseFilesInOrder)
{
    MakeFile("c/gamedata/a.bin", "from gamedata");
    MakeFile("c/b.bin", "from the root");
    EXPECT_STREQ(loader_->GetSearchPath(0), "");
    EXPECT_STREQ(loader_->GetSearchPath(1), "gamedata/");
    EXPECT_EQ(loader_->GetSearchPath(2), nullptr);
    EXPECT_EQ(loader_->GetSearchPath(3), nullptr);

    char path[FileSystem::kSearchPathBuffer];
    struct Case {
        const char* name;
        const char* found;
        const char* bytes;
    };
    // A bare "a.bin" resolves through "gamedata/". "gamedata/a.bin" resolves through the root path
    // to the same file. "b.bin" is found only at the root.
    for (const Case& c : {Case{"a.bin", "gamedata/a.bin", "from gamedata"},
                          Case{"gamedata/a.bin", "gamedata/a.bin", "from gamedata"},
                          Case{"b.bin", "b.bin", "from the root"}}) {
        ASSERT_TRUE(loader_->FindOnSearchPath(c.name, path)) << c.name;
        EXPECT_STREQ(path, c.found);
        EXPECT_TRUE(loader_->Exists(c.name));
        EXPECT_EQ(loader_->GetFileSize(c.name), std::strlen(c.bytes));
        void* data = loader_->LoadFile(c.name, 0);
        EXPECT_EQ(Text(data, std::strlen(c.bytes)), c.bytes);
        EXPECT_EQ(allocator_.NameOf(data), std::string("File::") + c.found);
        loader_->FreeFile(data);
    }
    // A name no search path reaches fails each query softly: false, size 0 and a null block.
    EXPECT_FALSE(loader_->Exists("missing.bin"));
    EXPECT_EQ(loader_->GetFileSize("missing.bin"), 0u);
    EXPECT_EQ(loader_->LoadFile("missing.bin", 0), nullptr);

    // The third slot takes one more path; then the array is full.
    EXPECT_TRUE(loader_->AddSearchPath("more/"));
    EXPECT_FALSE(loader_->AddSearchPath("none/"));
    // With no search paths at all, even files that exist on disk cannot be found.
    loader_->ClearSearchPaths();
    EXPECT_FALSE(loader_->Exists("a.bin"));
}

// "first.bnd" is reached through the "gamedata/" search path, and "second.bnd" through the root.
// The second archive spells its shared name in other case and uses the compact writer layout;
// names still compare without regard to case.
TEST_F(FileManager, MountedArchivesClaimNamesBeforeTheDiskInSlotOrder)
{
    MakeFile("c/gamedata/shared.txt", "loose");
    MakeArchive("c/gamedata/first.bnd", {{"shared.txt", ToBytes("first")}, {"only1.txt", ToBytes("one")}});
    MakeArchive("c/second.bnd", {{"Shared.TXT", ToBytes("second")}, {"only2.txt", ToBytes("two")}},
                {BigFileWriterKind::Compact});

    // GetFileSize is asked before LoadFile, because LoadFile returns only the block and `Text`
    // needs a length.
    const auto load = [&](const char* name) {
        const std::uint32_t size = loader_->GetFileSize(name);
        void* data = loader_->LoadFile(name, 0);
        std::string bytes = Text(data, size);
        loader_->FreeFile(data);
        return bytes;
    };
    EXPECT_EQ(load("shared.txt"), "loose");
    // Slots are handed out from 0 in mount order.
    const int first = loader_->MountBigFile("first.bnd", 0);
    const int second = loader_->MountBigFile("second.bnd", 0);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);

    // Both archives hold "shared.txt". The first mounted wins, and either beats the loose file on
    // disk.
    EXPECT_EQ(load("shared.txt"), "first");
    EXPECT_EQ(load("SHARED.txt"), "first");
    EXPECT_EQ(load("only2.txt"), "two");
    // A name held by one archive alone is answered by that archive's handler, the one at its slot.
    EXPECT_EQ(loader_->FindHandler("only1.txt", Fsm::kHandlerKindFile), loader_->BigFileAt(first));

    // Unmounting drops that archive's names at once, so the same name now falls through to the
    // next archive.
    loader_->UnmountBigFile(first);
    EXPECT_EQ(load("shared.txt"), "second");
    EXPECT_FALSE(loader_->Exists("only1.txt"));
    // The freed slot is taken again first.
    EXPECT_EQ(loader_->MountBigFile("first.bnd", 0), first);
    EXPECT_EQ(load("shared.txt"), "second");  // now behind the second archive
    loader_->UnmountAll();
    EXPECT_EQ(load("shared.txt"), "loose");
    // A missing archive yields -1 rather than a slot.
    EXPECT_EQ(loader_->MountBigFile("absent.bnd", 0), -1);
}

// Passing true as the fourth argument with no routine returns the archive's own block at once.
// Every request for the same name, in any case, gets that pointer and adds one reference.
TEST_F(FileManager, ArchivePointersAreSharedAndCountedUntilReleased)
{
    MakeArchive("c/a.bnd", {{"x.bin", ToBytes("xxxx")}, {"y.bin", ToBytes("yy")}});
    const int slot = loader_->MountBigFile("a.bnd", 0);
    ASSERT_GE(slot, 0);
    Fsm::BigFile* archive = loader_->BigFileAt(slot);
    std::uint32_t size = 0;
    void* first = loader_->ReadFileAsync("x.bin", 0, &size, true, Fsm::kHandlerKindFile, nullptr, nullptr, nullptr);
    void* again = loader_->ReadFileAsync("X.BIN", 0, nullptr, true, Fsm::kHandlerKindFile, nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(first, size), "xxxx");
    EXPECT_EQ(first, again);
    EXPECT_EQ(archive->References("x.bin"), 2);
    // Each OfferToHandlers call hands one reference back to whichever handler owns the pointer.
    // After two offers the count is back to 0.
    EXPECT_TRUE(loader_->OfferToHandlers(first));
    EXPECT_TRUE(loader_->OfferToHandlers(first));
    EXPECT_EQ(archive->References("x.bin"), 0);
    // A pointer no handler owns is refused with false.
    EXPECT_FALSE(loader_->OfferToHandlers(&size));
    // The archive block itself is the disk cache's until the archive closes.
    EXPECT_EQ(loader_->DiskHandler()->References("a.bnd"), 1);
    // While mounted, the archive image holds one reference in the disk handler's cache. After
    // unmounting, References reports -1 for that name.
    loader_->UnmountBigFile(slot);
    EXPECT_EQ(loader_->DiskHandler()->References("a.bnd"), -1);
}

// Three archives opened by hand and added as handlers. All hold "n.txt", so the order of the
// handler list decides which one answers.
TEST_F(FileManager, HandlersAreRemovedWithoutChangingTheOrderOfTheRest)
{
    MakeArchive("c/one.bnd", {{"n.txt", ToBytes("1")}});
    MakeArchive("c/two.bnd", {{"n.txt", ToBytes("2")}});
    MakeArchive("c/three.bnd", {{"n.txt", ToBytes("3")}});
    Fsm::BigFile one, two, three;
    for (Fsm::BigFile* file : {&one, &two, &three}) {
        // Each archive object is paired with its own file by comparing addresses.
        const char* path = file == &one ? "one.bnd" : file == &two ? "two.bnd" : "three.bnd";
        ASSERT_TRUE(file->Open(path, 0, nullptr, nullptr, nullptr, 100));
        ASSERT_TRUE(loader_->AddHandler(file));
    }
    EXPECT_EQ(loader_->FindHandler("n.txt", 0), &one);
    // A handler can be removed only once; the second attempt reports false.
    EXPECT_TRUE(loader_->RemoveHandler(&one));
    EXPECT_FALSE(loader_->RemoveHandler(&one));
    // After removal, two and three are at indices 1 and 2, still in the order they were added, and
    // nothing follows them at index 3.
    EXPECT_EQ(loader_->HandlerAt(1), &two);
    EXPECT_EQ(loader_->HandlerAt(2), &three);
    EXPECT_EQ(loader_->HandlerAt(3), nullptr);
    EXPECT_EQ(loader_->FindHandler("n.txt", 0), &two);
    // Kind 1 look-ups pass over file handlers.
    EXPECT_EQ(loader_->FindHandler("n.txt", Fsm::kHandlerKindAnimBank), nullptr);
    loader_->RemoveHandler(&two);
    loader_->RemoveHandler(&three);
    // Each archive is taken off the manager before it is closed, so the manager never holds a
    // closed handler.
    for (Fsm::BigFile* file : {&one, &two, &three}) file->Close();
}

// One image is spoiled in a single field, and one file is not an archive at all. Mounting through
// the manager, mounting from memory and opening from disk must all reject both.
TEST_F(FileManager, ArchivesThatFailTheirCheckAreNotMounted)
{
    BigFileImage image = WriteBigFile({{"a.txt", ToBytes("aaaa")}, {"b.txt", ToBytes("bbbb")}});
    // The last entry's size reaches past the end of the file.
    PokeBE(image.bytes, image.entryStarts[1] + image.offsetWidth, 4000, image.sizeWidth);
    MakeFile("c/bad.bnd", std::string(image.bytes.begin(), image.bytes.end()));
    MakeFile("c/junk.bnd", "not an archive at all");
    EXPECT_EQ(loader_->MountBigFile("bad.bnd", 0), -1);
    EXPECT_EQ(loader_->MountBigFile("junk.bnd", 0), -1);
    EXPECT_FALSE(loader_->Exists("a.txt"));

    Fsm::BigFile fromMemory;
    // The same validation runs on an image in memory: the entry that overruns its file fails the
    // whole mount.
    EXPECT_FALSE(fromMemory.MountFromMemory(image.bytes.data(), static_cast<std::uint32_t>(image.bytes.size())));
    Fsm::DiskBigFile onDisk;
    EXPECT_FALSE(onDisk.Open("bad.bnd", 0, nullptr, nullptr, nullptr, 100));
    Fsm::MemoryFile memory;
    // A MemoryFile still opens the spoiled image but then serves none of its names. Exists is
    // false and Load returns null.
    ASSERT_TRUE(memory.Open("bad.bnd", 0, nullptr, nullptr, nullptr, 100));
    EXPECT_FALSE(memory.Exists("a.txt"));
    EXPECT_EQ(memory.Load("a.txt", 0, nullptr, nullptr, false, nullptr, nullptr, 100), nullptr);
}

TEST_F(FileManager, MemoryFilesUnpackPackedEntriesAndACorruptOneFailsAlone)
{
    // 23 characters repeated 40 times gives 920 plain bytes.
    const Bytes plain = Repeated("pack me, pack me well; ", 40);
    const Bytes packed = Packed(plain);
    // The test needs the packed form to be smaller. Otherwise the entry sizes below could not tell
    // packed bytes from unpacked ones.
    ASSERT_LT(packed.size(), plain.size());
    Bytes broken = packed;
    broken.resize(broken.size() / 2);  // the stream ends early: its header still says packed
    MakeArchive("c/mem.bnd", {{"packed.txt", packed}, {"plain.txt", ToBytes("stored bytes")},
                              {"broken.txt", broken}, {"empty.txt", {}}});

    Fsm::MemoryFile file;
    Outcomes outcomes;
    Outcomes::Slot opened{&outcomes, 0, "opened"};
    // The open routine is passed in here but only waited for later. The entry sizes are queried
    // between the two, before the routine is seen.
    ASSERT_TRUE(file.Open("mem.bnd", 0, nullptr, Outcomes::Routine, &opened, 100));
    ASSERT_TRUE(loader_->AddHandler(&file));

    // For a packed entry, EntrySize and the manager's GetFileSize report the unpacked length, 920
    // here, not the stored length. Stored entries report their bytes as they are, 12 for "stored
    // bytes".
    EXPECT_EQ(file.EntrySize("packed.txt"), plain.size());
    EXPECT_EQ(file.EntrySize("plain.txt"), 12u);
    EXPECT_EQ(loader_->GetFileSize("PACKED.txt"), plain.size());
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 1; }));
    EXPECT_TRUE(outcomes.List()[0].success);

    std::uint32_t size = 0;
    // A shared load unpacks into a new block named after the entry, which the MemoryFile then
    // owns.
    void* unpacked = file.Load("packed.txt", 0, nullptr, &size, true, nullptr, nullptr, 100);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(unpacked), static_cast<unsigned char*>(unpacked) + size), plain);
    EXPECT_EQ(allocator_.NameOf(unpacked), "File::packed.txt");
    // Later loads share the block; the last release frees it.
    EXPECT_EQ(file.Load("packed.txt", 0, nullptr, nullptr, true, nullptr, nullptr, 100), unpacked);
    EXPECT_TRUE(file.Release(unpacked));
    EXPECT_EQ(allocator_.LiveNamed("File::packed.txt"), 1);
    EXPECT_TRUE(file.Release(unpacked));
    EXPECT_EQ(allocator_.LiveNamed("File::packed.txt"), 0);

    // The corrupt entry fails on its own, each time; its neighbours load.
    Outcomes::Slot failed{&outcomes, 0, "broken"};
    // Given a routine, a failed unpack reports failure through it. Through the manager the same
    // entry loads as null, and no block named for it is left behind.
    EXPECT_EQ(file.Load("broken.txt", 0, nullptr, nullptr, true, Outcomes::Routine, &failed, 100), nullptr);
    EXPECT_FALSE(outcomes.List().back().success);
    EXPECT_EQ(loader_->LoadFile("broken.txt", 0), nullptr);
    EXPECT_EQ(allocator_.LiveNamed("File::broken.txt"), 0);
    void* stored = loader_->LoadFile("plain.txt", 0);
    EXPECT_EQ(Text(stored, 12), "stored bytes");
    loader_->FreeFile(stored);
    // The packed entry still loads whole through the manager after the broken one failed. FreeFile
    // releases that block.
    void* copy = loader_->LoadFile("packed.txt", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(copy), static_cast<unsigned char*>(copy) + plain.size()), plain);
    loader_->FreeFile(copy);
    // An entry of zero length still yields a non-null block, with its size set to 0.
    void* empty = file.Load("empty.txt", 0, nullptr, &size, false, nullptr, nullptr, 100);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);

    // A buffer too small for the unpacked bytes is refused, not overrun.
    std::vector<unsigned char> small(plain.size() - 1);
    // The buffer is 919 bytes, one short of the 920 unpacked ones, so LoadInto fails instead of
    // writing past it.
    EXPECT_FALSE(loader_->LoadInto("packed.txt", small.data(), static_cast<std::uint32_t>(small.size()), 0));
    loader_->RemoveHandler(&file);
    file.Close();
}

TEST_F(FileManager, DiskArchivesUseTheirHeaderFileWhenOneCanBeFound)
{
    const std::vector<BigFileWriterEntry> entries = {{"Menu.Txt", ToBytes("menu bytes")},
                                                     {"logo.bin", ToBytes("logo")}};
    BigFileImage archive = WriteBigFile(entries);
    BigFileWriterOptions headerOnly;
    headerOnly.headerOnly = true;
    // A header-only image describes the same entries without their data. It is written as the
    // ".bh" companion file.
    BigFileImage header = WriteBigFile(entries, headerOnly);
    // The archive's own header is destroyed: only the ".bh" file can serve.
    std::fill(archive.bytes.begin(), archive.bytes.begin() + 16, 0);
    MakeFile("c/fe/x.bnd", std::string(archive.bytes.begin(), archive.bytes.end()));

    char name[32];
    // HeaderFileName drops the directory part, with either slash, then everything from the first
    // dot. It then appends ".bh": "menus.front.bnd" gives "menus.bh", and a name with no dot just
    // gains the suffix.
    ASSERT_TRUE(Fsm::HeaderFileName("fe/x.bnd", name, sizeof name));
    EXPECT_STREQ(name, "x.bh");
    ASSERT_TRUE(Fsm::HeaderFileName("fe\\menus.front.bnd", name, sizeof name));
    EXPECT_STREQ(name, "menus.bh");
    ASSERT_TRUE(Fsm::HeaderFileName("plain", name, sizeof name));
    EXPECT_STREQ(name, "plain.bh");

    Fsm::DiskBigFile file;
    // Once the archive's own header is zeroed and no ".bh" file exists, the open fails.
    EXPECT_FALSE(file.Open("fe/x.bnd", 0, nullptr, nullptr, nullptr, 100));
    // The ".bh" file is found through the "gamedata/" search path, although the archive itself
    // lies under "fe/".
    MakeFile("c/gamedata/x.bh", std::string(header.bytes.begin(), header.bytes.end()));
    ASSERT_TRUE(file.Open("fe/x.bnd", 0, nullptr, nullptr, nullptr, 100));
    ASSERT_TRUE(loader_->AddHandler(&file));
    EXPECT_TRUE(loader_->Exists("menu.txt"));
    EXPECT_EQ(loader_->GetFileSize("MENU.TXT"), 10u);

    std::uint32_t size = 0;
    // A shared disk-archive load reads the entry into a block with a
    // "FileSystem::LoadFromHandle::" name. The handler keeps that block, so a second request in
    // any case returns it.
    void* data = file.Load("menu.txt", 0, nullptr, &size, true, nullptr, nullptr, 100);
    EXPECT_EQ(Text(data, size), "menu bytes");
    EXPECT_EQ(allocator_.NameOf(data), "FileSystem::LoadFromHandle::menu.txt");
    EXPECT_EQ(file.Load("Menu.txt", 0, nullptr, nullptr, true, nullptr, nullptr, 100), data);  // kept
    void* copy = loader_->LoadFile("logo.bin", 0);
    EXPECT_EQ(Text(copy, 4), "logo");
    loader_->FreeFile(copy);

    // Read in the background: the routine gets the bytes.
    Outcomes outcomes;
    Outcomes::Slot slot{&outcomes, 4, ""};
    // With a routine, Load returns null at once and reads in the background. Slot 4 asks for four
    // bytes to be captured, and the shared block keeps one reference after the routine has run.
    EXPECT_EQ(file.Load("logo.bin", 0, nullptr, nullptr, true, Outcomes::Routine, &slot, 100), nullptr);
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 1; }));
    EXPECT_EQ(outcomes.List()[0].bytes, "logo");
    EXPECT_EQ(file.References("logo.bin"), 1);
    loader_->RemoveHandler(&file);
    file.Close();

    // A header file that describes more than the archive holds is refused.
    BigFileWriterOptions far = headerOnly;
    // A data start of 1 << 20, or 1,048,576 bytes, places the entries far past the end of the
    // small archive. The open checks this against the archive and refuses.
    far.dataStart = 1 << 20;
    BigFileImage tooFar = WriteBigFile(entries, far);
    MakeFile("c/gamedata/x.bh", std::string(tooFar.bytes.begin(), tooFar.bytes.end()));
    EXPECT_FALSE(file.Open("fe/x.bnd", 0, nullptr, nullptr, nullptr, 100));
}

TEST_F(FileManager, NamesWithOneHashStayApartAndAFullTableRefusesMore)
{
    // "AZ" and "B9" hash alike: 'A' * 33 + 'Z' == 'B' * 33 + '9'.
    ASSERT_EQ(Fsm::AssetTable::Hash("AZ"), Fsm::AssetTable::Hash("B9"));
    // Hashing ignores case, so "az" and "AZ" share a hash as well.
    EXPECT_EQ(Fsm::AssetTable::Hash("az"), Fsm::AssetTable::Hash("AZ"));
    {
        Fsm::AssetTable table;
        // The table holds two entries. A third distinct name is refused with Full and its out
        // pointer set to null.
        ASSERT_TRUE(table.Create(2));
        Fsm::AssetEntry* az = nullptr;
        Fsm::AssetEntry* b9 = nullptr;
        Fsm::AssetEntry* third = nullptr;
        ASSERT_EQ(table.Add("AZ", &az), Fsm::AssetTable::AddResult::Added);
        ASSERT_EQ(table.Add("B9", &b9), Fsm::AssetTable::AddResult::Added);
        EXPECT_NE(az, b9);
        // Adding a name already held, in any case, returns Present along with the existing entry.
        EXPECT_EQ(table.Add("az", &third), Fsm::AssetTable::AddResult::Present);
        EXPECT_EQ(third, az);
        EXPECT_EQ(table.Add("C0", &third), Fsm::AssetTable::AddResult::Full);
        EXPECT_EQ(third, nullptr);
        EXPECT_EQ(table.Find("b9"), b9);
        // Removing one of two colliding names leaves the other reachable. It also frees room for a
        // new name.
        table.Remove(az);
        EXPECT_EQ(table.Find("AZ"), nullptr);
        EXPECT_EQ(table.Find("B9"), b9);
        EXPECT_EQ(table.Add("C0", &third), Fsm::AssetTable::AddResult::Added);
    }
    // Through an archive: each name its own bytes.
    MakeArchive("c/clash.bnd", {{"AZ", ToBytes("first")}, {"B9", ToBytes("second")}});
    ASSERT_GE(loader_->MountBigFile("clash.bnd", 0), 0);
    // Both colliding names come from one archive. Each must still load its own bytes.
    for (const auto& [name, bytes] : {std::pair{"az", "first"}, std::pair{"b9", "second"}}) {
        void* data = loader_->LoadFile(name, 0);
        EXPECT_EQ(Text(data, std::strlen(bytes)), bytes) << name;
        loader_->FreeFile(data);
    }
}

// Loads through the recording drive R:, whose reads can be held. Look-ups
// are synchronous requests that would wait behind a held read, so files
// loaded while one is held lie on C:.
class FileManagerQueue : public FileManagerTest {
protected:
    // The recording drive is added after the fixture's set-up and reached through the "R:/" search
    // path. Bare names can then resolve to it.
    void SetUp() override
    {
        FileManagerTest::SetUp();
        ASSERT_GE(AddRecordingDrive(), 0);
        ASSERT_TRUE(loader_->AddSearchPath("R:/"));
    }
    // The gate is opened before the fixture's teardown, so no held read keeps the I/O thread
    // blocked while the manager goes.
    void TearDown() override
    {
        gate_.go.Set();
        FileManagerTest::TearDown();
    }
    std::vector<std::string> Log() { return log_.Events(); }

    ReadGate gate_;
};

// One file is on the held drive R: and the other on C:. This shows whether the second load can
// overtake the first.
TEST_F(FileManagerQueue, AsynchronousLoadsRunOneAtATimeInOrder)
{
    MakeFile("r/one.bin", std::string(100, '1'));
    MakeFile("c/two.bin", std::string(200, '2'));
    HoldReads(gate_);
    Outcomes outcomes;
    Outcomes::Slot one{&outcomes, 100, ""}, two{&outcomes, 200, ""};
    EXPECT_EQ(loader_->LoadFile("one.bin", 0, nullptr, Outcomes::Routine, &one), nullptr);
    // Waiting until the first read has started means it is actually held before the second load is
    // queued.
    ASSERT_TRUE(gate_.reading.Wait(kGenerousWaitMs));
    EXPECT_EQ(loader_->LoadFile("two.bin", 0, nullptr, Outcomes::Routine, &two), nullptr);
    EXPECT_EQ(loader_->PendingLoads(), 2);
    // The second, on a device of its own, waits for the first all the same.
    SleepAlertable(50);
    EXPECT_EQ(outcomes.Count(), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"read 100"}));
    gate_.go.Set();
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 2; }));
    const std::vector<Outcomes::Outcome> list = outcomes.List();
    EXPECT_EQ(list[0].name, "one.bin");
    EXPECT_EQ(list[0].bytes, std::string(100, '1'));
    EXPECT_EQ(list[1].name, "two.bin");
    EXPECT_EQ(list[1].bytes, std::string(200, '2'));
    EXPECT_TRUE(list[0].success && list[1].success);
    // The block's name carries the search path the file was found under, here "R:/".
    EXPECT_EQ(allocator_.NameOf(list[0].data), "File::R:/one.bin");
    EXPECT_EQ(loader_->PendingLoads(), 0);
    for (const Outcomes::Outcome& outcome : list) loader_->FreeFile(const_cast<void*>(outcome.data));
}

TEST_F(FileManagerQueue, ASecondCallerOfALoadUnderWayIsCompletedWithIt)
{
    MakeFile("r/shared.bin", "shared bytes");
    HoldReads(gate_);
    Outcomes outcomes;
    Outcomes::Slot first{&outcomes, 12, "first"}, second{&outcomes, 12, "second"};
    // The first caller's request starts a disk read, which the gate holds.
    EXPECT_EQ(loader_->ReadFileAsync("shared.bin", 0, nullptr, true, 0, nullptr, Outcomes::Routine, &first), nullptr);
    ASSERT_TRUE(gate_.reading.Wait(kGenerousWaitMs));
    // The disk handler owns the name now; the second caller joins the load.
    EXPECT_EQ(loader_->ReadFileAsync("SHARED.bin", 0, nullptr, true, 0, nullptr, Outcomes::Routine, &second), nullptr);
    EXPECT_EQ(outcomes.Count(), 0u);
    gate_.go.Set();
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 2; }));
    const std::vector<Outcomes::Outcome> list = outcomes.List();
    EXPECT_EQ(list[0].name, "first");
    EXPECT_EQ(list[1].name, "second");
    // Both routines receive the same block. Through the disk handler's cache it holds two
    // references, which are given back one at a time.
    EXPECT_EQ(list[0].data, list[1].data);
    EXPECT_EQ(list[1].bytes, "shared bytes");
    Fsm::FileCache* cache = loader_->DiskHandler();
    EXPECT_TRUE(cache->IsShared("shared.bin"));
    EXPECT_TRUE(loader_->OfferToHandlers(const_cast<void*>(list[0].data)));
    // After one reference is handed back the block is no longer shared. After the second, the
    // cache entry is gone.
    EXPECT_FALSE(cache->IsShared("shared.bin"));
    EXPECT_TRUE(loader_->OfferToHandlers(const_cast<void*>(list[0].data)));
    EXPECT_FALSE(cache->Exists("shared.bin"));
}

// One load is running and held. A second caller joins it, and a third load waits in the queue
// behind it.
TEST_F(FileManagerQueue, CancelledLoadsTellTheirCallersAndFreeTheirBlocks)
{
    MakeFile("r/running.bin", std::string(50, 'r'));
    MakeFile("c/queued.bin", std::string(60, 'q'));
    HoldReads(gate_);
    Outcomes outcomes;
    Outcomes::Slot running{&outcomes, 0, ""}, queued{&outcomes, 0, ""}, joined{&outcomes, 0, "joined"};
    loader_->ReadFileAsync("running.bin", 0, nullptr, true, 0, nullptr, Outcomes::Routine, &running);
    ASSERT_TRUE(gate_.reading.Wait(kGenerousWaitMs));
    loader_->ReadFileAsync("running.bin", 0, nullptr, true, 0, nullptr, Outcomes::Routine, &joined);
    loader_->LoadFile("queued.bin", 0, nullptr, Outcomes::Routine, &queued);

    // Cancelling a queued load, by any case of its name, reports failure to its routine at once
    // and frees its block. A second cancel of the same name finds nothing and returns false.
    EXPECT_TRUE(loader_->CancelLoad("QUEUED.bin"));
    ASSERT_EQ(outcomes.Count(), 1u);
    EXPECT_EQ(outcomes.List()[0].name, "queued.bin");
    EXPECT_FALSE(outcomes.List()[0].success);
    EXPECT_EQ(allocator_.LiveNamed("File::queued.bin"), 0);
    EXPECT_FALSE(loader_->CancelLoad("queued.bin"));

    // The running load accepts the cancel, but its routine and the joined caller's still wait for
    // the held read. Once released, all three outcomes report failure.
    EXPECT_TRUE(loader_->CancelLoad("running.bin"));
    gate_.go.Set();
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 3; }));
    for (const Outcomes::Outcome& outcome : outcomes.List()) EXPECT_FALSE(outcome.success) << outcome.name;
    // The failed load took its cache entry with it.
    EXPECT_FALSE(loader_->DiskHandler()->Exists("running.bin"));
    EXPECT_EQ(allocator_.LiveNamed("File::R:/running.bin"), 0);
    EXPECT_EQ(loader_->PendingLoads(), 0);
}

// When the archive cannot be found, Open returns false and runs the routine with failure before
// returning.
TEST_F(FileManager, ArchivesOpenedInTheBackgroundServeNamesFromTheirHeaderAtOnce)
{
    MakeArchive("c/gamedata/bg.bnd", {{"late.txt", ToBytes("late bytes")}});
    Fsm::BigFile file;
    Outcomes outcomes;
    Outcomes::Slot slot{&outcomes, 0, "open"};
    EXPECT_FALSE(file.Open("nowhere.bnd", 0, nullptr, Outcomes::Routine, &slot, 100));
    ASSERT_EQ(outcomes.Count(), 1u);
    EXPECT_FALSE(outcomes.List()[0].success);

    // Names and data are available through the header as soon as Open returns. The success routine
    // is waited for only after the load.
    ASSERT_TRUE(file.Open("bg.bnd", 0, nullptr, Outcomes::Routine, &slot, 100));
    EXPECT_TRUE(file.Exists("LATE.txt"));
    std::uint32_t size = 0;
    void* data = file.Load("late.txt", 0, nullptr, &size, false, nullptr, nullptr, 100);
    EXPECT_EQ(Text(data, size), "late bytes");
    ASSERT_TRUE(WaitFor([&] { return outcomes.Count() == 2; }));
    EXPECT_TRUE(outcomes.List()[1].success);
    file.Close();
}

// The cache takes a block from outside, allocated under the disk handler's role, as an entry. A
// second entry under the same name in any case is refused.
TEST_F(FileManager, TheCacheTakesOutsideBlocksAndHandsThemBack)
{
    Fsm::FileCache* cache = loader_->DiskHandler();
    auto* block = static_cast<char*>(FileSystem::AllocateFor(FileSystem::AllocatorRole::DiskHandler, 5, "outside"));
    std::memcpy(block, "house", 5);
    ASSERT_TRUE(cache->AddEntry("made.txt", block, 5));
    EXPECT_FALSE(cache->AddEntry("MADE.txt", block, 5));
    EXPECT_TRUE(loader_->Exists("made.txt"));
    EXPECT_EQ(loader_->GetFileSize("made.txt"), 5u);
    void* copy = loader_->LoadFile("made.txt", 0);
    EXPECT_EQ(Text(copy, 5), "house");
    loader_->FreeFile(copy);
    // A shared load returns the outside block itself rather than a copy, which makes the entry
    // shared.
    EXPECT_EQ(cache->Load("made.txt", 0, nullptr, nullptr, true, nullptr, nullptr, 100), block);
    EXPECT_TRUE(cache->IsShared("made.txt"));
    // Detach hands the block back and drops the entry even while it is shared. The caller then
    // frees the block under the role it was allocated with.
    EXPECT_EQ(cache->Detach("made.txt"), block);
    EXPECT_FALSE(cache->Exists("made.txt"));
    FileSystem::FreeFor(FileSystem::AllocatorRole::DiskHandler, block);
}

TEST_F(FileManager, ManagerMemoryCarriesItsNames)
{
    for (const char* name : {"FileSystem::Loader", "Fsm::Path Array", "Fsm::FileHandler array", "Fsm::FileCache",
                             "Fsm::BigFile used flag array", "Fsm::BigFile array", "Fsm::AssetMan::Hash Table"})
        EXPECT_EQ(allocator_.LiveNamed(name), 1) << name;
    // Each of the two default search paths has its own allocation.
    EXPECT_EQ(allocator_.LiveNamed("Fsm::Search Path"), 2);
}

namespace {

// A load's routine runs on an I/O thread after its record has left the
// queue; tearing the manager down waits for that thread to be done with it,
// serving the timer callbacks meanwhile. Here only such a service lets the
// routine return.
struct LateRoutine {
    // Set by the routine once it runs on the I/O thread, so the test can wait for that moment.
    std::atomic<bool> running{false};
    // The routine spins until this is set, by the timer callback or by the test afterwards.
    std::atomic<bool> released{false};
    // Set only by the timer callback. It shows that the release came while teardown was serving
    // callbacks.
    bool releasedByTeardown = false;
};
LateRoutine g_late;

// The load's completion routine; it ignores its arguments and blocks the I/O thread until
// released.
void WaitForRelease(void*, void*, const char*, bool)
{
    g_late.running = true;
    WaitFor([] { return g_late.released.load(); });
}

// The timer callback; it releases the routine and records that teardown's service of the timer
// callbacks did it.
void ReleaseFromTeardown(void*, std::uint32_t)
{
    g_late.releasedByTeardown = true;
    g_late.released = true;
}

} // namespace

TEST_F(FileManager, TeardownWaitsForTheRoutineOfTheLastLoad)
{
    MakeFile("c/late.txt", "late bytes");
    // Marks this thread as the main one. It is undone at the end of the test.
    RecordCurrentThread();
    char destination[16] = {};
    FileSystem::LoadSpec load;
    load.path = "late.txt";
    load.destination = destination;
    load.capacity = sizeof destination;
    load.completion = WaitForRelease;
    // A load with a destination and a routine returns null and completes on the I/O thread.
    EXPECT_EQ(loader_->LoadFromDisk(load), nullptr);
    // The timer callback is added only once the routine is known to be blocked.
    ASSERT_TRUE(WaitFor([] { return g_late.running.load(); }));
    ASSERT_GE(AddTimerCallback(ReleaseFromTeardown, -1, 0, nullptr), 0);
    // Destroy must serve the timer callbacks while it waits for the routine. Only then can the
    // callback release the routine and let teardown finish.
    Loader::Destroy();
    RemoveTimerCallback(ReleaseFromTeardown);
    EXPECT_TRUE(g_late.releasedByTeardown) << "the manager went while its load's routine still ran";
    // The release is set again here, so a routine still waiting is let go whatever teardown did.
    g_late.released = true;
    ForgetMainThread();
}
