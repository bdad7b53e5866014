// SYSTEM::BigFileHandler: serves the entries of one big-file archive that
// stays open on disk. Only the directory is read (from a ".bh" header file
// when the file manager knows one) and kept sorted by name, ignoring case;
// entries are read from the open file through the manager's load records.
#pragma once

#include "file/cmn/FileNode.h"
#include "file/manager/FileHandler.h"

#include <cstdint>

namespace SYSTEM {

class BigFileHandler : public Fsm::FileHandler {
public:
    struct Entry {
        const char* name;        // in the handler's name block
        std::uint64_t offset;
        std::uint32_t size;
    };

    BigFileHandler() = default;
    ~BigFileHandler() override;
    BigFileHandler(const BigFileHandler&) = delete;
    BigFileHandler& operator=(const BigFileHandler&) = delete;

    // Reads the directory and opens the archive; false, with no entries and
    // the file closed, when the archive is missing or its directory refused.
    // A routine is called with (user, null, path, true) once it is open.
    bool Open(const char* path, int flags, VorAllocator* allocator, Fsm::Completion completion, void* user,
              std::uint8_t priority = Fsm::kOpenPriority) override;
    // A new block (under "FileSystem::LoadFromHandle::" + name) holding the
    // entry, which the caller owns; with a routine the read is queued, null
    // returned and the routine given the block. Null, nothing loaded, for a
    // missing entry.
    void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Fsm::Completion completion, void* user, std::uint8_t priority) override;
    // True when the load completed synchronously.
    bool LoadRequest(const Fsm::LoadRequestRecord& record) override;
    bool Exists(const char* name) override;
    std::uint32_t EntrySize(const char* name) override;
    void Close() override;

    int EntryCount() const { return count_; }
    // The entries in name order.
    const Entry* Entries() const { return entries_; }
    bool IsOpen() const { return file_ != nullptr; }

private:
    const Entry* Find(const char* name) const;
    void FreeEntries();

    FileNode* file_ = nullptr;
    Entry* entries_ = nullptr;
    int count_ = 0;
    char* names_ = nullptr;
    VorAllocator* allocator_ = nullptr;
};

} // namespace SYSTEM
