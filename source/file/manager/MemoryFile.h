// Fsm::MemoryFile: an archive file loaded whole into memory whose entries
// may be packed with the Squonk codec. Every operation waits until the
// archive is there; loads give blocks of their own, shared by later loads.
#pragma once

#include "file/manager/MemoryArchive.h"

namespace Fsm {

class MemoryFile : public MemoryArchive {
public:
    MemoryFile() = default;
    ~MemoryFile() override;

    // Starts loading the archive (found on the search paths) in the
    // background; the routine, when given, is told when it is there. False
    // when it is missing.
    bool Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
              std::uint8_t priority) override;
    // Unpacks or copies into the caller's buffer.
    bool LoadRequest(const LoadRequestRecord& record) override;
    void Close() override;

protected:
    bool BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority) override;
    void GiveBackArchive() override;
    bool LookupsWait() const override { return true; }
    bool Unpacks() const override { return true; }

private:
    static void Arrived(void* user, void* data, const char* name, bool success);
    // The entry's bytes, unpacked when packed, into the buffer; false (told
    // on the file channel) when a packed entry does not unpack.
    bool Extract(const char* name, const unsigned char* bytes, std::uint32_t storedSize, bool stored,
                 void* buffer, std::uint32_t size);

    VorAllocator* archiveAllocator_ = nullptr;
};

} // namespace Fsm
