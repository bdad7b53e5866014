// Binary object blocks: linking turns offsets into pointers and interned
// strings in place and unlinking restores the bytes; byte swapping, symbols,
// handlers, the accessors, validation and refusals of malformed blocks. The
// blocks come from the block builder; malformed ones are built blocks with
// one field changed.
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringTable.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "GfxTestMemory.h"
#include "GfxTestNodes.h"
#include "support/GfxStringTableWriter.h"
#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace ZkglCore;
using Bytes = std::vector<std::uint8_t>;

class GfxBlocks : public testing::Test {
protected:
    // The built-in types and the test node types are declared before any block is built. 2048 zero
    // bytes are kept as the instance memory the builders copy from.
    void SetUp() override
    {
        registry = new TypeRegistry;
        registry->RegisterBuiltinTypes();
        ASSERT_EQ(registry->ParseText(kGfxNodeDeclarations), kResultOk);
        memory_ = std::make_unique<LibraryCopy>(Bytes(2048, 0));
    }
    void TearDown() override
    {
        // Strings, instance memory and the registry are all released first, so the live-block
        // check sees only what a test leaked.
        for (String s : held_) String::Release(s);
        memory_.reset();
        delete registry;
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    }

    // Instance memory the builders read.
    std::uint8_t* At(std::uint32_t offset) const { return memory_->Data() + offset; }
    // An interned String the fixture releases.
    String Hold(const char* text)
    {
        // The interned String is kept for TearDown to release, so callers use it without releasing
        // it.
        held_.push_back(String::Intern(text));
        return held_.back();
    }
    // Node name and asset fields are filled with such handles before a block is built.
    std::uint32_t Handle(const char* text) { return Hold(text).Handle(); }

    Bytes Build(QfmBuilder& builder, int byteOrder = 0) const
    {
        // ComputeSize gives the image size, and Write then fills a zeroed 128-aligned buffer in
        // the chosen byte order. A size of 0 or less fails the test and gives an empty image. The
        // bytes are returned plainly so tests can patch them, compare them and copy them into
        // fresh aligned buffers.
        const int size = builder.ComputeSize();
        EXPECT_GT(size, 0);
        if (size <= 0) return {};
        LibraryCopy block(Bytes(static_cast<std::size_t>(size), 0), 128);
        EXPECT_EQ(builder.Write(byteOrder, block.Data()), kResultOk);
        return block.Bytes();
    }

    // Two nodes in one section (7, 8), the first pointing at the second.
    Bytes TwoNodes(int byteOrder = 0)
    {
        // The instances sit 64 bytes apart here but end up kNodeStride apart in the block. The
        // first node's pointer names the second, and its asset is the hashed id 0xA001 where the
        // second's is the String "puck".
        std::uint8_t* first = At(0);
        std::uint8_t* second = At(64);
        PutNode(first, {11, second, Handle("alpha"), 0xA001, 1.5f, 0x1234, 0x56});
        PutNode(second, {22, nullptr, Handle("beta"), Handle("puck"), 0.0f, 0, 0});
        QfmBuilder builder(registry);
        builder.AddSection(7, 8);
        builder.AddInstance(0, Hold("Node"), first);
        builder.AddInstance(0, Hold("Node"), second);
        return Build(builder, byteOrder);
    }

    ScopedLowMemory memory;
    TypeRegistry* registry = nullptr;

private:
    std::unique_ptr<LibraryCopy> memory_;
    std::vector<String> held_;
};

TEST_F(GfxBlocks, LinkingFixesValuesInPlaceAndUnlinkingRestoresTheBytes)
{
    const Bytes image = TwoNodes();
    const std::uint32_t first = FirstInstance(image, 0, 0);
    LibraryCopy block(image, 128);
    ASSERT_EQ(QfmFile::Validate(block.Data()), kResultOk);
    // Linking turns the pointer offset into the second node's address and turns names and String
    // assets into interned handles; hashed ids stay as they are.
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    // Going by the reads below, a node keeps a 32-bit value at 0, a pointer at 4, a name at 8, an
    // asset at 12, a float at 16, a 16-bit value at 20 and a byte at 22.
    std::uint8_t* node = block.Data() + first;
    EXPECT_EQ(LoadLE32(node + 4), Address(node + kNodeStride));
    EXPECT_STREQ(String::FromHandle(LoadLE32(node + 8)).Text(), "alpha");
    EXPECT_EQ(LoadLE32(node + 12), 0xA001u);  // hashed id kept
    EXPECT_STREQ(String::FromHandle(LoadLE32(node + kNodeStride + 12)).Text(), "puck");
    EXPECT_EQ(LoadLE32(node + kNodeStride + 4), 0u);
    // Interning "beta" finds the linked string and adds a reference, which the next line gives
    // back.
    EXPECT_EQ(String::Intern("beta"), String::FromHandle(LoadLE32(node + kNodeStride + 8)));
    String::Release(String::FromHandle(LoadLE32(node + kNodeStride + 8)));

    // A second link leaves the block as it is. Unlinking restores the image byte for byte, and
    // unlinking an unlinked block or null is accepted.
    EXPECT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);  // once only
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(block.Bytes(), image);
    EXPECT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(registry->UnlinkDataBlock(nullptr), kResultOk);
}

TEST_F(GfxBlocks, ABlockInTheOtherByteOrderIsSwappedOnceAndNotBack)
{
    Bytes expected = TwoNodes();
    const std::uint32_t first = FirstInstance(expected, 0, 0);
    // A block built in the other byte order is swapped while linking, so the 32-bit value, the
    // float, the 16-bit value and the byte all read natively afterwards.
    LibraryCopy block(TwoNodes(QfmBuilder::kOtherByteOrder), 128);
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    const std::uint8_t* node = block.Data() + first;
    EXPECT_EQ(LoadLE32(node), 11u);
    float weight;
    std::memcpy(&weight, node + 16, 4);
    EXPECT_EQ(weight, 1.5f);
    EXPECT_EQ(LoadLE16(node + 20), 0x1234);
    EXPECT_EQ(node[22], 0x56);
    EXPECT_STREQ(String::FromHandle(LoadLE32(node + 8)).Text(), "alpha");
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    // Native order now; the block still says it came in the other order.
    expected[12] = 1;
    EXPECT_EQ(block.Bytes(), expected);
    // Linked again, nothing is swapped a second time.
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    // Had it been swapped again, the value would no longer read 11.
    EXPECT_EQ(LoadLE32(block.Data() + first), 11u);
    registry->UnlinkDataBlock(block.Data());
}

TEST_F(GfxBlocks, VariableCountsAreReadThroughTheirPaths)
{
    // A 16-bit count of 3 comes before three nodes packed kNodeSize apart, each but the last
    // pointing at the next. Linking reads the count through its path to know how many nodes to
    // fix.
    std::uint8_t* list = At(0);
    StoreLE16(list, 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        std::uint8_t* node = list + 2 + kNodeSize * i;
        const std::string name = "n" + std::to_string(i);
        PutNode(node, {i, i < 2 ? node + kNodeSize : nullptr, Handle(name.c_str()), 0, 0.0f, 0, 0});
    }
    // Both byte orders are linked, but only the native image can be compared after unlinking,
    // since a swapped block stays in native order.
    for (int order : {0, QfmBuilder::kOtherByteOrder}) {
        QfmBuilder builder(registry);
        builder.AddSection(0, 0);
        builder.AddInstance(0, Hold("List"), list);
        const Bytes image = Build(builder, order);
        const std::uint32_t at = FirstInstance(image, 0, 0);
        LibraryCopy block(image, 128);
        ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk) << order;
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::uint8_t* node = block.Data() + at + 2 + kNodeSize * i;
            EXPECT_EQ(String::FromHandle(LoadLE32(node + 8)).Text(), "n" + std::to_string(i));
            EXPECT_EQ(LoadLE32(node + 4), i < 2 ? Address(node + kNodeSize) : 0u);
        }
        ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
        if (order == 0) {
            EXPECT_EQ(block.Bytes(), image);
        }
    }
}

TEST_F(GfxBlocks, ImportsReceiveExportsWhicheverIsLinkedFirst)
{
    // The exporting block lists a node as entry 0xA001. The importing block has two holders, and
    // each holder is an import slot for that type and id.
    const String nodeType = Hold("Node");
    const AssetName id = AssetName::FromValue(0xA001);
    std::uint8_t* node = At(0);
    std::uint8_t* holders = At(64);
    PutNode(node, {99});
    QfmBuilder exporting(registry), importing(registry);
    exporting.AddSection(0, 0);
    exporting.AddInstance(0, nodeType, node);
    exporting.AddEntry(nodeType, id, node);
    importing.AddSection(0, 0);
    importing.AddInstance(0, Hold("Holder"), holders);
    importing.AddInstance(0, Hold("Holder"), holders + 4);
    importing.AddImport(nodeType, id, holders);
    importing.AddImport(nodeType, id, holders + 4);
    const Bytes exporterImage = Build(exporting), importerImage = Build(importing);
    const std::uint32_t nodeAt = FirstInstance(exporterImage, 0, 0), holderAt = FirstInstance(importerImage, 0, 0);
    LibraryCopy exporter(exporterImage, 128), importer(importerImage, 128);

    // Linked first, the importer's slots stay 0 and the symbol is undefined.
    ASSERT_EQ(registry->LinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(LoadLE32(importer.Data() + holderAt), 0u);
    void* value;
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultSymbolNotDefined);

    // Linking the exporter defines the symbol and writes its address into both slots of the
    // already linked importer.
    ASSERT_EQ(registry->LinkDataBlock(exporter.Data()), kResultOk);
    EXPECT_EQ(LoadLE32(importer.Data() + holderAt), Address(exporter.Data() + nodeAt));
    EXPECT_EQ(LoadLE32(importer.Data() + holderAt + 4), Address(exporter.Data() + nodeAt));
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultOk);
    EXPECT_EQ(value, exporter.Data() + nodeAt);

    // Unlinking the exporter zeroes the slots and drops the symbol again.
    ASSERT_EQ(registry->UnlinkDataBlock(exporter.Data()), kResultOk);
    EXPECT_EQ(LoadLE32(importer.Data() + holderAt), 0u);
    EXPECT_EQ(registry->Symbols().Lookup(nodeType, id, &value), kResultSymbolNotDefined);

    // Linked the other way round: the import gets the value at once.
    ASSERT_EQ(registry->LinkDataBlock(exporter.Data()), kResultOk);
    // Unlinking the importer restores its image even though its slots held addresses.
    ASSERT_EQ(registry->UnlinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(importer.Bytes(), importerImage);
    ASSERT_EQ(registry->LinkDataBlock(importer.Data()), kResultOk);
    EXPECT_EQ(LoadLE32(importer.Data() + holderAt + 4), Address(exporter.Data() + nodeAt));
    // Afterwards no symbol is left.
    registry->UnlinkAll();
    EXPECT_EQ(registry->Symbols().Count(), 0);
}

// Handler calls are counted in globals, which are reset before linking.
int g_linked = 0, g_unlinked = 0;
void CountLink(void*) { ++g_linked; }
void CountUnlink(void*) { ++g_unlinked; }

TEST_F(GfxBlocks, HandlersRunOnEveryInstanceOfTheirTypeHoweverNested)
{
    const String node = Hold("Node"), missing = Hold("Missing"), list = Hold("List"), plain = Hold("Plain");
    // Handlers can be set only on a declared type. List, which holds nodes, is not without
    // handlers, while Plain is.
    ASSERT_EQ(registry->SetTypeHandlers(node, CountLink, CountUnlink), kResultOk);
    EXPECT_EQ(registry->SetTypeHandlers(missing, CountLink, CountUnlink), kResultTypeNotDeclared);
    EXPECT_FALSE(registry->Find(list)->WithoutHandlers());
    EXPECT_TRUE(registry->Find(plain)->WithoutHandlers());

    // The list at 100 counts three nodes, so five nodes get the link handler: the two Node
    // instances and the three in the list. The four Plain instances call nothing, and unlinking
    // calls the unlink handler on the same five.
    StoreLE16(At(100), 3);
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, node, At(0));
    builder.AddInstance(0, node, At(32));
    builder.AddInstance(0, list, At(100));
    for (std::uint32_t i = 0; i < 4; ++i) builder.AddInstance(0, plain, At(200 + 8 * i));
    LibraryCopy block(Build(builder), 128);
    g_linked = g_unlinked = 0;
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(g_linked, 5);
    EXPECT_EQ(g_unlinked, 0);
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(g_unlinked, 5);
}

TEST_F(GfxBlocks, AccessorsReadTheTables)
{
    const String node = Hold("Node"), plain = Hold("Plain");
    AssetName rink("rink"), second("second");
    QfmBuilder builder(registry);
    // The block has two sections, three node instances, four entries (three of them Node) and one
    // import.
    builder.AddSection(5, 6);
    builder.AddSection(7, 8);
    for (std::uint32_t i = 0; i < 3; ++i) builder.AddInstance(0, node, At(32 * i));
    builder.AddEntry(node, AssetName::FromValue(0xA001), At(0));
    builder.AddEntry(plain, rink, At(0));
    builder.AddEntry(node, second, At(32));
    builder.AddEntry(node, AssetName::FromValue(0xB001), At(64));
    builder.AddImport(plain, AssetName::FromValue(0xC001), At(4));
    const Bytes image = Build(builder);
    const std::uint32_t at = FirstInstance(image, 0, 0);
    LibraryCopy block(image, 128);
    void* b = block.Data();
    // The names can be released once the image is built; names that GetEntry hands back are the
    // caller's to release.
    AssetName::Release(rink);
    AssetName::Release(second);

    EXPECT_EQ(QfmFile::GetSectionCount(b), 2);
    EXPECT_EQ(QfmFile::GetEntryCount(b), 4);
    EXPECT_EQ(QfmFile::GetImportCount(b), 1);
    EXPECT_EQ(QfmFile::GetTypeNameCount(b), 2);  // "Node" and "i8"
    std::uint32_t u1, u2;
    // Section indices start at 0, so index 1 gives the second section's values and index 2 is out
    // of range.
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
    // Any output may be null; entry 0 holds the hashed id 0xA001.
    ASSERT_EQ(QfmFile::GetEntry(b, 0, nullptr, &asset, nullptr), kResultOk);
    EXPECT_EQ(asset.Value(), 0xA001u);
    EXPECT_EQ(QfmFile::GetEntry(b, 4, nullptr, nullptr, nullptr), kResultEntryIndex);
    int slots;
    std::uint32_t* slotArray;
    // The import has one slot, the holder word at At(4).
    ASSERT_EQ(QfmFile::GetImport(b, 0, nullptr, &asset, &slots, &slotArray), kResultOk);
    EXPECT_EQ(asset.Value(), 0xC001u);
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(QfmFile::GetImport(b, 1, nullptr, nullptr, nullptr, nullptr), kResultImportIndex);
    ASSERT_EQ(QfmFile::GetTypeName(b, 0, &type), kResultOk);
    EXPECT_STREQ(type.Text(), "Node");
    String::Release(type);

    // Every entry of the type once, in table order, then null.
    EXPECT_EQ(QfmFile::FindFirstOfType(b, "Node"), block.Data() + at);
    // CheckEntryType reports whether the search still has an entry. After the last one it reports
    // no further entry, and a type with no entries gives null at once.
    EXPECT_EQ(QfmFile::CheckEntryType(b), kResultOk);
    // The Plain entry on the first node is skipped; the three Node entries give the three
    // instances kNodeStride apart.
    EXPECT_EQ(QfmFile::FindNextOfType(b), block.Data() + at + kNodeStride);
    EXPECT_EQ(QfmFile::FindNextOfType(b), block.Data() + at + 2 * kNodeStride);
    EXPECT_EQ(QfmFile::FindNextOfType(b), nullptr);
    EXPECT_EQ(QfmFile::CheckEntryType(b), kResultNoFurtherEntry);
    EXPECT_EQ(QfmFile::FindNextOfType(b), nullptr);
    EXPECT_EQ(QfmFile::FindFirstOfType(b, "Holder"), nullptr);
}

TEST_F(GfxBlocks, StringsMayLiveInALoadedStringTable)
{
    const std::vector<std::string> texts = {"Node", "i8", "alpha", "puck"};
    // The table is written under key 42 with the texts the block needs: both type names and the
    // node's two strings.
    const GfxStringTableImage table = WriteGfxStringTable(texts, 42);
    LibraryCopy tableBlock(table.bytes);
    // The texts are interned only while the block is built: a text interned
    // when the table is loaded keeps its own string.
    const String alpha = String::Intern("alpha"), puck = String::Intern("puck");
    PutNode(At(0), {1, nullptr, alpha.Handle(), puck.Handle()});
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, Hold("Node"), At(0));
    Bytes image = Build(builder);
    String::Release(alpha);
    String::Release(puck);
    const std::uint32_t at = FirstInstance(image, 0, 0);
    // Turned into a block whose strings live in the table with key 42: its
    // own texts stay behind, unused.
    const std::uint32_t strings = LoadLE32(&image[32]);
    // Each field holds an offset into the block's strings. The lambda reads that text and rewrites
    // the field to the table's offset for the same text.
    const auto toTable = [&](std::uint32_t field) {
        const std::string text(reinterpret_cast<const char*>(&image[strings + LoadLE32(&image[field])]));
        const auto found = std::find(texts.begin(), texts.end(), text);
        ASSERT_NE(found, texts.end()) << text;
        StoreLE32(&image[field], table.textOffsets[found - texts.begin()]);
    };
    for (std::uint32_t i = 0; i < LoadLE16(&image[38]); ++i) toTable(LoadLE32(&image[20]) + 4 * i);
    toTable(at + 8);
    toTable(at + 12);
    StoreLE32(&image[32], 42);
    StoreLE16(&image[44], 0);
    LibraryCopy block(image, 128);

    // Without its table the block is well formed, and every text reads
    // "StringTableNotLoaded", which names no declared type.
    EXPECT_EQ(QfmFile::Validate(block.Data()), kResultOk);
    EXPECT_STREQ(QfmFile::GetString(block.Data(), table.textOffsets[2]), "StringTableNotLoaded");
    EXPECT_EQ(registry->LinkDataBlock(block.Data()), kResultTypeNotDeclared);
    EXPECT_EQ(block.Bytes(), image);
    ASSERT_EQ(StringTable::Load(tableBlock.Data()), kResultOk);
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    const String name = String::FromHandle(LoadLE32(block.Data() + at + 8));
    // Once the table is loaded and the block linked, the name's text lies inside the table block
    // itself. The table cannot be unloaded until the block is unlinked, and unlinking restores the
    // image, key and table offsets included.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(name.Text()), tableBlock.Data() + table.textOffsets[2]);
    EXPECT_EQ(StringTable::Unload(tableBlock.Data()), kResultStringTableReferenced);
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
    EXPECT_EQ(block.Bytes(), image);
    EXPECT_EQ(StringTable::Unload(tableBlock.Data()), kResultOk);
}

TEST_F(GfxBlocks, ABlockWhoseStringTableIsNotLoadedLinksWithThatText)
{
    // Every text of the block reads "StringTableNotLoaded": once a type of
    // that name is declared the block links, its entry named by that text.
    const String holder = Hold("Holder");
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, holder, At(0));
    builder.AddEntry(holder, AssetName::FromValue(0xC001), At(0));
    Bytes image = Build(builder);
    StoreLE32(&image[32], 9);  // the key of a table that was never loaded
    StoreLE16(&image[44], 0);
    // Declaring a type of that name with one pointer field lets the entry's type resolve.
    ASSERT_EQ(registry->ParseText("StringTableNotLoaded { ptr target; }"), kResultOk);
    LibraryCopy block(image, 128);
    EXPECT_EQ(QfmFile::Validate(block.Data()), kResultOk);
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    String type;
    ASSERT_EQ(QfmFile::GetEntry(block.Data(), 0, &type, nullptr, nullptr), kResultOk);
    EXPECT_STREQ(type.Text(), "StringTableNotLoaded");
    String::Release(type);
    ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
}

TEST_F(GfxBlocks, HeaderChecksComeInTheirOrder)
{
    const Bytes image = TwoNodes();
    struct Case { const char* name; std::function<void(Bytes&)> change; int result; };
    // Byte 1 belongs to the magic and byte 4 is the version. A change to both reports the magic,
    // so the magic is checked first.
    const Case cases[] = {
        {"good", [](Bytes&) {}, kResultOk},
        {"magic", [](Bytes& b) { b[1] = 'X'; }, kResultBlockMagic},
        {"magic before version", [](Bytes& b) { b[3] = 1; b[4] = 16; }, kResultBlockMagic},
        {"version", [](Bytes& b) { b[4] = 16; }, kResultBlockVersion},
    };
    for (const Case& c : cases) {
        Bytes bytes = image;
        c.change(bytes);
        LibraryCopy block(bytes, 128);
        EXPECT_EQ(QfmFile::Validate(block.Data()), c.result) << c.name;
    }
    // 64-byte aligned but not 128.
    Bytes shifted(image.size() + 64);
    std::copy(image.begin(), image.end(), shifted.begin() + 64);
    LibraryCopy buffer(shifted, 128);
    EXPECT_EQ(QfmFile::Validate(buffer.Data() + 64), kResultBlockAlignment);
    EXPECT_EQ(registry->LinkDataBlock(buffer.Data() + 64), kResultBlockAlignment);
}

// Each change makes a block that must be refused before anything in it changes.
TEST_F(GfxBlocks, MalformedBlocksAreRefusedUntouched)
{
    // Two nodes, an entry and an import whose slot is the second node's null pointer.
    std::uint8_t* first = At(0);
    std::uint8_t* second = At(64);
    PutNode(first, {11, second, Handle("alpha"), 0xA001});
    PutNode(second, {22, nullptr, Handle("beta"), Handle("puck")});
    const String node = Hold("Node"), holder = Hold("Holder");
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, node, first);
    builder.AddInstance(0, node, second);
    builder.AddEntry(node, AssetName::FromValue(1), first);
    builder.AddImport(node, AssetName::FromValue(3), second + 4);
    const Bytes base = Build(builder);
    const std::uint32_t at = FirstInstance(base, 0, 0);
    // The entry offset is in header word 28 and the import offset in word 24. The import's word 16
    // is its slot array's offset from the import, so slot is the first slot's offset in the block.
    const std::uint32_t entry = LoadLE32(&base[28]), import = LoadLE32(&base[24]);
    const std::uint32_t slot = import + LoadLE32(&base[import + 16]);
    // The first node's name field holds an offset into the block's strings. The "undeclared type"
    // case puts that offset in place of the first type name, so the type reads "alpha".
    const std::uint32_t alpha = LoadLE32(&base[at + 8]);
    ASSERT_LT(alpha, 0x100u);  // its upper three bytes are 0

    // A second sub-entry of nodes whose instance starts inside the first's.
    builder.Init(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, node, first);
    builder.AddInstance(0, holder, At(128));
    builder.AddInstance(0, node, second);
    const Bytes threeSubEntries = Build(builder);
    Bytes overlapping = threeSubEntries;
    {
        // Sections start at 96, and word 4 of a section is its sub-entries' offset from it. The
        // third sub-entry is 32 bytes past the first, and its word 12 is its instance's offset
        // from itself, set here to the first instance plus 4.
        const std::uint32_t sub = 96 + LoadLE32(&overlapping[96 + 4]) + 32;
        StoreLE32(&overlapping[sub + 12], FirstInstance(overlapping, 0, 0) + 4 - sub);
    }
    // The holder's pointer on the section's sub-entry offset, a valid offset
    // that the fix-up would turn into an address the walk then reads.
    Bytes onHeader = threeSubEntries;
    {
        // The holder's sub-entry is 16 bytes past the first; its instance offset is set to land on
        // the section's word 4.
        const std::uint32_t record = 96 + LoadLE32(&onHeader[96 + 4]) + 16;
        StoreLE32(&onHeader[record + 12], 96 + 4 - record);
    }
    // Three plain pairs, then two of them two bytes on, off their 4-byte
    // alignment but inside the section.
    ASSERT_EQ(registry->ParseText("Pair { i32 a; i32 b; }"), kResultOk);
    builder.Init(registry);
    builder.AddSection(0, 0);
    for (int i = 0; i < 3; ++i) builder.AddInstance(0, Hold("Pair"), At(192 + 8 * i));
    Bytes misaligned = Build(builder);
    {
        // Word 4 of the first sub-entry is its instance count, the same word the "instances past
        // the section" case changes. The two shifted pairs end at byte 18 of the three pairs' 24.
        const std::uint32_t record = 96 + LoadLE32(&misaligned[96 + 4]);
        StoreLE32(&misaligned[record + 4], 2);
        StoreLE32(&misaligned[record + 12], LoadLE32(&misaligned[record + 12]) + 2);
    }
    // A list with room for one node that counts two.
    StoreLE16(At(256), 1);
    builder.Init(registry);
    builder.AddSection(0, 0);
    builder.AddInstance(0, Hold("List"), At(256));
    Bytes counted = Build(builder);
    StoreLE16(&counted[FirstInstance(counted, 0, 0)], 2);

    // Each case is the base image with exactly one change.
    const auto patched = [&](std::function<void(Bytes&)> change) {
        Bytes b = base;
        change(b);
        return b;
    };
    struct Case { const char* name; Bytes bytes; int result; };
    // In these cases header word 8 is the size, word 16 the first section's offset, byte 36 the
    // section count and byte 38 the type-name count. The first sub-entry sits at 96 + 20; its byte
    // 2 is a type index and its word 4 an instance count.
    const Case cases[] = {
        {"size below the header", patched([](Bytes& b) { StoreLE32(&b[8], 64); }), kResultBlockMalformed},
        {"first section in the header", patched([](Bytes& b) { StoreLE32(&b[16], 40); }), kResultBlockMalformed},
        {"section past the type names", patched([](Bytes& b) { StoreLE32(&b[96 + 16], 100000); }), kResultBlockMalformed},
        {"section count", patched([](Bytes& b) { b[36] = 2; }), kResultBlockMalformed},
        {"sub-entry type index", patched([](Bytes& b) { b[96 + 20 + 2] = 5; }), kResultBlockMalformed},
        {"instances past the section", patched([](Bytes& b) { StoreLE32(&b[96 + 20 + 4], 3); }), kResultBlockMalformed},
        {"pointer past the block", patched([&](Bytes& b) { StoreLE32(&b[at + 4], static_cast<std::uint32_t>(b.size())); }),
         kResultBlockMalformed},
        {"string reference past the block", patched([&](Bytes& b) { StoreLE32(&b[at + 8], 0x10000); }), kResultBlockMalformed},
        {"odd String", patched([&](Bytes& b) { StoreLE32(&b[at + 8], 5); }), kResultBlockMalformed},
        {"unterminated strings", patched([](Bytes& b) { b.back() = 'x'; b[b.size() - 2] = 'x'; }), kResultBlockMalformed},
        {"type-name table past the block", patched([](Bytes& b) { b[38] = 200; }), kResultBlockMalformed},
        {"undeclared type", patched([&](Bytes& b) { StoreLE32(&b[LoadLE32(&b[20])], alpha); }), kResultTypeNotDeclared},
        {"entry data past the block", patched([&](Bytes& b) { StoreLE32(&b[entry + 8], 1u << 20); }), kResultBlockMalformed},
        {"slot outside the sections", patched([&](Bytes& b) { StoreLE32(&b[slot], 8 - import); }), kResultBlockMalformed},
        {"slot over a value", patched([&](Bytes& b) { StoreLE32(&b[slot], at + 8 - import); }), kResultBlockMalformed},
        // Over the upper bytes of the first node's name and a null asset after
        // it: four zero bytes of two values, whose name the slot would clobber.
        {"slot straddling two values", patched([&](Bytes& b) {
             StoreLE32(&b[at + 12], 0);
             StoreLE32(&b[slot], at + 9 - import);
         }),
         kResultBlockMalformed},
        {"overlapping instances", overlapping, kResultBlockMalformed},
        {"a pointer on its section's header", onHeader, kResultBlockMalformed},
        {"an instance off its type's alignment", misaligned, kResultBlockMalformed},
        {"count past the section", counted, kResultBlockMalformed},
        {"run-time fields set in the file", patched([](Bytes& b) { StoreLE32(&b[68], 0x1000); }), kResultBlockMalformed},
        {"another registry", patched([](Bytes& b) { StoreLE32(&b[48], 0x1000); }), kResultBlockMalformed},
    };
    {
        // The unchanged base links and unlinks, so each refusal below comes from its one change.
        LibraryCopy good(base, 128);
        ASSERT_EQ(registry->LinkDataBlock(good.Data()), kResultOk);
        registry->UnlinkDataBlock(good.Data());
    }
    for (const Case& c : cases) {
        LibraryCopy block(c.bytes, 128);
        // A refused block must be byte for byte as before. The unlink after each case keeps a
        // wrongly accepted block from staying linked into later cases.
        EXPECT_EQ(registry->LinkDataBlock(block.Data()), c.result) << c.name;
        EXPECT_EQ(block.Bytes(), c.bytes) << c.name;
        registry->UnlinkDataBlock(block.Data());
    }
}

TEST_F(GfxBlocks, ASplitBlockKeepsOneSectionAliveOnItsOwn)
{
    // Section 0 holds the far node, and section 1 holds two nodes and a holder. The first of those
    // nodes points inside its section, and the second points outside it, to the far node.
    std::uint8_t* far = At(0);
    std::uint8_t* nodes = At(64);
    std::uint8_t* holder = At(128);
    PutNode(far, {5});
    PutNode(nodes, {100, nodes + 32, Handle("inside")});  // inside the section
    PutNode(nodes + 32, {0, far, 0, 0xB001});              // outside it
    const String node = Hold("Node");
    AssetName splitMe("split me");
    QfmBuilder builder(registry);
    builder.AddSection(1, 0);
    builder.AddSection(2, 0);
    builder.AddInstance(0, node, far);
    builder.AddInstance(1, node, nodes);
    builder.AddInstance(1, node, nodes + 32);
    builder.AddInstance(1, Hold("Holder"), holder);
    builder.AddEntry(node, splitMe, nodes + 32);
    builder.AddEntry(node, AssetName::FromValue(0xF001), far);
    builder.AddImport(node, AssetName::FromValue(0xE001), holder);
    const Bytes image = Build(builder);
    const std::uint32_t nodesAt = FirstInstance(image, 1, 0), farAt = FirstInstance(image, 0, 0);
    LibraryCopy parent(image, 128);
    ASSERT_EQ(registry->LinkDataBlock(parent.Data()), kResultOk);

    // A pointer into the header is refused, and a pointer outside any linked block gives Ok with
    // no split. A pointer inside section 1 gives a new 128-aligned block holding only that
    // section, with its value 2 and the one entry and import that lie in it.
    void* split = nullptr;
    EXPECT_EQ(registry->SplitBlockAt(parent.Data() + 10, &split), kResultFailed);  // the header
    int outside;
    EXPECT_EQ(registry->SplitBlockAt(&outside, &split), kResultOk);
    EXPECT_EQ(split, nullptr);
    ASSERT_EQ(registry->SplitBlockAt(parent.Data() + nodesAt + 3, &split), kResultOk);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(split) % 128, 0u);
    EXPECT_EQ(QfmFile::GetSectionCount(split), 1);
    EXPECT_EQ(QfmFile::GetEntryCount(split), 1);
    EXPECT_EQ(QfmFile::GetImportCount(split), 1);
    std::uint32_t u1;
    QfmFile::GetSection(split, 0, &u1, nullptr);
    EXPECT_EQ(u1, 2u);

    // In the linked split, the pointer inside the section names the copy and the pointer outside
    // still names the parent's far node; names and hashed ids are kept.
    ASSERT_EQ(registry->LinkDataBlock(split), kResultOk);
    void* copied;
    ASSERT_EQ(QfmFile::GetEntry(split, 0, nullptr, nullptr, &copied), kResultOk);
    auto* second = static_cast<std::uint8_t*>(copied);
    // The entry points at the second node, so the first copy lies one kNodeStride before it.
    auto* firstCopy = second - kNodeStride;
    EXPECT_EQ(LoadLE32(firstCopy), 100u);
    EXPECT_EQ(LoadLE32(firstCopy + 4), Address(second));
    EXPECT_EQ(LoadLE32(second + 4), Address(parent.Data() + farAt));
    EXPECT_STREQ(String::FromHandle(LoadLE32(firstCopy + 8)).Text(), "inside");
    EXPECT_EQ(LoadLE32(second + 12), 0xB001u);
    // The split's export now names its copy.
    void* value;
    EXPECT_EQ(registry->Symbols().Lookup(node, splitMe, &value), kResultOk);
    EXPECT_EQ(value, copied);
    AssetName::Release(splitMe);

    // Splitting the split makes a block from the parent's section.
    void* again = nullptr;
    ASSERT_EQ(registry->SplitBlockAt(second, &again), kResultOk);
    // The new block is as big as the first split.
    EXPECT_EQ(QfmFile::GetSize(again), QfmFile::GetSize(split));
    // Blocks made by splitting are freed this way; the parent, which was not made so, is refused.
    EXPECT_EQ(QfmFile::FreeSplitBlock(again), kResultOk);
    EXPECT_EQ(QfmFile::FreeSplitBlock(split), kResultOk);
    EXPECT_EQ(QfmFile::FreeSplitBlock(parent.Data()), kResultFailed);
    ASSERT_EQ(registry->UnlinkDataBlock(parent.Data()), kResultOk);
}

} // namespace
