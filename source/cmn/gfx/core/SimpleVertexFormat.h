// The "simple" vertex format: static geometry whose polygon corners are
// welded into shared vertices within a batch.
#pragma once

#include "cmn/gfx/core/BuiltinFormatSupport.h"

namespace ZkglRend {

// Each VertexAttribute member is built with a reference to this format, a kind, a type name and a
// stream name. Inputs and outputs reuse stream names such as coord, normal, uv and colour, and
// only their kind tells them apart.
class SimpleVertexFormat : public BuiltinVertexFormat<SimpleVertexFormat> {
public:
    explicit SimpleVertexFormat(bool registerFormat);

    const char* GetName() const override { return "simple"; }
    int AcceptsRenderMethod(const RenderMethod& method) const override;
    int SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs, int outputCount,
                      std::int32_t** indices, int* indexCount) const override;
    bool CompileBatch() override;

private:
    class Walk;

    // The primitive type arrives as a constant input. The pc primitive type below is its constant
    // output counterpart.
    VertexAttribute primitive_{*this, kConstantInput, "PrimitiveType", "primitive"};
    VertexAttribute coord_{*this, kVertexInput, "float3", "coord"};
    // Each vertex input is paired by name with an int index input, which is the name plus Indices.
    VertexAttribute coordIndices_{*this, kIndexInput, "int", "coordIndices"};
    VertexAttribute normal_{*this, kVertexInput, "float3", "normal"};
    VertexAttribute normalIndices_{*this, kIndexInput, "int", "normalIndices"};
    VertexAttribute uv_{*this, kVertexInput, "float2", "uv"};
    VertexAttribute uvIndices_{*this, kIndexInput, "int", "uvIndices"};
    VertexAttribute colour_{*this, kVertexInput, "colour", "colour"};
    VertexAttribute colourIndices_{*this, kIndexInput, "int", "colourIndices"};
    // The env map colour is a float4 constant that appears both as an input and as an output under
    // the same name.
    VertexAttribute envMapColour_{*this, kConstantInput, "float4", "envMapColour"};
    VertexAttribute pcPrimitiveType_{*this, kConstantOutput, "PCPrimitiveType", "pcPrimitiveType"};
    VertexAttribute coordOut_{*this, kVertexOutput, "float3", "coord"};
    VertexAttribute normalOut_{*this, kVertexOutput, "float3", "normal"};
    VertexAttribute uvOut_{*this, kVertexOutput, "float2", "uv"};
    VertexAttribute colourOut_{*this, kVertexOutput, "colour", "colour"};
    VertexAttribute envMapColourOut_{*this, kConstantOutput, "float4", "envMapColour"};
    // Indices into the batch's vertices are written with the "short" type, unlike the int index
    // inputs.
    VertexAttribute vertexIndices_{*this, kIndexOutput, "short", "vertexIndices"};
    // nVerts and nPolys are single int constants.
    VertexAttribute nVerts_{*this, kConstantOutput, "int", "nVerts"};
    VertexAttribute nPolys_{*this, kConstantOutput, "int", "nPolys"};
};

} // namespace ZkglRend
