// A graphics runtime with the render-method records declared, blocks written
// into its arena, PC parameter types in memory, and makers of render-method
// variables.
#pragma once

#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/GfxRecordDeclarations.h"

#include "GfxRuntimeFixture.h"

#include <initializer_list>
#include <map>
#include <string>

class GfxRenderFixture : public GfxRuntimeFixture {
protected:
    void SetUp() override
    {
        GfxRuntimeFixture::SetUp();
        ASSERT_EQ(ZkglCore::GetTypeRegistry()->ParseText(kGfxRenderMethodDeclarations), ZkglCore::kResultOk);
    }
    void TearDown() override
    {
        types.clear();
        GfxRuntimeFixture::TearDown();
    }

    // The block the builder holds, written into the arena.
    std::uint8_t* WriteBlock(ZkglCore::QfmBuilder& builder)
    {
        const int size = builder.ComputeSize();
        EXPECT_GT(size, 0);
        if (size <= 0 || arenaUsed + size > kArenaSize) return nullptr;
        std::uint8_t* block = arena + arenaUsed;
        arenaUsed += (size + 127) / 128 * 128;
        EXPECT_EQ(builder.Write(0, block), ZkglCore::kResultOk);
        return block;
    }

    // A PC parameter type in memory: its element size and element type text.
    PCRMSType* Type(const char* name, int elementSize, const char* elementType)
    {
        PCRMSType& type = types[name];
        type.SetName(Name(name));
        type.SetElementSize(elementSize);
        type.SetText(2, Name(elementType));
        return &type;
    }

    // An input variable reading a stream through a parameter type bound in memory.
    RenderMethodInputVariable Input(const char* type, const char* stream, std::int32_t kind = 1)
    {
        RenderMethodInputVariable variable(kind, type, ZkglRend::StreamReference(0, stream, nullptr),
                                           ZkglRend::ArraySize(1), nullptr);
        variable.SetParameterType(BoundType(type));
        return variable;
    }
    // A platform variable that a format's output fills.
    BaseRenderMethodPlatformVariable Output(std::int32_t kind, const char* type, const char* output,
                                            std::initializer_list<const char*> shaderNames = {})
    {
        ZkglRend::ShaderVariableNames shaderVariables;
        shaderVariables.SetCount(static_cast<std::uint32_t>(shaderNames.size()));
        std::uint32_t i = 0;
        for (const char* name : shaderNames) shaderVariables.SetName(i++, Name(name));
        BaseRenderMethodPlatformVariable variable(kind, shaderVariables, BoundType(type), type, output);
        variable.SetHasOutput(1);
        return variable;
    }

    static void SetVariables(RenderMethod& method, std::initializer_list<RenderMethodInputVariable> inputs,
                             std::initializer_list<BaseRenderMethodPlatformVariable> outputs)
    {
        method.SetInputVariableCount(static_cast<std::uint32_t>(inputs.size()));
        std::uint32_t i = 0;
        for (const RenderMethodInputVariable& v : inputs) method.SetInputVariable(i++, v);
        method.SetPlatformVariableCount(static_cast<std::uint32_t>(outputs.size()));
        i = 0;
        for (const BaseRenderMethodPlatformVariable& v : outputs) method.SetPlatformVariable(i++, v);
    }

    std::map<std::string, PCRMSType> types;
    int arenaUsed = 0;

private:
    // The element sizes and element types of the types the formats use.
    PCRMSType* BoundType(const char* name)
    {
        if (types.count(name)) return &types[name];
        static const std::map<std::string, std::pair<int, const char*>> kKnown = {
            {"float2", {8, "Vec2"}}, {"float3", {12, "Vec3"}}, {"float4", {16, "Vec4"}}, {"colour", {4, "i32"}},
            {"int", {4, "i32"}}, {"short", {2, "i16"}}, {"matrix4", {64, "Mat4"}}, {"int4", {16, "Vec4"}},
            {"PrimitiveType", {4, "i32"}}, {"PCPrimitiveType", {4, "i32"}},
        };
        const auto known = kKnown.find(name);
        if (known == kKnown.end()) return Type(name, 4, "i32");
        return Type(name, known->second.first, known->second.second);
    }
};
