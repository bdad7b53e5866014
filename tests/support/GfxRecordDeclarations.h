// Declarations of the graphics records that the program's type declaration
// file gives in the game: the render-method records and their parameter
// types, in the layouts of the program's classes.
#pragma once

constexpr char kGfxRenderMethodDeclarations[] =
    "BaseRMSType { String name; i32 elementSize; String text0; String text1; String elementType; }"
    "PCRMSType { BaseRMSType base; i32 field0; i32 field1; i32 field2; i32 field3; }"
    "RenderMethodInputVariable { i32 kind; ptr parameterType; String parameterTypeName; i32 streamValue;"
    " String streamName; AssetName streamAsset; i32 arrayCount; String arrayText; String text; }"
    "BaseRenderMethodPlatformVariable { i32 kind; i32 nameCount; String *names; ptr parameterType;"
    " String parameterTypeName; String outputName; i32 fixedCount; String text; i32 defaultCount;"
    " i32 slotFlag; i32 hasOutput; i32 extra0; i32 extra1; }"
    "GcVertexBind { i32 word0; i32 word1; i32 word2; }"
    "GcShaderSection { i32 id; i32 bindCount; GcVertexBind *binds; }"
    "PlatformShaders { i32 sectionCount; i32 platform; GcShaderSection *sections; }"
    "RenderMethod { i32 platform; String name; i32 inputCount; RenderMethodInputVariable *inputs;"
    " String vertexFormat; i32 platformCount; BaseRenderMethodPlatformVariable *platformVariables;"
    " PlatformShaders *shaders; }";
