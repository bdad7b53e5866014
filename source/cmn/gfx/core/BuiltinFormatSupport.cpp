// The batch frame and the name tests of the built-in vertex formats.
#include "cmn/gfx/core/BuiltinFormatSupport.h"

#include "cmn/gfx/core/BuiltinVertexFormats.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglRend {

namespace {

// Primitive types of the input geometry whose batches need whole polygons.
constexpr std::int32_t kLines = 1;
// These codes are the geometry primitive types that ToDevicePrimitiveType maps: 4 is a triangle
// list and 5 a triangle strip.
constexpr std::int32_t kTriangles = 4;
constexpr std::int32_t kTriangleStrip = 5;

// A strip break needs room for the stitch and the next polygon.
constexpr std::int32_t kBreakReserve = 6;

bool TextEquals(ZkglCore::String string, const char* text)
{
    // A null string equals no text, so a missing name fails without reaching strcmp.
    return !string.IsNull() && std::strcmp(string.Text(), text) == 0;
}

} // namespace

void BatchState::Begin(VertexAttribute& indices, std::int32_t capacity)
{
    *this = BatchState();
    indices_ = &indices;
    capacity_ = capacity;
}

void BatchState::WriteIndex(std::int32_t vertex)
{
    // When Write gives no address, nothing is stored, but the count and the last index still
    // advance.
    if (std::uint8_t* at = indices_->Write(count_)) {
        // Vertex numbers are cut to 16 bits and copied in the machine's byte order.
        const auto index = static_cast<std::uint16_t>(vertex);
        std::memcpy(at, &index, 2);
    }
    ++count_;
    last_ = vertex;
}

bool BatchHooks::StopsAt(std::int32_t) { return false; }

bool WalkBatch(VertexFormat& format, const BatchFrame& frame, BatchHooks& hooks, std::int32_t& cursor,
               BatchState& state)
{
    // A negative corner count is treated as zero, so the walk ends at once.
    const std::int32_t corners = format.GetCornerCount() > 0 ? format.GetCornerCount() : 0;
    if (cursor >= corners) return false;
    std::int32_t capacity = frame.vertexIndices.GetCapacity();
    // A missing index buffer or a capacity below 1 sets the format's fault to kResultFailed and
    // ends the walk.
    if (!frame.vertexIndices.HasData() || capacity < 1) {
        format.SetFault(ZkglCore::kResultFailed);
        return false;
    }
    for (VertexAttribute* output = format.GetFirstOutput(); output; output = output->GetNextAdded()) {
        output->SetUsedCount(0);
    }
    const std::int32_t primitive = frame.primitive.ReadInt(0);
    frame.pcPrimitiveType.WriteInt(0, ToDevicePrimitiveType(primitive));
    frame.pcPrimitiveType.SetUsedCount(1);
    // Capacity is rounded down to whole triangles or lines: 100 indices become 99 for a triangle
    // list and stay 100 for lines.
    if (primitive == kTriangles) capacity -= capacity % 3;
    if (primitive == kLines) capacity -= capacity % 2;
    state.Begin(frame.vertexIndices, capacity);

    const std::int32_t start = cursor;
    for (std::int32_t corner = start;; ++corner) {
        if (corner >= corners) {
            cursor = corners;
            break;
        }
        // The stop test is skipped on the first corner, so each batch takes at least one corner
        // and the cursor always moves on.
        if (corner > start && hooks.StopsAt(corner)) {
            cursor = corner;
            break;
        }
        // A coordinate index of -1 marks a strip break.
        if (frame.coordIndices.ReadInt(corner) == -1) {
            // A break within kBreakReserve indices of capacity closes the batch instead, and the
            // next batch starts after it; with capacity 99 that happens from 93 indices on.
            if (state.Count() >= capacity - kBreakReserve) {
                cursor = corner + 1;
                break;
            }
            if (!hooks.Stitch(state, corner)) {
                // A failed stitch puts the cursor at the end, so the next call returns false.
                cursor = corners;
                break;
            }
            continue;
        }
        hooks.Corner(state, corner);
        if (corner == corners - 1) {
            cursor = corners;
            break;
        }
        if (state.Count() >= capacity) {
            // A strip goes on in the next batch from its last two corners.
            cursor = primitive == kTriangleStrip ? corner - 1 : corner + 1;
            // The clamp keeps the cursor past start when a strip fills at its first or second
            // corner.
            if (cursor <= start) cursor = start + 1;
            break;
        }
    }

    const std::int32_t indices = state.Count();
    frame.vertexIndices.SetUsedCount(static_cast<std::uint32_t>(indices));
    frame.nVerts.WriteInt(0, state.Vertices());
    frame.nVerts.SetUsedCount(1);
    // Lists count three indices a polygon; strips count indices minus 2 (12 indices give 10);
    // lines count two only when linesByTwo is set, otherwise three.
    std::int32_t polygons = indices / 3;
    if (primitive == kTriangleStrip) polygons = indices - 2;
    if (frame.linesByTwo && primitive == kLines) polygons = indices / 2;
    frame.nPolys.WriteInt(0, polygons);
    frame.nPolys.SetUsedCount(1);
    // The produced count is the number of indices written.
    format.SetProducedCount(indices);
    return true;
}

bool ParityStitchedWalk::Stitch(BatchState& state, std::int32_t)
{
    // parity_ refers to the format's own field, so only the format's Reset clears it, not each
    // batch's Begin.
    const std::int32_t n = state.Vertices();
    if (n == 0) return true;
    state.WriteIndex(n - 1);
    // With n 7 and parity 4 the stitch writes 6, 6, 7; with parity 3 it writes 6, 7.
    if ((n - parity_) % 2 != 0) state.WriteIndex(n - 1);
    // Index n is the number the next NewVertex call will return.
    state.WriteIndex(n);
    parity_ = n;
    return true;
}

std::int32_t LatestEqualVertex(const VertexAttribute& output, const VertexAttribute& input, std::int32_t j,
                               std::int32_t vertices)
{
    // The scan goes down from the newest vertex, so the first match is the latest; with no
    // vertices it returns -1 at once.
    std::int32_t vertex = vertices - 1;
    while (vertex >= 0 && !output.Equals(vertex, input, j)) --vertex;
    return vertex;
}

bool NamesInputStream(const RenderMethod& method, const char* stream)
{
    for (std::uint32_t i = 0; i < method.GetInputVariableCount(); ++i) {
        if (TextEquals(method.GetInputVariable(i)->GetStreamReference().GetStreamName(), stream)) return true;
    }
    return false;
}

bool NamesOutput(const RenderMethod& method, const char* output)
{
    for (std::uint32_t i = 0; i < method.GetPlatformVariableCount(); ++i) {
        if (TextEquals(method.GetPlatformVariable(i)->GetOutputName(), output)) return true;
    }
    return false;
}

int AcceptsNames(const RenderMethod& method, std::initializer_list<const char*> streams,
                 std::initializer_list<const char*> outputs)
{
    // A non-PC method fails before any name is looked at; with both lists empty, any PC method
    // passes.
    if (method.GetPlatform() != RenderMethod::kPlatformPC) return 0;
    for (const char* stream : streams) {
        if (!NamesInputStream(method, stream)) return 0;
    }
    for (const char* output : outputs) {
        if (!NamesOutput(method, output)) return 0;
    }
    return 1;
}

bool ListHolds(const char* const* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i) {
        // Null entries in the list are skipped.
        if (names[i] && std::strcmp(names[i], name) == 0) return true;
    }
    return false;
}

int SelectFilledOutputs(const char* const* outputs, int outputCount, const char* const* filled, int filledCount,
                        std::int32_t** indices, int* indexCount)
{
    *indices = nullptr;
    *indexCount = 0;
    int count = 0;
    // A first pass counts the matches so that the array gets exactly that many entries.
    for (int i = 0; i < outputCount; ++i) {
        if (outputs[i] && ListHolds(filled, filledCount, outputs[i])) ++count;
    }
    // With no match, 1 is returned with a null array and a count of 0, and nothing is allocated.
    if (count == 0) return 1;
    // Four bytes for each int32 index.
    auto* list = static_cast<std::int32_t*>(ZkglCore::AllocateNamed(count * 4, "SelectOutputs", 0));
    if (!list) return ZkglCore::kResultOutOfMemory;
    int at = 0;
    for (int i = 0; i < outputCount; ++i) {
        // The second pass makes the same test as the first, so it fills exactly count entries.
        if (outputs[i] && ListHolds(filled, filledCount, outputs[i])) list[at++] = i;
    }
    *indices = list;
    *indexCount = count;
    return 1;
}

} // namespace ZkglRend
