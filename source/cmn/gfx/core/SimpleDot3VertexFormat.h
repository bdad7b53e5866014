// The "simpledot3" vertex format: static geometry with a tangent frame for
// bump mapping; every corner is a vertex of its own.
#pragma once

#include "cmn/gfx/core/BuiltinFormatSupport.h"

namespace ZkglRend {

// The base class template is given this class itself as its parameter.
class SimpleDot3VertexFormat : public BuiltinVertexFormat<SimpleDot3VertexFormat> {
public:
    explicit SimpleDot3VertexFormat(bool registerFormat);

    const char* GetName() const override { return "simpledot3"; }
    int AcceptsRenderMethod(const RenderMethod& method) const override;
    int SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs, int outputCount,
                      std::int32_t** indices, int* indexCount) const override;
    bool CompileBatch() override;

private:
    // Walk is a nested class, so its corner routine can read and write these private attributes
    // directly.
    class Walk;

    // Each attribute is registered on this format with its kind, a type name and a name. These
    // names are the ones that AcceptsRenderMethod requires and SelectOutputs lists.
    VertexAttribute primitive_{*this, kConstantInput, "PrimitiveType", "primitive"};
    VertexAttribute coord_{*this, kVertexInput, "float3", "coord"};
    VertexAttribute coordIndices_{*this, kIndexInput, "int", "coordIndices"};
    VertexAttribute normal_{*this, kVertexInput, "float3", "normal"};
    VertexAttribute normalIndices_{*this, kIndexInput, "int", "normalIndices"};
    // Data from the tangent input goes to binormalOut_ in the walk, not to tangentOut_.
    VertexAttribute tangent_{*this, kVertexInput, "float3", "tangent"};
    VertexAttribute tangentIndices_{*this, kIndexInput, "int", "tangentIndices"};
    // Data from the binormal input goes to tangentOut_.
    VertexAttribute binormal_{*this, kVertexInput, "float3", "binormal"};
    VertexAttribute binormalIndices_{*this, kIndexInput, "int", "binormalIndices"};
    // The uv input and its indices are optional. The walk writes uvOut_ only when both of them and
    // uvOut_ hold data.
    VertexAttribute uv_{*this, kVertexInput, "float2", "uv"};
    VertexAttribute uvIndices_{*this, kIndexInput, "int", "uvIndices"};
    VertexAttribute colour_{*this, kVertexInput, "colour", "colour"};
    VertexAttribute colourIndices_{*this, kIndexInput, "int", "colourIndices"};
    VertexAttribute pcPrimitiveType_{*this, kConstantOutput, "PCPrimitiveType", "pcPrimitiveType"};
    VertexAttribute coordOut_{*this, kVertexOutput, "float3", "coord"};
    VertexAttribute normalOut_{*this, kVertexOutput, "float3", "normal"};
    VertexAttribute binormalOut_{*this, kVertexOutput, "float3", "binormal"};
    VertexAttribute tangentOut_{*this, kVertexOutput, "float3", "tangent"};
    VertexAttribute uvOut_{*this, kVertexOutput, "float2", "uv"};
    VertexAttribute colourOut_{*this, kVertexOutput, "colour", "colour"};
    // The indices written per corner land in this output, whose type name is "short".
    VertexAttribute vertexIndices_{*this, kIndexOutput, "short", "vertexIndices"};
    VertexAttribute nVerts_{*this, kConstantOutput, "int", "nVerts"};
    VertexAttribute nPolys_{*this, kConstantOutput, "int", "nPolys"};
};

} // namespace ZkglRend
