// Figures of the graphics library's core: interning and look-up of 20,000
// distinct names (256 buckets) beside a std::unordered_set<std::string>, and
// linking and unlinking a block of 10,000 records.
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/String.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/QfmBlockWriter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace ZkglCore;

constexpr int kNames = 20000;
constexpr int kRecords = 10000;

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < kNames; ++i) all.push_back("ZkglAnim::Evaluator_" + std::to_string(i * 7919));
        return all;
    }();
    return names;
}

void InternAndRelease(benchmark::State& state)
{
    std::vector<String> strings(kNames);
    for (auto _ : state) {
        for (int i = 0; i < kNames; ++i) strings[i] = String::Intern(Names()[i].c_str());
        for (const String s : strings) String::Release(s);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(InternAndRelease)->Unit(benchmark::kMillisecond);

void InternAndRelease_UnorderedSet(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_set<std::string> set;
        for (int i = 0; i < kNames; ++i) set.insert(Names()[i]);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(InternAndRelease_UnorderedSet)->Unit(benchmark::kMillisecond);

void LookUpInterned(benchmark::State& state)
{
    std::vector<String> held;
    for (const std::string& name : Names()) held.push_back(String::Intern(name.c_str()));
    for (auto _ : state) {
        for (const std::string& name : Names()) String::Release(String::Intern(name.c_str()));
    }
    for (const String s : held) String::Release(s);
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(LookUpInterned)->Unit(benchmark::kMillisecond);

void LookUpInterned_UnorderedSet(benchmark::State& state)
{
    const std::unordered_set<std::string> set(Names().begin(), Names().end());
    for (auto _ : state) {
        for (const std::string& name : Names()) benchmark::DoNotOptimize(set.find(name));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(LookUpInterned_UnorderedSet)->Unit(benchmark::kMillisecond);

// 10,000 linked records, each with a pointer to the next, a name and an asset name.
void LinkAndUnlinkBlock(benchmark::State& state)
{
    auto* registry = new TypeRegistry;
    registry->RegisterBuiltinTypes();
    registry->ParseText("Record { i32 id; Record *next; String name; AssetName asset; f32 weight; }");
    QfmBlockWriter writer;
    const int type = writer.Type("Record");
    writer.BeginSection(1);
    const std::uint32_t first = writer.Instances(type, kRecords, 20);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        const std::uint32_t at = first + 20 * i;
        writer.Put32(at, i);
        writer.Put32(at + 4, i + 1 < kRecords ? at + 20 : 0);
        writer.Put32(at + 8, writer.Ref("record" + std::to_string(i % 500)));
        writer.Put32(at + 12, 2 * i + 1);
    }
    writer.EndSection();
    const std::vector<std::uint8_t> image = writer.Finish();
    auto* block = static_cast<std::uint8_t*>(Allocate(static_cast<int>(image.size()), 128, 0, 0));
    std::memcpy(block, image.data(), image.size());
    for (auto _ : state) {
        if (registry->LinkDataBlock(block) != 1) state.SkipWithError("link failed");
        registry->UnlinkDataBlock(block);
    }
    Free(block, static_cast<int>(image.size()));
    delete registry;
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(LinkAndUnlinkBlock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Blocks and strings hold 4-byte addresses: keep every heap block on the
    // low heap until the memory system's arena serves them.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
