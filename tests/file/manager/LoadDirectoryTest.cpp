// Directory loads of the file manager: the files of a folder, filtered by a
// pattern or not, read whole into the disk handler's cache and served from
// there by name; files that cannot be read are skipped, and every block goes
// back to the allocator it came from.
#include "FileManagerFixture.h"

#include "file/cmn/FileServices.h"
#include "file/manager/FileCache.h"

#include <algorithm>
#include <filesystem>

namespace {

class LoadDirectory : public FileManagerTest {
protected:
    // The file layer's blocks (FileReadWhole's) are counted apart from the
    // manager's.
    void ChooseAllocators() override
    {
        FileServices services;
        services.allocator = &fileBlocks_;
        Restart(services);
    }
    void TearDown() override
    {
        FileManagerTest::TearDown();
        EXPECT_EQ(fileBlocks_.Live(), 0);
    }

    // Also notes the file layer's own blocks, which live while it runs.
    void MakeMaps()
    {
        layerBlocks_ = fileBlocks_.Live();
        MakeFile("c/maps/a.bin", "alpha");
        MakeFile("c/maps/B.BIN", "bravo");
        MakeFile("c/maps/c.txt", "charlie");
        std::filesystem::create_directories(Host("c/maps/d.bin"));  // a folder: never read
    }

    // The names the cache holds among the candidates.
    std::vector<std::string> Cached(const std::vector<std::string>& candidates)
    {
        std::vector<std::string> held;
        for (const std::string& name : candidates)
            if (loader_->DiskHandler()->Exists(name.c_str())) held.push_back(name);
        return held;
    }

    // The file blocks the cache holds.
    int HeldFileBlocks() { return fileBlocks_.Live() - layerBlocks_; }

    CountingAllocator fileBlocks_;
    int layerBlocks_ = 0;
};

const std::vector<std::string> kAll = {"a.bin", "B.BIN", "c.txt", "d.bin"};

TEST_F(LoadDirectory, PatternsChooseTheFilesAndAFolderGivesThemAll)
{
    MakeMaps();
    struct Case {
        const char* text;
        std::vector<std::string> cached;
    };
    const Case cases[] = {
        {"maps/*.bin", {"a.bin", "B.BIN"}},
        {"MAPS\\?.TXT", {"c.txt"}},
        {"maps/*.*", {"a.bin", "B.BIN", "c.txt"}},
        {"maps/", {"a.bin", "B.BIN", "c.txt"}},
        {"maps", {"a.bin", "B.BIN", "c.txt"}},
        {"maps/x*", {}},
        {"absent/*.bin", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loader_->LoadDirectory(c.text, 0), static_cast<int>(c.cached.size())) << c.text;
        EXPECT_EQ(Cached(kAll), c.cached) << c.text;
        EXPECT_EQ(allocator_.LiveNamed("filename"), static_cast<int>(c.cached.size())) << c.text;
        EXPECT_EQ(HeldFileBlocks(), static_cast<int>(c.cached.size())) << c.text;
        // Each entry holds its file read whole, which the file layer gave.
        for (const std::string& name : c.cached) {
            void* data = loader_->DiskHandler()->Detach(name.c_str());
            EXPECT_EQ(Text(data, 5), ReadHost("c/maps/" + name).substr(0, 5)) << c.text << " " << name;
            FileFree(data);
        }
        EXPECT_EQ(allocator_.LiveNamed("filename"), 0) << c.text;
        EXPECT_EQ(HeldFileBlocks(), 0) << c.text;
    }
}

TEST_F(LoadDirectory, LoadedNamesAreServedFromTheCacheUntilTheirLastReference)
{
    MakeMaps();
    ASSERT_EQ(loader_->LoadDirectory("maps/*.bin", 0), 2);
    std::filesystem::remove_all(Host("c/maps"));

    EXPECT_TRUE(loader_->Exists("A.BIN"));
    EXPECT_EQ(loader_->GetFileSize("b.bin"), 5u);
    void* copy = loader_->LoadFile("a.bin", 0);
    EXPECT_EQ(Text(copy, 5), "alpha");
    loader_->FreeFile(copy);

    std::uint32_t size = 0;
    void* shared = loader_->ReadFileAsync("b.bin", 0, &size, true, Fsm::kHandlerKindFile, nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(shared, size), "bravo");
    EXPECT_TRUE(loader_->DiskHandler()->IsShared("b.bin"));
    EXPECT_TRUE(loader_->OfferToHandlers(shared));
    EXPECT_EQ(HeldFileBlocks(), 2);
    EXPECT_TRUE(loader_->OfferToHandlers(shared));
    // The last reference gives the block back to the file layer.
    EXPECT_EQ(HeldFileBlocks(), 1);
    EXPECT_FALSE(loader_->Exists("b.bin"));
    EXPECT_EQ(allocator_.LiveNamed("filename"), 1);
    // a.bin is still held: the manager's destruction gives it back.
}

TEST_F(LoadDirectory, FilesThatCannotBeReadOrAreHeldAlreadyAreSkipped)
{
    MakeMaps();
    std::filesystem::create_symlink(Host("c/nowhere"), Host("c/maps/e.bin"));
    fileBlocks_.refused = "maps/B.BIN";
    void* outside = FileSystem::AllocateFor(FileSystem::AllocatorRole::DiskHandler, 5, "outside");
    std::memcpy(outside, "other", 5);
    ASSERT_TRUE(loader_->DiskHandler()->AddEntry("A.bin", outside, 5));

    EXPECT_EQ(loader_->LoadDirectory("maps/", 0), 1);
    EXPECT_EQ(Cached({"a.bin", "B.BIN", "c.txt", "e.bin"}), (std::vector<std::string>{"a.bin", "c.txt"}));
    std::uint32_t size = 0;
    void* held = loader_->ReadFileAsync("a.bin", 0, &size, false, Fsm::kHandlerKindFile, nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(held, size), "other");
    // The block read for the name already held went back at once.
    EXPECT_EQ(fileBlocks_.Allocated("maps/a.bin"), 2);  // the open's path copy and the block
    EXPECT_EQ(HeldFileBlocks(), 1);
    EXPECT_EQ(allocator_.LiveNamed("filename"), 1);
}

} // namespace
