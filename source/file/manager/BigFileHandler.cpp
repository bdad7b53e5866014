// The game-side big-file handler: a directory sorted by name and reads of
// entries from the archive kept open.
#include "file/manager/BigFileHandler.h"

#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileSync.h"
#include "file/manager/ArchiveHeader.h"
#include "file/manager/Loader.h"

#include <algorithm>
#include <cstring>

namespace SYSTEM {

using FileSystem::Loader;

namespace {

// State shared by the two walks of the directory. In the first walk, entries and names stay null
// and only count and nameBytes grow. In the second walk, count and nameBytes start again from zero
// and serve as write cursors into the two blocks that were sized by the first walk.
struct Collect {
    BigFileHandler::Entry* entries;
    char* names;
    int count;
    std::size_t nameBytes;
};

// Counts one entry and adds the length of its name plus the terminator. For example, "a.dat" and
// "bb" give a count of 2 and 6 + 3 = 9 name bytes.
bool Measure(void* user, const char* name, std::uint64_t, std::uint32_t)
{
    auto& collect = *static_cast<Collect*>(user);
    ++collect.count;
    collect.nameBytes += std::strlen(name) + 1;
    return true;
}

// Copies the name to the cursor in the name block and points the entry at that copy, so entries
// outlive the freed header. This relies on the second walk yielding the same names in the same
// order as Measure; otherwise the blocks sized by Measure would not match.
bool Gather(void* user, const char* name, std::uint64_t offset, std::uint32_t size)
{
    auto& collect = *static_cast<Collect*>(user);
    const std::size_t length = std::strlen(name) + 1;
    std::memcpy(collect.names + collect.nameBytes, name, length);
    collect.entries[collect.count++] = BigFileHandler::Entry{collect.names + collect.nameBytes, offset, size};
    collect.nameBytes += length;
    return true;
}

// The case-ignoring order used both by the sort in Open and by lower_bound in Find. Both must use
// this same order for the binary search to hold.
bool Before(const BigFileHandler::Entry& a, const BigFileHandler::Entry& b) { return CompareNoCase(a.name, b.name) < 0; }

} // namespace

// The name and entry blocks are freed first, then the archive file is closed.
BigFileHandler::~BigFileHandler()
{
    FreeEntries();
    Close();
}

void BigFileHandler::FreeEntries()
{
    FileSystem::FreeBlock(allocator_, entries_);
    FileSystem::FreeBlock(allocator_, names_);
    entries_ = nullptr;
    names_ = nullptr;
    count_ = 0;
}

// Any earlier directory and file are dropped first, so Open can be called again on the same
// handler.
bool BigFileHandler::Open(const char* path, int flags, VorAllocator* allocator, Fsm::Completion completion,
                          void* user, std::uint8_t)
{
    FreeEntries();
    Close();
    allocator_ = allocator ? allocator : Loader::GetAllocator(FileSystem::AllocatorRole::Loader);
    Fsm::ArchiveHeader header;
    if (!Fsm::ReadArchiveHeader(path, flags, allocator, header)) return false;

    // This first walk only measures, to size both blocks.
    Collect collect{nullptr, nullptr, 0, 0};
    BigFileWalkEntries(header.bytes, header.length, Measure, &collect);
    entries_ = static_cast<Entry*>(FileSystem::AllocateBlock(allocator_, sizeof(Entry) * collect.count,
                                                             "SYSTEM::BigFileHandler entries", 0));
    names_ = static_cast<char*>(FileSystem::AllocateBlock(allocator_, collect.nameBytes, "SYSTEM::BigFileHandler names", 0));
    // If either block is missing, file_ stays null (Close cleared it), and the check below frees
    // whatever was allocated and fails.
    if (entries_ && names_) {
        // Resets the cursors, so this walk writes from the start of each block.
        collect = Collect{entries_, names_, 0, 0};
        BigFileWalkEntries(header.bytes, header.length, Gather, &collect);
        // Equal names keep directory order, and the first of them is kept.
        std::stable_sort(entries_, entries_ + collect.count, Before);
        // unique keeps the first of each run of equal names, and count_ is cut to the kept ones.
        // For example, "A.x", "a.X", "b" become two entries, "A.x" and "b".
        Entry* end = std::unique(entries_, entries_ + collect.count,
                                 [](const Entry& a, const Entry& b) { return CompareNoCase(a.name, b.name) == 0; });
        count_ = static_cast<int>(end - entries_);
        // The archive itself, not the ".bh" header, stays open for later reads.
        file_ = FileOpen(header.archivePath, kFileModeRead, Fsm::kOpenPriority);
    }
    // Freed on every path; the entries hold their own copies of the names.
    Fsm::FreeArchiveHeader(header);
    if (!file_) {
        FreeEntries();
        return false;
    }
    // The routine is called only on success; a failed Open returns false without calling it.
    if (completion) completion(user, nullptr, path, true);
    return true;
}

// lower_bound finds the first entry not ordered before the name, and an equal-name check confirms
// it. After unique there is at most one match.
const BigFileHandler::Entry* BigFileHandler::Find(const char* name) const
{
    if (!name || !entries_) return nullptr;
    const Entry key{name, 0, 0};
    const Entry* at = std::lower_bound(entries_, entries_ + count_, key, Before);
    return at != entries_ + count_ && CompareNoCase(at->name, name) == 0 ? at : nullptr;
}

bool BigFileHandler::Exists(const char* name) { return Find(name) != nullptr; }

// Zero means either a missing entry or an empty one.
std::uint32_t BigFileHandler::EntrySize(const char* name)
{
    const Entry* entry = Find(name);
    return entry ? entry->size : 0;
}

// The check on file_ makes a closed handler answer as if the entry were missing.
void* BigFileHandler::Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool,
                           Fsm::Completion completion, void* user, std::uint8_t priority)
{
    const Entry* entry = file_ ? Find(name) : nullptr;
    if (size) *size = entry ? entry->size : 0;
    if (!entry) {
        if (completion) completion(user, nullptr, name, false);
        return nullptr;
    }
    // Reads size bytes at the entry's offset from the open archive, into the caller's allocator or
    // else the handler's.
    return Loader::Instance()->LoadFromDisk(
        FileSystem::LoadSpec::Range(file_, name, entry->offset, entry->size)
            .From(allocator ? allocator : allocator_, flags, FileSystem::kHandleLoadPrefix)
            .Then(completion, user)
            .At(priority));
}

// For a missing entry this returns false without calling the record's routine.
bool BigFileHandler::LoadRequest(const Fsm::LoadRequestRecord& record)
{
    const Entry* entry = file_ ? Find(record.name) : nullptr;
    if (record.size) *record.size = entry ? entry->size : 0;
    if (!entry) return false;
    const bool delivered =
        Loader::Instance()->LoadFromDisk(FileSystem::LoadSpec::Request(record, file_, entry->offset, entry->size)) !=
        nullptr;
    // With a routine the bytes arrive later, so false here does not by itself mean the read
    // failed.
    return delivered && !record.completion;
}

void BigFileHandler::Close()
{
    if (file_) FileClose(file_, Fsm::kOpenPriority);
    file_ = nullptr;
}

} // namespace SYSTEM
