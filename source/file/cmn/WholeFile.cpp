// Whole-file helpers over the synchronous API, each inside a synchronous run.
#include "file/cmn/WholeFile.h"

#include "file/cmn/FileLayer.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kHelperPriority = 100;

// The priority of the steps after the open.
std::uint8_t StepPriority(std::uint8_t priority)
{
    // Priority 0 stays 0 rather than wrapping to 255; 100 gives 99.
    return priority > 0 ? static_cast<std::uint8_t>(priority - 1) : 0;
}

std::uint64_t RunOnDeviceOf(const char* path, FileSyncRoutine routine, void* data)
{
    // The job struct lives on the caller's stack; the routine reads its inputs and writes its
    // outputs through data.
    return FileRunSync(routine, DeviceForPath(path), kHelperPriority, data);
}

// Opens the file, hands it to use(file, step priority) and closes it; 0 when
// it cannot be opened.
template <typename Use>
std::uint64_t WithOpenFile(const char* path, std::uint32_t mode, std::uint8_t priority, Use use)
{
    // The open uses the full priority; the close runs whenever the open succeeded, whatever use
    // returned.
    FileNode* file = FileOpen(path, mode, priority);
    if (!file) return 0;
    const std::uint8_t step = StepPriority(priority);
    const std::uint64_t result = use(file, step);
    FileClose(file, step);
    return result;
}

struct SizeJob {
    const char* path;
};

std::uint64_t SizeByPath(std::uint8_t priority, void* data)
{
    const SizeJob& job = *static_cast<SizeJob*>(data);
    return WithOpenFile(job.path, kFileModeRead, priority,
                        [](FileNode* file, std::uint8_t step) { return FileGetSize(file, step); });
}

struct ReadWholeJob {
    const char* path;
    int flags;
    std::uint32_t size;
};

std::uint64_t ReadWhole(std::uint8_t priority, void* data)
{
    ReadWholeJob& job = *static_cast<ReadWholeJob*>(data);
    // Cleared first so a failed open or read leaves the caller's size at 0.
    job.size = 0;
    return WithOpenFile(job.path, kFileModeRead | kFileModeSequential, priority,
                        [&job](FileNode* file, std::uint8_t step) -> std::uint64_t {
                            const std::uint64_t size = FileGetSize(file, step);
                            // FileRead takes a 32-bit size, so larger files are refused rather
                            // than read in part.
                            if (size > UINT32_MAX) return 0;
                            void* block = FileAlloc(size, job.path, job.flags, __FILE__, __LINE__);
                            if (!block) return 0;
                            const std::uint32_t wanted = static_cast<std::uint32_t>(size);
                            // A short read frees the block and gives 0, so the caller sees null
                            // with size 0.
                            if (FileRead(file, 0, block, wanted, step) != wanted) {
                                FileFree(block);
                                return 0;
                            }
                            job.size = wanted;
                            // The block's address travels back through the 64-bit result and is
                            // cast back in FileReadWhole.
                            return reinterpret_cast<std::uintptr_t>(block);
                        });
}

struct ReadIntoJob {
    const char* path;
    void* buffer;
    std::uint32_t size;
};

std::uint64_t ReadInto(std::uint8_t priority, void* data)
{
    const ReadIntoJob& job = *static_cast<ReadIntoJob*>(data);
    return WithOpenFile(job.path, kFileModeRead | kFileModeSequential, priority,
                        [&job](FileNode* file, std::uint8_t step) { return FileRead(file, 0, job.buffer, job.size, step); });
}

struct ReadManyJob {
    int count;
    const char* const* paths;
    void** blocks;
    std::uint32_t* sizes;
    int flags;
};

// The priority is not used; each path goes through FileReadWhole, which starts its own run on that
// path's device.
std::uint64_t ReadMany(std::uint8_t, void* data)
{
    const ReadManyJob& job = *static_cast<ReadManyJob*>(data);
    bool all = true;
    for (int i = 0; i < job.count; ++i) {
        std::uint32_t size = 0;
        job.blocks[i] = FileReadWhole(job.paths[i], &size, job.flags);
        if (job.sizes) job.sizes[i] = size;
        // The loop goes on after a failure, so later paths are still read; one null block makes
        // the result 0.
        all = all && job.blocks[i];
    }
    return all;
}

struct WriteWholeJob {
    const char* path;
    const void* data;
    std::uint32_t size;
};

std::uint64_t WriteWhole(std::uint8_t priority, void* data)
{
    const WriteWholeJob& job = *static_cast<WriteWholeJob*>(data);
    return WithOpenFile(job.path, kFileModeCreate | kFileModeTruncate, priority,
                        [&job](FileNode* file, std::uint8_t step) -> std::uint64_t {
                            // Gives 1 only when the count written equals size; a size of 0 gives 1
                            // once the file opens.
                            return FileWrite(file, 0, job.data, job.size, step) == job.size;
                        });
}

} // namespace

std::uint64_t GetFileSizeByPath(const char* path)
{
    SizeJob job{path};
    return RunOnDeviceOf(path, SizeByPath, &job);
}

void* FileReadWhole(const char* path, std::uint32_t* size, int flags)
{
    ReadWholeJob job{path, flags, 0};
    // The run's result is the block's address, or 0 for null.
    void* block = reinterpret_cast<void*>(static_cast<std::uintptr_t>(RunOnDeviceOf(path, ReadWhole, &job)));
    if (size) *size = job.size;
    return block;
}

std::uint32_t FileReadInto(const char* path, void* buffer, std::uint32_t size)
{
    ReadIntoJob job{path, buffer, size};
    return static_cast<std::uint32_t>(RunOnDeviceOf(path, ReadInto, &job));
}

bool FileReadMany(int count, const char* const* paths, void** blocks, std::uint32_t* sizes, int flags)
{
    // Returns before the arrays are touched.
    if (count <= 0) return false;
    // The arrays are cleared first so every slot holds null and 0 even if the routine never runs.
    for (int i = 0; i < count; ++i) {
        blocks[i] = nullptr;
        if (sizes) sizes[i] = 0;
    }
    ReadManyJob job{count, paths, blocks, sizes, flags};
    // The outer run goes on the device of the first path only.
    return RunOnDeviceOf(paths[0], ReadMany, &job) != 0;
}

bool FileWriteWhole(const char* path, const void* data, std::uint32_t size)
{
    WriteWholeJob job{path, data, size};
    return RunOnDeviceOf(path, WriteWhole, &job) != 0;
}
