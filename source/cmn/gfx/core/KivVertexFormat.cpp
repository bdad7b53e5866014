// The "kiv" format: positions copied, the material colour packed for the PC
// into every vertex, the texture matrix handed on transposed.
#include "cmn/gfx/core/KivVertexFormat.h"

#include "cmn/gfx/core/BuiltinFormatSupport.h"
#include "cmn/gfx/core/BuiltinVertexFormats.h"

#include "cmn/core/math/Matrix.h"

#include <cstring>

namespace ZkglRend {

// Handles each corner that WalkBatch visits. Every corner becomes a vertex of its own, so no
// vertex is shared between corners. It is built on the format's parity_ and keeps a reference to
// the format so it can write the format's outputs.
class KivVertexFormat::Walk final : public ParityStitchedWalk {
public:
    // The material colour is read once per walk, as four floats from element 0, and packed here.
    // Every corner of the batch then receives the same 4-byte packed value.
    explicit Walk(KivVertexFormat& format) : ParityStitchedWalk(format.parity_), f_(format)
    {
        float colour[4];
        std::memcpy(colour, format.materialColour_.Read(0), sizeof colour);
        PackPlatformColour(1, colour, &colour_);
    }

    void Corner(BatchState& state, std::int32_t corner) override
    {
        // The corner's position comes from the coord input at the index that coordIndices holds
        // for this corner. The index output then names the new vertex, giving exactly one index
        // per corner.
        const std::int32_t vertex = state.NewVertex();
        f_.coordOut_.CopyFrom(vertex, f_.coord_, f_.coordIndices_.ReadInt(corner), false);
        // The colour is stored only when Write returns an address; a null address skips it.
        if (std::uint8_t* at = f_.colourOut_.Write(vertex)) std::memcpy(at, &colour_, 4);
        state.WriteIndex(vertex);
    }

private:
    KivVertexFormat& f_;
    std::uint32_t colour_ = 0;
};

int KivVertexFormat::AcceptsRenderMethod(const RenderMethod& method) const
{
    // The first list names the inputs the format reads and the second the outputs it fills.
    // textureMatrix appears in neither list, so a method without it is not refused for that
    // reason.
    return AcceptsNames(method, {"primitive", "coord", "coordIndices", "materialColour"},
                        {"pcPrimitiveType", "coord", "colour", "vertexIndices", "nVerts", "nPolys"});
}

int KivVertexFormat::SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs,
                                   int outputCount, std::int32_t** indices, int* indexCount) const
{
    // There are seven slots, holding the six outputs that are always filled plus textureMatrix.
    // textureMatrix is added only when the inputs list it, so a method without that input never
    // gets the output selected.
    const char* filled[7] = {"pcPrimitiveType", "coord", "colour", "vertexIndices", "nVerts", "nPolys"};
    int count = 6;
    if (ListHolds(inputs, inputCount, "textureMatrix")) filled[count++] = "textureMatrix";
    return SelectFilledOutputs(outputs, outputCount, filled, count, indices, indexCount);
}

bool KivVertexFormat::CompileBatch()
{
    // Returns false once cursor_ has reached the corner count, so the caller's batch loop stops
    // there; it also returns false when the walk fails.
    if (cursor_ >= GetCornerCount()) return false;
    Walk walk(*this);
    BatchState state;
    // Vertices are numbered per batch, and so are the breaks' parities.
    parity_ = 0;
    const BatchFrame frame{primitive_, coordIndices_, pcPrimitiveType_, vertexIndices_, nVerts_, nPolys_, true};
    if (!WalkBatch(*this, frame, walk, cursor_, state)) return false;
    // Each corner wrote one position and one colour, so both vertex outputs use exactly as many
    // elements as the batch made vertices.
    coordOut_.SetUsedCount(static_cast<std::uint32_t>(state.Vertices()));
    colourOut_.SetUsedCount(static_cast<std::uint32_t>(state.Vertices()));
    // The matrix is handled only when both the input and the output carry data. It is transposed
    // in place, because source and destination are the same, and written as the single element 0.
    if (textureMatrix_.HasData() && textureMatrixOut_.HasData()) {
        ZK::Math::Matrix44 matrix;
        std::memcpy(&matrix, textureMatrix_.Read(0), sizeof matrix);
        ZK::Math::Matrix44::Transpose(&matrix, &matrix);
        if (std::uint8_t* at = textureMatrixOut_.Write(0)) std::memcpy(at, &matrix, sizeof matrix);
        textureMatrixOut_.SetUsedCount(1);
    }
    return true;
}

} // namespace ZkglRend
