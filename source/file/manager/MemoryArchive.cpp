// Archives held in memory: the entry table from a checked directory and the
// hand-over of an archive that arrived in the background.
#include "file/manager/MemoryArchive.h"

#include "cmn/core/Print.h"
#include "file/cmn/BigFileFormat.h"
#include "file/manager/Loader.h"

namespace Fsm {


bool MemoryArchive::BuildTable(const void* header, std::size_t length, std::uint64_t fileSize)
{
    // BigFileCheck reports which entry made it refuse the directory, and that index goes into the
    // message; it stays -1 when the check does not name one.
    int badEntry = -1;
    const BigFileStatus status = BigFileCheck(header, length, fileSize, &badEntry);
    if (status != BigFileStatus::Ok) {
        // The refused table is emptied under the lock, so that look-ups on other threads find no
        // entries from an earlier table.
        Guard guard(*this);
        table_.Destroy();
        PrintToChannel(kPrintChFile, "Fsm: archive refused: %s (entry %d)\n", BigFileStatusText(status), badEntry);
        return false;
    }
    // Entry bytes go to FillTable only when the handler unpacks and the header holds the whole
    // file (length >= fileSize); otherwise FillTable gets null.
    const bool whole = length >= fileSize;
    return FillTable(header, length, Unpacks() && whole ? static_cast<const unsigned char*>(header) : nullptr);
}

void MemoryArchive::ArchiveArrived(void* data, const char* name, bool success)
{
    // The block is kept even after a failed load, so that Settle's failure path can give it back.
    archive_ = static_cast<unsigned char*>(data);
    int badEntry = -1;
    const BigFileStatus status =
        success ? BigFileCheck(archive_, archiveSize_, archiveSize_, &badEntry) : BigFileStatus::OpenFailed;
    if (success && status != BigFileStatus::Ok)
        PrintToChannel(kPrintChFile, "Fsm: archive refused: %s (entry %d)\n", BigFileStatusText(status), badEntry);
    const bool usable = status == BigFileStatus::Ok;
    // The routine and its user are read before the state store, because a Settle waiting on the
    // main thread resumes as soon as the state leaves kLoading.
    const Completion completion = openCompletion_;
    void* const user = openUser_;
    state_.store(usable ? kLoaded : kFailed);
    if (completion) completion(user, usable ? data : nullptr, name, usable);
}

bool MemoryArchive::Settle(bool wait)
{
    // Without a wait, a still-loading archive falls through both checks and the call returns
    // false.
    if (wait || LookupsWait()) FileSystem::WaitServicing([this] { return state_.load() != kLoading; });
    int state = state_.load();
    if (state == kLoaded) {
        // The table is built only once: kLoaded becomes kReady or kFailed, and later calls on a
        // ready archive return true at once.
        state = BuildTable(archive_, archiveSize_, archiveSize_) ? kReady : kFailed;
        state_.store(state);
    }
    if (state == kFailed) {
        {
            Guard guard(*this);
            table_.Destroy();
        }
        // Closed first: giving the archive back asks this handler too.
        state_.store(kClosed);
        if (archive_) GiveBackArchive();
        archive_ = nullptr;
    }
    // After a failure the state is kClosed, so every later call returns false until the archive is
    // opened again.
    return state == kReady;
}

bool MemoryArchive::IsReady() { return Settle(false); }

void* MemoryArchive::Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size,
                          bool takeReference, Completion completion, void* user, std::uint8_t priority)
{
    void* data = nullptr;
    // Unlike the look-ups below, a load waits for the archive. A load that cannot be served still
    // reaches its routine through Refuse, with a zero size.
    if (!Settle(true)) {
        if (size) *size = 0;
        Refuse(completion, user, name);
        return nullptr;
    }
    Serve(name, flags, allocator, size, takeReference, completion, user, priority, &data);
    return data;
}

bool MemoryArchive::Exists(const char* name)
{
    // Look-ups settle without waiting unless LookupsWait holds, so they answer from the empty
    // table while the archive loads.
    Settle(false);
    return EntryHandler::Exists(name);
}

std::uint32_t MemoryArchive::EntrySize(const char* name)
{
    Settle(false);
    return EntryHandler::EntrySize(name);
}

std::uint32_t MemoryArchive::GetAlignment(const char* name)
{
    Settle(false);
    return EntryHandler::GetAlignment(name);
}

bool MemoryArchive::Release(void* data)
{
    Settle(false);
    return EntryHandler::Release(data);
}

void MemoryArchive::CloseArchive()
{
    // The wait keeps a load in flight from arriving after the archive has been freed.
    Settle(true);
    ClearEntries();
    state_.store(kClosed);
    if (archive_) GiveBackArchive();
    archive_ = nullptr;
    archiveSize_ = 0;
    state_.store(kClosed);
}

} // namespace Fsm
