// Mounting whole archives in memory: the game's helpers that make a memory
// file handler for a big-file archive found on the search paths, optionally
// hand it to the file manager, and take it down again.
#pragma once

namespace Fsm {
class FileHandler;
class MemoryFile;
} // namespace Fsm

// A memory file (from the manager-object allocator, flags 0x100) that loads
// the whole archive in the background (flags 0x100, the loader allocator,
// priority 100) and, when asked, is added to the file manager. Null when the
// archive is not there or no handler can be made; each such archive is
// reported on the debug channel.
Fsm::MemoryFile* MountBigFile(const char* archiveName, bool registerHandler);
// Takes the handler out of the file manager when asked, closes and deletes
// it. Nothing for null.
void UnmountBigFile(Fsm::MemoryFile* handler, bool unregisterHandler);
// Adds a handler to the file manager; false when the manager is full or
// does not exist.
bool RegisterHandler(Fsm::FileHandler* handler);
