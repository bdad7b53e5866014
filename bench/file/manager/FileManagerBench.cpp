// Figures of the file manager: name look-ups among 10,000 entries spread
// over five mounted archives, beside a std::unordered_map of the same names;
// and a whole-file load of a 16 MB entry from an archive kept open on disk,
// beside reading the same bytes with plain open, pread and close.
#include "file/manager/DiskBigFile.h"
#include "file/manager/Loader.h"
#include "platform/fs/FsDrives.h"
#include "support/BigFileWriter.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kArchives = 5;
constexpr int kEntries = 10000;
// 16u << 20 = 16,777,216 bytes.
constexpr std::uint32_t kLargeSize = 16u << 20;

// Shared by every benchmark through g_world; built once in main before any run and torn down
// after.
struct World {
    TempDir temp;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::uint32_t> peer;
    Fsm::DiskBigFile large;
    std::uint64_t largeOffset = 0;
};

World* g_world = nullptr;

// i % 37 spreads entries over 37 folders and i * 7919 keeps names distinct: i = 40 gives
// "data/level3/asset_316760.bin".
std::string EntryName(int i) { return "data/level" + std::to_string(i % 37) + "/asset_" + std::to_string(i * 7919) + ".bin"; }

void Build()
{
    g_world = new World;
    platform::FsSetInstallFolder(g_world->temp.Path().string());
    FileSystem::Loader* loader = FileSystem::Loader::Create(16, 2, kArchives, 64);
    loader->AddSearchPath("");
    for (int a = 0; a < kArchives; ++a) {
        std::vector<BigFileWriterEntry> entries;
        // Entry i goes to archive i % 5, so each archive holds 2,000 entries of 8 bytes. The names
        // are listed archive by archive.
        for (int i = a; i < kEntries; i += kArchives) {
            g_world->names.push_back(EntryName(i));
            entries.push_back({EntryName(i), std::vector<unsigned char>(8, static_cast<unsigned char>(i))});
            // The peer map holds the same names with their 8-byte size.
            g_world->peer[EntryName(i)] = 8;
        }
        const std::string name = "pack" + std::to_string(a) + ".bnd";
        SaveBytes(g_world->temp.File(name), WriteBigFile(entries).bytes);
        loader->MountBigFile(name.c_str(), 0);
    }
    std::vector<unsigned char> large(kLargeSize);
    // The byte pattern is i * 131 truncated to 8 bits.
    for (std::uint32_t i = 0; i < kLargeSize; ++i) large[i] = static_cast<unsigned char>(i * 131);
    const BigFileImage image = WriteBigFile({{"movie.vid", large}});
    // The entry's offset in the archive lets the plain-read benchmark pread exactly the same
    // bytes.
    g_world->largeOffset = image.dataOffsets[0];
    SaveBytes(g_world->temp.File("large.bnd"), image.bytes);
    g_world->large.Open("large.bnd", 0, nullptr, nullptr, nullptr, 100);
    // Opened and added as a handler so that LoadFile can find "movie.vid".
    loader->AddHandler(&g_world->large);
}

// Teardown runs in reverse order of Build: the handler is removed before it is closed and before
// the loader is destroyed.
void TearDown()
{
    FileSystem::Loader::Instance()->RemoveHandler(&g_world->large);
    g_world->large.Close();
    FileSystem::Loader::Destroy();
    delete g_world;
}

void LookUpThroughTheManager(benchmark::State& state)
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    // The index wraps to 0 after the last name, so successive iterations cycle through all 10,000
    // names.
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader->GetFileSize(g_world->names[i].c_str()));
        if (++i == g_world->names.size()) i = 0;
    }
}
BENCHMARK(LookUpThroughTheManager);

void LookUpInAnUnorderedMap(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_world->peer.find(g_world->names[i]));
        if (++i == g_world->names.size()) i = 0;
    }
}
BENCHMARK(LookUpInAnUnorderedMap);

void LoadLargeEntryThroughTheManager(benchmark::State& state)
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    for (auto _ : state) {
        void* data = loader->LoadFile("movie.vid", 0);
        benchmark::DoNotOptimize(data);
        loader->FreeFile(data);
    }
    // Bytes processed turn the timing into throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargeSize);
}
BENCHMARK(LoadLargeEntryThroughTheManager)->Unit(benchmark::kMillisecond);

// This run opens and closes the file in every iteration, while the manager keeps its archive open.
void LoadLargeEntryWithPlainRead(benchmark::State& state)
{
    const std::string path = g_world->temp.File("large.bnd");
    for (auto _ : state) {
        void* data = std::malloc(kLargeSize);
        const int fd = open(path.c_str(), O_RDONLY);
        std::uint32_t done = 0;
        // pread may return fewer bytes than asked, so the loop continues from done. It stops on
        // error or end of file.
        while (done < kLargeSize) {
            const ssize_t got = pread(fd, static_cast<char*>(data) + done, kLargeSize - done,
                                      static_cast<off_t>(g_world->largeOffset + done));
            if (got <= 0) break;
            done += static_cast<std::uint32_t>(got);
        }
        close(fd);
        benchmark::DoNotOptimize(data);
        std::free(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargeSize);
}
BENCHMARK(LoadLargeEntryWithPlainRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Build runs after flags are parsed and before any benchmark, and TearDown runs after all of
    // them.
    Build();
    benchmark::RunSpecifiedBenchmarks();
    TearDown();
    benchmark::Shutdown();
    return 0;
}
