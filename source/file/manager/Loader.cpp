// The file manager: its memory, search paths, handler slots, big-file slots,
// directory loads, and the disk loads it hands to its queue of load records
// (LoadQueue.cpp).
#include "file/manager/Loader.h"

#include "cmn/core/Pattern.h"
#include "cmn/core/Print.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorMemory.h"
#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileFind.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileRequest.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"
#include "file/cmn/WholeFile.h"
#include "file/manager/FileCache.h"
#include "file/manager/FsmBigFile.h"

#include <cassert>
#include <climits>
#include <cstring>
#include <new>

namespace FileSystem {

namespace {

// One allocator per role, indexed by the role's number; a null entry makes AllocateBlock use the
// global named allocation. Set only before the manager is created.
VorAllocator* g_roles[static_cast<int>(AllocatorRole::Count)] = {};
// The one manager, from Create until Destroy.
Loader* g_instance = nullptr;

// A load served by a handler into a block the manager allocated: the block
// goes back when the load fails.
struct Forward {
    // The caller's routine and user value, plus the block and its allocator, freed when the load
    // fails.
    Fsm::Completion completion;
    void* user;
    void* block;
    VorAllocator* allocator;
};

void Forwarded(void* user, void*, const char* name, bool success)
{
    // Copied out first because the record is freed before the routines run.
    const Forward forward = *static_cast<Forward*>(user);
    FreeFor(AllocatorRole::HandlerRecords, user);
    // On failure the block goes back and the caller gets null; on success the block becomes the
    // caller's.
    if (!success) FreeBlock(forward.allocator, forward.block);
    forward.completion(forward.user, success ? forward.block : nullptr, name, success);
}

} // namespace

void WaitStep()
{
    // Runs due timer callbacks, then gives up the rest of the time slice in an alertable sleep.
    ServiceTimerCallbacks();
    SleepAlertable(0);
}

void* AllocateBlock(VorAllocator* allocator, std::size_t size, const char* name, int flags)
{
    // Allocators take an int size, so anything above INT_MAX fails.
    if (size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    // An empty file still gets a block.
    const int bytes = size ? static_cast<int>(size) : 1;
    return allocator ? allocator->Alloc(name, bytes, flags) : MemAllocNamed(bytes, name, flags);
}

void FreeBlock(VorAllocator* allocator, void* block)
{
    if (!block) return;
    if (allocator) allocator->Free(block);
    else MemFree(block);
}

void* AllocateFor(AllocatorRole role, std::size_t size, const char* name, int flags)
{
    return AllocateBlock(Loader::GetAllocator(role), size, name, flags);
}

void FreeFor(AllocatorRole role, void* block) { FreeBlock(Loader::GetAllocator(role), block); }

char* CopyText(AllocatorRole role, const char* text, const char* name)
{
    // text must not be null; the copy includes its terminator and is null when the role's
    // allocator has no room.
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocateFor(role, length + 1, name));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

const char* ComposeName(char* buffer, std::size_t size, const char* prefix, const char* name)
{
    std::size_t at = 0;
    // Copies prefix then name, stopping once size - 1 characters are placed and always
    // terminating: prefix "File::" and name "a.bin" with size 8 give "File::a".
    for (const char* part : {prefix, name})
        for (; part && *part && at + 1 < size; ++part) buffer[at++] = *part;
    buffer[at] = '\0';
    return buffer;
}

void Loader::SetAllocator(AllocatorRole role, VorAllocator* allocator)
{
    // Roles cannot change once the manager exists, since its blocks are freed through whatever
    // allocator the role then names.
    assert(!g_instance);
    g_roles[static_cast<int>(role)] = allocator;
}

void Loader::SetAllAllocators(VorAllocator* allocator)
{
    // Every role except HashTables and Emitters, which keep their allocators.
    for (int role = 0; role < static_cast<int>(AllocatorRole::Count); ++role)
        if (role != static_cast<int>(AllocatorRole::HashTables) && role != static_cast<int>(AllocatorRole::Emitters))
            SetAllocator(static_cast<AllocatorRole>(role), allocator);
}

VorAllocator* Loader::GetAllocator(AllocatorRole role) { return g_roles[static_cast<int>(role)]; }

Loader* Loader::Instance() { return g_instance; }

Loader* Loader::Create(int handlers, int searchPaths, int bigFiles, int diskCacheSize)
{
    assert(!g_instance);
    // At least one handler slot (slot 0 holds the disk cache), one search path and one cache entry
    // are needed; zero big-file slots are allowed.
    if (handlers < 1 || searchPaths < 1 || bigFiles < 0 || diskCacheSize < 1) return nullptr;
    // The file layer is started before any manager memory is taken, and Destroy shuts it down
    // again.
    if (!FileSystemInit(nullptr, 0)) return nullptr;
    void* block = AllocateFor(AllocatorRole::ManagerObject, sizeof(Loader), "FileSystem::Loader");
    if (!block) return nullptr;
    g_instance = new (block) Loader();
    if (!g_instance->Build(handlers, searchPaths, bigFiles, diskCacheSize)) {
        PrintToChannel(kPrintChFile, "FileSystem::Loader: no memory for the manager\n");
        // Destroy tears down whatever Build managed to set up and shuts the file layer down.
        Destroy();
        return nullptr;
    }
    return g_instance;
}

bool Loader::Build(int handlers, int searchPaths, int bigFiles, int diskCacheSize)
{
    paths_ = static_cast<char**>(AllocateFor(AllocatorRole::Loader, sizeof(char*) * searchPaths, "Fsm::Path Array"));
    handlers_ = static_cast<Fsm::FileHandler**>(
        AllocateFor(AllocatorRole::Loader, sizeof(Fsm::FileHandler*) * handlers, "Fsm::FileHandler array"));
    // The counts are set only once both arrays exist, so a teardown after a failure here walks no
    // slots.
    if (!paths_ || !handlers_) return false;
    pathCount_ = searchPaths;
    handlerCount_ = handlers;
    std::memset(static_cast<void*>(paths_), 0, sizeof(char*) * searchPaths);
    std::memset(static_cast<void*>(handlers_), 0, sizeof(Fsm::FileHandler*) * handlers);

    void* cache = AllocateFor(AllocatorRole::DiskHandler, sizeof(Fsm::FileCache), "Fsm::FileCache");
    if (!cache) return false;
    diskHandler_ = new (cache) Fsm::FileCache(diskCacheSize);
    // A cache whose table could not be made fails the build; the cache is still in diskHandler_,
    // so TearDown destroys it.
    if (!diskHandler_->IsCreated()) return false;
    // The disk cache takes slot 0, so FindHandler asks it before any handler added later.
    handlers_[0] = diskHandler_;

    if (bigFiles > 0) {
        bigFileUsed_ = static_cast<std::uint8_t*>(
            AllocateFor(AllocatorRole::Loader, bigFiles, "Fsm::BigFile used flag array"));
        // Raw storage only: each BigFile is constructed when its slot is mounted and destroyed
        // when it is unmounted.
        bigFiles_ = static_cast<Fsm::BigFile*>(
            AllocateFor(AllocatorRole::HandlerRecords, sizeof(Fsm::BigFile) * bigFiles, "Fsm::BigFile array"));
        if (!bigFileUsed_ || !bigFiles_) return false;
        std::memset(bigFileUsed_, 0, bigFiles);
        bigFileCount_ = bigFiles;
    }
    return true;
}

void Loader::Destroy()
{
    if (!g_instance) return;
    g_instance->TearDown();
    g_instance->~Loader();
    FreeFor(AllocatorRole::ManagerObject, g_instance);
    g_instance = nullptr;
    FileSystemShutdown();
}

void Loader::TearDown()
{
    ClearSearchPaths();
    // Every record ends (cancelled) before what it loads into goes away.
    queue_.CancelAll();
    // Waits until no record remains and no request routine still touches the queue.
    WaitServicing([this] { return queue_.Idle(); });
    // Big files are unmounted before their storage is freed, and the disk cache is destroyed
    // before the handler array that lists it.
    if (bigFileUsed_) UnmountAll();
    FreeFor(AllocatorRole::Loader, bigFileUsed_);
    FreeFor(AllocatorRole::HandlerRecords, bigFiles_);
    bigFileUsed_ = nullptr;
    bigFiles_ = nullptr;
    bigFileCount_ = 0;
    FreeFor(AllocatorRole::Loader, paths_);
    paths_ = nullptr;
    pathCount_ = 0;
    if (diskHandler_) {
        diskHandler_->~FileCache();
        FreeFor(AllocatorRole::DiskHandler, diskHandler_);
        diskHandler_ = nullptr;
    }
    FreeFor(AllocatorRole::Loader, handlers_);
    handlers_ = nullptr;
    handlerCount_ = 0;
}

bool Loader::AddSearchPath(const char* path)
{
    // The first free slot takes a copy; paths are joined to names directly, so a path carries its
    // own trailing separator.
    for (int i = 0; i < pathCount_; ++i) {
        if (paths_[i]) continue;
        paths_[i] = CopyText(AllocatorRole::Loader, path ? path : "", "Fsm::Search Path");
        return paths_[i] != nullptr;
    }
    return false;
}

void Loader::ClearSearchPaths()
{
    for (int i = 0; i < pathCount_; ++i) {
        FreeFor(AllocatorRole::Loader, paths_[i]);
        paths_[i] = nullptr;
    }
}

const char* Loader::GetSearchPath(int i) const { return i >= 0 && i < pathCount_ ? paths_[i] : nullptr; }

bool Loader::AddHandler(Fsm::FileHandler* handler)
{
    assert(handler);
    // Handlers fill from the front, and RemoveHandler keeps them packed, so the first free slot
    // follows the last handler.
    for (int i = 0; i < handlerCount_; ++i) {
        if (handlers_[i]) continue;
        handlers_[i] = handler;
        return true;
    }
    return false;
}

bool Loader::RemoveHandler(Fsm::FileHandler* handler)
{
    for (int i = 0; i < handlerCount_ && handlers_[i]; ++i) {
        if (handlers_[i] != handler) continue;
        // Later handlers move down one slot in order: with slots A, B, C, removing B leaves A, C
        // and an empty last slot.
        std::memmove(static_cast<void*>(&handlers_[i]), &handlers_[i + 1],
                     sizeof(Fsm::FileHandler*) * (handlerCount_ - i - 1));
        handlers_[handlerCount_ - 1] = nullptr;
        return true;
    }
    return false;
}

Fsm::FileHandler* Loader::HandlerAt(int slot) const
{
    return slot >= 0 && slot < handlerCount_ ? handlers_[slot] : nullptr;
}

Fsm::FileHandler* Loader::FindHandler(const char* name, int kind) const
{
    if (!name) return nullptr;
    // Slot order decides: the first handler of that kind holding the name wins.
    for (int i = 0; i < handlerCount_ && handlers_[i]; ++i)
        if (handlers_[i]->GetKind() == kind && handlers_[i]->Exists(name)) return handlers_[i];
    return nullptr;
}

bool Loader::FindOnSearchPath(const char* name, char* buffer) const
{
    if (!name) return false;
    const std::size_t nameLength = std::strlen(name);
    for (int i = 0; i < pathCount_; ++i) {
        if (!paths_[i]) continue;
        const std::size_t pathLength = std::strlen(paths_[i]);
        // A joined path that would not fit the buffer with its terminator skips that search path.
        if (pathLength + nameLength >= kSearchPathBuffer) continue;
        std::memcpy(buffer, paths_[i], pathLength);
        std::memcpy(buffer + pathLength, name, nameLength + 1);
        // The first search path in slot order where the file exists wins, and buffer keeps that
        // full path.
        if (GetFileInfo(buffer, kFileModeRead | kFileModeLookup, nullptr)) return true;
    }
    buffer[0] = '\0';
    return false;
}

bool Loader::Exists(const char* name, int kind) const
{
    char path[kSearchPathBuffer];
    return FindHandler(name, kind) || FindOnSearchPath(name, path);
}

std::uint32_t Loader::GetFileSize(const char* name, int kind) const
{
    if (Fsm::FileHandler* handler = FindHandler(name, kind)) return handler->EntrySize(name);
    char path[kSearchPathBuffer];
    std::uint64_t size = 0;
    if (!FindOnSearchPath(name, path) || !GetFileInfo(path, kFileModeRead | kFileModeLookup, &size)) return 0;
    // Sizes beyond 32 bits report 0, the same as a missing file or an empty one.
    return size <= UINT32_MAX ? static_cast<std::uint32_t>(size) : 0;
}

void* Loader::LoadFile(const char* name, int flags, VorAllocator* allocator, Fsm::Completion completion, void* user,
                       std::uint8_t priority)
{
    // A null allocator means the loader role's; that allocator also owns the returned block.
    if (!allocator) allocator = GetAllocator(AllocatorRole::Loader);
    Fsm::FileHandler* handler = FindHandler(name, Fsm::kHandlerKindFile);
    if (!handler) {
        char path[kSearchPathBuffer];
        if (!FindOnSearchPath(name, path)) return nullptr;
        // Not held by any file handler, so the disk load runs synchronously or, with a routine,
        // through the load queue.
        return LoadFromDisk(LoadSpec::File(path, name).From(allocator, flags).Then(completion, user).At(priority));
    }
    if (handler->IsAsync()) return handler->Load(name, flags, allocator, nullptr, false, completion, user, priority);

    const std::uint32_t size = handler->EntrySize(name);
    char label[kAllocationNameSize];
    // A synchronous handler copies into a block allocated here, sized by the entry.
    void* block = AllocateBlock(allocator, size, ComposeName(label, sizeof label, "File::", name), flags);
    Fsm::LoadRequestRecord record{.name = name, .flags = flags, .destination = block, .capacity = size,
                                  .priority = priority};
    // With a routine, a Forward record wraps it so the block is freed if the handler's load fails;
    // the call then gives null.
    if (block && completion) {
        auto* forward = static_cast<Forward*>(
            AllocateFor(AllocatorRole::HandlerRecords, sizeof(Forward), "FileSystem::Loader::LoadFile"));
        if (forward) {
            *forward = Forward{completion, user, block, allocator};
            record.completion = Forwarded;
            record.user = forward;
            handler->LoadRequest(record);
            return nullptr;
        }
    }
    if (block && !completion && handler->LoadRequest(record)) return block;
    // Any other case, including no block or no Forward record, frees the block and tells the
    // routine false.
    FreeBlock(allocator, block);
    if (completion) completion(user, nullptr, name, false);
    return nullptr;
}

bool Loader::LoadInto(const char* name, void* buffer, std::uint32_t size, int flags, Fsm::Completion completion,
                      void* user)
{
    if (Fsm::FileHandler* handler = FindHandler(name, Fsm::kHandlerKindFile)) {
        return handler->LoadRequest({.name = name, .flags = flags, .destination = buffer, .capacity = size,
                                     .completion = completion, .user = user});
    }
    char path[kSearchPathBuffer];
    if (!FindOnSearchPath(name, path)) {
        if (completion) completion(user, nullptr, name, false);
        return false;
    }
    // A queued disk load gets null from LoadFromDisk, so with a routine the result is false and
    // the routine reports the outcome.
    return LoadFromDisk(LoadSpec::File(path, name).Into(buffer, size).From(nullptr, flags).Then(completion, user)) !=
           nullptr;
}

void* Loader::ReadFileAsync(const char* name, int flags, std::uint32_t* size, bool takeReference, int kind,
                            VorAllocator* allocator, Fsm::Completion completion, void* user)
{
    Fsm::FileHandler* handler = FindHandler(name, kind);
    // Names that no handler of the kind holds go to the disk cache, which loads them from the
    // search paths.
    if (!handler) handler = diskHandler_;
    return handler->Load(name, flags, allocator, size, takeReference, completion, user, Fsm::kOpenPriority);
}

void Loader::FreeFile(void* data) { FreeFor(AllocatorRole::Loader, data); }

bool Loader::OfferToHandlers(void* data)
{
    // Handlers are asked in slot order; the first that owned the data takes its reference back.
    // False when none did.
    for (int i = 0; i < handlerCount_ && handlers_[i]; ++i)
        if (handlers_[i]->Release(data)) return true;
    return false;
}

int Loader::MountBigFile(const char* path, int flags, VorAllocator* allocator)
{
    char found[kSearchPathBuffer];
    // The archive must be on a search path or held by a file handler.
    if (!FindOnSearchPath(path, found) && !FindHandler(path, Fsm::kHandlerKindFile)) return -1;
    int slot = 0;
    while (slot < bigFileCount_ && bigFileUsed_[slot]) ++slot;
    if (slot == bigFileCount_) {
        PrintToChannel(kPrintChFile, "FileSystem::Loader: no big-file slot free for %s\n", path);
        return -1;
    }
    Fsm::BigFile* file = new (&bigFiles_[slot]) Fsm::BigFile();
    bigFileUsed_[slot] = 1;
    // The archive is opened synchronously and then listed as a handler; if either step fails,
    // including when every handler slot is taken, the slot is freed again.
    if (!file->Open(path, flags, allocator, nullptr, nullptr, Fsm::kOpenPriority) || !AddHandler(file)) {
        file->Close();
        file->~BigFile();
        bigFileUsed_[slot] = 0;
        return -1;
    }
    return slot;
}

void Loader::UnmountBigFile(int slot)
{
    if (slot < 0 || slot >= bigFileCount_ || !bigFileUsed_[slot]) return;
    // Removed from the handler list before closing, so no look-up reaches a closed archive.
    RemoveHandler(&bigFiles_[slot]);
    bigFiles_[slot].Close();
    bigFiles_[slot].~BigFile();
    bigFileUsed_[slot] = 0;
}

void Loader::UnmountAll()
{
    for (int slot = 0; slot < bigFileCount_; ++slot) UnmountBigFile(slot);
}

Fsm::BigFile* Loader::BigFileAt(int slot) const
{
    return slot >= 0 && slot < bigFileCount_ && bigFileUsed_[slot] ? &bigFiles_[slot] : nullptr;
}

void Loader::UpdateHandlers()
{
    for (int i = 0; i < handlerCount_ && handlers_[i]; ++i) handlers_[i]->Update();
}

namespace {

// The buffer becomes head (its first headLength bytes) + tail; false when it
// would not fit.
bool JoinPath(char (&buffer)[kSearchPathBuffer], const char* head, std::size_t headLength, const char* tail)
{
    const std::size_t tailLength = std::strlen(tail);
    if (headLength + tailLength >= sizeof buffer) return false;
    std::memcpy(buffer, head, headLength);
    std::memcpy(buffer + headLength, tail, tailLength + 1);
    return true;
}

} // namespace

int Loader::LoadDirectory(const char* pattern, int flags)
{
    assert(pattern);
    const char* filter = PathTail(pattern);
    // A wildcard in the last part makes that part a filter; otherwise the whole pattern names the
    // folder.
    const bool filtered = std::strpbrk(filter, "*?") != nullptr;
    // The folder, its separator included; a folder named without one gets it.
    char folder[kSearchPathBuffer];
    const bool joined = filtered ? JoinPath(folder, pattern, static_cast<std::size_t>(filter - pattern), "")
                                 : JoinPath(folder, pattern, std::strlen(pattern), *filter ? "/" : "");
    char search[kSearchPathBuffer];
    if (!joined || !JoinPath(search, folder, std::strlen(folder), filtered ? filter : "*.*")) {
        PrintToChannel(kPrintChFile, "FileSystem::Loader: directory pattern %s is too long\n", pattern);
        return 0;
    }
    int added = 0;
    FileFindRecord record{};
    for (bool found = FileFindFirst(search, &record); found; found = FileFindNext(&record)) {
        // Folders are skipped, and with a filter each found name is checked again with
        // MatchPattern.
        if ((record.attributes & platform::kFsAttrDirectory) || (filtered && !MatchPattern(record.name, filter)))
            continue;
        char path[kSearchPathBuffer];
        std::uint32_t size = 0;
        // Each file is read whole by the file layer and handed to the disk cache under its bare
        // name, without the folder.
        void* data = JoinPath(path, folder, std::strlen(folder), record.name) ? FileReadWhole(path, &size, flags)
                                                                                : nullptr;
        if (!data) {
            PrintToChannel(kPrintChFile, "FileSystem::Loader: %s%s cannot be read\n", folder, record.name);
        } else if (diskHandler_->AddLoadedFile(record.name, data, size)) {
            ++added;
        } else {
            // A name the cache already holds, or a full table, gives the bytes back to the file
            // layer.
            FileFree(data);
        }
    }
    FileFindClose(&record);
    return added;
}

bool Loader::CancelLoad(const char* name) { return queue_.Cancel(name); }

int Loader::PendingLoads() const { return queue_.Pending(); }

void* Loader::LoadFromDisk(const LoadSpec& diskLoad)
{
    const char* name = diskLoad.name ? diskLoad.name : diskLoad.path;
    // Frees only the block passed to it and tells the routine once; every failure returns null.
    const auto fail = [&](void* block, VorAllocator* owner) -> void* {
        FreeBlock(owner, block);
        if (diskLoad.completion) diskLoad.completion(diskLoad.user, nullptr, name, false);
        return nullptr;
    };
    std::uint64_t size = diskLoad.size;
    // Only a file found on a search path is sized from disk; an open file or a container range
    // uses the spec's size.
    if (!diskLoad.file && !diskLoad.container &&
        !GetFileInfo(diskLoad.path, kFileModeRead | kFileModeLookup, &size))
        return fail(nullptr, nullptr);
    if (size > UINT32_MAX) return fail(nullptr, nullptr);
    const auto bytes = static_cast<std::uint32_t>(size);

    VorAllocator* allocator = diskLoad.allocator ? diskLoad.allocator : GetAllocator(AllocatorRole::Loader);
    void* destination = diskLoad.destination;
    const bool allocated = destination == nullptr;
    // A caller's buffer must hold the whole load; with a routine, the routine is told false.
    if (!allocated && bytes > diskLoad.capacity) {
        PrintToChannel(kPrintChFile, "FileSystem::Loader: %s (%u bytes) does not fit %u bytes\n", name, bytes,
                       diskLoad.capacity);
        return fail(nullptr, nullptr);
    }
    // The synchronous reads reach 32-bit offsets only.
    if ((diskLoad.file || diskLoad.container) && diskLoad.offset > INT32_MAX && !diskLoad.completion) return fail(nullptr, nullptr);
    if (allocated) {
        char label[kAllocationNameSize];
        // A file found on a search path is named by its path.
        const char* named = diskLoad.file || diskLoad.container ? name : diskLoad.path;
        destination = AllocateBlock(allocator, bytes, ComposeName(label, sizeof label, diskLoad.allocationPrefix, named),
                                    diskLoad.flags);
        if (!destination) return fail(nullptr, nullptr);
    }
    // Only a block allocated here is freed on failure; a caller's buffer never is.
    void* const ownBlock = allocated ? destination : nullptr;

    if (!diskLoad.completion) {
        bool read;
        if (diskLoad.file) {
            read = FileRead(diskLoad.file, static_cast<std::int32_t>(diskLoad.offset), destination, bytes, diskLoad.priority) == bytes;
        } else if (diskLoad.container) {
            FileNode* container = FileOpen(diskLoad.path, kFileModeRead, diskLoad.priority);
            read = container &&
                   FileRead(container, static_cast<std::int32_t>(diskLoad.offset), destination, bytes, diskLoad.priority) == bytes;
            if (container) FileClose(container, diskLoad.priority);
        } else {
            read = FileReadInto(diskLoad.path, destination, bytes) == bytes;
        }
        return read ? destination : fail(ownBlock, allocator);
    }

    // Once queued, the record frees a manager-allocated block on failure; the call returns null
    // and the routine later gets the data or null.
    if (!queue_.Add(diskLoad, name, LoadTarget{destination, bytes, allocator, allocated}))
        return fail(ownBlock, allocator);
    return nullptr;
}

} // namespace FileSystem
