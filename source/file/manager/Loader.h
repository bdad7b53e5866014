// FileSystem::Loader: the game-side file manager. It owns the file layer,
// keeps its own search paths and an ordered list of file handlers that claim
// names before the disk is asked, mounts big-file archives into its slots,
// and owns the queue of load records (LoadQueue.h): asynchronous loads, one
// at a time in the order they were asked for.
//
// The manager runs on the main thread; completion routines of asynchronous
// loads run on the file layer's I/O threads.
#pragma once

#include "file/cmn/FileNode.h"
#include "file/manager/FileHandler.h"
#include "file/manager/LoadQueue.h"
#include "file/manager/LoadSpec.h"

#include <cstddef>
#include <cstdint>

class VorAllocator;

namespace Fsm {
class BigFile;
class FileCache;
} // namespace Fsm

namespace FileSystem {

// Each group of the manager's memory comes from the allocator of its role;
// a role without one uses the current allocator.
enum class AllocatorRole {
    Loader,          // arrays, search paths, default for loaded files
    ManagerObject,   // the manager and its load records
    HandlerRecords,  // waiter records and the big-file slots
    Entries,         // archive entry records
    DiskHandler,     // the disk file handler and its cache
    DiskArchive,     // archives kept open on disk
    AnimBanks,       // animation bank files
    HashTables,      // asset hash tables
    Emitters,        // generated-text emitters
    Count,
};

// Size of the buffer of FindOnSearchPath, terminator included.
constexpr std::size_t kSearchPathBuffer = 256;

class Loader {
public:
    // Set before the manager is created.
    static void SetAllocator(AllocatorRole role, VorAllocator* allocator);
    // Every role but the hash tables and the emitters.
    static void SetAllAllocators(VorAllocator* allocator);
    static VorAllocator* GetAllocator(AllocatorRole role);

    // Starts the file layer and the manager with room for the handlers,
    // search paths and big-file slots; the disk handler, whose cache holds
    // twice diskCacheSize entries, takes handler slot 0. Null when the counts
    // are below 1 or memory cannot be had.
    static Loader* Create(int handlers, int searchPaths, int bigFiles, int diskCacheSize);
    // Cancels and waits out the loads in flight, unmounts, frees everything
    // and stops the file layer.
    static void Destroy();
    static Loader* Instance();

    // A copy in the first empty slot; false when every slot is used.
    bool AddSearchPath(const char* path);
    void ClearSearchPaths();
    // Slot i; null when empty or past the end.
    const char* GetSearchPath(int i) const;

    // First empty slot; false when full.
    bool AddHandler(Fsm::FileHandler* handler);
    // Closes the gap, keeping the order; false when not there.
    bool RemoveHandler(Fsm::FileHandler* handler);
    // The first handler of the kind that serves the name, in slot order.
    Fsm::FileHandler* FindHandler(const char* name, int kind) const;
    Fsm::FileHandler* HandlerAt(int slot) const;
    Fsm::FileCache* DiskHandler() const { return diskHandler_; }

    // The buffer (kSearchPathBuffer bytes) becomes search path + name for
    // the first search path on which the file exists; false when none has it.
    bool FindOnSearchPath(const char* name, char* buffer) const;
    bool Exists(const char* name, int kind = Fsm::kHandlerKindFile) const;
    // The owning handler's entry size, else the size on the search paths, else 0.
    std::uint32_t GetFileSize(const char* name, int kind = Fsm::kHandlerKindFile) const;

    // The central load: a block allocated under "File::" + name (from the
    // allocator, the loader role when null) holding the file, from the owning
    // handler or the search paths. Null when not found or failed; with a
    // completion routine the load runs in the background, the routine
    // receives the block (freed again when the load fails) and the result is
    // null. A name nobody has never calls the routine.
    void* LoadFile(const char* name, int flags, VorAllocator* allocator = nullptr,
                   Fsm::Completion completion = nullptr, void* user = nullptr,
                   std::uint8_t priority = Fsm::kOpenPriority);
    // Into the caller's buffer of size bytes; true when delivered synchronously.
    bool LoadInto(const char* name, void* buffer, std::uint32_t size, int flags,
                  Fsm::Completion completion = nullptr, void* user = nullptr);
    // The owning handler's own block (shared, counted when takeReference);
    // a name no handler owns is first loaded into the disk handler's cache.
    void* ReadFileAsync(const char* name, int flags, std::uint32_t* size, bool takeReference, int kind,
                        VorAllocator* allocator, Fsm::Completion completion, void* user);
    // Gives a block of LoadFile back to the loader-role allocator.
    void FreeFile(void* data);
    // Release on each handler in order until one owned the data.
    bool OfferToHandlers(void* data);

    // Mounts the archive, found on the search paths, in the first free
    // big-file slot as a handler; the slot, or -1 when the archive is
    // missing or refused or no slot or handler slot is free.
    int MountBigFile(const char* path, int flags, VorAllocator* allocator = nullptr);
    void UnmountBigFile(int slot);
    void UnmountAll();
    Fsm::BigFile* BigFileAt(int slot) const;

    void UpdateHandlers();

    // Reads every file of a folder into the disk handler's cache, each under
    // its own name. A last path part with "*" or "?" is a pattern the names
    // must match ("maps/*.bin"); otherwise the text names the folder
    // ("maps/"), whose every file is read. Files that cannot be read, or
    // whose name the cache already holds, are skipped. The number added.
    int LoadDirectory(const char* pattern, int flags);

    // Cancels the pending load record of that name; its routine is called
    // with null and false. False when there is none.
    bool CancelLoad(const char* name);
    // Load records queued or in flight.
    int PendingLoads() const;

    // The load-record engine behind every disk read of the manager and its
    // handlers. Synchronous: the data (the destination, or a block from the
    // allocator under allocationPrefix + name), null on failure. With a
    // routine: queued, null returned; the routine is called exactly once,
    // with false (and a block the manager allocated freed) on any failure.
    void* LoadFromDisk(const LoadSpec& diskLoad);

private:
    Loader() = default;
    ~Loader() = default;

    bool Build(int handlers, int searchPaths, int bigFiles, int diskCacheSize);
    void TearDown();

    char** paths_ = nullptr;
    int pathCount_ = 0;
    Fsm::FileHandler** handlers_ = nullptr;
    int handlerCount_ = 0;
    std::uint8_t* bigFileUsed_ = nullptr;
    Fsm::BigFile* bigFiles_ = nullptr;
    int bigFileCount_ = 0;
    Fsm::FileCache* diskHandler_ = nullptr;
    LoadQueue queue_;
};

// Blocks of the manager: from the allocator, or the current one when null.
void* AllocateBlock(VorAllocator* allocator, std::size_t size, const char* name, int flags);
void FreeBlock(VorAllocator* allocator, void* block);
void* AllocateFor(AllocatorRole role, std::size_t size, const char* name, int flags = 0);
void FreeFor(AllocatorRole role, void* block);
// Copies the text into a block of the role; null without memory.
char* CopyText(AllocatorRole role, const char* text, const char* name);

// Builds prefix + name into the buffer, cut to fit.
const char* ComposeName(char* buffer, std::size_t size, const char* prefix, const char* name);
constexpr std::size_t kAllocationNameSize = 160;

// One pause of a wait on the main thread: serves the timer callbacks and
// yields.
void WaitStep();

// Waits, serving the timer callbacks, until done() holds.
template <typename Done>
void WaitServicing(Done&& done)
{
    while (!done()) WaitStep();
}

} // namespace FileSystem
