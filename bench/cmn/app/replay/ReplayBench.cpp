// Replay frames of a match's size (2,000 bytes, most fields unchanged from
// the frame before): run coding and decoding beside zlib at level 1 on the
// same frames, and recording into the match's replay buffer, whose cost is
// also given as a share of a 30 Hz frame. Prints the pairs side by side.
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/framework/System.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/app/replay/RunCoding.h"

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

constexpr int kFrameBytes = 2000;
// Each coder works on (previous, current) pairs, so the 64 frames give 63 coded frames.
constexpr int kFrames = 64;

// Fields of a match frame: per frame a twentieth of them move a little and
// a hundredth jump.
std::vector<Bytes>& MatchFrames()
{
    // The fixed seed makes every run see the same frames. With 1000 fields, each frame nudges 50
    // random fields by 0 to 63 and replaces 10; the changes accumulate from frame to frame, and
    // uint16 arithmetic wraps.
    static std::vector<Bytes> frames = [] {
        std::mt19937 rng(2006);
        std::vector<std::uint16_t> fields(kFrameBytes / 2);
        for (auto& f : fields)
            f = static_cast<std::uint16_t>(rng());
        std::vector<Bytes> all;
        for (int n = 0; n < kFrames; ++n) {
            for (std::size_t i = 0; i < fields.size() / 20; ++i)
                fields[rng() % fields.size()] += static_cast<std::uint16_t>(rng() % 64);
            for (std::size_t i = 0; i < fields.size() / 100; ++i)
                fields[rng() % fields.size()] = static_cast<std::uint16_t>(rng());
            Bytes frame(kFrameBytes);
            // The fields are copied in host byte order into the 2000-byte frame.
            std::memcpy(frame.data(), fields.data(), kFrameBytes);
            all.push_back(frame);
        }
        return all;
    }();
    return frames;
}

// Holds the average coded bytes per frame, keyed "run" or "zlib", for the summary.
std::map<std::string, double> g_codedBytes;

void Finish(benchmark::State& state, const char* name, std::size_t coded, int frames)
{
    // One iteration is one 2000-byte frame, whatever size the coded frame turns out to be.
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
    state.counters["coded"] = static_cast<double>(coded) / frames;
    g_codedBytes[name] = static_cast<double>(coded) / frames;
}

void RunCode(benchmark::State& state)
{
    const std::vector<Bytes>& frames = MatchFrames();
    // The output buffer is twice the frame size, and the same capacity is passed to CodeFrame.
    Bytes out(kFrameBytes * 2);
    std::size_t coded = 0;
    // Sizes are summed over frames 1 to 63 before timing, so the "coded" counter is an average
    // over 63 frames.
    for (int n = 1; n < kFrames; ++n)
        coded += static_cast<std::size_t>(
            REPLAY::CodeFrame(frames[n].data(), kFrameBytes, frames[n - 1].data(), kFrameBytes, out.data(), kFrameBytes * 2));
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            REPLAY::CodeFrame(frames[n].data(), kFrameBytes, frames[n - 1].data(), kFrameBytes, out.data(), kFrameBytes * 2));
        // n cycles through 1 to 63 and never reaches 0, since frame 0 has no previous frame.
        n = n + 1 < kFrames ? n + 1 : 1;
    }
    Finish(state, "run", coded, kFrames - 1);
}

void RunDecode(benchmark::State& state)
{
    const std::vector<Bytes>& frames = MatchFrames();
    std::vector<Bytes> coded(kFrames);
    // Frames are coded ahead of time and each buffer is shrunk to the returned length, so decoding
    // is timed alone.
    for (int n = 1; n < kFrames; ++n) {
        coded[n].resize(kFrameBytes * 2);
        coded[n].resize(static_cast<std::size_t>(REPLAY::CodeFrame(frames[n].data(), kFrameBytes, frames[n - 1].data(),
                                                                   kFrameBytes, coded[n].data(), kFrameBytes * 2)));
    }
    Bytes out(kFrameBytes);
    int n = 1;
    for (auto _ : state) {
        // Decoding uses the previous original frame as its reference, the same one CodeFrame was
        // given.
        if (!REPLAY::DecodeFrame(coded[n].data(), static_cast<int>(coded[n].size()), frames[n - 1].data(), kFrameBytes,
                                 out.data(), kFrameBytes))
            state.SkipWithError("decoding failed");
        n = n + 1 < kFrames ? n + 1 : 1;
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

// The peer keeps one stream and resets it per frame, as a recorder would.
void ZlibDeflate(benchmark::State& state)
{
    const std::vector<Bytes>& frames = MatchFrames();
    // Zero-initialising the z_stream leaves zalloc, zfree and opaque null, so zlib uses its
    // default allocator.
    z_stream stream{};
    deflateInit(&stream, 1);
    // The bound is taken after deflateInit so it reflects level 1, and it fits any single
    // 2000-byte frame.
    Bytes out(deflateBound(&stream, kFrameBytes));
    auto deflateFrame = [&](const Bytes& frame) {
        // Resetting reuses the stream's state without a new deflateInit. The lambda returns the
        // bytes written into out.
        deflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(frame.data());
        stream.avail_in = kFrameBytes;
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        return out.size() - stream.avail_out;
    };
    std::size_t coded = 0;
    // zlib compresses each frame on its own, with no previous frame, over the same frames 1 to 63
    // as run coding.
    for (int n = 1; n < kFrames; ++n)
        coded += deflateFrame(frames[n]);
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(deflateFrame(frames[n]));
        n = n + 1 < kFrames ? n + 1 : 1;
    }
    deflateEnd(&stream);
    Finish(state, "zlib", coded, kFrames - 1);
}

void ZlibInflate(benchmark::State& state)
{
    const std::vector<Bytes>& frames = MatchFrames();
    std::vector<Bytes> packed(kFrames);
    // All 64 frames are packed with compress2 at level 1, which writes the zlib format that
    // inflate reads. The timed loop uses only frames 1 to 63.
    for (int n = 0; n < kFrames; ++n) {
        uLongf length = compressBound(kFrameBytes);
        packed[n].resize(length);
        compress2(packed[n].data(), &length, frames[n].data(), kFrameBytes, 1);
        packed[n].resize(length);
    }
    z_stream stream{};
    inflateInit(&stream);
    Bytes out(kFrameBytes);
    int n = 1;
    for (auto _ : state) {
        inflateReset(&stream);
        stream.next_in = packed[n].data();
        stream.avail_in = static_cast<uInt>(packed[n].size());
        stream.next_out = out.data();
        stream.avail_out = kFrameBytes;
        // With all input given and room for the whole frame, a single Z_FINISH call must return
        // Z_STREAM_END.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflating failed");
        n = n + 1 < kFrames ? n + 1 : 1;
    }
    inflateEnd(&stream);
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

// Writes the match frame of its turn as one recorder would, field by field.
class MatchFrameRecorder : public REPLAY::Recorder {
public:
    explicit MatchFrameRecorder(SYSTEM::System& system) : Recorder(system, "Match", 0) {}
    void Record(REPLAY::StreamWriter& writer) override
    {
        // turn cycles through 0 to 63, and each Record call writes its frame as 500 four-byte
        // writes.
        const Bytes& frame = MatchFrames()[static_cast<std::size_t>(turn)];
        for (int i = 0; i < kFrameBytes; i += 4)
            writer.Write(frame.data() + i, 4);
        turn = (turn + 1) % kFrames;
    }
    void Playback(REPLAY::StreamReader&, REPLAY::StreamReader&, float) override {}

    int turn = 0;
};

// One recorded frame per 30 Hz frame of the match.
void Record(benchmark::State& state)
{
    // At 60 ticks per second, adding 2 ticks per recorded frame paces the recording at 30 Hz.
    TimeValue::SetTickRate(60);
    SYSTEM::System system("Match", SYSTEM::SystemDescription{});
    MatchFrameRecorder recorder(system);
    REPLAY::ReplayBuffer buffer(REPLAY::MatchReplayConfiguration(&system.GetReplayHolder(), nullptr));
    // The run is skipped when the match configuration gave the buffer no heap.
    if (!buffer.HasHeap()) {
        state.SkipWithError("no replay heap");
        return;
    }
    int tick = 0;
    for (auto _ : state) {
        tick += 2;
        buffer.RecordFrame(system.GetReplayRecordList(), TimeValue(tick, 0.0f));
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

// Frames per second of every run, for the pairs of the summary; each
// iteration handles one frame.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            framesPerSecond_[run.benchmark_name()] = run.error_occurred ? 0.0 : 1e9 / run.GetAdjustedRealTime();
    }

    void PrintSummary() const
    {
        std::printf("\n%-10s %14s %14s %10s\n", "", "run coding", "zlib-1", "run/zlib");
        // operator[] on the global map reads 0 for a benchmark that was filtered out.
        std::printf("%-10s %14.0f %14.0f\n", "bytes", g_codedBytes["run"], g_codedBytes["zlib"]);
        PrintPair("code f/s", "Run/Code", "Zlib/Deflate1");
        PrintPair("decode f/s", "Run/Decode", "Zlib/Inflate");
        if (Rate("Replay/Record") > 0)
            std::printf("\nrecording a frame takes %.4f%% of a 30 Hz frame (%.0f frames per second)\n",
                        100.0 * 30.0 / Rate("Replay/Record"), Rate("Replay/Record"));
    }

private:
    double Rate(const std::string& name) const
    {
        const auto found = framesPerSecond_.find(name);
        return found == framesPerSecond_.end() ? 0.0 : found->second;
    }

    void PrintPair(const char* what, const std::string& ours, const std::string& peer) const
    {
        // The ratio prints 0 when the peer did not run or failed.
        const double ratio = Rate(peer) > 0 ? Rate(ours) / Rate(peer) : 0.0;
        std::printf("%-10s %14.0f %14.0f %10.2f\n", what, Rate(ours), Rate(peer), ratio);
    }

    std::map<std::string, double> framesPerSecond_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // These names must match the ones PrintSummary looks up; registration order also sets the run
    // order.
    benchmark::RegisterBenchmark("Run/Code", RunCode);
    benchmark::RegisterBenchmark("Zlib/Deflate1", ZlibDeflate);
    benchmark::RegisterBenchmark("Run/Decode", RunDecode);
    benchmark::RegisterBenchmark("Zlib/Inflate", ZlibInflate);
    benchmark::RegisterBenchmark("Replay/Record", Record);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary is printed only after every specified benchmark has run.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
