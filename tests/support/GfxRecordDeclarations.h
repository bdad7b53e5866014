// Declarations of the graphics records that the program's type declaration
// file gives in the game: the render-method records and their parameter
// types, the compiled geometry records with the element types of the
// streams and the buffer records of the other platforms, and the morph
// records, in the layouts of the program's classes.
#pragma once

// Adjacent literals join into one string, so only a record's closing brace separates it from the
// next one. Continuation pieces start with a space so that fields stay apart after joining. A
// record that embeds another, as PCRMSType embeds BaseRMSType or RenderMethod embeds
// PlatformShaders, comes after that record here. Fields name a type and a name, with * for pointer
// fields such as String *names.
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

// Arrays take either a fixed count, as in Mat4's m[16] or BoundingInfo's words[10], or the name of
// an earlier field of the same record. PCDataBuffers holds vertexBufferCount pointers, and
// StreamHeader holds batchCount StreamBatch records after its other fields. StreamBatch comes
// before StreamHeader, and StreamHeader before StreamHeaderArray.
constexpr char kGfxGeometryDeclarations[] =
    "Vec2 { f32 x; f32 y; }"
    "Vec3 { f32 x; f32 y; f32 z; }"
    "Vec4 { f32 x; f32 y; f32 z; f32 w; }"
    "Mat4 { f32 m[16]; }"
    "BoundingInfo { i32 words[10]; }"
    "Material { ptr runtime; i32 reserved0; i32 reserved1; ptr slots; f32 box[6]; i32 streamHeaderCount;"
    " ptr streamHeaders; }"
    "Geometry { String typeName; i32 reserved0; i32 reserved1; ptr variableAccessor; AssetName name;"
    " i32 materialCount; ptr materials; i32 reserved2; i32 reserved3; i32 zero[4]; i8 location; i8 pad[3];"
    " i8 compiled[4]; ptr bounds; i32 minusOne; ptr streamNames; }"
    "PCVertexBuffer { i32 byteSize; i32 elementSize; ptr data; i32 reserved0; i32 reserved1; i32 usage;"
    " i32 reserved2; }"
    "PCIndexBuffer { i32 byteSize; i32 elementSize; ptr data; i32 reserved0; i32 usage; i32 reserved1; }"
    "PCDataBuffers { ptr indexBuffer; i32 reserved0; i32 vertexCount; i32 vertexBufferCount; i32 reserved1;"
    " ptr vertexBuffers[vertexBufferCount]; }"
    "StreamBatch { i32 elementCount; ptr destination; ptr remap; ptr slot; }"
    "StreamHeader { String name; ptr next; i32 sourceElementSize; i32 destinationElementSize;"
    " i32 destinationElementSize2; i32 packConverter; i32 unpackConverter; i32 sourceElementCount;"
    " i32 batchCount; StreamBatch batches[batchCount]; }"
    "StreamHeaderArray { i32 count; StreamHeader headers[count]; }"
    "StringArray { i32 count; String names[count]; }";

// MorphStreamHeader always holds 256 entries, and its number after the comma belongs with its
// name. MorphData declares all three counts before the three arrays they size; with wordCount 2,
// halfCount 1 and byteCount 3 it holds two words, one half and three bytes, in that order.
constexpr char kGfxMorphDeclarations[] =
    "MorphTargetEntry { f32 scale; f32 bias; i32 target; }"
    "Morph { AssetName name; i32 built; i8 compiled[4]; ptr targetNames; i32 headerCount;"
    " ptr headers[headerCount]; }"
    "MorphTargetNameArray { i32 count; AssetName names[count]; }"
    "MorphStreamHeader, 16 { String name; i8 format[7]; i8 kind; i32 byteSize; ptr values; ptr controls;"
    " i32 entryCount; MorphTargetEntry entries[256]; }"
    "MorphData { i32 wordCount; i32 halfCount; i32 byteCount; i32 words[wordCount]; i16 halves[halfCount];"
    " i8 bytes[byteCount]; }"
    "ByteArray { i32 count; i8 bytes[count]; }";

// Align16 has an empty body and only its comma number. GcDisplayList's body holds length bytes
// after its seven reserved words, and PointerArray holds count pointers.
constexpr char kGfxConsoleDeclarations[] =
    "Align16, 16 {}"
    "I32_VIF { i32 word; }"
    "XBOXVertexBuffer { i32 one; ptr data; i32 reserved; i32 byteSize; i32 elementSize; i32 one2; ptr data2; }"
    "GCVertexStream { i32 byteSize; i32 elementSize; ptr data; }"
    "GcIndexData { i32 kind; }"
    "GcCommandBuffer { ptr lists; }"
    "PointerArray { i32 count; ptr pointers[count]; }"
    "GcDisplayList, 32 { i32 length; i32 reserved[7]; i8 body[length]; }"
    "PS2DrawBufferBlock { ptr first; i32 qwordCount; }"
    "PS2DMATag { i16 qwordCount; i16 tag; ptr address; i32 reserved[2]; }";
