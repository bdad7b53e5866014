// Fsm::BigFile: a big-file archive held whole in memory, serving pointers
// to its entries without copying them. The manager's big-file slots hold
// these.
#pragma once

#include "file/manager/MemoryArchive.h"

namespace Fsm {

class BigFile : public MemoryArchive {
public:
    BigFile() = default;
    ~BigFile() override;

    // Without a routine, loads the whole archive (FileSystem::Loader::
    // ReadFileAsync) and builds the table. With one: false, the routine told,
    // when the archive is not on the search paths; otherwise the table is
    // built from the header at once and the archive loaded in the background,
    // the routine told when it is there.
    bool Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
              std::uint8_t priority) override;
    // Serves an archive already in memory, which the handler does not own.
    bool MountFromMemory(void* data, std::uint32_t size);
    // Copies the entry into the caller's buffer.
    bool LoadRequest(const LoadRequestRecord& record) override;
    // Frees the table and hands the archive block to the manager's handlers.
    void Close() override;

protected:
    bool BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority) override;
    void GiveBackArchive() override;

private:
    static void Arrived(void* user, void* data, const char* name, bool success);

    bool ownsArchive_ = false;
};

} // namespace Fsm
