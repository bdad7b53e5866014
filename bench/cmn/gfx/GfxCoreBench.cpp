// Figures of the graphics library's core: interning and look-up of 20,000
// distinct names (256 buckets) beside a std::unordered_set<std::string>, and
// linking and unlinking a block of 10,000 records.
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/String.h"
#include "cmn/gfx/core/TypeRegistry.h"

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

// Built once on the first call and shared by every benchmark. The factor 7919 keeps all 20,000
// names distinct: i = 3 gives "ZkglAnim::Evaluator_23757", and the largest, 19999 * 7919 =
// 158,376,081, still fits in an int.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < kNames; ++i) all.push_back("ZkglAnim::Evaluator_" + std::to_string(i * 7919));
        return all;
    }();
    return names;
}

// Each iteration interns all names and then releases each handle once, so Intern and Release calls
// stay paired one to one within a pass.
void InternAndRelease(benchmark::State& state)
{
    // Sized before timing starts, so the timed loop only overwrites slots and never grows the
    // vector.
    std::vector<String> strings(kNames);
    for (auto _ : state) {
        for (int i = 0; i < kNames; ++i) strings[i] = String::Intern(Names()[i].c_str());
        for (const String s : strings) String::Release(s);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(InternAndRelease)->Unit(benchmark::kMillisecond);

// The set is built and destroyed inside each iteration, so its teardown is timed just as Release
// is in the interning run.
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

// The held handles keep every name interned outside the timed loop. Each Intern inside the loop
// therefore meets a name already present, and the Release that follows only undoes that extra
// Intern.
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

// Built once before timing, so only find is measured.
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
    // Five 4-byte fields per record, matching the parsed declaration: id, next, name, asset and
    // weight.
    constexpr int kRecordSize = 20;
    auto* records = static_cast<std::uint8_t*>(Allocate(kRecords * kRecordSize, 16, 0, 0));
    // Zeroing matters because only four words are written per record, so weight stays 0.
    std::memset(records, 0, kRecords * kRecordSize);
    std::vector<String> names;
    // The 500 names are shared round-robin: record 1234 gets names[234], "record234".
    for (int i = 0; i < 500; ++i) names.push_back(String::Intern(("record" + std::to_string(i)).c_str()));
    const String type = String::Intern("Record");
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        std::uint8_t* at = records + kRecordSize * i;
        // The next field holds the following record's address cut to 32 bits, and the last record,
        // 9999, gets 0. The cut address is usable only because main keeps heap blocks low. The
        // fourth word is 2 * i + 1.
        const std::uint32_t fields[] = {
            i, i + 1 < kRecords ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(at + kRecordSize)) : 0,
            names[i % 500].Handle(), 2 * i + 1};
        std::memcpy(at, fields, sizeof fields);
        builder.AddInstance(0, type, at);
    }
    // The block is sized first so it can be allocated with 128-byte alignment before Write fills
    // it.
    const int size = builder.ComputeSize();
    auto* block = static_cast<std::uint8_t*>(Allocate(size, 128, 0, 0));
    if (builder.Write(0, block) != 1) state.SkipWithError("write failed");
    // Builder, names, type and source records are all released before timing, so the timed loop
    // touches only the written block.
    builder.Clear();
    for (const String s : names) String::Release(s);
    String::Release(type);
    Free(records, kRecords * kRecordSize);
    for (auto _ : state) {
        // Linking and then unlinking in each iteration leaves the block unlinked for the next pass
        // and for Free.
        if (registry->LinkDataBlock(block) != 1) state.SkipWithError("link failed");
        registry->UnlinkDataBlock(block);
    }
    Free(block, size);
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
