// File devices: the "null:" device of relative paths and the drive devices
// "A:" to "Z:", each carrying out the opens, reads and writes of its own I/O
// thread. Mode flags of opens.
#pragma once

#include <cstddef>
#include <cstdint>

using FileHandle = std::intptr_t;
constexpr FileHandle kFileInvalidHandle = -1;

// Mode flags of an open.
constexpr std::uint32_t kFileModeRead = 0x1;          // read, shared with other readers; else read-write, unshared
constexpr std::uint32_t kFileModeCreate = 0x2;        // alone: open, or create when missing
constexpr std::uint32_t kFileModeTruncate = 0x4;      // alone: empty an existing file; with CREATE: create always
constexpr std::uint32_t kFileModeNoBuffering = 0x8;  // a hint this host has no use for
constexpr std::uint32_t kFileModeSequential = 0x10;   // the file will be read from start to end
constexpr std::uint32_t kFileModeProbe = 0x10000;     // close again at once: the open only finds the file
constexpr std::uint32_t kFileModeLookup = 0x20000;    // marks opens made only to look at a file; no effect

// Seek modes.
constexpr int kFileSeekBegin = 0;
constexpr int kFileSeekCurrent = 1;

constexpr std::size_t kFileDeviceNameSize = 8;

class FileDevice {
public:
    // The name, such as "C:", is at most 7 characters.
    explicit FileDevice(const char* name);
    virtual ~FileDevice() = default;

    virtual bool Init() { return true; }
    virtual void Shutdown() {}
    // A handle, or kFileInvalidHandle. A device may give an owner value for
    // the open file in *owner.
    virtual FileHandle Open(const char* path, std::uint32_t flags, void** owner) = 0;
    virtual void Close(FileHandle handle) = 0;
    // The bytes transferred.
    virtual std::size_t Read(FileHandle handle, void* buffer, std::size_t size) = 0;
    virtual std::size_t Write(FileHandle, const void*, std::size_t) { return 0; }
    // The new position, or -1 when the device cannot seek there.
    virtual std::int64_t Seek(FileHandle handle, std::int64_t offset, int mode) = 0;
    virtual std::uint64_t GetSize(FileHandle handle) = 0;
    virtual std::uint64_t GetTime(FileHandle) { return 0; }
    virtual bool Delete(const char*) { return false; }
    virtual std::uint64_t GetFreeSpace() { return 0; }
    virtual const char* GetName() const { return name_; }
    // The largest transfer of one read, 0 for no limit.
    virtual std::size_t GetMaxTransfer() const { return 0; }

private:
    char name_[kFileDeviceNameSize];
};

// Stands for relative paths, which the file system resolves through its
// search paths; it opens nothing itself.
class NullFileDevice : public FileDevice {
public:
    NullFileDevice() : FileDevice("null:") {}
    FileHandle Open(const char*, std::uint32_t, void**) override { return kFileInvalidHandle; }
    void Close(FileHandle) override {}
    std::size_t Read(FileHandle, void*, std::size_t) override { return 0; }
    std::int64_t Seek(FileHandle, std::int64_t, int) override { return 0; }
    std::uint64_t GetSize(FileHandle) override { return 0; }
};

// A drive of the host's file layer. Offsets are 32-bit at this device: a seek
// to a position outside 0 to 0xFFFFFFFE fails.
class Win32FileDevice : public FileDevice {
public:
    explicit Win32FileDevice(char letter);

    // A path starting with one separator gets the drive's name in front.
    FileHandle Open(const char* path, std::uint32_t flags, void** owner) override;
    void Close(FileHandle handle) override;
    std::size_t Read(FileHandle handle, void* buffer, std::size_t size) override;
    std::size_t Write(FileHandle handle, const void* data, std::size_t size) override;
    std::int64_t Seek(FileHandle handle, std::int64_t offset, int mode) override;
    std::uint64_t GetSize(FileHandle handle) override;
    bool Delete(const char* path) override;
    std::uint64_t GetFreeSpace() override;
};

// The program's device of relative paths and its drive devices ('A' to 'Z',
// either case).
NullFileDevice& TheNullFileDevice();
Win32FileDevice& DriveFileDevice(char letter);
