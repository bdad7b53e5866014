// The "simpledot3" format: position, normal, packed colour and texture
// coordinate per corner; the tangent input fills the output named
// "binormal" and the binormal input the one named "tangent".
#include "cmn/gfx/core/SimpleDot3VertexFormat.h"

#include "cmn/gfx/core/BuiltinFormatSupport.h"
#include "cmn/gfx/core/VertexConverters.h"

namespace ZkglRend {

// The walk is given the format's parity_ field, which CompileBatch sets to 0 before each batch.
// Every corner becomes a new vertex, and no vertex is shared between corners.
class SimpleDot3VertexFormat::Walk final : public ParityStitchedWalk {
public:
    // Texture coordinates are decided once per walk, and only when the uv input, the uv indices
    // and the uv output all hold data. Otherwise the uv output is never written.
    explicit Walk(SimpleDot3VertexFormat& format)
        : ParityStitchedWalk(format.parity_),
          f_(format),
          uvs_(format.uv_.HasData() && format.uvIndices_.HasData() && format.uvOut_.HasData())
    {
    }

    bool UsesUvs() const { return uvs_; }

    void Corner(BatchState& state, std::int32_t corner) override
    {
        // A fresh vertex for every corner makes the batch's vertex count equal to the number of
        // corners walked.
        const std::int32_t vertex = state.NewVertex();
        f_.coordOut_.CopyFrom(vertex, f_.coord_, f_.coordIndices_.ReadInt(corner), false);
        f_.normalOut_.CopyFrom(vertex, f_.normal_, f_.normalIndices_.ReadInt(corner), false);
        // The colour copy is the only one here that passes true as its last argument.
        f_.colourOut_.CopyFrom(vertex, f_.colour_, f_.colourIndices_.ReadInt(corner), true);
        if (uvs_) f_.uvOut_.CopyFrom(vertex, f_.uv_, f_.uvIndices_.ReadInt(corner), false);
        f_.binormalOut_.CopyFrom(vertex, f_.tangent_, f_.tangentIndices_.ReadInt(corner), false);
        f_.tangentOut_.CopyFrom(vertex, f_.binormal_, f_.binormalIndices_.ReadInt(corner), false);
        state.WriteIndex(vertex);
    }

private:
    SimpleDot3VertexFormat& f_;
    const bool uvs_;
};

SimpleDot3VertexFormat::SimpleDot3VertexFormat(bool registerFormat) : BuiltinVertexFormat(registerFormat)
{
    FindConverterIndices(ColourWordRotateRight(), ColourWordRotateLeft(), colour_);
}

// The uv and uvIndices inputs are not in the required list, so a method without texture
// coordinates is still accepted.
int SimpleDot3VertexFormat::AcceptsRenderMethod(const RenderMethod& method) const
{
    return AcceptsNames(method,
                        {"primitive", "coord", "coordIndices", "normal", "normalIndices", "tangent", "tangentIndices",
                         "binormal", "binormalIndices", "colour", "colourIndices"},
                        {"pcPrimitiveType", "coord", "normal", "binormal", "tangent", "colour", "vertexIndices",
                         "nVerts", "nPolys"});
}

int SimpleDot3VertexFormat::SelectOutputs(const char* const*, int, const char* const* outputs, int outputCount,
                                          std::int32_t** indices, int* indexCount) const
{
    // The input names are ignored. These ten outputs, uv included, are offered whatever inputs the
    // method names.
    static const char* const kFilled[] = {"pcPrimitiveType", "coord", "normal", "binormal", "tangent",
                                          "uv", "colour", "vertexIndices", "nVerts", "nPolys"};
    return SelectFilledOutputs(outputs, outputCount, kFilled, 10, indices, indexCount);
}

bool SimpleDot3VertexFormat::CompileBatch()
{
    Walk walk(*this);
    BatchState state;
    // Vertices are numbered per batch, and so are the breaks' parities.
    parity_ = 0;
    const BatchFrame frame{primitive_, coordIndices_, pcPrimitiveType_, vertexIndices_, nVerts_, nPolys_, false};
    // A failed walk returns before any used count is set, so the outputs keep the counts they had
    // before this batch.
    if (!WalkBatch(*this, frame, walk, cursor_, state)) return false;
    const auto vertices = static_cast<std::uint32_t>(state.Vertices());
    // These five outputs are written at every corner, so each one uses exactly the number of
    // vertices the walk created.
    for (VertexAttribute* output : {&coordOut_, &normalOut_, &binormalOut_, &tangentOut_, &colourOut_}) {
        output->SetUsedCount(vertices);
    }
    // The uv output's used count is set only when the walk actually wrote uv data.
    if (walk.UsesUvs()) uvOut_.SetUsedCount(vertices);
    return true;
}

} // namespace ZkglRend
