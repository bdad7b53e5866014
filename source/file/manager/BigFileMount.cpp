// Whole archives mounted in memory.
#include "file/manager/BigFileMount.h"

#include "cmn/core/Print.h"
#include "file/manager/Loader.h"
#include "file/manager/MemoryFile.h"

#include <new>

namespace {

// From the top of the heap, as the game's long-lived handlers are.
constexpr int kMountFlags = 0x100;

} // namespace

// The handler lives in memory placed from the manager-object allocator. Without a file manager
// instance, no handler is made.
Fsm::MemoryFile* MountBigFile(const char* archiveName, bool registerHandler)
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    void* memory = loader ? FileSystem::AllocateFor(FileSystem::AllocatorRole::ManagerObject, sizeof(Fsm::MemoryFile),
                                                    "Fsm::MemoryFile", kMountFlags)
                          : nullptr;
    if (!memory) {
        PrintToChannel(kPrintChDebug, "MountBigFile: no handler can be made for %s\n", archiveName);
        return nullptr;
    }
    // Because it is constructed in place, it must be taken down through UnmountBigFile, not
    // delete.
    auto* handler = new (memory) Fsm::MemoryFile();
    if (!handler->Open(archiveName, kMountFlags, nullptr, nullptr, nullptr, Fsm::kOpenPriority)) {
        PrintToChannel(kPrintChDebug, "MountBigFile: %s is not there\n", archiveName);
        // The handler is not unregistered, since it was never added.
        UnmountBigFile(handler, false);
        return nullptr;
    }
    // A failed registration is only reported. The mounted handler is still returned.
    if (registerHandler && !RegisterHandler(handler))
        PrintToChannel(kPrintChDebug, "MountBigFile: no handler slot is free for %s\n", archiveName);
    return handler;
}

void UnmountBigFile(Fsm::MemoryFile* handler, bool unregisterHandler)
{
    if (!handler) return;
    if (unregisterHandler) {
        if (FileSystem::Loader* loader = FileSystem::Loader::Instance()) loader->RemoveHandler(handler);
    }
    // An explicit destructor call followed by a free to the same allocator role, matching the
    // placement new.
    handler->~MemoryFile();
    FileSystem::FreeFor(FileSystem::AllocatorRole::ManagerObject, handler);
}

bool RegisterHandler(Fsm::FileHandler* handler)
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    return loader && loader->AddHandler(handler);
}
