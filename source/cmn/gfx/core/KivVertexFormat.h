// The "kiv" vertex format: flat geometry of the UI movie runtime, one colour
// and one texture matrix per material; every corner is a vertex of its own.
#pragma once

#include "cmn/gfx/core/BuiltinFormatSupport.h"

namespace ZkglRend {

// Reads a primitive type, float3 positions, per-corner position indices, a material colour and an
// optional texture matrix. Writes the PC primitive type, positions, packed colours, short vertex
// indices, vertex and polygon counts, and the texture matrix.
class KivVertexFormat : public BuiltinVertexFormat<KivVertexFormat> {
public:
    // registerFormat is passed unchanged to BuiltinVertexFormat.
    explicit KivVertexFormat(bool registerFormat) : BuiltinVertexFormat(registerFormat) {}

    const char* GetName() const override { return "kiv"; }
    int AcceptsRenderMethod(const RenderMethod& method) const override;
    int SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs, int outputCount,
                      std::int32_t** indices, int* indexCount) const override;
    bool CompileBatch() override;

private:
    // Defined in the .cpp file, where it writes coordOut_ and colourOut_ through its reference to
    // the format.
    class Walk;

    VertexAttribute primitive_{*this, kConstantInput, "PrimitiveType", "primitive"};
    VertexAttribute coord_{*this, kVertexInput, "float3", "coord"};
    VertexAttribute coordIndices_{*this, kIndexInput, "int", "coordIndices"};
    // Only element 0 is read: one colour for the whole material.
    VertexAttribute materialColour_{*this, kConstantInput, "float4", "materialColour"};
    // Optional. SelectOutputs lists textureMatrixOut_ only when this input is present, and
    // CompileBatch copies it only when both sides hold data.
    VertexAttribute textureMatrix_{*this, kConstantInput, "matrix4", "textureMatrix"};
    VertexAttribute pcPrimitiveType_{*this, kConstantOutput, "PCPrimitiveType", "pcPrimitiveType"};
    VertexAttribute coordOut_{*this, kVertexOutput, "float3", "coord"};
    VertexAttribute colourOut_{*this, kVertexOutput, "colour", "colour"};
    // Indices are 16-bit, so a batch's vertex numbers must fit a short.
    VertexAttribute vertexIndices_{*this, kIndexOutput, "short", "vertexIndices"};
    VertexAttribute nVerts_{*this, kConstantOutput, "int", "nVerts"};
    VertexAttribute nPolys_{*this, kConstantOutput, "int", "nPolys"};
    VertexAttribute textureMatrixOut_{*this, kConstantOutput, "matrix4", "textureMatrix"};
};

} // namespace ZkglRend
