// The buffer records the geometry builder writes for the other platforms:
// Xbox vertex buffers, GameCube vertex streams, index kinds and display
// lists, and PS2 VIF packets in single- and double-buffered draw blocks,
// byte for byte in a linked block that unlinks to the bytes written; each
// checked against its block.
#include "cmn/gfx/core/ConsoleBufferRecords.h"
#include "cmn/gfx/core/GeometryBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/QfmLayout.h"

#include "cmn/core/ByteOrder.h"

#include "support/GfxConsoleFormat.h"

#include "GfxCorruption.h"
#include "GfxRenderFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ZkglCore;
using ZkglRend::Geometry;
using ZkglRend::GeometryBuilder;
using ZkglRend::Material;

// The platform codes come from each console's type, and each test passes the same code to
// MakeMethod and to Compile, so the method and the compile target agree.
constexpr std::uint32_t kXbox = XBOXRMSType::kPlatform;
constexpr std::uint32_t kGameCube = GCRMSType::kPlatform;
constexpr std::uint32_t kPS2 = PS2RMSType::kPlatform;
// The main and the buffer section of a compiled geometry block.
constexpr int kMainSection = 0;
constexpr int kBufferSection = 2;
// This count is far beyond the size of any block written here. It is used as the damaged value of
// size and count fields that CheckRecord has to refuse.
constexpr std::uint32_t kHugeCount = 0x10000000;

template <typename T>
T* At(std::uint32_t slot)
{
    // A slot is a 32-bit word and is zero-extended through uintptr_t, so this gives back only an
    // address that fits in 32 bits. Slots that hold plain values, such as the primitive, are
    // compared directly and are not read through this.
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slot));
}

// The index of the section of a block that holds an address; -1 for none.
int SectionOf(const std::uint8_t* block, const void* address)
{
    // The offset is truncated to 32 bits. An address below the block wraps to a huge offset and so
    // falls in no section.
    const auto at = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(address) - block);
    int index = 0;
    // Sections are walked from the offset stored at kFirstSection up to the offset stored at
    // kTypeNames, and each one advances by the size stored in its own header. For example, a
    // section at 64 with size 100 covers [64, 164), and the next begins at 164. The index counts
    // sections in this order, so kMainSection and kBufferSection are positions in this walk.
    for (std::uint32_t s = LoadLE32(block + Qfm::kFirstSection); s < LoadLE32(block + Qfm::kTypeNames);
         s += LoadLE32(block + s + Qfm::kSectionSize), ++index) {
        if (at >= s && at < s + LoadLE32(block + s + Qfm::kSectionSize)) return index;
    }
    return -1;
}

class GfxConsoleBuffers : public GfxRenderFixture {
protected:
    void SetUp() override
    {
        GfxRenderFixture::SetUp();
        // Both declaration texts must parse before methods with these inputs and outputs can be
        // built. ASSERT ends SetUp, so no test body runs against a half-filled registry.
        ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxGeometryDeclarations), kResultOk);
        ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxConsoleDeclarations), kResultOk);
        // Point i is (i, i+0.5, -i) with weight 100+i; for example, point 3 is (3, 3.5, -3) with
        // weight 103. The expected buffer contents are built from these values through CoordWords
        // and the weight formula.
        for (int i = 0; i < 12; ++i) {
            coords[3 * i] = static_cast<float>(i);
            coords[3 * i + 1] = i + 0.5f;
            coords[3 * i + 2] = static_cast<float>(-i);
            weights[i] = static_cast<std::int16_t>(100 + i);
        }
    }
    void TearDown() override
    {
        // Unlinking gives back the records' bytes as they were written (the
        // header keeps the state of the last entry search).
        for (const Written& w : linked) {
            // Every block that Compile registered must unlink with kResultOk. After that,
            // everything past the header must equal the copy taken before registration.
            EXPECT_EQ(Rt().RemoveMemoryRange(w.block, LogRelease, nullptr), kResultOk);
            EXPECT_TRUE(std::equal(w.bytes.begin() + Qfm::kHeaderSize, w.bytes.end(), w.block + Qfm::kHeaderSize));
        }
        method = RenderMethod();
        vifTypes.clear();
        GfxRenderFixture::TearDown();
    }

    static BaseRenderMethodPlatformVariable Single(BaseRenderMethodPlatformVariable variable)
    {
        // The output's count is fixed at 1. The tests use this for the primitive, which then
        // appears in its slot as the single word 0x98.
        variable.SetFixedCount(1);
        return variable;
    }
    // A PS2 parameter type with its VIF description.
    PS2RMSType* VifType(const char* name, int size, const char* element, std::int32_t unpack,
                        std::vector<std::uint32_t> words)
    {
        // The type lives in vifTypes and its words live in templates, so both outlive this call. A
        // second call with the same name replaces both entries.
        PS2RMSType& type = vifTypes[name];
        type.SetName(Name(name));
        type.SetElementSize(size);
        type.SetText(2, Name(element));
        type.SetElementsPerVertex(1);
        type.SetUnpackFormat(unpack);
        templates[name] = std::move(words);
        type.SetTemplateWords(static_cast<std::uint32_t>(templates[name].size()), templates[name].data());
        return &type;
    }
    static BaseRenderMethodPlatformVariable VifOutput(std::int32_t kind, PS2RMSType* type, const char* output,
                                                      std::int32_t flags = 0)
    {
        // The variable's input is named after the type, and its output gets the given name. The
        // flags go into extra 0: in the single-packet PS2 case, 0x4000 shows up OR-ed into the
        // weight's unpack word.
        BaseRenderMethodPlatformVariable variable(kind, ZkglRend::ShaderVariableNames(), type, type->GetName().Text(),
                                                  output);
        variable.SetHasOutput(1);
        variable.SetExtra(0, flags);
        return variable;
    }
    // A method of the console format with its inputs and the outputs given.
    void MakeMethod(std::uint32_t platform, std::initializer_list<BaseRenderMethodPlatformVariable> outputs)
    {
        // Every method has this name, this vertex format and the same five inputs; only the
        // platform and the outputs differ. The input names must match the stream, index and input
        // names that AddCorners gives the builder.
        method.SetPlatform(platform);
        method.SetName("Console");
        method.SetVertexFormatName("console");
        SetVariables(method,
                     {Input("float3", "coord"), Input("short", "weight"), Input("int", "corners"), Input("int", "primitive"),
                      Input("int", "batchCorners")},
                     outputs);
    }
    // The corners of one section, with batches of batchCorners corners (0: one batch).
    void AddCorners(GeometryBuilder& builder, std::vector<std::int32_t> cornerList, std::uint32_t coordFlags,
                    std::int32_t cornersPerBatch = 0)
    {
        // The corners and the batch size are kept in members, so the addresses handed to the
        // builder stay valid after this call returns. A later call replaces both, so each
        // AddCorners is followed by its Compile before the next one.
        corners = std::move(cornerList);
        batchCorners = cornersPerBatch;
        int r;
        // Both streams always pass all twelve points: 144 bytes of coordinates and 24 bytes of
        // weights. Only the corners choose which points are used.
        builder.AddStream(r, "coord", coords, sizeof coords, coordFlags);
        builder.AddStream(r, "weight", weights, sizeof weights, 0);
        // An ASSERT in this void helper returns only from AddCorners, not from the calling test.
        ASSERT_EQ(builder.BeginRenderMethod(r, &method), 1);
        // The size is in bytes, four per corner; for example, six corners give 24.
        builder.AddIndexArray(r, "corners", corners.data(), static_cast<std::uint32_t>(corners.size() * 4));
        builder.AddInput(r, "primitive", &primitive, 4);
        // The batch size is passed only when it is nonzero, so 0 leaves the input unset and the
        // section is drawn as one batch.
        if (batchCorners) builder.AddInput(r, "batchCorners", &batchCorners, 4);
        builder.EndRenderMethod(r);
    }
    // Compiled for the platform through a "console" format of it, written and
    // linked: the geometry.
    Geometry* Compile(GeometryBuilder& builder, std::uint32_t platform)
    {
        GfxConsoleFormat format(platform, true);
        QfmBuilder qfm(GetTypeRegistry());
        int r;
        EXPECT_EQ(builder.Compile(r, platform, qfm), 1);
        std::uint8_t* block = WriteBlock(qfm);
        if (!block) return nullptr;
        block_ = block;
        // The bytes are copied before RegisterDataObject links the block in place, so TearDown can
        // compare the unlinked block with them. block_ always names the latest block, for
        // SectionOf and CheckRecord.
        const std::vector<std::uint8_t> bytes(block, block + QfmFile::GetSize(block));
        EXPECT_EQ(Rt().RegisterDataObject(block), kResultOk);
        linked.push_back({block, bytes});
        Geometry* geometry = nullptr;
        EXPECT_EQ(ZkglRend::FindGeometry(block, &geometry), kResultOk);
        return geometry;
    }
    std::vector<std::uint32_t> Words(const std::uint32_t* first, std::uint32_t count) const
    {
        // Copying into a vector lets EXPECT_EQ print both word sequences when they differ.
        return std::vector<std::uint32_t>(first, first + count);
    }
    std::vector<std::uint32_t> CoordWords(std::initializer_list<int> points) const
    {
        std::vector<std::uint32_t> words;
        for (int p : points) {
            for (int c = 0; c < 3; ++c) {
                std::uint32_t w;
                // memcpy keeps each float's bit pattern as a word, so point 1 yields the words of
                // 1.0f, 1.5f and -1.0f.
                std::memcpy(&w, &coords[3 * p + c], 4);
                words.push_back(w);
            }
        }
        return words;
    }

    struct Written {
        std::uint8_t* block;
        std::vector<std::uint8_t> bytes;
    };

    RenderMethod method;
    float coords[36] = {};
    std::int16_t weights[12] = {};
    std::vector<std::int32_t> corners;
    std::int32_t batchCorners = 0;
    const std::int32_t primitive = 0x98;
    std::map<std::string, PS2RMSType> vifTypes;
    std::map<std::string, std::vector<std::uint32_t>> templates;
    std::vector<Written> linked;
    std::uint8_t* block_ = nullptr;
};

TEST_F(GfxConsoleBuffers, XboxOutputsGetVertexBuffersAndTheirIndicesAsData)
{
    MakeMethod(kXbox, {Output(5, "float3", "coord"), Output(2, "short", "indices"), Single(Output(0, "int", "primitive"))});
    GeometryBuilder plain, updatable;
    AddCorners(plain, {0, 1, 2, 2, 1, 3}, 0);
    const Material& material = Compile(plain, kXbox)->materials.Get()[0];
    const std::uint32_t* slots = material.slots.Get();

    auto& buffer = *At<ZkglRend::XBOXVertexBuffer>(slots[0]);
    EXPECT_EQ(buffer.one, 1u);
    EXPECT_EQ(buffer.reserved, 0u);
    // Six corners of 12 bytes each: every corner gets its own vertex, even where a point repeats.
    EXPECT_EQ(buffer.byteSize, 72u);
    EXPECT_EQ(buffer.elementSize, 12u);
    EXPECT_EQ(buffer.one2, 1u);
    EXPECT_EQ(buffer.data2.Get(), buffer.data.Get());
    EXPECT_EQ(Words(reinterpret_cast<const std::uint32_t*>(buffer.data.Get()), 18), CoordWords({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(SectionOf(block_, &buffer), kBufferSection);
    // A byte size of kHugeCount runs the data past the block, so CheckRecord must refuse the
    // buffer.
    ExpectEachDamageRefused({{"data", &buffer.byteSize, kHugeCount}}, [&] { return ZkglRend::CheckRecord(block_, buffer); });
    const auto* indices = At<const std::uint8_t>(slots[1]);
    // The indices are 16 bits, little-endian, and simply count 0 to 5, because each corner was
    // given its own vertex.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(LoadLE16(indices + 2 * i), i);
    // The single-count primitive is stored in its slot as the value itself, not as an address.
    EXPECT_EQ(slots[2], 0x98u);
    EXPECT_EQ(slots[3], 0u);  // no buffer set

    // A vertex buffer that is rewritten after compilation lives in the main section.
    AddCorners(updatable, {0, 1, 2}, GeometryBuilder::kUpdatableStream);
    const Material& rewritten = Compile(updatable, kXbox)->materials.Get()[0];
    // Marked with kUpdatableStream, the buffer record sits in the main section instead of the
    // buffer section.
    EXPECT_EQ(SectionOf(block_, At<ZkglRend::XBOXVertexBuffer>(rewritten.slots.Get()[0])), kMainSection);
}

TEST_F(GfxConsoleBuffers, GameCubeSectionsGetDisplayListsOfTheirIndices)
{
    // The shader section binds the indices (variable 1) and takes its
    // command from the primitive (variable 2).
    MakeMethod(kGameCube, {Output(5, "float3", "coord"), Output(2, "short", "indices"), Single(Output(0, "int", "primitive"))});
    PlatformShaders shaders;
    ASSERT_EQ(shaders.SetPlatform(PlatformShaders::kGameCube, 1), 1);
    GcShaderSection shader;
    shader.SetId(2);
    shader.SetBindCount(1);
    shader.SetBind(0, GcVertexBind{{1, 0, 0}});
    shaders.SetSection(0, shader);
    ASSERT_EQ(method.SetPlatformShaders(shaders), 1);

    // One batch whose indices all fit a byte: a strip of three, a restart, a strip of three.
    GeometryBuilder narrow;
    AddCorners(narrow, {0, 1, 2, -1, 2, 1, 3}, 0);
    const Material& material = Compile(narrow, kGameCube)->materials.Get()[0];
    const std::uint32_t* slots = material.slots.Get();
    auto& stream = *At<ZkglRend::GCVertexStream>(slots[0]);
    // Seven corners give 72 bytes, because the restart (-1) adds no vertex; the six real corners
    // take 12 bytes each.
    EXPECT_EQ(stream.byteSize, 72u);
    EXPECT_EQ(stream.elementSize, 12u);
    ExpectEachDamageRefused({{"data", &stream.byteSize, kHugeCount}}, [&] { return ZkglRend::CheckRecord(block_, stream); });
    // Slot 1 holds a word naming the index kind. It is 8-bit here, since every index is between 0
    // and 5.
    EXPECT_EQ(*At<std::uint32_t>(slots[1]), ZkglRend::kGcIndex8);  // the GcIndexData
    auto& commands = *At<ZkglRend::GcCommandBuffer>(slots[3]);
    ASSERT_EQ(commands.GetListCount(), 1u);
    const std::uint8_t* list = commands.GetList(0);
    // Each list starts with a 32-byte head whose first word is 32 and whose remaining bytes are
    // zero; commands begin at byte 32.
    EXPECT_EQ(LoadLE32(list), 32u);
    EXPECT_EQ(std::vector<std::uint8_t>(list + 4, list + 32), std::vector<std::uint8_t>(28, 0));
    std::vector<std::uint8_t> body(32, 0);
    // Each run is the primitive 0x98, a count of 3 in two bytes, and three byte indices. The
    // second strip gets the new vertices 3, 4 and 5. The rest of the 32-byte body is zero.
    const std::uint8_t runs[] = {0x98, 0, 3, 0, 1, 2, 0x98, 0, 3, 3, 4, 5};
    std::memcpy(body.data(), runs, sizeof runs);
    EXPECT_EQ(std::vector<std::uint8_t>(list + 32, list + 64), body);
    // The list count is the word just before the lists, and each list's length is its first word.
    // A huge value in either one must be refused.
    ExpectEachDamageRefused({{"list count", commands.lists.Get() - 1, kHugeCount},
                             {"list length", reinterpret_cast<std::uint32_t*>(commands.GetList(0)), kHugeCount}},
                            [&] { return ZkglRend::CheckRecord(block_, commands); });

    // Two batches keep their 16-bit indices, high byte first.
    GeometryBuilder wide;
    // Eight corners in batches of four give two lists, and each batch numbers its vertices from 0
    // again.
    AddCorners(wide, {0, 1, 2, 3, 3, 2, 1, 0}, 0, 4);
    const Material& twice = Compile(wide, kGameCube)->materials.Get()[0];
    EXPECT_EQ(*At<std::uint32_t>(twice.slots.Get()[1]), ZkglRend::kGcIndex16);
    const auto& lists = *At<ZkglRend::GcCommandBuffer>(twice.slots.Get()[3]);
    ASSERT_EQ(lists.GetListCount(), 2u);
    const std::uint8_t wideRun[] = {0x98, 0, 4, 0, 0, 0, 1, 0, 2, 0, 3, 0};
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(std::vector<std::uint8_t>(lists.GetList(i) + 32, lists.GetList(i) + 44),
                  std::vector<std::uint8_t>(wideRun, wideRun + 12))
            << i;
    }

    // Without GameCube shaders there are no display lists.
    method.SetPlatformShaders(PlatformShaders());
    GeometryBuilder bare;
    AddCorners(bare, {0, 1, 2}, 0);
    // The command record is still written to slot 3, but its list pointer is null.
    EXPECT_EQ(At<ZkglRend::GcCommandBuffer>(Compile(bare, kGameCube)->materials.Get()[0].slots.Get()[3])->lists.Get(),
              nullptr);
}

TEST_F(GfxConsoleBuffers, APs2SectionPacksItsVerticesIntoOneVifPacket)
{
    // Word 2 has neither low bit set, so words 3 to 7 are never written.
    const std::vector<std::uint32_t> vif = {0x01000404, 0x20000000, 0x30000000, 0x31, 0x32, 0x33, 0x34, 0x35};
    MakeMethod(kPS2, {VifOutput(5, VifType("float3", 12, "Vec3", 0x6C00, vif), "coord"),
                      VifOutput(5, VifType("short", 2, "i16", 0x6D00, vif), "weight", 0x4000),
                      Single(Output(0, "int", "primitive"))});
    GeometryBuilder builder;
    AddCorners(builder, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0);
    const Material& material = Compile(builder, kPS2)->materials.Get()[0];
    const std::uint32_t* slots = material.slots.Get();
    // The coordinates and weights have no slot data of their own; the vertex data is carried in
    // the draw packet at slot 3.
    EXPECT_EQ(slots[0], 0u);
    EXPECT_EQ(slots[1], 0u);
    auto& draw = *At<ZkglRend::PS2DrawBufferBlock>(slots[3]);
    EXPECT_FALSE(draw.IsDoubleBuffered());
    EXPECT_EQ(SectionOf(block_, &draw), kBufferSection);
    // 12 qwords are 48 words: 4 for the head, 33 for the coordinates, 3 for the padding and the
    // weight unpack word, 5 for the paired weights, 1 for the last weight, and 2 for the end.
    ASSERT_EQ(draw.qwordCount, 12u);
    // The packet's first word sits on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(draw.GetFirstWord()) % 16, 0u);
    ExpectEachDamageRefused({{"packet", &draw.qwordCount, kHugeCount}}, [&] { return ZkglRend::CheckRecord(block_, draw); });

    // The unpack word carries the vertex count, 11, shifted left by 16 and OR-ed with the type's
    // unpack format.
    std::vector<std::uint32_t> expected = {0x01000404, 0x20000000, 0x30000000, (11u << 16) | 0x6C00};
    const std::vector<std::uint32_t> points = CoordWords({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // 11 points of 12 bytes each are 33 words, which brings the packet to 37 words.
    expected.insert(expected.end(), points.begin(), points.end());  // 132 bytes: no padding
    // The same template is not written again; the unpack word lands at 3 mod 4.
    expected.insert(expected.end(), {0, 0, (11u << 16) | 0x6D00 | 0x4000});
    // Two weights are packed per word, the lower-numbered one in the low half; for example, 100 |
    // (101 << 16).
    for (int i = 0; i < 10; i += 2) expected.push_back(std::uint32_t(100 + i) | (std::uint32_t(101 + i) << 16));
    expected.push_back(110);  // 22 bytes and two of padding
    // The batch end and a zero word fill the last qword.
    expected.insert(expected.end(), {ZkglRend::kPS2BatchEnd, 0});
    EXPECT_EQ(Words(draw.GetFirstWord(), 48), expected);
}

TEST_F(GfxConsoleBuffers, ARewrittenPs2OutputChainsItsBatchesWithDmaTags)
{
    const std::vector<std::uint32_t> vif = {0x01000404, 0x20000000, 0x30000000};
    const std::vector<std::uint32_t> constantVif = {0x01000101, 0x21000000, 0x31000000};
    MakeMethod(kPS2, {VifOutput(5, VifType("float3", 12, "Vec3", 0x6C00, vif), "coord"),
                      VifOutput(4, VifType("int", 4, "i32", 0x6E00, constantVif), "primitive")});
    GeometryBuilder builder;
    // Eight updatable corners in batches of four give two batches.
    AddCorners(builder, {0, 1, 2, 3, 4, 5, 6, 7}, GeometryBuilder::kUpdatableStream, 4);
    const Material& material = Compile(builder, kPS2)->materials.Get()[0];
    const auto& draw = *At<ZkglRend::PS2DrawBufferBlock>(material.slots.Get()[2]);
    // The updatable stream makes the draw block double-buffered, and the block itself lives in the
    // main section.
    ASSERT_TRUE(draw.IsDoubleBuffered());
    EXPECT_EQ(SectionOf(block_, &draw), kMainSection);
    ZkglRend::PS2DMATag* tags = draw.GetFirstTag();
    // A tag's count is its first 16 bits.
    ExpectEachDamageRefused({{"tag data", reinterpret_cast<std::uint32_t*>(&tags[2]), 0x3000FFFF}},
                            [&] { return ZkglRend::CheckRecord(block_, draw); });

    struct TagCase {
        std::uint16_t qwords;
        std::uint16_t tag;
        std::uint32_t firstWord;
    };
    // The rewritable coordinates of each batch (the packet's templates again
    // under each new tag); the constant once, as the second batch's equals
    // the first's, so the second batch's constant tag starts at its end code.
    const TagCase expected[] = {{4, 0x3000, 0x01000404}, {2, 0x3000, 0x01000101}, {4, 0x3000, 0x01000404},
                                {1, 0x3000, ZkglRend::kPS2BatchEnd}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(tags[t].qwordCount, expected[t].qwords) << t;
        EXPECT_EQ(tags[t].tag, expected[t].tag) << t;
        ASSERT_NE(tags[t].address.Get(), nullptr) << t;
        EXPECT_EQ(*tags[t].address, expected[t].firstWord) << t;
        // The tags alternate: even ones address rewritable coordinates in the main section, and
        // odd ones address constant data in the buffer section.
        EXPECT_EQ(SectionOf(block_, tags[t].address.Get()), t % 2 ? kBufferSection : kMainSection) << t;
    }
    // A fifth tag closes the chain, with a zero count, tag 0x6000 and no address.
    EXPECT_EQ(tags[4].qwordCount, 0u);
    EXPECT_EQ(tags[4].tag, 0x6000u);
    EXPECT_EQ(tags[4].address.Get(), nullptr);
    // The third tag's 4 qwords hold the second batch: three template words, an unpack word with
    // count 4, and the 12 coordinate words of points 4 to 7.
    std::vector<std::uint32_t> main = {0x01000404, 0x20000000, 0x30000000, (4u << 16) | 0x6C00};
    const std::vector<std::uint32_t> points = CoordWords({4, 5, 6, 7});
    main.insert(main.end(), points.begin(), points.end());
    EXPECT_EQ(Words(tags[2].address.Get(), 16), main);
    // The second tag's 2 qwords hold the constant template, an unpack word with count 1, the
    // primitive 0x98, then the batch end and two zero words.
    EXPECT_EQ(Words(tags[1].address.Get(), 8), (std::vector<std::uint32_t>{0x01000101, 0x21000000, 0x31000000,
                                                                              (1u << 16) | 0x6E00, 0x98,
                                                                              ZkglRend::kPS2BatchEnd, 0, 0}));
}

} // namespace
