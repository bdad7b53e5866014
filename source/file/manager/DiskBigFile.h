// Fsm::DiskBigFile: a big-file archive kept open on disk; only its
// directory (from a ".bh" header file when one can be found) is held, and
// entries are read from the open file on first use and kept.
#pragma once

#include "file/cmn/FileNode.h"
#include "file/manager/EntryHandler.h"

namespace Fsm {

class DiskBigFile : public EntryHandler {
public:
    DiskBigFile() = default;
    ~DiskBigFile() override;

    // The routine, when given, is told the outcome at once.
    bool Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
              std::uint8_t priority) override;
    // A block (under "FileSystem::LoadFromHandle::" + name) kept for later
    // loads; read in the background when a routine is given.
    void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Completion completion, void* user, std::uint8_t priority) override;
    bool LoadRequest(const LoadRequestRecord& record) override;
    // An entry of that name with a non-zero offset.
    bool Exists(const char* name) override;
    void Close() override;

    const char* Path() const { return path_; }

protected:
    bool BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority) override;

private:
    char* path_ = nullptr;     // "Fsm::diskbig filename"
    FileNode* file_ = nullptr;
};

} // namespace Fsm
