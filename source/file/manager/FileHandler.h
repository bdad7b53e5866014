// Fsm::FileHandler: the interface through which archives, memory files,
// animation banks and the loose-file cache serve named files to the file
// manager, which asks its handlers in slot order before it asks the disk.
#pragma once

#include <cstdint>

class VorAllocator;

namespace Fsm {

// Called with the caller's user value, the data (null on failure), the name
// it was asked for and whether the load succeeded. Routines of asynchronous
// loads run on the file layer's I/O thread.
using Completion = void (*)(void* user, void* data, const char* name, bool success);

// Handler kinds: the manager's ordinary look-ups ask for files.
constexpr int kHandlerKindFile = 0;
constexpr int kHandlerKindAnimBank = 1;

// Priority of opens and of loads that give none.
constexpr std::uint8_t kOpenPriority = 100;

// A load into the caller's buffer.
struct LoadRequestRecord {
    const char* name = nullptr;
    int flags = 0;                        // allocation flags
    void* destination = nullptr;
    std::uint32_t capacity = 0;           // bytes the destination holds
    std::uint32_t* size = nullptr;        // receives the bytes delivered, when given
    Completion completion = nullptr;      // null: synchronous
    void* user = nullptr;
    std::uint8_t priority = kOpenPriority;
};

class FileHandler {
public:
    // The virtual operations, in their slot order.
    virtual ~FileHandler() = default;                                                       // 0
    // True when the handler now serves the file's entries (or, with a
    // completion routine, has started to).
    virtual bool Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
                      std::uint8_t priority) = 0;                                            // 1
    // The entry's data, or null when it is missing, fails or is delivered to
    // the completion routine. With takeReference the caller gives it back
    // with Release (or FileSystem::Loader::OfferToHandlers).
    virtual void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
                       Completion completion, void* user, std::uint8_t priority) = 0;        // 2
    // True when the bytes were delivered synchronously.
    virtual bool LoadRequest(const LoadRequestRecord& record) = 0;                           // 3
    // The largest power of two dividing the entry's data address; 0 when the
    // entry's data is not in memory.
    virtual std::uint32_t GetAlignment(const char*) { return 0; }                            // 4
    virtual bool Exists(const char* name) = 0;                                               // 5
    virtual std::uint32_t EntrySize(const char* name) = 0;                                   // 6
    // True when the data was this handler's; one reference is given back.
    virtual bool Release(void*) { return false; }                                            // 7
    virtual void Close() = 0;                                                                // 8
    virtual int GetKind() const { return kHandlerKindFile; }                                // 9
    virtual bool IsAsync() const { return false; }                                           // 10
    virtual void Update() {}                                                                 // 11
};

// The largest power of two dividing the address; 0 for null.
std::uint32_t AddressAlignment(const void* data);

} // namespace Fsm
