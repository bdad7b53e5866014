// The "skinned" vertex format: geometry skinned by a matrix palette. A batch
// holds the corners of one bone-signature set; its palette lists the set's
// signatures, grouped by how many bones weigh on them, and each vertex names
// its palette entry.
#pragma once

#include "cmn/gfx/core/BuiltinFormatSupport.h"

namespace ZkglRend {

class SkinnedVertexFormat : public BuiltinVertexFormat<SkinnedVertexFormat> {
public:
    // Signatures are numbered below this.
    static constexpr int kMaxSignatures = 1024;

    explicit SkinnedVertexFormat(bool registerFormat);

    const char* GetName() const override { return "skinned"; }
    int AcceptsRenderMethod(const RenderMethod& method) const override;
    int SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs, int outputCount,
                      std::int32_t** indices, int* indexCount) const override;
    int Reset() override;
    bool CompileBatch() override;

private:
    class Walk;

    // The set of a corner, -1 for a corner without one.
    std::int32_t SetOf(std::int32_t corner) const;
    std::int32_t SignatureOf(std::int32_t corner) const;
    // A new set at the cursor gets a palette of its signatures.
    void BeginPalette();
    // Groups the palette by weight count, renumbers the batch's palette
    // indices to match, and writes the palette's weights and counts.
    void FinishPalette(std::int32_t vertices);

    VertexAttribute primitive_{*this, kConstantInput, "PrimitiveType", "primitive"};
    VertexAttribute coord_{*this, kVertexInput, "float3", "coord"};
    VertexAttribute coordIndices_{*this, kIndexInput, "int", "coordIndices"};
    VertexAttribute normal_{*this, kVertexInput, "float3", "normal"};
    VertexAttribute normalIndices_{*this, kIndexInput, "int", "normalIndices"};
    VertexAttribute uv_{*this, kVertexInput, "float2", "uv"};
    VertexAttribute uvIndices_{*this, kIndexInput, "int", "uvIndices"};
    VertexAttribute uvIndices0_{*this, kIndexInput, "int", "uvIndices0"};
    VertexAttribute uvIndices1_{*this, kIndexInput, "int", "uvIndices1"};
    VertexAttribute colour_{*this, kVertexInput, "colour", "colour"};
    VertexAttribute colourIndices_{*this, kIndexInput, "int", "colourIndices"};
    VertexAttribute uvScale_{*this, kConstantInput, "float2", "uvScale"};
    VertexAttribute uvOffset_{*this, kConstantInput, "float2", "uvOffset"};
    VertexAttribute materialColour_{*this, kConstantInput, "float4", "materialColour"};
    VertexAttribute envMapColour_{*this, kConstantInput, "float4", "envMapColour"};
    VertexAttribute signatureIndex_{*this, kVertexInput, "int", "signatureIndex"};
    VertexAttribute signatureIndices_{*this, kIndexInput, "int", "signatureIndices"};
    VertexAttribute signatureSet_{*this, kVertexInput, "int", "signatureSet"};
    VertexAttribute signatureSetIndices_{*this, kIndexInput, "int", "signatureSetIndices"};
    VertexAttribute signatureWeights_{*this, kVertexInput, "float4", "signatureWeights"};
    VertexAttribute signatureBones_{*this, kVertexInput, "int4", "signatureBones"};
    VertexAttribute pcPrimitiveType_{*this, kConstantOutput, "PCPrimitiveType", "pcPrimitiveType"};
    VertexAttribute coordOut_{*this, kVertexOutput, "float3", "coord"};
    VertexAttribute normalOut_{*this, kVertexOutput, "float3", "normal"};
    VertexAttribute uvOut_{*this, kVertexOutput, "float2", "uv"};
    VertexAttribute uv0Out_{*this, kVertexOutput, "float2", "uv0"};
    VertexAttribute uv1Out_{*this, kVertexOutput, "float2", "uv1"};
    VertexAttribute colourOut_{*this, kVertexOutput, "colour", "colour"};
    VertexAttribute uvScaleOffset_{*this, kConstantOutput, "float4", "uvScaleOffset"};
    VertexAttribute materialColourOut_{*this, kConstantOutput, "float4", "materialColour"};
    VertexAttribute envMapColourOut_{*this, kConstantOutput, "float4", "envMapColour"};
    VertexAttribute paletteMatrices_{*this, kConstantOutput, "matrix4", "paletteMatrices"};
    VertexAttribute paletteIndex_{*this, kVertexOutput, "short", "paletteIndex"};
    VertexAttribute numPaletteWeightIndices_{*this, kConstantOutput, "int", "numPaletteWeightIndices"};
    VertexAttribute paletteWeightIndices_{*this, kConstantOutput, "float4", "paletteWeightIndices"};
    VertexAttribute vertexIndices_{*this, kIndexOutput, "short", "vertexIndices"};
    VertexAttribute nVerts_{*this, kConstantOutput, "int", "nVerts"};
    VertexAttribute nPolys_{*this, kConstantOutput, "int", "nPolys"};
    VertexAttribute n4Weights_{*this, kConstantOutput, "int", "n4Weights"};
    VertexAttribute n3Weights_{*this, kConstantOutput, "int", "n3Weights"};
    VertexAttribute n2Weights_{*this, kConstantOutput, "int", "n2Weights"};
    VertexAttribute n1Weights_{*this, kConstantOutput, "int", "n1Weights"};
    std::int32_t previousStripLength_ = 0;
    std::int32_t currentSet_ = -1;
    std::int32_t setCompanion_ = -1;
    // The palette work area: signature to palette entry (-1 none), the
    // palette's signatures, its length.
    std::int16_t paletteOf_[kMaxSignatures];
    std::uint16_t palette_[kMaxSignatures];
    std::uint16_t paletteLength_ = 0;
};

} // namespace ZkglRend
