// Figures of the built-in vertex formats: compiling a grid mesh of 50,000
// triangles (150,000 corners, shared corners welded) through "simple" and
// through "skinned" with eight bone signatures, in batches of the default
// 16,384 indices, as triangles per second. No well-known peer compiles this
// format, so the figures stand alone.
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/VertexFormat.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using ZkglRend::VertexAttribute;
using ZkglRend::VertexFormat;

constexpr int kColumns = 250;
constexpr int kRows = 100;
// 2 * 250 * 100 = 50,000 triangles, two per grid cell.
constexpr int kTriangleCount = 2 * kColumns * kRows;
// Output slots per batch for the per-vertex outputs.
constexpr int kCapacity = 16384;

struct GridMesh {
    std::vector<float> coords;           // 3 floats a point
    std::vector<std::int32_t> corners;   // point per corner
    std::vector<std::int32_t> zeros;     // one index per corner into single-element streams
    // One bone signature (0 to 7) per point.
    std::vector<std::int32_t> signatureOfPoint;
};

const GridMesh& Mesh()
{
    // Built once on the first call: 251 * 101 = 25,351 points and 6 * 250 * 100 = 150,000 corners.
    static const GridMesh mesh = [] {
        GridMesh m;
        for (int y = 0; y <= kRows; ++y) {
            for (int x = 0; x <= kColumns; ++x) {
                m.coords.insert(m.coords.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
                // Every 32 columns move to the next signature, so x = 0..31 gives 0 and x =
                // 224..250 gives 7. All eight signatures occur, and % 8 never wraps here.
                m.signatureOfPoint.push_back((x / 32) % 8);
            }
        }
        // Row-major point index: point(2, 1) = 1 * 251 + 2 = 253.
        const auto point = [](int x, int y) { return y * (kColumns + 1) + x; };
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                // The two triangles split each cell along the same diagonal. Neighbouring cells
                // reuse points, which gives the welding something to merge.
                m.corners.insert(m.corners.end(), {point(x, y), point(x + 1, y), point(x, y + 1)});
                m.corners.insert(m.corners.end(), {point(x + 1, y), point(x + 1, y + 1), point(x, y + 1)});
            }
        }
        // Every corner indexes element 0, pairing these indices with the single-element colour and
        // signature-set streams.
        m.zeros.assign(m.corners.size(), 0);
        return m;
    }();
    return mesh;
}

// A working instance with its inputs and outputs bound to buffers it keeps.
class BenchFormat {
public:
    // The instance is created from the named format and returned through Destroy in the
    // destructor.
    explicit BenchFormat(const char* name) : format_(ZkglRend::FindVertexFormat(name, 1)->Create()) {}
    ~BenchFormat() { format_->Destroy(format_); }

    void In(const char* name, const char* type, const void* data, std::size_t bytes)
    {
        VertexAttribute* a = format_->FindInput(name, type);
        // The element count is bytes divided by the attribute's element width, so callers pass
        // byte sizes, not counts.
        a->SetData(const_cast<void*>(data), static_cast<std::uint32_t>(bytes / static_cast<std::size_t>(a->GetElementWidth())), 0);
    }
    void Out(const char* name, const char* type, int capacity)
    {
        VertexAttribute* a = format_->FindOutput(name, type);
        // The zeroed buffer is owned by buffers_. When buffers_ grows, moving an inner vector
        // keeps its heap storage, so pointers already bound stay valid.
        buffers_.emplace_back(static_cast<std::size_t>(capacity * a->GetElementWidth()), 0);
        a->SetData(buffers_.back().data(), 0, capacity);
    }
    // Compiles every batch; answers the indices written.
    std::int64_t CompileAll()
    {
        // Reset and the corner count come first on every call, so each timed call walks all
        // 150,000 corners, batch by batch, until CompileBatch returns false.
        format_->Reset();
        format_->SetCornerCount(static_cast<std::int32_t>(Mesh().corners.size()));
        std::int64_t indices = 0;
        while (format_->CompileBatch()) indices += format_->GetProducedCount();
        return indices;
    }

private:
    VertexFormat* format_;
    std::vector<std::vector<std::uint8_t>> buffers_;
};

template <typename T>
std::size_t BytesOf(const std::vector<T>& v)
{
    return v.size() * sizeof(T);
}

// primitive and colour are taken by reference because their addresses are bound; callers declare
// them before f so they outlive it.
void BindCommon(BenchFormat& f, const std::int32_t& primitive, const std::uint32_t& colour)
{
    const GridMesh& m = Mesh();
    f.In("primitive", "PrimitiveType", &primitive, 4);
    f.In("coord", "float3", m.coords.data(), BytesOf(m.coords));
    f.In("coordIndices", "int", m.corners.data(), BytesOf(m.corners));
    f.In("colour", "colour", &colour, 4);
    f.In("colourIndices", "int", m.zeros.data(), BytesOf(m.zeros));
    // One-element outputs.
    for (const char* constant : {"nVerts", "nPolys"}) f.Out(constant, "int", 1);
    f.Out("pcPrimitiveType", "PCPrimitiveType", 1);
    f.Out("coord", "float3", kCapacity);
    f.Out("colour", "colour", kCapacity);
    f.Out("vertexIndices", "short", kCapacity);
}

void CompileSimple(benchmark::State& state)
{
    // Startup data is registered before the format is created and released only after the inner
    // scope destroys it.
    ZkglCore::RegisterStartupData();
    {
        const std::int32_t triangles = 4;
        const std::uint32_t colour = 0xFF8040FF;
        BenchFormat f("simple");
        BindCommon(f, triangles, colour);
        for (auto _ : state) benchmark::DoNotOptimize(f.CompileAll());
    }
    // Items count triangles, so the rate reads as triangles per second.
    state.SetItemsProcessed(state.iterations() * kTriangleCount);
    ZkglCore::ReleaseStartupData();
}
BENCHMARK(CompileSimple)->Unit(benchmark::kMillisecond);

void CompileSkinned(benchmark::State& state)
{
    ZkglCore::RegisterStartupData();
    {
        const GridMesh& m = Mesh();
        const std::int32_t triangles = 4;
        const std::uint32_t colour = 0xFF8040FF;
        const std::int32_t set = 0;
        // Identity mapping for signatures 0 to 7.
        std::vector<std::int32_t> signatureIndex = {0, 1, 2, 3, 4, 5, 6, 7};
        std::vector<std::int32_t> signatures;
        // Each corner takes the signature of its point.
        for (const std::int32_t corner : m.corners) signatures.push_back(m.signatureOfPoint[static_cast<std::size_t>(corner)]);
        std::vector<float> weights;
        std::vector<std::int32_t> bones;
        // Odd signatures split weight between bones s and s + 1, and even ones weight only bone s:
        // s = 3 gives weights {0.75, 0.25, 0, 0} and bones {3, 4, 0, 0}.
        for (int s = 0; s < 8; ++s) {
            weights.insert(weights.end(), {0.75f, s % 2 ? 0.25f : 0.0f, 0.0f, 0.0f});
            bones.insert(bones.end(), {s, s + 1, 0, 0});
        }
        BenchFormat f("skinned");
        BindCommon(f, triangles, colour);
        f.In("signatureIndex", "int", signatureIndex.data(), BytesOf(signatureIndex));
        f.In("signatureIndices", "int", signatures.data(), BytesOf(signatures));
        f.In("signatureSet", "int", &set, 4);
        f.In("signatureSetIndices", "int", m.zeros.data(), BytesOf(m.zeros));
        f.In("signatureWeights", "float4", weights.data(), BytesOf(weights));
        f.In("signatureBones", "int4", bones.data(), BytesOf(bones));
        f.Out("paletteIndex", "short", kCapacity);
        f.Out("paletteWeightIndices", "float4", 1024);
        for (const char* constant : {"numPaletteWeightIndices", "n1Weights", "n2Weights", "n3Weights", "n4Weights"}) {
            f.Out(constant, "int", 1);
        }
        for (auto _ : state) benchmark::DoNotOptimize(f.CompileAll());
    }
    state.SetItemsProcessed(state.iterations() * kTriangleCount);
    ZkglCore::ReleaseStartupData();
}
BENCHMARK(CompileSkinned)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
