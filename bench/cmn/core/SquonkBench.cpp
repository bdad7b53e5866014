// Squonk packing and bounded unpacking beside zlib (deflate at level 6 and
// inflate) on the same generated inputs: text, binary tables and random bytes.
// Prints each pair's sizes, compression ratios and speed ratios at the end.
#include "cmn/core/SquonkCodec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each input is exactly 1 MiB (1048576 bytes).
constexpr std::size_t kInputSize = 1 << 20;

Bytes MakeText()
{
    // The list has 40 entries; "line" appears twice, so it is drawn twice as often as any other
    // word.
    static const char* const kWords[] = {
        "the",    "puck",   "goalie", "skates", "across", "blue",     "line",   "and",     "shoots",  "wide",
        "of",     "net",    "period", "second", "team",   "defence",  "winger", "centre",  "passes", "to",
        "a",      "faceoff", "wins",  "referee", "calls", "penalty",  "for",    "hooking", "crowd",  "roars",
        "power",  "play",   "save",   "glove",  "rebound", "boards",  "ice",    "coach",   "line",   "change",
    };
    std::mt19937 rng(1);
    std::string text;
    // Each sentence has 4 to 15 words and ends with a period; about one sentence in five is
    // followed by a newline. The text is cut to exactly kInputSize bytes.
    while (text.size() < kInputSize) {
        const int words = 4 + static_cast<int>(rng() % 12);
        for (int i = 0; i < words; ++i) {
            text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
            text += i + 1 < words ? " " : ".";
        }
        text += rng() % 5 == 0 ? "\n" : " ";
    }
    return Bytes(text.begin(), text.begin() + kInputSize);
}

// Records like tuning and roster tables: a rising id, a few small codes,
// floats from a short list of tuned values, zero padding.
Bytes MakeTables()
{
    static const float kValues[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 10.0f, 60.0f};
    std::mt19937 rng(2);
    Bytes bytes;
    for (std::uint32_t id = 0; bytes.size() < kInputSize; ++id) {
        // Each 32-byte record holds the id in bytes 0 to 3, the team in 4 to 5, the position in 6,
        // five floats in 8 to 27, and zeros in 7 and 28 to 31.
        std::uint8_t record[32] = {};
        const std::uint16_t team = static_cast<std::uint16_t>(rng() % 30);
        const std::uint8_t position = static_cast<std::uint8_t>(rng() % 6);
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &team, 2);
        record[6] = position;
        for (int f = 0; f < 5; ++f)
            std::memcpy(record + 8 + 4 * f, &kValues[rng() % 8], 4);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    // 1 MiB is exactly 32768 records of 32 bytes, so the loop stops at kInputSize and this resize
    // leaves the size unchanged.
    bytes.resize(kInputSize);
    return bytes;
}

Bytes MakeRandom()
{
    // Fixed seeds 1, 2 and 3 give every run the same three inputs; these uniform bytes leave
    // little for either codec to remove.
    std::mt19937 rng(3);
    Bytes bytes(kInputSize);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Each input is packed once by both codecs. The packed sizes feed the counters and the summary,
// and the packed bytes feed the unpack benchmarks.
struct Input {
    const char* name;
    Bytes data;
    Bytes squonk;
    Bytes zlib;
};

std::vector<Input>& Inputs()
{
    static std::vector<Input> inputs = [] {
        std::vector<Input> all;
        for (auto [name, data] : {std::pair{"text", MakeText()}, std::pair{"tables", MakeTables()},
                                  std::pair{"random", MakeRandom()}}) {
            Input in{name, data, {}, {}};
            // The squonk buffer is sized by MeasureEncoded before Encode writes into it.
            in.squonk.resize(SquonkCodec().MeasureEncoded(data.data(), data.size()));
            SquonkCodec().Encode(data.data(), data.size(), in.squonk.data(), in.squonk.size());
            // The buffer is sized to compressBound's worst case, then shrunk to the length
            // compress2 returns.
            uLongf length = compressBound(data.size());
            in.zlib.resize(length);
            compress2(in.zlib.data(), &length, data.data(), data.size(), 6);
            in.zlib.resize(length);
            all.push_back(std::move(in));
        }
        return all;
    }();
    return inputs;
}

void Finish(benchmark::State& state, const Input& in, std::size_t packed)
{
    // Throughput counts uncompressed bytes for packing and unpacking alike, so every pair compares
    // over the same 1 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.data.size()));
    state.counters["packed"] = static_cast<double>(packed);
    // For example, 1048576 bytes packed to 262144 gives a ratio of 4.0.
    state.counters["ratio"] = static_cast<double>(in.data.size()) / static_cast<double>(packed);
}

void SquonkPack(benchmark::State& state, const Input& in)
{
    // The output is sized to the precomputed packed size, which is also the capacity passed to
    // Encode.
    Bytes out(in.squonk.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(SquonkCodec().Encode(in.data.data(), in.data.size(), out.data(), out.size()));
    Finish(state, in, in.squonk.size());
}

void ZlibDeflate(benchmark::State& state, const Input& in)
{
    Bytes out(compressBound(in.data.size()));
    for (auto _ : state) {
        // length is reset on every iteration because compress2 overwrites it with the compressed
        // size.
        uLongf length = out.size();
        benchmark::DoNotOptimize(compress2(out.data(), &length, in.data.data(), in.data.size(), 6));
    }
    Finish(state, in, in.zlib.size());
}

void SquonkUnpack(benchmark::State& state, const Input& in)
{
    Bytes out(in.data.size());
    for (auto _ : state) {
        // The bound is the original size, so any output beyond it makes the status differ from Ok.
        if (SquonkCodec().DecodeBounded(in.squonk.data(), in.squonk.size(), out.data(), out.size()) !=
            CodecStatus::Ok)
            state.SkipWithError("unpacking failed");
    }
    Finish(state, in, in.squonk.size());
}

void ZlibInflate(benchmark::State& state, const Input& in)
{
    Bytes out(in.data.size());
    for (auto _ : state) {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, in.zlib.data(), in.zlib.size()) != Z_OK)
            state.SkipWithError("inflating failed");
    }
    Finish(state, in, in.zlib.size());
}

// Keeps each run's throughput so the summary can set the pairs side by side.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // bytes_per_second is the counter that SetBytesProcessed produces. Only iteration runs
            // without errors are kept, not aggregates.
            const auto rate = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && rate != run.counters.end())
                rates_[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const
    {
        std::printf("\n%-8s %12s %12s %8s %8s %12s %12s\n", "input", "squonk size", "zlib-6 size", "squonk", "zlib-6",
                    "pack speed", "unpack speed");
        std::printf("%-8s %12s %12s %8s %8s %12s %12s\n", "", "(bytes)", "(bytes)", "ratio", "ratio",
                    "squonk/zlib", "squonk/zlib");
        for (const Input& in : Inputs()) {
            const std::string name = in.name;
            const double original = static_cast<double>(in.data.size());
            // Sizes and compression ratios come from Inputs and print even for filtered-out runs;
            // only the speed columns depend on runs.
            std::printf("%-8s %12zu %12zu %8.3f %8.3f %12s %12s\n", in.name, in.squonk.size(), in.zlib.size(),
                        original / static_cast<double>(in.squonk.size()),
                        original / static_cast<double>(in.zlib.size()),
                        SpeedRatio("Squonk/Pack/" + name, "Zlib/Deflate6/" + name).c_str(),
                        SpeedRatio("Squonk/Unpack/" + name, "Zlib/Inflate/" + name).c_str());
        }
    }

private:
    // "-" when either side was filtered out or failed.
    std::string SpeedRatio(const std::string& ours, const std::string& peer) const
    {
        // A ratio above 1 means squonk moved more uncompressed bytes per second than zlib.
        const auto a = rates_.find(ours);
        const auto b = rates_.find(peer);
        if (a == rates_.end() || b == rates_.end() || b->second <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
        return text;
    }

    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const Input& in : Inputs()) {
        const std::string name = in.name;
        struct Kind {
            const char* prefix;
            void (*run)(benchmark::State&, const Input&);
        };
        for (const Kind kind : {Kind{"Squonk/Pack/", SquonkPack}, Kind{"Zlib/Deflate6/", ZlibDeflate},
                                Kind{"Squonk/Unpack/", SquonkUnpack}, Kind{"Zlib/Inflate/", ZlibInflate}}) {
            // The lambda holds a reference to an element of the static vector, which never changes
            // after it is built, and copies kind.
            benchmark::RegisterBenchmark((kind.prefix + name).c_str(),
                                         [&in, kind](benchmark::State& state) { kind.run(state, in); });
        }
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary is printed after every registered run has finished.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
