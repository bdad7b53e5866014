// Binary object blocks: linking turns offsets into pointers and interned
// strings in place and unlinking restores the bytes; byte swapping, symbols,
// handlers, the accessors, validation and refusals of malformed blocks.
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringTable.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "GfxTestMemory.h"
#include "support/GfxStringTableWriter.h"
#include "support/LowMemoryAllocator.h"
#include "support/QfmBlockWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace ZkglCore;

// Node is 23 bytes, packed: id 0, next 4, name 8, asset 12, weight 16, small 20, tiny 22.
constexpr char kDeclarations[] =
    "Node { i32 id; Node *next; String name; AssetName asset; f32 weight; i16 small; i8 tiny; }"
    "List { i16 count; Node items[count]; }"
    "Plain { i32 a; i32 b; }"
    "Holder { ptr target; }";
constexpr std::uint32_t kNodeStride = 24;

std::uint32_t Read32(const std::uint8_t* at) { std::uint32_t v; std::memcpy(&v, at, 4); return v; }
void Write32(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

// Two nodes, the first pointing at the second; answers the first's offset.
std::uint32_t WriteTwoNodes(QfmBlockWriter& w)
{
    const int node = w.Type("Node");
    w.BeginSection(1, 7, 8);
    const std::uint32_t first = w.Instances(node, 2, kNodeStride);
    const std::uint32_t second = first + kNodeStride;
    const std::uint32_t alpha = w.Ref("alpha"), beta = w.Ref("beta"), puck = w.Ref("puck");
    w.Put32(first, 11);
    w.Put32(first + 4, second);
    w.Put32(first + 8, alpha);
    w.Put32(first + 12, 0xA001);
    w.PutFloat(first + 16, 1.5f);
    w.Put16(first + 20, 0x1234);
    w.Put8(first + 22, 0x56);
    w.Put32(second, 22);
    w.Put32(second + 8, beta);
    w.Put32(second + 12, puck);
    w.EndSection();
    return first;
}

class GfxBlocks : public testing::Test {
protected:
    void SetUp() override
    {
        registry = new TypeRegistry;
        registry->RegisterBuiltinTypes();
        ASSERT_EQ(registry->ParseText(kDeclarations), kResultOk);
    }
    void TearDown() override
    {
        delete registry;
        EXPECT_EQ(memory.Allocator().LiveBlocks(), static_cast<int>(keep));
    }

    ScopedLowMemory memory;
    TypeRegistry* registry = nullptr;
    std::size_t keep = 0;  // blocks a test leaves on purpose
};

TEST_F(GfxBlocks, LinkingFixesValuesInPlaceAndUnlinkingRestoresTheBytes)
{
    QfmBlockWriter writer;
    const std::uint32_t first = WriteTwoNodes(writer);
    const std::vector<std::uint8_t> image = writer.Finish();
    {
        LibraryCopy block(image, 128);
        ASSERT_EQ(QfmFile::Validate(block.Data()), kResultOk);
        ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
        std::uint8_t* node = block.Data() + first;
        EXPECT_EQ(Read32(node + 4), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(node + kNodeStride)));
        EXPECT_STREQ(String::FromHandle(Read32(node + 8)).Text(), "alpha");
        EXPECT_EQ(Read32(node + 12), 0xA001u);  // hashed id kept
        EXPECT_STREQ(String::FromHandle(Read32(node + kNodeStride + 12)).Text(), "puck");
        EXPECT_EQ(Read32(node + kNodeStride + 4), 0u);
        EXPECT_EQ(String::Intern("beta"), String::FromHandle(Read32(node + kNodeStride + 8)));
        String::Release(String::FromHandle(Read32(node + kNodeStride + 8)));

        EXPECT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);  // once only
        ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
        EXPECT_EQ(block.Bytes(), image);
        EXPECT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
        EXPECT_EQ(registry->UnlinkDataBlock(nullptr), kResultOk);
    }
}

TEST_F(GfxBlocks, ABlockInTheOtherByteOrderIsSwappedOnceAndNotBack)
{
    QfmBlockWriter native, swapped(true);
    const std::uint32_t first = WriteTwoNodes(native);
    WriteTwoNodes(swapped);
    std::vector<std::uint8_t> expected = native.Finish();
    LibraryCopy block(swapped.Finish(), 128);
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    const std::uint8_t* node = block.Data() + first;
    EXPECT_EQ(Read32(node), 11u);
    float weight;
    std::memcpy(&weight, node + 16, 4);
    EXPECT_EQ(weight, 1.5f);
    EXPECT_EQ(node[20] | node[21] << 8, 0x1234);
    EXPECT_EQ(node[22], 0x56);
    EXPECT_STREQ(String::FromHandle(Read32(node + 8)).Text(), "alpha");
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    // Native order now; the block still says it came in the other order.
    expected[12] = 1;
    EXPECT_EQ(block.Bytes(), expected);
    // Linked again, nothing is swapped a second time.
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(Read32(block.Data() + first), 11u);
    registry->UnlinkDataBlock(block.Data());
}

TEST_F(GfxBlocks, VariableCountsAreReadThroughTheirPaths)
{
    for (bool other : {false, true}) {
        QfmBlockWriter w(other);
        const int list = w.Type("List");
        w.BeginSection(1);
        // One instance: its stride is not read, only the room it makes.
        const std::uint32_t at = w.Instances(list, 1, 2 + 3 * 23);
        w.Put16(at, 3);
        const std::uint32_t names[] = {w.Ref("n0"), w.Ref("n1"), w.Ref("n2")};
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::uint32_t node = at + 2 + 23 * i;
            w.Put32(node + 8, names[i]);
            w.Put32(node + 4, i < 2 ? node + 23 : 0);
        }
        w.EndSection();
        const std::vector<std::uint8_t> image = w.Finish();
        LibraryCopy block(image, 128);
        ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk) << other;
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::uint8_t* node = block.Data() + at + 2 + 23 * i;
            EXPECT_EQ(String::FromHandle(Read32(node + 8)).Text(), "n" + std::to_string(i));
            const std::uint32_t next = i < 2 ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(node + 23)) : 0;
            EXPECT_EQ(Read32(node + 4), next);
        }
        ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
        if (!other) {
            EXPECT_EQ(block.Bytes(), image);
        }
    }
}

// A block exporting one Node as "Node" / 0xA001, or one importing it into a Holder.
std::vector<std::uint8_t> Exporter(std::uint32_t& nodeAt)
{
    QfmBlockWriter w;
    const int node = w.Type("Node");
    w.BeginSection(1);
    nodeAt = w.Instances(node, 1, kNodeStride);
    w.Put32(nodeAt, 99);
    w.EndSection();
    w.Entry(w.Ref("Node"), 0xA001, nodeAt);
    return w.Finish();
}

std::vector<std::uint8_t> Importer(std::uint32_t& holderAt)
{
    QfmBlockWriter w;
    const int holder = w.Type("Holder");
    w.BeginSection(1);
    holderAt = w.Instances(holder, 2, 4);
    w.EndSection();
    w.Import(w.Ref("Node"), 0xA001, {holderAt, holderAt + 4});
    return w.Finish();
}

TEST_F(GfxBlocks, ImportsReceiveExportsWhicheverIsLinkedFirst)
{
    std::uint32_t nodeAt, holderAt;
    const std::vector<std::uint8_t> importerImage = Importer(holderAt);
    LibraryCopy exporter(Exporter(nodeAt), 128), importer(importerImage, 128);
    const String nodeType = String::Intern("Node");
    const AssetName id = AssetName::FromValue(0xA001);
    const auto address = [](const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); };

    ASSERT_EQ(registry->LinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(Read32(importer.Data() + holderAt), 0u);
    void* value;
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultSymbolNotDefined);

    ASSERT_EQ(registry->LinkDataBlock(exporter.Data()), kResultOk);
    EXPECT_EQ(Read32(importer.Data() + holderAt), address(exporter.Data() + nodeAt));
    EXPECT_EQ(Read32(importer.Data() + holderAt + 4), address(exporter.Data() + nodeAt));
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultOk);
    EXPECT_EQ(value, exporter.Data() + nodeAt);

    ASSERT_EQ(registry->UnlinkDataBlock(exporter.Data()), kResultOk);
    EXPECT_EQ(Read32(importer.Data() + holderAt), 0u);
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultSymbolNotDefined);

    // Linked the other way round: the import gets the value at once.
    ASSERT_EQ(registry->LinkDataBlock(exporter.Data()), kResultOk);
    ASSERT_EQ(registry->UnlinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(importer.Bytes(), importerImage);
    ASSERT_EQ(registry->LinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(Read32(importer.Data() + holderAt + 4), address(exporter.Data() + nodeAt));
    registry->UnlinkAll();
    EXPECT_EQ(registry->Symbols().Count(), 0);
    String::Release(nodeType);
}

int g_linked = 0, g_unlinked = 0;
void CountLink(void*) { ++g_linked; }
void CountUnlink(void*) { ++g_unlinked; }

TEST_F(GfxBlocks, HandlersRunOnEveryInstanceOfTheirTypeHoweverNested)
{
    const String node = String::Intern("Node");
    ASSERT_EQ(registry->SetTypeHandlers(node, CountLink, CountUnlink), kResultOk);
    const String missing = String::Intern("Missing");
    EXPECT_EQ(registry->SetTypeHandlers(missing, CountLink, CountUnlink), kResultTypeNotDeclared);
    const String list = String::Intern("List"), plain = String::Intern("Plain");
    EXPECT_FALSE(registry->Find(list)->WithoutHandlers());
    EXPECT_TRUE(registry->Find(plain)->WithoutHandlers());

    QfmBlockWriter w;
    const int nodeType = w.Type("Node"), listType = w.Type("List"), plainType = w.Type("Plain");
    w.BeginSection(3);
    w.Instances(nodeType, 2, kNodeStride);
    const std::uint32_t listAt = w.Instances(listType, 1, 2 + 3 * 23);
    w.Put16(listAt, 3);
    w.Instances(plainType, 4, 8);
    w.EndSection();
    LibraryCopy block(w.Finish(), 128);
    g_linked = g_unlinked = 0;
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(g_linked, 5);
    EXPECT_EQ(g_unlinked, 0);
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(g_unlinked, 5);
    for (String s : {node, missing, list, plain}) String::Release(s);
}

TEST_F(GfxBlocks, AccessorsReadTheTables)
{
    QfmBlockWriter w;
    const int node = w.Type("Node");
    w.BeginSection(1, 5, 6);
    const std::uint32_t at = w.Instances(node, 3, kNodeStride);
    w.EndSection();
    w.BeginSection(0, 7, 8);
    w.EndSection();
    const std::uint32_t nodeRef = w.Ref("Node"), plainRef = w.Ref("Plain");
    w.Entry(nodeRef, 0xA001, at);
    w.Entry(plainRef, w.Ref("rink"), at);
    w.Entry(nodeRef, w.Ref("second"), at + kNodeStride);
    w.Entry(nodeRef, 0xB001, at + 2 * kNodeStride);
    w.Import(plainRef, 0xC001, {at + 4});
    LibraryCopy block(w.Finish(), 128);
    void* b = block.Data();

    EXPECT_EQ(QfmFile::GetSectionCount(b), 2);
    EXPECT_EQ(QfmFile::GetEntryCount(b), 4);
    EXPECT_EQ(QfmFile::GetImportCount(b), 1);
    EXPECT_EQ(QfmFile::GetTypeNameCount(b), 1);
    std::uint32_t u1, u2;
    EXPECT_EQ(QfmFile::GetSection(b, 1, &u1, &u2), kResultOk);
    EXPECT_EQ(u1, 7u);
    EXPECT_EQ(u2, 8u);
    EXPECT_EQ(QfmFile::GetSection(b, 2, &u1, &u2), kResultSectionIndex);

    String type;
    AssetName asset;
    void* data;
    ASSERT_EQ(QfmFile::GetEntry(b, 1, &type, &asset, &data), kResultOk);
    EXPECT_STREQ(type.Text(), "Plain");
    EXPECT_STREQ(asset.AsString().Text(), "rink");
    EXPECT_EQ(data, block.Data() + at);
    String::Release(type);
    AssetName::Release(asset);
    ASSERT_EQ(QfmFile::GetEntry(b, 0, nullptr, &asset, nullptr), kResultOk);
    EXPECT_EQ(asset.Value(), 0xA001u);
    EXPECT_EQ(QfmFile::GetEntry(b, 4, nullptr, nullptr, nullptr), kResultEntryIndex);
    int slots;
    std::uint32_t* slotArray;
    ASSERT_EQ(QfmFile::GetImport(b, 0, nullptr, &asset, &slots, &slotArray), kResultOk);
    EXPECT_EQ(asset.Value(), 0xC001u);
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(QfmFile::GetImport(b, 1, nullptr, nullptr, nullptr, nullptr), kResultImportIndex);
    ASSERT_EQ(QfmFile::GetTypeName(b, 0, &type), kResultOk);
    EXPECT_STREQ(type.Text(), "Node");
    String::Release(type);

    // Every entry of the type once, in table order, then null.
    EXPECT_EQ(QfmFile::FindFirstOfType(b, "Node"), block.Data() + at);
    EXPECT_EQ(QfmFile::CheckEntryType(b), kResultOk);
    EXPECT_EQ(QfmFile::FindNextOfType(b), block.Data() + at + kNodeStride);
    EXPECT_EQ(QfmFile::FindNextOfType(b), block.Data() + at + 2 * kNodeStride);
    EXPECT_EQ(QfmFile::FindNextOfType(b), nullptr);
    EXPECT_EQ(QfmFile::CheckEntryType(b), kResultNoFurtherEntry);
    EXPECT_EQ(QfmFile::FindNextOfType(b), nullptr);
    EXPECT_EQ(QfmFile::FindFirstOfType(b, "Holder"), nullptr);
}

TEST_F(GfxBlocks, StringsMayLiveInALoadedStringTable)
{
    const GfxStringTableImage table = WriteGfxStringTable({"Node", "alpha", "puck"}, 42);
    LibraryCopy tableBlock(table.bytes);
    QfmBlockWriter w;
    w.UseStringTable(42);
    const int node = w.Type(table.textOffsets[0]);
    w.BeginSection(1);
    const std::uint32_t at = w.Instances(node, 1, kNodeStride);
    w.Put32(at + 8, table.textOffsets[1]);
    w.Put32(at + 12, table.textOffsets[2]);
    w.EndSection();
    const std::vector<std::uint8_t> image = w.Finish();
    LibraryCopy block(image, 128);

    EXPECT_STREQ(QfmFile::GetString(block.Data(), table.textOffsets[1]), "StringTableNotLoaded");
    EXPECT_EQ(registry->LinkDataBlock(block.Data()), kResultStringTableNotLoaded);
    ASSERT_EQ(StringTable::Load(tableBlock.Data()), kResultOk);
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    const String name = String::FromHandle(Read32(block.Data() + at + 8));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(name.Text()), tableBlock.Data() + table.textOffsets[1]);
    EXPECT_EQ(StringTable::Unload(tableBlock.Data()), kResultStringTableReferenced);
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(block.Bytes(), image);
    EXPECT_EQ(StringTable::Unload(tableBlock.Data()), kResultOk);
}

TEST_F(GfxBlocks, HeaderChecksComeInTheirOrder)
{
    QfmBlockWriter w;
    WriteTwoNodes(w);
    const std::vector<std::uint8_t> image = w.Finish();
    struct Case { const char* name; std::function<void(std::vector<std::uint8_t>&)> change; int result; };
    const Case cases[] = {
        {"good", [](auto&) {}, kResultOk},
        {"magic", [](auto& b) { b[1] = 'X'; }, kResultBlockMagic},
        {"magic before version", [](auto& b) { b[3] = 1; b[4] = 16; }, kResultBlockMagic},
        {"version", [](auto& b) { b[4] = 16; }, kResultBlockVersion},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = image;
        c.change(bytes);
        LibraryCopy block(bytes, 128);
        EXPECT_EQ(QfmFile::Validate(block.Data()), c.result) << c.name;
    }
    // 64-byte aligned but not 128.
    std::vector<std::uint8_t> shifted(image.size() + 64);
    std::copy(image.begin(), image.end(), shifted.begin() + 64);
    LibraryCopy buffer(shifted, 128);
    EXPECT_EQ(QfmFile::Validate(buffer.Data() + 64), kResultBlockAlignment);
    EXPECT_EQ(registry->LinkDataBlock(buffer.Data() + 64), kResultBlockAlignment);
}

// Each change makes a block that must be refused before anything in it changes.
TEST_F(GfxBlocks, MalformedBlocksAreRefusedUntouched)
{
    std::uint32_t first = 0;
    const auto build = [&](const std::function<void(QfmBlockWriter&)>& extra) {
        QfmBlockWriter w;
        first = WriteTwoNodes(w);
        extra(w);
        return w.Finish();
    };
    const auto none = [](QfmBlockWriter&) {};
    using Bytes = std::vector<std::uint8_t>;
    struct Case { const char* name; Bytes bytes; int result; };
    std::vector<Case> cases;
    const auto add = [&](const char* name, Bytes bytes, int result = kResultBlockMalformed) {
        cases.push_back({name, std::move(bytes), result});
    };
    const auto patched = [&](std::function<void(Bytes&)> change, const std::function<void(QfmBlockWriter&)>& extra) {
        Bytes b = build(extra);
        change(b);
        return b;
    };
    add("size below the header", patched([](Bytes& b) { Write32(&b[8], 64); }, none));
    add("first section in the header", patched([](Bytes& b) { Write32(&b[16], 40); }, none));
    add("section past the type names", patched([&](Bytes& b) { Write32(&b[96 + 16], 100000); }, none));
    add("section count", patched([](Bytes& b) { b[36] = 2; }, none));
    add("sub-entry type index", patched([](Bytes& b) { b[96 + 20 + 2] = 5; }, none));
    add("instances past the section", patched([](Bytes& b) { Write32(&b[96 + 20 + 4], 3); }, none));
    add("pointer past the block", patched([&](Bytes& b) { Write32(&b[first + 4], static_cast<std::uint32_t>(b.size())); }, none));
    add("string reference past the block", patched([&](Bytes& b) { Write32(&b[first + 8], 0x10000); }, none));
    add("odd String", patched([&](Bytes& b) { Write32(&b[first + 8], 5); }, none));
    add("unterminated strings", patched([](Bytes& b) { b.back() = 'x'; b[b.size() - 2] = 'x'; }, none));
    add("type-name table past the block", patched([](Bytes& b) { b[38] = 200; }, none));
    add("undeclared type", build([](QfmBlockWriter& w) { w.Type("Nowhere"); w.BeginSection(1); w.Instances(1, 1, 4); w.EndSection(); }),
        kResultTypeNotDeclared);
    add("entry data past the block", build([](QfmBlockWriter& w) { w.Entry(w.Ref("Node"), 1, 1u << 20); }));
    add("slot outside the sections", build([](QfmBlockWriter& w) { w.Import(w.Ref("Node"), 1, {8}); }));
    add("slot over a value", build([&](QfmBlockWriter& w) { w.Import(w.Ref("Node"), 1, {first + 8}); }));
    add("overlapping instances", build([&](QfmBlockWriter& w) {
            w.BeginSection(2);
            w.Instances(0, 1, kNodeStride);
            w.Instances(0, 1, kNodeStride);
            w.EndSection();
        }));
    add("count past the section", build([](QfmBlockWriter& w) {
            const int list = w.Type("List");
            w.BeginSection(1);
            const std::uint32_t at = w.Instances(list, 1, 2 + 23);  // room for one node
            w.Put16(at, 2);
            w.EndSection();
        }));
    add("run-time fields set in the file", patched([](Bytes& b) { Write32(&b[68], 0x1000); }, none));
    add("another registry", patched([](Bytes& b) { Write32(&b[48], 0x1000); }, none));

    for (Case& c : cases) {
        // Overlap: the second sub-entry of the extra section starts inside the first's node.
        if (std::string(c.name) == "overlapping instances") {
            const std::uint32_t section = 96 + Read32(&c.bytes[96 + 16]);
            const std::uint32_t sub0 = section + 20, sub1 = sub0 + 16;
            const std::uint32_t firstInstance = sub0 + Read32(&c.bytes[sub0 + 12]);
            Write32(&c.bytes[sub1 + 12], firstInstance + 4 - sub1);
        }
        LibraryCopy block(c.bytes, 128);
        EXPECT_EQ(registry->LinkDataBlock(block.Data()), c.result) << c.name;
        EXPECT_EQ(block.Bytes(), c.bytes) << c.name;
        registry->UnlinkDataBlock(block.Data());
    }
}

TEST_F(GfxBlocks, ASplitBlockKeepsOneSectionAliveOnItsOwn)
{
    QfmBlockWriter w;
    const int node = w.Type("Node"), holder = w.Type("Holder");
    w.BeginSection(1, 1, 0);
    const std::uint32_t far = w.Instances(node, 1, kNodeStride);
    w.Put32(far, 5);
    w.EndSection();
    w.BeginSection(2, 2, 0);
    const std::uint32_t nodes = w.Instances(node, 2, kNodeStride);
    const std::uint32_t holderAt = w.Instances(holder, 1, 4);
    w.EndSection();
    w.Put32(nodes, 100);
    w.Put32(nodes + 4, nodes + kNodeStride);           // inside the section
    w.Put32(nodes + kNodeStride + 4, far);             // outside it
    w.Put32(nodes + 8, w.Ref("inside"));
    w.Put32(nodes + kNodeStride + 12, 0xB001);
    w.Entry(w.Ref("Node"), w.Ref("split me"), nodes + kNodeStride);
    w.Entry(w.Ref("Node"), 0xF001, far);
    w.Import(w.Ref("Node"), 0xE001, {holderAt});
    LibraryCopy parent(w.Finish(), 128);
    ASSERT_EQ(registry->LinkDataBlock(parent.Data()), kResultOk);

    void* split = nullptr;
    EXPECT_EQ(registry->SplitBlockAt(parent.Data() + 10, &split), kResultFailed);  // the header
    int outside;
    EXPECT_EQ(registry->SplitBlockAt(&outside, &split), kResultOk);
    EXPECT_EQ(split, nullptr);
    ASSERT_EQ(registry->SplitBlockAt(parent.Data() + nodes + 3, &split), kResultOk);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(split) % 128, 0u);
    EXPECT_EQ(QfmFile::GetSectionCount(split), 1);
    EXPECT_EQ(QfmFile::GetEntryCount(split), 1);
    EXPECT_EQ(QfmFile::GetImportCount(split), 1);
    std::uint32_t u1;
    QfmFile::GetSection(split, 0, &u1, nullptr);
    EXPECT_EQ(u1, 2u);

    ASSERT_EQ(registry->LinkDataBlock(split), kResultOk);
    void* copied;
    ASSERT_EQ(QfmFile::GetEntry(split, 0, nullptr, nullptr, &copied), kResultOk);
    auto* second = static_cast<std::uint8_t*>(copied);
    auto* firstCopy = second - kNodeStride;
    EXPECT_EQ(Read32(firstCopy), 100u);
    EXPECT_EQ(Read32(firstCopy + 4), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(second)));
    EXPECT_EQ(Read32(second + 4), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(parent.Data() + far)));
    EXPECT_STREQ(String::FromHandle(Read32(firstCopy + 8)).Text(), "inside");
    EXPECT_EQ(Read32(second + 12), 0xB001u);
    // The split's export now names its copy.
    const String nodeType = String::Intern("Node");
    AssetName name("split me");
    void* value;
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, name, &value), kResultOk);
    EXPECT_EQ(value, copied);
    AssetName::Release(name);
    String::Release(nodeType);

    // Splitting the split makes a block from the parent's section.
    void* again = nullptr;
    ASSERT_EQ(registry->SplitBlockAt(second, &again), kResultOk);
    EXPECT_EQ(QfmFile::GetSize(again), QfmFile::GetSize(split));
    EXPECT_EQ(QfmFile::FreeSplitBlock(again), kResultOk);
    EXPECT_EQ(QfmFile::FreeSplitBlock(split), kResultOk);
    EXPECT_EQ(QfmFile::FreeSplitBlock(parent.Data()), kResultFailed);
    ASSERT_EQ(registry->UnlinkDataBlock(parent.Data()), kResultOk);
}

} // namespace
