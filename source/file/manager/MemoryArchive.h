// Fsm::MemoryArchive: the base of the handlers that serve a big-file
// archive held whole in memory. The archive arrives in the background; the
// entry table is (re)built on the main thread once it is there, after the
// archive passed BigFileCheck against its length.
#pragma once

#include "file/manager/EntryHandler.h"

#include <atomic>
#include <cstdint>

namespace Fsm {

class MemoryArchive : public EntryHandler {
public:
    // The entry once the archive has settled (waiting while it loads): a
    // pointer into the archive (BigFile), or a block under "File::" + name
    // from the allocator holding it unpacked (MemoryFile); null when missing
    // or when it does not unpack.
    void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Completion completion, void* user, std::uint8_t priority) override;
    bool Exists(const char* name) override;
    std::uint32_t EntrySize(const char* name) override;
    std::uint32_t GetAlignment(const char* name) override;
    bool Release(void* data) override;

    // True while the archive is still on its way.
    bool IsLoading() const { return state_.load() == kLoading; }
    // True once the archive is in memory and its table built.
    bool IsReady();

protected:
    enum State { kClosed, kLoading, kLoaded, kReady, kFailed };

    // Builds the table from a directory checked against fileSize; packed
    // entries (unpacked size from the codec) only when the handler unpacks.
    // False, the table empty, when the directory is refused.
    bool BuildTable(const void* header, std::size_t length, std::uint64_t fileSize);
    // Called on whatever thread the archive's load ends on.
    void ArchiveArrived(void* data, const char* name, bool success);
    // Waits, when asked or when look-ups wait, until the archive is no longer
    // loading; then builds the table from an arrived archive, or empties it
    // after a failure. True when the archive is ready.
    bool Settle(bool wait);
    // Frees the table and gives the archive back (GiveBackArchive).
    void CloseArchive();
    virtual void GiveBackArchive() = 0;
    // MemoryFile: look-ups wait for the archive; and its entries may be packed.
    virtual bool LookupsWait() const { return false; }
    virtual bool Unpacks() const { return false; }

    // The entry's place in the archive, for serving it (lock held).
    const unsigned char* EntryBytes(const AssetEntry& entry) const { return archive_ + entry.offset; }

    unsigned char* archive_ = nullptr;
    std::uint32_t archiveSize_ = 0;
    std::atomic<int> state_{kClosed};
    // The routine of an asynchronous open, called once the archive settles.
    Completion openCompletion_ = nullptr;
    void* openUser_ = nullptr;
};

} // namespace Fsm
