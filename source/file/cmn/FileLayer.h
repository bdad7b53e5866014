// The file system: one program-wide object holding the device slots, the
// search paths and the pools of requests and open files. Every file access is
// a request queued to the device of its path and carried out by that
// device's own I/O thread, started on the device's first use.
//
// Devices are "null:" (slot 0), which stands for relative paths and resolves
// them through the search paths, and the drives "A:" to "Z:" that the host
// reports when the file system starts.
#pragma once

#include "file/cmn/FileDevice.h"
#include "file/cmn/FileNode.h"

#include <cstddef>
#include <cstdint>

// Starts the file system with the counts of the current FileServices record,
// in the memory given or, with none, in one block allocated under "File
// System". The search path becomes the current directory, whose device's
// thread is started. False when the counts are out of range, the memory is
// too small or cannot be had. Registers FileSystemShutdown as an exit routine.
bool FileSystemInit(void* memory, std::size_t size);
// Stops every I/O thread after its current request, closes what is still
// open and frees the object. Nothing when the file system is not running.
void FileSystemShutdown();
bool FileSystemRunning();

// Splits the text at ";" into at most the table's entries, each losing one
// trailing "/" or "\"; from the first entry that does not fit the text store
// on, the entries are dropped.
void SetSearchPaths(const char* text);
// Puts a path (losing one trailing separator) in front (first) or at the end;
// false, changing nothing, when the table or the text store is full. Named
// apart from FileSystem::Loader::AddSearchPath, the file manager's own.
bool FileAddSearchPath(const char* path, bool first);
// Removes the entry that matches ignoring case; false when there is none.
bool RemoveSearchPath(const char* path);

// The device slot of a path: the device whose name equals the text up to and
// including its first ":", ignoring case (-1 when none does); for a path
// starting with "/" or "\" the device of the first search path; otherwise
// the "null:" device, slot 0.
int DeviceForPath(const char* path);
// Registers a device in the next free slot and returns the slot; -1 when no
// slot is free, a device of that name exists or the device's Init fails. The
// file system registers its own devices when it starts.
int RegisterFileDevice(FileDevice* device);

// Closes an open file at once on the calling thread, outside its device's
// queue, and gives its record back to the pool: for a caller that can get no
// request for the close and knows that nothing else uses the file.
void FileCloseDirect(FileNode* file);

// The routine run by FileRunSync on the calling thread.
using FileSyncRoutine = std::uint64_t (*)(std::uint8_t priority, void* data);
// Holds the device while routine(priority, data) runs: requests of the device
// with a priority value above the given one wait until it returns. Returns the
// routine's result; 0 without running it for an unknown slot.
std::uint64_t FileRunSync(FileSyncRoutine routine, int slot, std::uint8_t priority, void* data);
