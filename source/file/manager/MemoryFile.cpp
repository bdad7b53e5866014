// Memory files: an archive loaded whole in the background whose entries are
// copied or unpacked into blocks of their own on first use.
#include "file/manager/MemoryFile.h"

#include "cmn/core/Print.h"
#include "cmn/core/SquonkCodec.h"
#include "file/cmn/FileSync.h"
#include "file/manager/Loader.h"

#include <cstring>

namespace Fsm {

using FileSystem::Loader;

// Closing waits out an archive load still in flight before the handler goes away.
MemoryFile::~MemoryFile() { Close(); }

bool MemoryFile::Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
                      std::uint8_t priority)
{
    // Any archive already open is closed and given back first.
    Close();
    Loader* loader = Loader::Instance();
    char found[FileSystem::kSearchPathBuffer];
    std::uint64_t size = 0;
    if (!loader->FindOnSearchPath(path, found) || !GetFileInfo(found, kFileModeRead | kFileModeLookup, &size) ||
        size > UINT32_MAX) {
        // A refused open still reports through Refuse, so the caller's routine hears of the
        // failure.
        Refuse(completion, user, path);
        return false;
    }
    // The allocator is kept so that GiveBackArchive frees the block into the same one.
    archiveAllocator_ = allocator ? allocator : Loader::GetAllocator(FileSystem::AllocatorRole::Loader);
    archiveSize_ = static_cast<std::uint32_t>(size);
    openCompletion_ = completion;
    openUser_ = user;
    // kLoading is stored before the load is queued, because the load may end on an I/O thread
    // before LoadFromDisk returns.
    state_.store(kLoading);
    loader->LoadFromDisk(
        FileSystem::LoadSpec::File(found, path).From(archiveAllocator_, flags).Then(Arrived, this).At(priority));
    return true;
}

void MemoryFile::Arrived(void* user, void* data, const char* name, bool success)
{
    // The user pointer is the MemoryFile that queued the load.
    static_cast<MemoryFile*>(user)->ArchiveArrived(data, name, success);
}

bool MemoryFile::Extract(const char* name, const unsigned char* bytes, std::uint32_t storedSize, bool stored,
                         void* buffer, std::uint32_t size)
{
    if (stored) {
        std::memcpy(buffer, bytes, storedSize);
        return true;
    }
    std::uint32_t unpacked = 0;
    // A packed entry decodes into at most size bytes and counts only when it fills them exactly;
    // with size 4096, a decode of 4000 bytes is refused.
    const CodecStatus status = SquonkCodec().DecodeBounded(bytes, storedSize, buffer, size, &unpacked);
    if (status == CodecStatus::Ok && unpacked == size) return true;
    PrintToChannel(kPrintChFile, "Fsm::MemoryFile: %s does not unpack (codec status %d)\n", name,
                   static_cast<int>(status));
    return false;
}

bool MemoryFile::BeginLoad(const char* name, int flags, VorAllocator* allocator, bool, std::uint8_t)
{
    // The entry's fields are copied under the lock, so allocating and unpacking can happen outside
    // it.
    const unsigned char* bytes = nullptr;
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;
    bool stored = true;
    {
        Guard guard(*this);
        AssetEntry* entry = table_.Find(name);
        if (!entry || !archive_) return false;
        bytes = EntryBytes(*entry);
        storedSize = entry->storedSize;
        size = entry->size;
        stored = entry->stored;
        entry->loading = true;
    }
    if (!allocator) allocator = Loader::GetAllocator(FileSystem::AllocatorRole::Loader);
    char label[FileSystem::kAllocationNameSize];
    void* block = FileSystem::AllocateBlock(allocator, size, FileSystem::ComposeName(label, sizeof label, "File::", name),
                                            flags);
    if (!block || !Extract(name, bytes, storedSize, stored, block, size)) {
        FileSystem::FreeBlock(allocator, block);
        Publish(name, nullptr, false);
        // The request is taken even when allocation or unpacking fails, and the failure is
        // published with null. False only means that the entry or the archive is missing.
        return true;
    }
    {
        Guard guard(*this);
        // The entry is looked up again because the table may have changed while the lock was
        // released; the allocator is recorded as the owner of the block.
        if (AssetEntry* entry = table_.Find(name)) {
            entry->owned = true;
            entry->owner = allocator;
        }
    }
    Publish(name, block, true);
    return true;
}

bool MemoryFile::LoadRequest(const LoadRequestRecord& record)
{
    const unsigned char* bytes = nullptr;
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;
    bool stored = true;
    if (Settle(true)) {
        Guard guard(*this);
        if (const AssetEntry* entry = table_.Find(record.name)) {
            bytes = EntryBytes(*entry);
            storedSize = entry->storedSize;
            size = entry->size;
            stored = entry->stored;
        }
    }
    // The entry is delivered only into a destination whose capacity holds its full size, and the
    // size is set to 0 otherwise.
    const bool delivered = bytes && record.destination && size <= record.capacity &&
                           Extract(record.name, bytes, storedSize, stored, record.destination, size);
    if (record.size) *record.size = delivered ? size : 0;
    // The routine runs on every path, including when the archive never became ready.
    if (record.completion)
        record.completion(record.user, delivered ? record.destination : nullptr, record.name, delivered);
    return delivered;
}

void MemoryFile::GiveBackArchive()
{
    FileSystem::FreeBlock(archiveAllocator_, archive_);
    archive_ = nullptr;
}

void MemoryFile::Close() { CloseArchive(); }

} // namespace Fsm
