// Archives in memory served by pointer: loaded whole through the manager,
// or mounted from memory that stays the caller's.
#include "file/manager/FsmBigFile.h"

#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"
#include "file/manager/Loader.h"

namespace Fsm {

using FileSystem::Loader;

// Close runs here too, so a handler destroyed while holding an archive gives its table and any
// owned block back first.
BigFile::~BigFile() { Close(); }

bool BigFile::Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
                   std::uint8_t)
{
    // Drops any archive and table from an earlier open, so the same handler can be opened again.
    Close();
    Loader* loader = Loader::Instance();
    if (!completion) {
        std::uint32_t size = 0;
        // With no routine the whole archive arrives at once, with a reference taken; its full size
        // is passed to BuildTable both as the bytes held and as the archive size.
        void* data = loader->ReadFileAsync(path, flags, &size, true, kHandlerKindFile, allocator, nullptr, nullptr);
        if (!data) return false;
        archive_ = static_cast<unsigned char*>(data);
        archiveSize_ = size;
        ownsArchive_ = true;
        if (!BuildTable(data, size, size)) {
            // The owned block goes back through the manager's handlers before the failure is
            // reported.
            GiveBackArchive();
            return false;
        }
        state_.store(kReady);
        return true;
    }

    char found[FileSystem::kSearchPathBuffer];
    std::uint64_t fileSize = 0;
    std::uint32_t held = 0;
    void* header = nullptr;
    // Only an archive whose size fits 32 bits has its header read; the table is built from the
    // header bytes held against the whole file size, and the header block is freed either way.
    if (loader->FindOnSearchPath(path, found) && GetFileInfo(found, kFileModeRead | kFileModeLookup, &fileSize) &&
        fileSize <= UINT32_MAX)
        header = ReadBigFileHeader(found, flags | kFileAllocFlagTop, &held);
    const bool built = header && BuildTable(header, held, fileSize);
    FileFree(header);
    if (!built) {
        Guard guard(*this);
        table_.Destroy();
        Refuse(completion, user, path);
        return false;
    }
    archiveSize_ = static_cast<std::uint32_t>(fileSize);
    ownsArchive_ = true;
    openCompletion_ = completion;
    openUser_ = user;
    // archive_ stays null until the background load delivers it, so BeginLoad refuses every entry
    // until then.
    state_.store(kLoading);
    loader->ReadFileAsync(path, flags, nullptr, true, kHandlerKindFile, allocator, Arrived, this);
    return true;
}

void BigFile::Arrived(void* user, void* data, const char* name, bool success)
{
    static_cast<BigFile*>(user)->ArchiveArrived(data, name, success);
}

bool BigFile::MountFromMemory(void* data, std::uint32_t size)
{
    Close();
    if (!data) return false;
    archive_ = static_cast<unsigned char*>(data);
    archiveSize_ = size;
    // Not owned, so GiveBackArchive never offers this memory to the manager's handlers.
    ownsArchive_ = false;
    if (!BuildTable(data, size, size)) {
        archive_ = nullptr;
        return false;
    }
    state_.store(kReady);
    return true;
}

bool BigFile::BeginLoad(const char* name, int, VorAllocator*, bool, std::uint8_t)
{
    void* data = nullptr;
    {
        Guard guard(*this);
        const AssetEntry* entry = table_.Find(name);
        // Also false while a background load has not yet delivered the archive.
        if (!entry || !archive_) return false;
        data = archive_ + entry->offset;
    }
    // Publish runs after the guard is let go, with a pointer into the archive rather than a copy.
    Publish(name, data, true);
    return true;
}

bool BigFile::LoadRequest(const LoadRequestRecord& record)
{
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (Settle(true)) {
        Guard guard(*this);
        if (const AssetEntry* entry = table_.Find(record.name)) {
            data = EntryBytes(*entry);
            size = entry->size;
        }
    }
    if (!data) {
        Refuse(record.completion, record.user, record.name);
        return false;
    }
    return CopyOut(record, data, size);
}

void BigFile::GiveBackArchive()
{
    unsigned char* archive = archive_;
    // Cleared before the block is offered, so the handler never points at memory it has given
    // back; with no manager instance the block is not offered at all.
    archive_ = nullptr;
    if (ownsArchive_ && archive && Loader::Instance()) Loader::Instance()->OfferToHandlers(archive);
    ownsArchive_ = false;
}

void BigFile::Close()
{
    CloseArchive();
    openCompletion_ = nullptr;
}

} // namespace Fsm
