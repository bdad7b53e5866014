// A file system started over a temporary folder: drive C: (the installation
// drive) and D: on folders of their own, helpers to lay out files, gates that
// hold a device's I/O thread inside a completion routine or a read, and a
// device that records the reads it is asked for.
#pragma once

#include "CountingAllocator.h"

#include "file/cmn/FileDevice.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileRequest.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"
#include "platform/fs/FsDrives.h"
#include "platform/thread/Event.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Waits of the tests never block for ever.
constexpr std::uint32_t kGenerousWaitMs = 10000;

// Holds the I/O thread that runs its completion routine until released.
struct ThreadGate {
    platform::Event entered{true, false};
    platform::Event released{true, false};

    static void Routine(FileRequestId, int, void* user)
    {
        auto* gate = static_cast<ThreadGate*>(user);
        gate->entered.Set();
        gate->released.Wait(kGenerousWaitMs);
    }
};

// Holds the reads of the recording device: `reading` is set when one begins,
// which then waits for `go`.
struct ReadGate {
    platform::Event reading{true, false};
    platform::Event go{true, false};
};

// Events in the order they happened, from any thread.
class EventLog {
public:
    void Add(const std::string& event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// A completion routine that logs "<name> <status>".
struct LoggedCompletion {
    EventLog* log;
    std::string name;

    static void Routine(FileRequestId, int status, void* user)
    {
        auto* entry = static_cast<LoggedCompletion*>(user);
        entry->log->Add(entry->name + " " + std::to_string(status));
    }
};

// Drive R: with every read logged as "read <size>" before it happens, and
// hooks run on the I/O thread before opens and reads.
class RecordingDevice : public Win32FileDevice {
public:
    explicit RecordingDevice(EventLog& log) : Win32FileDevice('R'), log_(log) {}
    FileHandle Open(const char* path, std::uint32_t flags, void** owner) override
    {
        if (beforeOpen) beforeOpen();
        return Win32FileDevice::Open(path, flags, owner);
    }
    std::size_t Read(FileHandle handle, void* buffer, std::size_t size) override
    {
        log_.Add("read " + std::to_string(size));
        if (beforeRead) beforeRead();
        return Win32FileDevice::Read(handle, buffer, size);
    }
    std::function<void()> beforeOpen;
    std::function<void()> beforeRead;

private:
    EventLog& log_;
};

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Host("c"));
        std::filesystem::create_directories(Host("d"));
        platform::FsSetInstallFolder(Host("c"));
        platform::FsResetDrives();
        platform::FsSetDriveFolder('D', Host("d"));
        ASSERT_TRUE(FileSystemInit(nullptr, 0));
    }
    void TearDown() override
    {
        FileSystemShutdown();
        FileServices defaults;
        SetFileServices(&defaults);
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
    }

    // Restarts the file system with other services.
    void Restart(const FileServices& services)
    {
        FileSystemShutdown();
        SetFileServices(&services);
        ASSERT_TRUE(FileSystemInit(nullptr, 0));
    }

    // Drive R: on the folder "r", served by the recording device.
    int AddRecordingDrive()
    {
        std::filesystem::create_directories(Host("r"));
        platform::FsSetDriveFolder('R', Host("r"));
        return RegisterFileDevice(&recorder_);
    }

    void HoldReads(ReadGate& gate)
    {
        recorder_.beforeRead = [&gate] {
            gate.reading.Set();
            gate.go.Wait(kGenerousWaitMs);
        };
    }

    // Holds the thread of the file's device until gate.released is set.
    void HoldThread(FileNode* file, ThreadGate& gate)
    {
        ASSERT_NE(RequestGetSize(file, 0, &gate, ThreadGate::Routine), 0u);
        ASSERT_TRUE(gate.entered.Wait(kGenerousWaitMs));
    }

    std::string Host(const std::string& relative) const { return (temp_.Path() / relative).string(); }
    // Writes a file below the temporary folder ("c/..." is on drive C:).
    void MakeFile(const std::string& relative, const std::string& contents)
    {
        const std::filesystem::path path = temp_.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    std::string ReadHost(const std::string& relative) const
    {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Bytes that differ from one offset to the next, so misplaced data shows.
    static std::string Pattern(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    TempDir temp_;
    // Outlives the file system, which shuts its devices down.
    EventLog log_;
    RecordingDevice recorder_{log_};
};

// The same, with every block of the file layer taken from a counting
// allocator; nothing may be left allocated at the end.
class CountedFileLayerTest : public FileLayerTest {
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        FileServices services;
        services.allocator = &allocator_;
        Restart(services);
    }
    void TearDown() override
    {
        FileLayerTest::TearDown();
        EXPECT_EQ(allocator_.Live(), 0);
    }

    CountingAllocator allocator_;
};
