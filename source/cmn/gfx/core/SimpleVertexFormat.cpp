// The "simple" format: a corner re-uses the batch's latest vertex at its
// position when normal, texture coordinate and packed colour match too;
// strips are stitched by repeating the index before and after a break.
#include "cmn/gfx/core/SimpleVertexFormat.h"

#include "cmn/gfx/core/BuiltinFormatSupport.h"
#include "cmn/gfx/core/VertexConverters.h"

namespace ZkglRend {

// Normals and texture coordinates are optional, and each is decided once per walk. repeatNext_
// carries a pending repeat from a strip break to the next corner.
class SimpleVertexFormat::Walk final : public BatchHooks {
public:
    explicit Walk(SimpleVertexFormat& format)
        : f_(format),
          normals_(format.normal_.HasData() && format.normalIndices_.HasData() && format.normalOut_.HasData()),
          uvs_(format.uv_.HasData() && format.uvIndices_.HasData() && format.uvOut_.HasData())
    {
    }

    bool UsesNormals() const { return normals_; }
    bool UsesUvs() const { return uvs_; }

    bool Stitch(BatchState& state, std::int32_t) override
    {
        // The last index is repeated only when one has been written, so a break at the start of
        // the batch repeats nothing. For example, the strips A B C and D E F become A B C C D D E
        // F.
        if (state.LastIndex() >= 0) state.WriteIndex(state.LastIndex());
        repeatNext_ = true;
        return true;
    }

    void Corner(BatchState& state, std::int32_t corner) override
    {
        // Colour indices are read unconditionally, unlike normals and uvs.
        const std::int32_t coord = f_.coordIndices_.ReadInt(corner);
        // A disabled attribute reads index 0, and the match test below then skips that attribute.
        const std::int32_t normal = normals_ ? f_.normalIndices_.ReadInt(corner) : 0;
        const std::int32_t uv = uvs_ ? f_.uvIndices_.ReadInt(corner) : 0;
        const std::int32_t colour = f_.colourIndices_.ReadInt(corner);

        // This only looks at the most recent vertex at the same position among the vertices
        // created so far. A negative answer means no candidate was found.
        std::int32_t vertex = LatestEqualVertex(f_.coordOut_, f_.coord_, coord, state.Vertices());
        // An attribute that is not in use counts as matching. A candidate is dropped when any
        // normal, uv or colour that is in use differs.
        if (vertex >= 0 && !((!normals_ || f_.normalOut_.Equals(vertex, f_.normal_, normal)) &&
                             (!uvs_ || f_.uvOut_.Equals(vertex, f_.uv_, uv)) &&
                             f_.colourOut_.Equals(vertex, f_.colour_, colour))) {
            vertex = -1;
        }
        if (vertex < 0) vertex = state.NewVertex();

        // The copies also run when an existing vertex is reused; they then rewrite values already
        // found equal.
        f_.coordOut_.CopyFrom(vertex, f_.coord_, coord, false);
        if (normals_) f_.normalOut_.CopyFrom(vertex, f_.normal_, normal, false);
        if (uvs_) f_.uvOut_.CopyFrom(vertex, f_.uv_, uv, false);
        f_.colourOut_.CopyFrom(vertex, f_.colour_, colour, true);
        state.WriteIndex(vertex);
        // After a break, the first corner's index is written twice, completing the stitch that
        // Stitch began.
        if (repeatNext_) {
            state.WriteIndex(vertex);
            repeatNext_ = false;
        }
    }

private:
    SimpleVertexFormat& f_;
    const bool normals_;
    const bool uvs_;
    bool repeatNext_ = false;
};

SimpleVertexFormat::SimpleVertexFormat(bool registerFormat) : BuiltinVertexFormat(registerFormat)
{
    FindConverterIndices(ColourWordRotateRight(), ColourWordRotateLeft(), colour_);
}

int SimpleVertexFormat::AcceptsRenderMethod(const RenderMethod& method) const
{
    return AcceptsNames(method, {"primitive", "coord", "coordIndices", "colour", "colourIndices"},
                        {"pcPrimitiveType", "coord", "colour", "vertexIndices", "nVerts", "nPolys"});
}

int SimpleVertexFormat::SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs,
                                      int outputCount, std::int32_t** indices, int* indexCount) const
{
    // There are 7 fixed names, and room for 10 entries leaves space for the two optional ones
    // added below.
    const char* filled[10] = {"pcPrimitiveType", "coord", "uv", "colour", "vertexIndices", "nVerts", "nPolys"};
    int count = 7;
    // Normal is offered only when the input names include both the normal data and its indices.
    if (ListHolds(inputs, inputCount, "normal") && ListHolds(inputs, inputCount, "normalIndices")) {
        filled[count++] = "normal";
    }
    if (ListHolds(inputs, inputCount, "envMapColour")) filled[count++] = "envMapColour";
    return SelectFilledOutputs(outputs, outputCount, filled, count, indices, indexCount);
}

bool SimpleVertexFormat::CompileBatch()
{
    Walk walk(*this);
    // Unlike the simpledot3 format, this format keeps no parity between batches; the stitch state
    // lives only in this walk.
    BatchState state;
    const BatchFrame frame{primitive_, coordIndices_, pcPrimitiveType_, vertexIndices_, nVerts_, nPolys_, false};
    if (!WalkBatch(*this, frame, walk, cursor_, state)) return false;
    const auto vertices = static_cast<std::uint32_t>(state.Vertices());
    coordOut_.SetUsedCount(vertices);
    colourOut_.SetUsedCount(vertices);
    if (walk.UsesNormals()) normalOut_.SetUsedCount(vertices);
    if (walk.UsesUvs()) uvOut_.SetUsedCount(vertices);
    // The environment-map colour is a single value: element 0 is copied to element 0, and the used
    // count is set to 1, whatever the batch's vertex count is.
    if (envMapColour_.HasData() && envMapColourOut_.HasData()) {
        envMapColourOut_.CopyFrom(0, envMapColour_, 0, false);
        envMapColourOut_.SetUsedCount(1);
    }
    return true;
}

} // namespace ZkglRend
