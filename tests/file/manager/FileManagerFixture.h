// A file manager over the temporary folders of the file-layer fixture, with
// the search paths "" and "gamedata/", every allocator role served by a
// recording allocator that must end empty, and helpers that write archives.
#pragma once

#include "file/cmn/FileLayerFixture.h"

#include "cmn/core/VorAllocator.h"
#include "file/manager/Loader.h"
#include "support/BigFileWriter.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A VorAllocator over the C heap (or, when low, over mappings below 2 GB for
// blocks that keep 4-byte pointers) that counts its blocks by name.
class RecordingVorAllocator : public VorAllocator {
public:
    explicit RecordingVorAllocator(bool low = false) : low_(low) {}
    ~RecordingVorAllocator() override = default;

    using VorAllocator::Alloc;
    void* Alloc(const char* name, int size, int) override
    {
        // MAP_32BIT places the mapping in the low 2 GB on Linux x86-64, so pointers to the block
        // fit in 32 bits. The int size is widened for both calls.
        void* block = low_ ? mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0)
                           : std::malloc(static_cast<std::size_t>(size));
        // malloc fails with null and mmap with MAP_FAILED. Both become null, so one check covers
        // them.
        if (block == MAP_FAILED) block = nullptr;
        std::lock_guard lock(mutex_);
        // A failed allocation is not recorded.
        if (!block) return nullptr;
        // A null name is recorded as empty. live_ forgets the block on Free, while allocated_
        // keeps counting every allocation ever made.
        live_[block] = Block{name ? name : "", size};
        ++allocated_[name ? name : ""];
        return block;
    }
    void Free(void* block) override
    {
        std::lock_guard lock(mutex_);
        auto found = live_.find(block);
        // Freeing an unknown block fails the test and returns before anything is released.
        ASSERT_NE(found, live_.end()) << "freed a block this allocator did not give";
        // munmap needs the length, which is why each record keeps its size.
        if (low_) munmap(block, static_cast<std::size_t>(found->second.size));
        else std::free(block);
        live_.erase(found);
    }

    int Live()
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(live_.size());
    }
    int LiveNamed(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& [block, record] : live_) count += record.name == name;
        return count;
    }
    int Allocated(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        // operator[] adds a zero entry for a name never seen, so the answer is 0.
        return allocated_[name];
    }
    std::string NameOf(const void* block)
    {
        std::lock_guard lock(mutex_);
        // Blocks that were never given, or were already freed, yield an empty name.
        auto found = live_.find(const_cast<void*>(block));
        return found == live_.end() ? std::string() : found->second.name;
    }
    std::vector<std::string> LiveNames()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const auto& [block, record] : live_) names.push_back(record.name);
        return names;
    }

private:
    struct Block {
        std::string name;
        int size;
    };
    bool low_;
    std::mutex mutex_;
    std::map<void*, Block> live_;
    std::map<std::string, int> allocated_;
};

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

class FileManagerTest : public FileLayerTest {
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        FileSystem::Loader::SetAllAllocators(&allocator_);
        FileSystem::Loader::SetAllocator(FileSystem::AllocatorRole::HashTables, &allocator_);
        // Runs after the default allocators are set and before the manager is created, so a
        // subclass's choices apply to everything the manager allocates.
        ChooseAllocators();
        loader_ = FileSystem::Loader::Create(8, 3, 4, 16);
        ASSERT_NE(loader_, nullptr);
        ASSERT_TRUE(loader_->AddSearchPath(""));
        ASSERT_TRUE(loader_->AddSearchPath("gamedata/"));
    }
    void TearDown() override
    {
        // The manager is destroyed and every role reset before the count, so any block still live
        // is a leak, listed by name in the message.
        FileSystem::Loader::Destroy();
        for (int role = 0; role < static_cast<int>(FileSystem::AllocatorRole::Count); ++role)
            FileSystem::Loader::SetAllocator(static_cast<FileSystem::AllocatorRole>(role), nullptr);
        EXPECT_EQ(allocator_.Live(), 0) << Joined(allocator_.LiveNames());
        FileLayerTest::TearDown();
    }

    // Changes roles before the manager is made.
    virtual void ChooseAllocators() {}

    static std::string Joined(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names) text += name + "; ";
        return text;
    }

    // Writes an archive below the temporary folder ("c/..." is the
    // installation folder, where relative paths resolve).
    BigFileImage MakeArchive(const std::string& relative, const std::vector<BigFileWriterEntry>& entries,
                             const BigFileWriterOptions& options = {})
    {
        // The image is returned too, so tests can inspect the written bytes.
        BigFileImage image = WriteBigFile(entries, options);
        MakeFile(relative, std::string(image.bytes.begin(), image.bytes.end()));
        return image;
    }

    static std::string Text(const void* data, std::size_t size)
    {
        // Null data prints as "<null>", so a failed load shows up plainly in a comparison.
        return data ? std::string(static_cast<const char*>(data), size) : std::string("<null>");
    }

    RecordingVorAllocator allocator_;
    FileSystem::Loader* loader_ = nullptr;
};

// What asynchronous routines saw, from any thread.
class Outcomes {
public:
    struct Outcome {
        std::string name;
        std::string bytes;
        bool success;
        const void* data;
    };
    // The user value of Routine; size bytes of the data are kept.
    struct Slot {
        Outcomes* outcomes;
        std::size_t size;
        std::string tag;
    };

    static void Routine(void* user, void* data, const char* name, bool success)
    {
        // May run on a loader thread, so the append is made under the mutex. A non-empty tag
        // replaces the reported name. Exactly slot->size bytes are copied from non-null data, so
        // that size must not exceed the block.
        auto* slot = static_cast<Slot*>(user);
        std::lock_guard lock(slot->outcomes->mutex_);
        slot->outcomes->list_.push_back(Outcome{slot->tag.empty() ? std::string(name) : slot->tag,
                                                data ? std::string(static_cast<char*>(data), slot->size) : "",
                                                success, data});
    }
    std::vector<Outcome> List()
    {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock, so callers can read it while routines keep
        // appending.
        return list_;
    }
    std::size_t Count()
    {
        std::lock_guard lock(mutex_);
        return list_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Outcome> list_;
};
