// The global descriptor list and the program's 32 render-method descriptors
// with their vertex declarations. Every attribute lies at offset 0 of a
// stream of its own; the elements are listed in the declarations' order.
#include "cmn/gfx/core/RenderMethodRuntime.h"

namespace ZkglRend {

namespace {

using platform::VertexElement;

// Head of the singly linked list of registered descriptors, newest first; Register pushes onto it
// and RegisterRenderMethodRuntimes clears it before rebuilding.
RenderMethodRuntime* g_renderMethodRuntimes = nullptr;

// Each helper places its attribute at offset 0 of the given stream, so a stream carries exactly
// one attribute; usage index is 0 except for Texcoord, where the caller picks it.
constexpr VertexElement Position(std::uint16_t stream)
{
    return {stream, 0, platform::kDeclTypeFloat3, platform::kDeclMethodDefault, platform::kDeclUsagePosition, 0};
}
constexpr VertexElement Normal(std::uint16_t stream)
{
    return {stream, 0, platform::kDeclTypeFloat3, platform::kDeclMethodDefault, platform::kDeclUsageNormal, 0};
}
// The index tells texture-coordinate sets apart, as in kPositionNormalTwoTexcoords, where stream 2
// holds set 0 and stream 3 holds set 1.
constexpr VertexElement Texcoord(std::uint16_t stream, std::uint8_t index)
{
    return {stream, 0, platform::kDeclTypeFloat2, platform::kDeclMethodDefault, platform::kDeclUsageTexcoord, index};
}
constexpr VertexElement Colour(std::uint16_t stream)
{
    return {stream, 0, platform::kDeclTypeColour, platform::kDeclMethodDefault, platform::kDeclUsageColour, 0};
}

// Every list ends with platform::kDeclEnd. Streams need not follow list order: in
// kPositionNormalColourTexcoord, Normal is listed second but reads stream 2, and Colour is listed
// third but reads stream 1.
constexpr VertexElement kPositionTexcoordColour[] = {Position(0), Texcoord(1, 0), Colour(2), platform::kDeclEnd};
constexpr VertexElement kPositionColour[] = {Position(0), Colour(1), platform::kDeclEnd};
constexpr VertexElement kPositionNormalColourTexcoord[] = {Position(0), Normal(2), Colour(1), Texcoord(3, 0),
                                                           platform::kDeclEnd};
constexpr VertexElement kPositionTexcoordNormal[] = {Position(0), Texcoord(2, 0), Normal(1), platform::kDeclEnd};
constexpr VertexElement kPositionNormalTexcoord[] = {Position(0), Normal(1), Texcoord(2, 0), platform::kDeclEnd};
constexpr VertexElement kPositionColourTexcoord[] = {Position(0), Colour(2), Texcoord(1, 0), platform::kDeclEnd};
constexpr VertexElement kPositionNormalTwoTexcoords[] = {Position(0), Normal(1), Texcoord(2, 0), Texcoord(3, 1),
                                                         platform::kDeclEnd};
constexpr VertexElement kPositionNormalColourTexcoord3[] = {Position(0), Normal(1), Colour(2), Texcoord(3, 0),
                                                            platform::kDeclEnd};

// One pass each: the pass-count arrays of the descriptors.
const VertexElement* const kDeclA[] = {kPositionTexcoordColour};
// Each array holds one pointer because every descriptor is registered with a pass count of 1, so
// GetVertexDeclaration is valid only for pass 0.
const VertexElement* const kDeclB[] = {kPositionColour};
const VertexElement* const kDeclC[] = {kPositionNormalColourTexcoord};
const VertexElement* const kDeclD[] = {kPositionTexcoordNormal};
const VertexElement* const kDeclE[] = {kPositionNormalTexcoord};
const VertexElement* const kDeclF[] = {kPositionColourTexcoord};
const VertexElement* const kDeclG[] = {kPositionNormalTwoTexcoords};
const VertexElement* const kDeclH[] = {kPositionNormalColourTexcoord3};

// The compiled shader blocks are game rendering's programs; until they come
// with it, each pass has none.
const void* const kNoShaderBlocks[] = {nullptr};

// Entry i of kDescriptors goes with g_descriptors[i] and g_routineTables[i]; the three arrays are
// matched by index alone.
struct DescriptorEntry {
    const char* name;
    const VertexElement* const* declarations;
};

// In registration order.
constexpr DescriptorEntry kDescriptors[] = {
    {"gBlendTexture_RMRuntime", kDeclA},
    {"gBumpSkinned_RMRuntime", kDeclB},
    {"gBumpSkinned2UV_RMRuntime", kDeclB},
    {"gClear_RMRuntime", kDeclB},
    {"gGouraud_RMRuntime", kDeclB},
    {"gGouraudKiv_RMRuntime", kDeclB},
    {"gIrradTexture_RMRuntime", kDeclC},
    {"gIrradTextureASpecmapSkin_RMRuntime", kDeclD},
    {"gIrradTextureCompress8Skin_RMRuntime", kDeclE},
    {"gIrradTextureCompressSkin_RMRuntime", kDeclE},
    {"gIrradTextureEnvMap_RMRuntime", kDeclC},
    {"gIrradTextureSkin_RMRuntime", kDeclE},
    {"gMultiShadowSkin_RMRuntime", kDeclB},
    {"gQORCameraFlash_RMRuntime", kDeclF},
    {"gQORInstanceCrowd_RMRuntime", kDeclF},
    {"gQORIrrad2Texture2UVSkin_RMRuntime", kDeclG},
    {"gQORIrradTextureASpecmap_RMRuntime", kDeclC},
    {"gQORSkateSpray_RMRuntime", kDeclB},
    {"gQORTextureCompressed_RMRuntime", kDeclF},
    {"gQORTextureDimCompressed_RMRuntime", kDeclF},
    {"gScrollTextureDim_RMRuntime", kDeclF},
    {"gShadowPass_RMRuntime", kDeclF},
    {"gTexture_RMRuntime", kDeclF},
    {"gTextureAlphaEnvMap_RMRuntime", kDeclH},
    {"gTextureKiv_RMRuntime", kDeclB},
    {"gTextureAttenuateSkin_RMRuntime", kDeclA},
    {"gTextureDim_RMRuntime", kDeclF},
    {"gTextureDimSaturate_RMRuntime", kDeclF},
    {"gTextureEnvMap_RMRuntime", kDeclH},
    {"gTextureEyeEnvMap_RMRuntime", kDeclH},
    {"gTextureScaleKiv_RMRuntime", kDeclB},
    {"gTextureSkin_RMRuntime", kDeclF},
};
// The count comes from the table itself; the static_assert stops the build if an entry is added or
// removed without updating the count of 32 that other code relies on.
constexpr int kDescriptorCount = static_cast<int>(sizeof kDescriptors / sizeof kDescriptors[0]);
static_assert(kDescriptorCount == 32);

// The descriptors have static storage, so the list links and names stored in them stay valid for
// the whole program.
RenderMethodRuntime g_descriptors[kDescriptorCount];
// Game rendering's routines go into these tables; their addresses are the
// methods' identities.
RenderMethodRoutines g_routineTables[kDescriptorCount];

} // namespace

// Overwrites every field except the created device objects, which SetCreatedObjects alone changes.
RenderMethodRuntime* RenderMethodRuntime::Register(RenderMethodRuntime* descriptor, std::uint32_t passCount,
                                                   const platform::VertexElement* const* vertexDeclarations,
                                                   const void* const* shaderBlocks, const char* name,
                                                   RenderMethodRoutines* routines)
{
    descriptor->passCount_ = passCount;
    descriptor->vertexDeclarations_ = vertexDeclarations;
    descriptor->shaderBlocks_ = shaderBlocks;
    descriptor->name_ = name;
    descriptor->routines_ = routines;
    descriptor->reserved_ = 0;
    // The old head is linked behind the descriptor before the descriptor becomes the head, so the
    // list stays connected.
    descriptor->next_ = g_renderMethodRuntimes;
    g_renderMethodRuntimes = descriptor;
    return descriptor;
}

// Null until RegisterRenderMethodRuntimes has run.
RenderMethodRuntime* RenderMethodRuntime::GetListHead() { return g_renderMethodRuntimes; }

void RegisterRenderMethodRuntimes()
{
    // Clearing the head makes a repeated call rebuild the list instead of chaining onto the old
    // one; the old next_ links are overwritten by Register.
    g_renderMethodRuntimes = nullptr;
    for (int i = 0; i < kDescriptorCount; ++i) {
        // Index 0 is pushed first, so when the loop ends the head is g_descriptors[31]
        // (gTextureSkin_RMRuntime), and following next_ visits the table in reverse order. Every
        // pass gets the single null shader block in kNoShaderBlocks.
        RenderMethodRuntime::Register(&g_descriptors[i], 1, kDescriptors[i].declarations, kNoShaderBlocks,
                                      kDescriptors[i].name, &g_routineTables[i]);
    }
}

} // namespace ZkglRend
