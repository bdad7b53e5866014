// The shader data records: their text forms, copies that re-size, the
// GameCube-only shader sections, and the walkers that add them to a block.
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/ShaderData.h"
#include "cmn/gfx/core/TextStream.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/ByteOrder.h"

#include "support/GfxRecordDeclarations.h"
#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZkglRend;
using ZkglCore::AssetName;
using ZkglCore::String;

// Keeps each piece of text as it was written.
class PieceStream final : public ZkglCore::TextStream {
public:
    void Write(const char* text) override { pieces.push_back(text); }
    std::vector<std::string> pieces;
};

class GfxShaderData : public testing::Test {
protected:
    ~GfxShaderData() override
    {
        // Each string interned through Text is released here once, when the fixture ends, so a
        // test never has to release what Text handed it.
        for (const String s : held) String::Release(s);
    }
    String Text(const char* text)
    {
        // The handle is kept in held so that the destructor can release it; the returned copy is
        // the same handle.
        held.push_back(String::Intern(text));
        return held.back();
    }

    ScopedLowMemory memory;
    std::vector<String> held;
};

TEST_F(GfxShaderData, TextFormsOfArraySizesNamesAndStreams)
{
    struct SizeCase {
        std::int32_t count;
        std::vector<std::string> text;
    };
    // Count 0 writes "[INVALID]", count 1 writes nothing at all, and any other count writes its
    // number in brackets, so 7 gives "[7]".
    for (const SizeCase& c : {SizeCase{0, {"[INVALID]"}}, SizeCase{1, {}}, SizeCase{7, {"[7]"}}}) {
        PieceStream out;
        WriteArraySizeText(out, ArraySize(c.count));
        EXPECT_EQ(out.pieces, c.text) << c.count;
    }

    ShaderVariableNames names;
    PieceStream none;
    // With no names only the keyword piece is written; once names exist they follow as a
    // parenthesised, comma-separated list and a trailing space.
    WriteShaderVariableText(none, names);
    EXPECT_EQ(none.pieces, (std::vector<std::string>{"shadervar "}));
    // SetCount returns 1 when it succeeds, and the list must be sized this way before SetName
    // fills its slots.
    ASSERT_EQ(names.SetCount(2), 1);
    names.SetName(0, Text("a"));
    names.SetName(1, Text("b"));
    PieceStream two;
    WriteShaderVariableText(two, names);
    EXPECT_EQ(two.pieces, (std::vector<std::string>{"shadervar ", "(", "a", ", ", "b", ") "}));

    PieceStream plain, withAsset, withId;
    // A null asset writes only the stream name; an asset adds "::" and its text, and an asset
    // written "x_0x..." comes out as "ASSET_" followed by the same hex digits.
    WriteStreamReferenceText(plain, StreamReference(0, "coord", nullptr));
    WriteStreamReferenceText(withAsset, StreamReference(0, "uv", "crowd"));
    WriteStreamReferenceText(withId, StreamReference(0, "uv", "x_0x0000002b"));
    EXPECT_EQ(plain.pieces, (std::vector<std::string>{"coord"}));
    EXPECT_EQ(withAsset.pieces, (std::vector<std::string>{"uv", "::", "crowd"}));
    EXPECT_EQ(withId.pieces, (std::vector<std::string>{"uv", "::", "ASSET_0x0000002b"}));
}

TEST_F(GfxShaderData, RecordsCompareAndCopyByValue)
{
    const StreamReference a(3, "coord", "rink");
    StreamReference b(a);
    EXPECT_TRUE(a == b);
    // Only the value changed, so equality must compare the value as well as the names.
    b.SetValue(4);
    EXPECT_TRUE(a != b);
    b = a;
    const StreamReference& same = b;
    // Assigning b to itself through a reference must leave it equal to a.
    b = same;
    EXPECT_TRUE(a == b);
    // A negative count reads back as 0.
    EXPECT_EQ(ArraySize(-5).GetCount(), 0);

    ShaderVariableNames names;
    ASSERT_EQ(names.SetCount(3), 1);
    names.SetName(0, Text("x"));
    names.SetName(1, Text("dynamic"));
    EXPECT_EQ(names.IndexOf(Text("dynamic")), 1u);
    // A missing name gives the list's count, here 3, as its index; an empty list gives 0.
    EXPECT_EQ(names.IndexOf(Text("absent")), 3u);
    EXPECT_TRUE(names.Contains(Text("x")));
    ShaderVariableNames copy;
    // Assignment copies the count as well as the names, and the slot that was never named counts
    // too.
    copy = names;
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.GetName(1), names.GetName(1));
    EXPECT_EQ(ShaderVariableNames().IndexOf(Text("x")), 0u);
}

TEST_F(GfxShaderData, ShaderSectionsExistOnlyOnTheGameCube)
{
    PlatformShaders shaders;
    // Any platform other than kGameCube is refused with 0 and keeps no sections.
    EXPECT_EQ(shaders.SetPlatform(1, 3), 0);
    EXPECT_EQ(shaders.GetSectionCount(1), 0u);
    ASSERT_EQ(shaders.SetPlatform(PlatformShaders::kGameCube, 2), 1);
    EXPECT_EQ(shaders.GetSectionCount(PlatformShaders::kGameCube), 2u);
    EXPECT_EQ(shaders.GetSectionCount(1), 0u);
    // A section created by SetPlatform starts with id -1.
    EXPECT_EQ(shaders.GetSection(0)->GetId(), -1);

    GcShaderSection five;
    ASSERT_EQ(five.SetBindCount(5), 1);
    GcShaderSection two;
    ASSERT_EQ(two.SetBindCount(2), 1);
    two.SetId(9);
    two.SetBind(0, GcVertexBind{{1, 2, 3}});
    two.SetBind(1, GcVertexBind{{4, 5, 6}});
    // Assigning the two-bind section onto the five-bind one resizes the target to 2 and copies its
    // id and binds.
    five = two;
    ASSERT_EQ(five.GetBindCount(), 2u);
    EXPECT_EQ(five.GetId(), 9);
    EXPECT_EQ(five.GetBind(1).words[2], 6u);

    shaders.SetSection(1, two);
    // The copy takes the section that was set after SetPlatform, binds included.
    const PlatformShaders copy(shaders);
    EXPECT_EQ(copy.GetSectionCount(PlatformShaders::kGameCube), 2u);
    EXPECT_EQ(copy.GetSection(1)->GetBind(0).words[1], 2u);
}

TEST_F(GfxShaderData, WalkersAddEveryPartOrTheBuildersRefusal)
{
    // The registry lives on the heap and is deleted only after builder.Clear, because the builder
    // was constructed from it.
    auto* registry = new ZkglCore::TypeRegistry;
    registry->RegisterBuiltinTypes();
    // The render method declarations must be parsed first so that the builder knows the record
    // types the walkers add.
    ASSERT_EQ(registry->ParseText(kGfxRenderMethodDeclarations), ZkglCore::kResultOk);
    ZkglCore::QfmBuilder builder(registry);
    const int section = builder.AddSection(0, 0);

    PlatformShaders shaders;
    ASSERT_EQ(shaders.SetPlatform(PlatformShaders::kGameCube, 2), 1);
    ASSERT_EQ(shaders.GetSection(1)->SetBindCount(3), 1);
    EXPECT_EQ(AddPlatformShadersInstances(builder, section, shaders), 1);
    ShaderVariableNames names;
    ASSERT_EQ(names.SetCount(2), 1);
    EXPECT_EQ(AddShaderVariableInstances(builder, section, names), 1);
    // Two sections, three binds and two names: three runs of one type each.
    const int size = builder.ComputeSize();
    ASSERT_GT(size, 0);
    auto* block = static_cast<std::uint8_t*>(ZkglCore::Allocate(size, 128, 0, 0));
    ASSERT_EQ(builder.Write(0, block), ZkglCore::kResultOk);
    // The 32-bit word at byte 16 gives an offset into the block; the 16-bit value 2 bytes past
    // that offset should be the 3 runs.
    EXPECT_EQ(LoadLE16(block + LoadLE32(block + 16) + 2), 3);
    ZkglCore::Free(block, size);

    // A section index past the one that was added is refused with kResultSectionIndex.
    EXPECT_EQ(AddShaderVariableInstances(builder, section + 1, names), ZkglCore::kResultSectionIndex);
    PlatformShaders other;
    other.SetPlatform(3, 0);
    // SetPlatform refused platform 3 for other, and the walker returns 0 for it.
    EXPECT_EQ(AddPlatformShadersInstances(builder, section, other), 0);
    builder.Clear();
    delete registry;
}

} // namespace
