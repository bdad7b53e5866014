// The file-system object: its block and pools, start-up and shutdown, search
// paths, devices, and opens through the search paths.
#include "file/cmn/FileLayer.h"

#include "cmn/core/ExitRoutines.h"
#include "cmn/core/Print.h"
#include "file/cmn/FileLayerInternal.h"
#include "platform/fs/FsDrives.h"

#include <cassert>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace filelayer {

namespace {

// Keeps the whole file system in one block. The object comes first, then request storage, a stack
// of free request indexes, open-file nodes, device slots, the search-path table and its text, each
// starting on a 16-byte boundary. FileSystemInit checks the counts, lays out and builds the block,
// registers the null device and each present drive, and sets the current directory as the search
// path. Requests come from the index stack under requestLock, nodes from a free list under
// nodeLock, and search paths are rebuilt whole under pathLock on each change. Opens of relative
// paths try each search path in turn.
FileSystemObject* g_fileSystem = nullptr;

constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kMaxCurrentDirectory = 512;

std::size_t AlignUp(std::size_t value)
{
    // kBlockAlignment is a power of two, so masking rounds up: 17 gives 32, and 32 stays 32.
    return (value + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

// Offsets of the parts of the file-system block.
struct Layout {
    std::size_t requests, freeRequests, nodes, slots, paths, text, total;
};

Layout LayOut(const FileServices& services)
{
    Layout layout{};
    std::size_t at = AlignUp(sizeof(FileSystemObject));
    // Hands back the current offset and moves past the bytes, rounded up, so each part starts
    // aligned.
    const auto take = [&at](std::size_t bytes) {
        const std::size_t here = at;
        at = AlignUp(at + bytes);
        return here;
    };
    layout.requests = take(sizeof(RequestStorage) * services.requests);
    layout.freeRequests = take(sizeof(int) * services.requests);
    layout.nodes = take(sizeof(FileNode) * services.openFiles);
    layout.slots = take(sizeof(DeviceSlot) * services.devices);
    layout.paths = take(sizeof(char*) * services.searchPaths);
    layout.text = take(services.searchPathText);
    layout.total = at;
    return layout;
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

// Ids hold the slot in 8 bits; the sequence must never run out of free
// numbers on one device; every other count only has to be sane.
bool CountsValid(const FileServices& services)
{
    return InRange(services.openFiles, 1, 1 << 16) && InRange(services.requests, 1, 1 << 15) &&
           InRange(services.searchPaths, 1, 1 << 10) && InRange(services.searchPathText, 1, 1 << 20) &&
           InRange(services.devices, 1, 256) && services.ioThreadStack >= 0 && services.chunkSize > 0;
}

void BuildObject(FileSystemObject& fs, unsigned char* base, const Layout& layout)
{
    fs.requests = reinterpret_cast<RequestStorage*>(base + layout.requests);
    fs.requestCapacity = fs.services.requests;
    fs.freeRequests = reinterpret_cast<int*>(base + layout.freeRequests);
    for (int i = 0; i < fs.requestCapacity; ++i) {
        fs.requests[i].live = false;
        // Indexes are stacked in reverse, so index 0 is on top and is taken first. With 3 requests
        // the stack is 2, 1, 0.
        fs.freeRequests[i] = fs.requestCapacity - 1 - i;
    }
    fs.freeRequestCount = fs.requestCapacity;

    fs.nodes = reinterpret_cast<FileNode*>(base + layout.nodes);
    fs.nodeCapacity = fs.services.openFiles;
    fs.freeNodes = nullptr;
    // Built from the back, so the free list starts at node 0 and runs in address order.
    for (int i = fs.nodeCapacity - 1; i >= 0; --i) {
        // An invalid handle marks a node free; DestroyObject relies on it.
        fs.nodes[i] = FileNode{fs.freeNodes, nullptr, kFileInvalidHandle, -1, 0, 0};
        fs.freeNodes = &fs.nodes[i];
    }

    fs.slots = reinterpret_cast<DeviceSlot*>(base + layout.slots);
    fs.slotCapacity = fs.services.devices;
    for (int i = 0; i < fs.slotCapacity; ++i) {
        // The block is raw memory, so each slot is constructed in place; DestroyObject runs the
        // destructor.
        DeviceSlot* slot = new (&fs.slots[i]) DeviceSlot;
        slot->queueLock.Init();
        slot->syncLock.Init();
    }
    fs.slotCount.store(0);

    fs.paths = reinterpret_cast<char**>(base + layout.paths);
    fs.pathCapacity = fs.services.searchPaths;
    fs.pathCount = 0;
    fs.text = reinterpret_cast<char*>(base + layout.text);
    fs.textCapacity = fs.services.searchPathText;

    fs.sequence = 1;
    fs.requestLock.Init();
    fs.nodeLock.Init();
    fs.sequenceLock.Init();
    fs.pathLock.Init();
}

void DestroyObject(FileSystemObject& fs)
{
    // Releases every request still live, queued or done alike. std::launder reaches the object
    // built in that storage.
    for (int i = 0; i < fs.requestCapacity; ++i)
        if (fs.requests[i].live) ReleaseRequest(std::launder(reinterpret_cast<FileRequest*>(fs.requests[i].bytes)));
    for (int i = 0; i < fs.nodeCapacity; ++i)
        if (fs.nodes[i].handle != kFileInvalidHandle) fs.slots[fs.nodes[i].slot].device->Close(fs.nodes[i].handle);
    for (int i = 0; i < fs.slotCapacity; ++i) {
        fs.slots[i].queueLock.Delete();
        fs.slots[i].syncLock.Delete();
        fs.slots[i].~DeviceSlot();
    }
    fs.requestLock.Delete();
    fs.nodeLock.Delete();
    fs.sequenceLock.Delete();
    fs.pathLock.Delete();
}

// One trailing separator goes, so that joining adds exactly one.
std::string WithoutTrailingSeparator(std::string path)
{
    // Only one separator is removed: "a//" becomes "a/".
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

std::vector<std::string> LoadPaths(const FileSystemObject& fs)
{
    // Edits work on copies in a vector; StorePaths then writes the whole table again.
    return std::vector<std::string>(fs.paths, fs.paths + fs.pathCount);
}

// How many of the entries, in order, fit the table and the text store.
std::size_t FittingCount(const FileSystemObject& fs, const std::vector<std::string>& entries)
{
    std::size_t count = 0;
    std::size_t used = 0;
    for (const std::string& entry : entries) {
        // The +1 is the terminator. With text room 10 and entries "ab", "cdef", "gh", the bytes
        // used reach 3, 8 and 11, so 2 fit.
        used += entry.size() + 1;
        if (count == static_cast<std::size_t>(fs.pathCapacity) || used > static_cast<std::size_t>(fs.textCapacity)) break;
        ++count;
    }
    return count;
}

bool Fits(const FileSystemObject& fs, const std::vector<std::string>& entries)
{
    return FittingCount(fs, entries) == entries.size();
}

// Keeps the entries that fit; the rest are dropped.
void StorePaths(FileSystemObject& fs, const std::vector<std::string>& entries)
{
    const std::size_t count = FittingCount(fs, entries);
    // The entries are separate strings, so writing the text again from offset 0 loses nothing and
    // leaves no gaps.
    fs.pathCount = 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& entry = entries[i];
        char* stored = fs.text + used;
        std::memcpy(stored, entry.c_str(), entry.size() + 1);
        fs.paths[fs.pathCount++] = stored;
        used += entry.size() + 1;
    }
}

int FindDevice(const FileSystemObject& fs, const char* name, std::size_t length)
{
    // Pairs with the release store in RegisterFileDevice, so a counted slot's device pointer is
    // seen.
    const int count = fs.slotCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const char* deviceName = fs.slots[i].device->GetName();
        // Lengths are compared first, so "C:" does not match "C:X".
        if (std::strlen(deviceName) == length && EqualNoCase(deviceName, name, length)) return i;
    }
    return -1;
}

FileNode* TakeNode(FileSystemObject& fs)
{
    fs.nodeLock.Enter();
    FileNode* node = fs.freeNodes;
    if (node) fs.freeNodes = node->next;
    fs.nodeLock.Leave();
    return node;
}

// "null:" stands for relative paths, so its prefix is not part of the name
// looked for on the search paths.
const char* WithoutNullPrefix(const char* path)
{
    const std::size_t length = std::strlen("null:");
    // Case is ignored: "NULL:a.txt" gives "a.txt".
    return std::strlen(path) >= length && EqualNoCase(path, "null:", length) ? path + length : path;
}

} // namespace

FileSystemObject* TheFileSystem()
{
    return g_fileSystem;
}

DeviceSlot* SlotAt(int slot)
{
    if (!g_fileSystem || slot < 0 || slot >= g_fileSystem->slotCount.load(std::memory_order_acquire)) return nullptr;
    return &g_fileSystem->slots[slot];
}

void* TakeRequestStorage()
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs) return nullptr;
    fs->requestLock.Enter();
    RequestStorage* storage = nullptr;
    if (fs->freeRequestCount > 0) {
        // Pops the top free index. live marks the storage for DestroyObject.
        storage = &fs->requests[fs->freeRequests[--fs->freeRequestCount]];
        storage->live = true;
    }
    fs->requestLock.Leave();
    return storage ? storage->bytes : nullptr;
}

void ReleaseRequest(FileRequest* request)
{
    FileSystemObject& fs = *g_fileSystem;
    FileFree(request->path);
    request->~FileRequest();
    RequestStorage* storage = reinterpret_cast<RequestStorage*>(reinterpret_cast<unsigned char*>(request));
    fs.requestLock.Enter();
    storage->live = false;
    // The index comes back from the storage's place in the array.
    fs.freeRequests[fs.freeRequestCount++] = static_cast<int>(storage - fs.requests);
    fs.requestLock.Leave();
}

char* CopyRequestPath(const char* path)
{
    const std::size_t length = std::strlen(path);
    char* copy = static_cast<char*>(FileAlloc(length + 1, path, kFileAllocFlagTop, __FILE__, __LINE__));
    if (copy) std::memcpy(copy, path, length + 1);
    return copy;
}

bool OpenOnDevice(int slot, const char* path, std::uint32_t flags, FileNode** node)
{
    FileSystemObject& fs = *g_fileSystem;
    int target = slot;
    void* owner = nullptr;
    FileHandle handle = kFileInvalidHandle;
    // Slot 0 is the null device: each search path is tried in order until one opens the file.
    if (slot == 0) {
        const char* name = WithoutNullPrefix(path);
        const std::size_t nameLength = std::strlen(name);
        for (int i = 0; handle == kFileInvalidHandle; ++i) {
            char candidate[kMaxPathLength];
            // pathLock is held only while the candidate is copied. The open itself runs without
            // it, and the count is read afresh on each attempt.
            fs.pathLock.Enter();
            const bool more = i < fs.pathCount;
            const std::size_t prefixLength = more ? std::strlen(fs.paths[i]) : 0;
            // The prefix, '/', the name and a terminator must all fit. A path entry that would
            // overflow is skipped.
            const bool fits = more && prefixLength + 1 + nameLength < kMaxPathLength;
            if (fits) {
                std::memcpy(candidate, fs.paths[i], prefixLength);
                candidate[prefixLength] = '/';
                std::memcpy(candidate + prefixLength + 1, name, nameLength + 1);
            }
            fs.pathLock.Leave();
            if (!more) break;
            if (!fits) continue;
            // The candidate picks its own device: "C:/data" and "a.txt" give "C:/data/a.txt" on
            // the slot of "C:".
            target = DeviceForPath(candidate);
            DeviceSlot* device = SlotAt(target);
            if (!device || !StartDeviceThread(*device)) continue;
            handle = device->device->Open(candidate, flags, &owner);
        }
    } else {
        handle = fs.slots[slot].device->Open(path, flags, &owner);
    }
    if (handle == kFileInvalidHandle) return false;

    // target is the slot that opened the file: the given one, or the search path's device.
    FileDevice* device = fs.slots[target].device;
    // A probe only learns that the file opens; it takes no node.
    if (flags & kFileModeProbe) {
        device->Close(handle);
        return true;
    }
    FileNode* opened = TakeNode(fs);
    if (!opened) {
        PrintToChannel(kPrintChFile, "No free open-file record for %s\n", path);
        device->Close(handle);
        return false;
    }
    // When the device gives no owner, the node stands as its own owner.
    opened->owner = owner ? owner : opened;
    opened->handle = handle;
    opened->slot = target;
    opened->size = device->GetSize(handle);
    opened->position = 0;
    *node = opened;
    return true;
}

int FirstSearchPathDevice()
{
    FileSystemObject& fs = *g_fileSystem;
    fs.pathLock.Enter();
    int slot = 0;
    if (fs.pathCount > 0) {
        const char* first = fs.paths[0];
        // "D:/games" looks up "D:". An unknown device gives -1; no paths, or no colon, gives slot
        // 0.
        if (const char* colon = std::strchr(first, ':')) slot = FindDevice(fs, first, colon - first + 1);
    }
    fs.pathLock.Leave();
    return slot;
}

bool EqualNoCase(const char* a, const char* b, std::size_t length)
{
    // Only ASCII letters fold.
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < length; ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace filelayer

using namespace filelayer;

bool FileSystemInit(void* memory, std::size_t size)
{
    // A second init changes nothing and reports success.
    if (g_fileSystem) return true;
    FileServices services;
    GetDefaultServices(&services);
    if (!CountsValid(services)) {
        PrintToChannel(kPrintChFile, "File system: the counts of the file services are out of range\n");
        return false;
    }
    const Layout layout = LayOut(services);
    const bool ownsMemory = memory == nullptr;
    if (ownsMemory) {
        // The extra kBlockAlignment bytes leave room to align the start.
        size = layout.total + kBlockAlignment;
        memory = FileAlloc(size, "File System", 0, __FILE__, __LINE__);
        if (!memory) {
            PrintToChannel(kPrintChFile, "File system: no memory for %zu bytes\n", size);
            return false;
        }
    }
    unsigned char* const start = static_cast<unsigned char*>(memory);
    // base is start rounded up to 16: a start ending in 0x08 gives 8 bytes of padding.
    unsigned char* const base = start + (AlignUp(reinterpret_cast<std::uintptr_t>(start)) - reinterpret_cast<std::uintptr_t>(start));
    // A block the caller gave must hold the padding and the whole layout.
    if (static_cast<std::size_t>(base - start) + layout.total > size) {
        PrintToChannel(kPrintChFile, "File system: %zu bytes given, %zu needed\n", size, layout.total + (base - start));
        return false;
    }

    FileSystemObject* fs = new (base) FileSystemObject;
    fs->services = services;
    fs->memory = memory;
    fs->ownsMemory = ownsMemory;
    BuildObject(*fs, base, layout);
    // Set before the devices are registered, because RegisterFileDevice works through
    // g_fileSystem.
    g_fileSystem = fs;

    // Registered first, so the null device takes slot 0, which DeviceForPath and OpenOnDevice
    // treat as relative paths.
    RegisterFileDevice(&TheNullFileDevice());
    const std::uint32_t drives = platform::FsGetLogicalDrives();
    // Bit n of the drive mask stands for letter 'A' + n: bit 2 is drive C.
    for (int letter = 0; letter < 26; ++letter)
        if (drives & (1u << letter)) RegisterFileDevice(&DriveFileDevice(static_cast<char>('A' + letter)));

    // The current directory, cut to 512 characters, becomes the search-path text.
    SetSearchPaths(platform::FsGetCurrentDirectory().substr(0, kMaxCurrentDirectory).c_str());
    if (DeviceSlot* first = SlotAt(FirstSearchPathDevice())) StartDeviceThread(*first);
    AddExitRoutine(FileSystemShutdown);
    return true;
}

void FileSystemShutdown()
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs) return;
    // Removed first, so the exit routines do not run it a second time.
    RemoveExitRoutine(FileSystemShutdown);
    const int count = fs->slotCount.load();
    for (int i = 0; i < count; ++i) {
        // The threads stop before DestroyObject, so none of them touches requests that are being
        // released.
        StopDeviceThread(fs->slots[i]);
        fs->slots[i].device->Shutdown();
    }
    DestroyObject(*fs);
    g_fileSystem = nullptr;
    // Read before the destructor, because both live in the block that may be freed.
    void* memory = fs->memory;
    const bool ownsMemory = fs->ownsMemory;
    fs->~FileSystemObject();
    if (ownsMemory) FileFree(memory);
}

bool FileSystemRunning()
{
    return g_fileSystem != nullptr;
}

void SetSearchPaths(const char* text)
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs) return;
    std::vector<std::string> entries;
    const std::string all = text ? text : "";
    // Empty text gives no entries. "a;" gives "a" and an empty entry, since begin reaches the size
    // and one more pass runs.
    for (std::size_t begin = 0; !all.empty() && begin <= all.size();) {
        std::size_t end = all.find(';', begin);
        if (end == std::string::npos) end = all.size();
        entries.push_back(WithoutTrailingSeparator(all.substr(begin, end - begin)));
        begin = end + 1;
    }
    fs->pathLock.Enter();
    // Entries that do not fit are dropped.
    StorePaths(*fs, entries);
    fs->pathLock.Leave();
}

bool FileAddSearchPath(const char* path, bool first)
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs || !path) return false;
    fs->pathLock.Enter();
    std::vector<std::string> entries = LoadPaths(*fs);
    entries.insert(first ? entries.begin() : entries.end(), WithoutTrailingSeparator(path));
    // When the longer list does not fit, the table stays as it was and false is returned.
    const bool added = Fits(*fs, entries);
    if (added) StorePaths(*fs, entries);
    fs->pathLock.Leave();
    return added;
}

bool RemoveSearchPath(const char* path)
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs || !path) return false;
    const std::string entry = WithoutTrailingSeparator(path);
    fs->pathLock.Enter();
    std::vector<std::string> entries = LoadPaths(*fs);
    bool removed = false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // Only the first entry that matches, ignoring case, is removed.
        if (it->size() == entry.size() && EqualNoCase(it->c_str(), entry.c_str(), entry.size())) {
            entries.erase(it);
            StorePaths(*fs, entries);
            removed = true;
            break;
        }
    }
    fs->pathLock.Leave();
    return removed;
}

int DeviceForPath(const char* path)
{
    FileSystemObject* fs = g_fileSystem;
    if (!fs || !path) return -1;
    // The prefix runs through the colon: "C:foo" looks up "C:". An unknown prefix gives -1.
    if (const char* colon = std::strchr(path, ':')) return FindDevice(*fs, path, colon - path + 1);
    // A rooted path without a device goes to the device of the first search path.
    if (path[0] == '/' || path[0] == '\\') return FirstSearchPathDevice();
    return 0;
}

int RegisterFileDevice(FileDevice* device)
{
    FileSystemObject* fs = g_fileSystem;
    assert(device);
    if (!fs) return -1;
    const int count = fs->slotCount.load();
    const char* name = device->GetName();
    // A full table, a name already registered, or a failed Init gives -1, and nothing is stored.
    if (count == fs->slotCapacity || FindDevice(*fs, name, std::strlen(name)) >= 0 || !device->Init()) return -1;
    fs->slots[count].device = device;
    // The device pointer is written before the count is published, for readers that take no lock.
    fs->slotCount.store(count + 1, std::memory_order_release);
    return count;
}

void FileCloseDirect(FileNode* node)
{
    FileSystemObject& fs = *g_fileSystem;
    fs.slots[node->slot].device->Close(node->handle);
    fs.nodeLock.Enter();
    // The invalid handle marks the node free before it goes back on the list.
    node->handle = kFileInvalidHandle;
    node->next = fs.freeNodes;
    fs.freeNodes = node;
    fs.nodeLock.Leave();
}
