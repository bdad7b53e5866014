// The "skinned" format. A batch begins a new palette when the corner at its
// cursor belongs to another signature set than the last batch, and ends
// before the first corner of another set. Corners weld as in "simple", and
// also only onto a vertex of the same palette entry. At the end of a batch
// the palette is grouped into entries weighed by one, two, three and four
// bones, in that order, so that the skinning walks each group in one run.
#include "cmn/gfx/core/SkinnedVertexFormat.h"

#include "cmn/gfx/core/BuiltinFormatSupport.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/VertexConverters.h"

#include <cstring>

namespace ZkglRend {

namespace {

// Weights at most this count as no weight.
constexpr float kNoWeight = 0.0001f;

// Weight i of a signature's four, without the bone index its low 8 bits may hold.
float SignatureWeight(const std::uint8_t* weights, int i)
{
    // The bytes are copied rather than the pointer cast, so the read needs no alignment. Clearing
    // the low 8 bits drops any bone index held there, the same bits FinishPalette packs one into
    // for its output. This moves the value only in its lowest mantissa bits: 0.5 has those bits
    // zero and reads back as 0.5.
    std::uint32_t bits;
    std::memcpy(&bits, weights + 4 * i, 4);
    bits &= ~0xFFu;
    float weight;
    std::memcpy(&weight, &bits, 4);
    return weight;
}

// The number of bones that weigh on a signature, by its second to fourth
// weights; weights out of decreasing order count as four.
int BonesOfWeights(const std::uint8_t* weights)
{
    // The first weight is never read. For example, (1,0,0,0) gives 1, (0.6,0.4,0,0) gives 2 and
    // (0.5,0.3,0.2,0) gives 3. (0.5,0,0.3,0.2) and (0.5,0,0,0.5) give 4, as does any weight above
    // kNoWeight that follows one at or below it.
    const bool w1 = SignatureWeight(weights, 1) > kNoWeight;
    const bool w2 = SignatureWeight(weights, 2) > kNoWeight;
    const bool w3 = SignatureWeight(weights, 3) > kNoWeight;
    if (!w1 && !w2 && !w3) return 1;
    if (!w2 && w3) return 4;
    if (w1 && !w2 && !w3) return 2;
    if (w1 && w2 && !w3) return 3;
    return 4;
}

} // namespace

// Callbacks handed to WalkBatch: StopsAt ends a batch, Stitch closes a strip and Corner emits one
// corner. A Walk is built fresh by each CompileBatch, so state that must outlast a batch, such as
// previousStripLength_, lives on the format.
class SkinnedVertexFormat::Walk final : public BatchHooks {
public:
    // A stream is used only when its input, its index list and its output all have data. uv0 and
    // uv1 both read the one uv input, each through its own index list.
    explicit Walk(SkinnedVertexFormat& format)
        : f_(format),
          normals_(format.normal_.HasData() && format.normalIndices_.HasData() && format.normalOut_.HasData()),
          uvs_(format.uv_.HasData() && format.uvIndices_.HasData() && format.uvOut_.HasData()),
          uv0s_(format.uv_.HasData() && format.uvIndices0_.HasData() && format.uv0Out_.HasData()),
          uv1s_(format.uv_.HasData() && format.uvIndices1_.HasData() && format.uv1Out_.HasData()),
          colours_(format.colour_.HasData() && format.colourIndices_.HasData() && format.colourOut_.HasData())
    {
    }

    bool UsesNormals() const { return normals_; }
    bool UsesUvs() const { return uvs_; }
    bool UsesUv0s() const { return uv0s_; }
    bool UsesUv1s() const { return uv1s_; }
    bool UsesColours() const { return colours_; }

    // Corners without a set (-1) never stop a batch, so they stay with whatever set is current.
    bool StopsAt(std::int32_t corner) override
    {
        const std::int32_t set = f_.signatureSetIndices_.ReadInt(corner);
        return set != -1 && f_.signatureSet_.ReadInt(set) != f_.currentSet_;
    }

    // Returns false only at the last corner. When the next corner stays in the current set, the
    // last index is repeated, once more if this strip and the previous one differ in length
    // parity, and the next corner's index is doubled. Example: a 3-corner strip after a 4-corner
    // one repeats its last index twice, then writes the next corner twice.
    bool Stitch(BatchState& state, std::int32_t corner) override
    {
        if (corner == f_.GetCornerCount() - 1) return false;
        // A strip of another set starts a batch of its own: nothing to join.
        if (f_.SetOf(corner + 1) == f_.currentSet_) {
            // Nothing is repeated while the batch has no index yet (LastIndex below 0), but the
            // next corner is still doubled.
            if (state.LastIndex() >= 0) {
                state.WriteIndex(state.LastIndex());
                if (stripLength_ % 2 != f_.previousStripLength_ % 2) state.WriteIndex(state.LastIndex());
            }
            repeatNext_ = true;
        }
        // Stored on the format, so it carries into the next batch until Reset sets it to 0.
        f_.previousStripLength_ = stripLength_;
        stripLength_ = 0;
        return true;
    }

    // The corner welds onto the vertex that LatestEqualVertex finds for the same coord only if
    // every used stream and the palette entry also match; otherwise a new vertex is taken. Every
    // used stream is then copied either way, which rewrites equal values on a welded vertex.
    void Corner(BatchState& state, std::int32_t corner) override
    {
        ++stripLength_;
        const std::int32_t signature = f_.SignatureOf(corner);
        // Signatures outside 0 to kMaxSignatures-1 get slot -1, and BeginPalette has already set a
        // fault for them.
        const std::int32_t slot = signature >= 0 && signature < kMaxSignatures ? f_.paletteOf_[signature] : -1;
        const std::int32_t coord = f_.coordIndices_.ReadInt(corner);
        // Unused streams get index 0. It is never read, because every later use is guarded by the
        // same flag.
        const std::int32_t normal = normals_ ? f_.normalIndices_.ReadInt(corner) : 0;
        const std::int32_t uv = uvs_ ? f_.uvIndices_.ReadInt(corner) : 0;
        const std::int32_t uv0 = uv0s_ ? f_.uvIndices0_.ReadInt(corner) : 0;
        const std::int32_t uv1 = uv1s_ ? f_.uvIndices1_.ReadInt(corner) : 0;
        const std::int32_t colour = colours_ ? f_.colourIndices_.ReadInt(corner) : 0;

        std::int32_t vertex = LatestEqualVertex(f_.coordOut_, f_.coord_, coord, state.Vertices());
        // The palette-entry test keeps corners of different signatures apart even where position,
        // normal, uv and colour agree, since each vertex holds one palette index.
        if (vertex >= 0 && !((!normals_ || f_.normalOut_.Equals(vertex, f_.normal_, normal)) &&
                             (!uvs_ || f_.uvOut_.Equals(vertex, f_.uv_, uv)) &&
                             (!uv0s_ || f_.uv0Out_.Equals(vertex, f_.uv_, uv0)) &&
                             (!uv1s_ || f_.uv1Out_.Equals(vertex, f_.uv_, uv1)) &&
                             (!colours_ || f_.colourOut_.Equals(vertex, f_.colour_, colour)) &&
                             PaletteEntryOf(vertex) == slot)) {
            vertex = -1;
        }
        if (vertex < 0) vertex = state.NewVertex();

        f_.coordOut_.CopyFrom(vertex, f_.coord_, coord, false);
        if (normals_) f_.normalOut_.CopyFrom(vertex, f_.normal_, normal, false);
        if (uvs_) f_.uvOut_.CopyFrom(vertex, f_.uv_, uv, false);
        if (uv0s_) f_.uv0Out_.CopyFrom(vertex, f_.uv_, uv0, false);
        if (uv1s_) f_.uv1Out_.CopyFrom(vertex, f_.uv_, uv1, false);
        if (colours_) f_.colourOut_.CopyFrom(vertex, f_.colour_, colour, true);
        // Write may return null, and then no palette index is stored. The slot is stored as an
        // int16 in two bytes, so -1 stays -1 and FinishPalette skips it.
        if (std::uint8_t* at = f_.paletteIndex_.Write(vertex)) {
            const auto entry = static_cast<std::int16_t>(slot);
            std::memcpy(at, &entry, 2);
        }
        state.WriteIndex(vertex);
        // Set by Stitch, so the first corner after a join is written twice.
        if (repeatNext_) {
            state.WriteIndex(vertex);
            repeatNext_ = false;
        }
    }

private:
    // Reads back the int16 that Corner stored for the vertex; memcpy needs no alignment.
    std::int32_t PaletteEntryOf(std::int32_t vertex) const
    {
        std::int16_t entry;
        std::memcpy(&entry, f_.paletteIndex_.Read(vertex), 2);
        return entry;
    }

    SkinnedVertexFormat& f_;
    const bool normals_, uvs_, uv0s_, uv1s_, colours_;
    // Corners emitted since the last Stitch.
    std::int32_t stripLength_ = 0;
    bool repeatNext_ = false;
};

// Filling with 0xFF bytes makes every int16 of paletteOf_ -1, which means no palette entry.
SkinnedVertexFormat::SkinnedVertexFormat(bool registerFormat) : BuiltinVertexFormat(registerFormat)
{
    FindConverterIndices(ColourWordRotateRight(), ColourWordRotateLeft(), colour_);
    std::memset(paletteOf_, 0xFF, sizeof paletteOf_);
    std::memset(palette_, 0, sizeof palette_);
}

// Returns 1 when the names check passes and the uv outputs form one of two layouts. Either uv
// stands alone, fed by uv and uvIndices, or uv0 and uv1 come together, fed by uv with uvIndices0
// and uvIndices1. Example: naming uv0 without uv1 fails the second test and gives 0.
int SkinnedVertexFormat::AcceptsRenderMethod(const RenderMethod& method) const
{
    if (!AcceptsNames(method,
                      {"primitive", "coord", "coordIndices", "signatureIndex", "signatureIndices", "signatureSet",
                       "signatureSetIndices", "signatureWeights", "signatureBones"},
                      {"pcPrimitiveType", "coord", "paletteMatrices", "paletteIndex", "numPaletteWeightIndices",
                       "paletteWeightIndices", "vertexIndices", "nVerts", "nPolys"})) {
        return 0;
    }
    // One set of texture coordinates, or two through their own index lists.
    const bool uvInput = NamesInputStream(method, "uv");
    const bool uvOutput = NamesOutput(method, "uv");
    const bool uv0Output = NamesOutput(method, "uv0");
    const bool uv1Output = NamesOutput(method, "uv1");
    if (uvOutput && !(uvInput && NamesInputStream(method, "uvIndices") && !uv0Output && !uv1Output)) return 0;
    if (uv0Output && !(uvInput && NamesInputStream(method, "uvIndices0") && uv1Output && !uvOutput)) return 0;
    if (uv1Output && !(uvInput && NamesInputStream(method, "uvIndices1") && uv0Output && !uvOutput)) return 0;
    return 1;
}

int SkinnedVertexFormat::SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs,
                                       int outputCount, std::int32_t** indices, int* indexCount) const
{
    // Twelve names are always filled and at most eight optional ones follow, so at most 20 of the
    // 24 slots are used.
    const char* filled[24] = {"pcPrimitiveType", "coord", "paletteIndex", "numPaletteWeightIndices",
                              "paletteWeightIndices", "vertexIndices", "nVerts", "nPolys",
                              "n4Weights", "n3Weights", "n2Weights", "n1Weights"};
    int count = 12;
    const auto has = [&](const char* name) { return ListHolds(inputs, inputCount, name); };
    if (has("normal") && has("normalIndices")) filled[count++] = "normal";
    if (has("uv") && has("uvIndices")) filled[count++] = "uv";
    if (has("uv") && has("uvIndices0")) filled[count++] = "uv0";
    if (has("uv") && has("uvIndices1")) filled[count++] = "uv1";
    if (has("colour") && has("colourIndices")) filled[count++] = "colour";
    // Either input alone is enough, because CompileBatch fills the other half with its default.
    if (has("uvScale") || has("uvOffset")) filled[count++] = "uvScaleOffset";
    if (has("materialColour")) filled[count++] = "materialColour";
    if (has("envMapColour")) filled[count++] = "envMapColour";
    return SelectFilledOutputs(outputs, outputCount, filled, count, indices, indexCount);
}

// Setting currentSet_ to -1 makes the next BeginPalette build a palette. If the cursor corner has
// no set, SetOf also gives -1 and the palette stays empty.
int SkinnedVertexFormat::Reset()
{
    BuiltinVertexFormat::Reset();
    previousStripLength_ = 0;
    currentSet_ = -1;
    setCompanion_ = -1;
    std::memset(paletteOf_, 0xFF, sizeof paletteOf_);
    paletteLength_ = 0;
    return 1;
}

std::int32_t SkinnedVertexFormat::SetOf(std::int32_t corner) const
{
    const std::int32_t set = signatureSetIndices_.ReadInt(corner);
    return set == -1 ? -1 : signatureSet_.ReadInt(set);
}

// Two lookups: the corner's entry in signatureIndices picks an element of signatureIndex, whose
// value is the signature.
std::int32_t SkinnedVertexFormat::SignatureOf(std::int32_t corner) const
{
    return signatureIndex_.ReadInt(signatureIndices_.ReadInt(corner));
}

// Collects the distinct signatures, in first-seen order, of the corners from the cursor up to the
// first corner of another set, skipping corners without a set. Example: signatures 7, 3, 7, 9 give
// palette 7, 3, 9 with paletteOf_[7]=0, [3]=1 and [9]=2.
void SkinnedVertexFormat::BeginPalette()
{
    const std::int32_t set = SetOf(cursor_);
    // A batch that continues the current set keeps the palette as the last FinishPalette grouped
    // it, so the slots in paletteOf_ still match.
    if (set == currentSet_) return;
    std::memset(paletteOf_, 0xFF, sizeof paletteOf_);
    currentSet_ = set;
    paletteLength_ = 0;
    for (std::int32_t corner = cursor_; corner < GetCornerCount(); ++corner) {
        const std::int32_t setIndex = signatureSetIndices_.ReadInt(corner);
        if (setIndex == -1) continue;
        if (signatureSet_.ReadInt(setIndex) != currentSet_) break;
        const std::int32_t signature = SignatureOf(corner);
        // An out-of-range signature sets a fault but the scan goes on, since paletteOf_ has no
        // slot for it.
        if (signature < 0 || signature >= kMaxSignatures) {
            SetFault(ZkglCore::kResultFailed);
            continue;
        }
        // Distinct signatures are all below kMaxSignatures, so paletteLength_ never passes the
        // array length.
        if (paletteOf_[signature] < 0) {
            paletteOf_[signature] = static_cast<std::int16_t>(paletteLength_);
            palette_[paletteLength_++] = static_cast<std::uint16_t>(signature);
        }
    }
}

// Must run after the walk, because it renumbers the palette indices that the walk wrote into
// vertices 0 to vertices-1.
void SkinnedVertexFormat::FinishPalette(std::int32_t vertices)
{
    const int length = paletteLength_;
    std::uint8_t bones[kMaxSignatures];
    // Indexed by bone count 1 to 4; element 0 stays 0.
    std::int32_t groups[5] = {};
    for (int k = 0; k < length; ++k) {
        bones[k] = static_cast<std::uint8_t>(BonesOfWeights(signatureWeights_.Read(palette_[k])));
        ++groups[bones[k]];
    }
    n1Weights_.WriteInt(0, groups[1]);
    n2Weights_.WriteInt(0, groups[2]);
    n3Weights_.WriteInt(0, groups[3]);
    n4Weights_.WriteInt(0, groups[4]);
    for (VertexAttribute* count : {&n1Weights_, &n2Weights_, &n3Weights_, &n4Weights_}) count->SetUsedCount(1);

    // A stable grouping; every palette index of the batch follows its entry.
    std::uint16_t grouped[kMaxSignatures];
    std::int16_t moved[kMaxSignatures];
    int at = 0;
    // Example: palette 7, 3, 9 with bone counts 2, 1, 2 becomes 3, 7, 9, with moved set to 1, 0,
    // 2. The grouping is stable, so a palette that is already grouped keeps every entry in place,
    // as when the next batch keeps the same set.
    for (int group = 1; group <= 4; ++group) {
        for (int k = 0; k < length; ++k) {
            if (bones[k] != group) continue;
            moved[k] = static_cast<std::int16_t>(at);
            grouped[at++] = palette_[k];
        }
    }
    for (int k = 0; k < length; ++k) {
        palette_[k] = grouped[k];
        // paletteOf_ follows the new order, so later batches of the same set weld and index
        // against it.
        paletteOf_[grouped[k]] = static_cast<std::int16_t>(k);
    }
    for (std::int32_t v = 0; v < vertices; ++v) {
        std::int16_t entry;
        std::memcpy(&entry, paletteIndex_.Read(v), 2);
        // Entries outside the palette, such as -1 for an out-of-range signature, are left as
        // written.
        if (entry < 0 || entry >= length) continue;
        if (std::uint8_t* to = paletteIndex_.Write(v)) std::memcpy(to, &moved[entry], 2);
    }

    // Each entry's weights carry its bone indices in their low 8 bits.
    for (int k = 0; k < length; ++k) {
        std::uint32_t weights[4];
        std::int32_t boneIndices[4];
        std::memcpy(weights, signatureWeights_.Read(palette_[k]), sizeof weights);
        std::memcpy(boneIndices, signatureBones_.Read(palette_[k]), sizeof boneIndices);
        // Only the low byte of each bone index is kept, so only bone indices 0 to 255 come through
        // unchanged.
        for (int i = 0; i < 4; ++i) weights[i] = (weights[i] & ~0xFFu) | (static_cast<std::uint32_t>(boneIndices[i]) & 0xFF);
        if (std::uint8_t* to = paletteWeightIndices_.Write(k)) std::memcpy(to, weights, sizeof weights);
    }
    paletteWeightIndices_.SetUsedCount(static_cast<std::uint32_t>(length));
    numPaletteWeightIndices_.WriteInt(0, length);
    numPaletteWeightIndices_.SetUsedCount(1);
}

// Returns false when the cursor has passed the last corner or WalkBatch fails. BeginPalette must
// come first because Corner reads paletteOf_.
bool SkinnedVertexFormat::CompileBatch()
{
    if (cursor_ >= GetCornerCount()) return false;
    BeginPalette();
    Walk walk(*this);
    BatchState state;
    const BatchFrame frame{primitive_, coordIndices_, pcPrimitiveType_, vertexIndices_, nVerts_, nPolys_, false};
    if (!WalkBatch(*this, frame, walk, cursor_, state)) return false;
    const auto vertices = static_cast<std::uint32_t>(state.Vertices());
    coordOut_.SetUsedCount(vertices);
    paletteIndex_.SetUsedCount(vertices);
    if (walk.UsesNormals()) normalOut_.SetUsedCount(vertices);
    if (walk.UsesUvs()) uvOut_.SetUsedCount(vertices);
    if (walk.UsesUv0s()) uv0Out_.SetUsedCount(vertices);
    if (walk.UsesUv1s()) uv1Out_.SetUsedCount(vertices);
    if (walk.UsesColours()) colourOut_.SetUsedCount(vertices);

    // The defaults are scale 1,1 and offset 0,0. Each input supplies 8 bytes, two floats, to its
    // half.
    float scaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    if (uvScale_.HasData()) std::memcpy(scaleOffset, uvScale_.Read(0), 8);
    if (uvOffset_.HasData()) std::memcpy(scaleOffset + 2, uvOffset_.Read(0), 8);
    if (std::uint8_t* at = uvScaleOffset_.Write(0)) std::memcpy(at, scaleOffset, sizeof scaleOffset);
    uvScaleOffset_.SetUsedCount(1);
    // Material and env map colours are copied only when both the input and the output have data.
    if (materialColour_.HasData() && materialColourOut_.HasData()) {
        materialColourOut_.CopyFrom(0, materialColour_, 0, false);
        materialColourOut_.SetUsedCount(1);
    }
    if (envMapColour_.HasData() && envMapColourOut_.HasData()) {
        envMapColourOut_.CopyFrom(0, envMapColour_, 0, false);
        envMapColourOut_.SetUsedCount(1);
    }
    // Runs last, once the vertex count is known.
    FinishPalette(static_cast<std::int32_t>(vertices));
    return true;
}

} // namespace ZkglRend
