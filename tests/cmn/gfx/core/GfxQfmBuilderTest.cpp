// The block builder: written blocks link back to the graph they were built
// from, in either byte order; equal input gives equal bytes; the layout of
// sections, sub-entries and strings; imports and exports across built blocks;
// conflicts, failed adds that change nothing, and writes that refuse.
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "GfxTestMemory.h"
#include "GfxTestNodes.h"
#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ZkglCore;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWideStride = 32;

// Every allocation of the library, through the allocator and the array hooks,
// spends one unit of a budget; a negative budget never runs out.
int g_budget = -1;
// Counts hook blocks that are handed out and not yet freed. TearDown expects it back at zero, so a
// hook allocation that a test leaves behind fails that test.
int g_liveHookBlocks = 0;
// Takes one unit of the budget. A budget of zero refuses, a positive one is counted down, and a
// negative one is never touched. For example, a budget of 2 lets two allocations through and
// refuses the third.
bool Spend()
{
    if (g_budget == 0) return false;
    if (g_budget > 0) --g_budget;
    return true;
}
// A refused allocation returns null without touching the live count, so only blocks that were
// really handed out are counted.
void* BudgetHookAllocate(int size, const char*)
{
    if (!Spend()) return nullptr;
    ++g_liveHookBlocks;
    return std::malloc(static_cast<std::size_t>(size));
}
// The size argument is ignored; the block goes back to malloc's heap and the live count drops by
// one.
void BudgetHookFree(void* block, int)
{
    --g_liveHookBlocks;
    std::free(block);
}

// Acts as both the allocator and the factory. Create returns this same object, so every allocator
// the library asks for draws on the one budget and the one live-block count. AddRef and Release
// return fixed values because the fixture owns the object for the whole test.
class BudgetAllocator final : public Allocator, public AllocatorFactory {
public:
    // The budget is spent before the call is passed to low_, so a refused allocation never reaches
    // it.
    void* Alloc(int size, const AllocTag* tags) override { return Spend() ? low_.Alloc(size, tags) : nullptr; }
    void Free(void* block, int size) override { low_.Free(block, size); }
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    Allocator* Create(const AllocTag*, int) override { return this; }
    // TearDown expects zero here once the registry and the interned texts are gone.
    int LiveBlocks() const { return low_.LiveBlocks(); }

private:
    LowMemoryAllocator low_;
};

// A block written into library memory at 128-byte alignment.
class Written {
public:
    // The block comes from the library's own Allocate at 128-byte alignment, so it counts against
    // the budget. Tests that cap the budget create it while the budget is still unlimited.
    explicit Written(int size, std::uint8_t fill = 0)
        : size_(size), data_(static_cast<std::uint8_t*>(Allocate(size, 128, 0, 0)))
    {
        std::memset(data_, fill, static_cast<std::size_t>(size));
    }
    // Freed through the library with the same size it was allocated with.
    ~Written() { Free(data_, size_); }
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;

    std::uint8_t* Data() const { return data_; }
    // Copies the bytes out, so the comparisons still hold after the block is freed.
    Bytes Image() const { return Bytes(data_, data_ + size_); }

private:
    int size_;
    std::uint8_t* data_;
};

// Where the objects of the test graph lie in its memory.
struct Places {
    // Byte offsets of each object inside the 1024-byte buffer that holds the graph.
    std::uint32_t a, b, holder, list, wide;
};
constexpr Places kPlaces{40, 200, 300, 400, 640};
// The same objects in another order, with the holder before the nodes and the wide record at the
// odd offset 17. This is used to show that the written bytes do not depend on where the graph lay.
constexpr Places kOtherPlaces{700, 900, 150, 400, 17};

struct Graph {
    std::uint8_t *a, *b, *holder, *list, *wide;
    // List items follow the list's 2-byte count, kNodeSize apart; for example, Item(1) is list + 2
    // + kNodeSize.
    std::uint8_t* Item(int i) const { return list + 2 + kNodeSize * i; }
};

class GfxQfmBuilder : public testing::Test {
protected:
    // The allocator and hooks are installed before the registry is created, so every registry
    // allocation is counted.
    void SetUp() override
    {
        SetAllocator(&libraryMemory);
        SetMemoryHooks(BudgetHookAllocate, BudgetHookFree);
        registry = new TypeRegistry;
        registry->RegisterBuiltinTypes();
        ASSERT_EQ(registry->ParseText(kGfxNodeDeclarations), kResultOk);
        // Every text the tests use is interned once here and held until TearDown, so its handle
        // stays the same across builds and links.
        for (const char* text : {"Node", "List", "Holder", "Plain", "Wide", "alpha", "beta", "puck", "n0", "n1", "n2"}) {
            texts.push_back(String::Intern(text));
        }
    }
    // The budget is reset first so that the release paths below are never refused. The leak checks
    // come after the registry and texts are released, so anything still live was leaked by the
    // test.
    void TearDown() override
    {
        g_budget = -1;
        for (String s : texts) String::Release(s);
        delete registry;
        EXPECT_EQ(libraryMemory.LiveBlocks(), 0);
        EXPECT_EQ(g_liveHookBlocks, 0);
        ReleaseAllocators();
        SetMemoryHooks(nullptr, nullptr);
    }

    // Only the texts interned in SetUp are found. Any other name records a test failure and yields
    // a default String.
    String Text(const char* text) const
    {
        for (String s : texts) {
            if (String::Equals(s, text)) return s;
        }
        ADD_FAILURE() << text;
        return String();
    }

    // Two nodes, a holder pointing into a list of three nodes, the last of
    // which points back at the first, and a wide record.
    Graph MakeGraph(std::uint8_t* memory, const Places& at) const
    {
        // Each pointer is the buffer plus that object's offset, so moving the places moves the
        // whole graph.
        const Graph g{memory + at.a, memory + at.b, memory + at.holder, memory + at.list, memory + at.wide};
        PutNode(g.a, {11, g.b, Text("alpha").Handle(), 0xA001, 1.5f, 0x1234, 0x56});
        PutNode(g.b, {22, g.Item(0), Text("beta").Handle(), Text("puck").Handle(), -2.25f, 0xFFFE, 0xFF});
        StoreLE16(g.list, 3);
        for (int i = 0; i < 3; ++i) {
            const std::string name = "n" + std::to_string(i);
            // Item 0 points to item 1, item 1 to nothing, and item 2 back to node a, which lives
            // in the other section.
            const void* next = i == 0 ? g.Item(1) : i == 2 ? g.a : nullptr;
            PutNode(g.Item(i), {100u + i, next, Text(name.c_str()).Handle(), 0, 0.0f, 0, 0});
        }
        // The holder keeps the 32-bit address of item 1, a spot in the middle of the List instance
        // rather than its start.
        StoreLE32(g.holder, Address(g.Item(1)));
        // The wide record holds a 64-bit value at 0, sixteen single bytes at 8 to 23 and a 32-bit
        // value at 24. ExpectLinkedGraph and the byte-order test read back exactly these.
        StoreLE64(g.wide, 0x0102030405060708ull);
        for (int i = 0; i < 16; ++i) g.wide[8 + i] = static_cast<std::uint8_t>(i);
        StoreLE32(g.wide + 24, 0xCAFEF00Du);
        return g;
    }

    // Section 0 (7, 8): the nodes and the holder; section 1 (9, 10): the list
    // and the wide record.
    void AddGraph(QfmBuilder& builder, const Graph& g, bool withEntries) const
    {
        // AddSection returns the new section's index, so the first two calls must give 0 and 1.
        ASSERT_EQ(builder.AddSection(7, 8), 0);
        ASSERT_EQ(builder.AddSection(9, 10), 1);
        ASSERT_EQ(builder.AddInstance(0, Text("Node"), g.a), kResultOk);
        ASSERT_EQ(builder.AddInstance(0, Text("Node"), g.b), kResultOk);
        ASSERT_EQ(builder.AddInstance(0, Text("Holder"), g.holder), kResultOk);
        ASSERT_EQ(builder.AddInstance(1, Text("List"), g.list), kResultOk);
        ASSERT_EQ(builder.AddInstance(1, Text("Wide"), g.wide), kResultOk);
        // Without entries the caller can add its own entries or imports; the copy test uses this.
        if (!withEntries) return;
        AssetName head("head");
        // The entries are added in this order (a, list, holder, wide), and ExpectLinkedGraph reads
        // entries 0 to 3 in the same order. Node b is only reachable through a.
        EXPECT_EQ(builder.AddEntry(Text("Node"), head, g.a), kResultOk);
        EXPECT_EQ(builder.AddEntry(Text("List"), AssetName::FromValue(0xB001), g.list), kResultOk);
        EXPECT_EQ(builder.AddEntry(Text("Holder"), AssetName::FromValue(0xC001), g.holder), kResultOk);
        EXPECT_EQ(builder.AddEntry(Text("Wide"), AssetName::FromValue(0xD001), g.wide), kResultOk);
        AssetName::Release(head);
    }

    // ComputeSize lays the block out and returns its size, or a code of zero or below. A failed
    // layout returns empty bytes, which callers catch with their non-empty checks.
    Bytes Build(QfmBuilder& builder, int byteOrder = 0, std::uint8_t fill = 0) const
    {
        const int size = builder.ComputeSize();
        EXPECT_GT(size, 0);
        if (size <= 0) return {};
        // The fill byte lets a test show that Write sets every byte of the block: a block filled
        // with 0xAB beforehand must still match one built from zeros.
        Written block(size, fill);
        EXPECT_EQ(builder.Write(byteOrder, block.Data()), kResultOk);
        return block.Image();
    }

    Bytes BuildGraph(const Places& at, int byteOrder = 0) const
    {
        // The graph lives in library memory, so the pointers stored between its objects are real
        // addresses that the builder can map to instances.
        LibraryCopy memory(Bytes(1024, 0));
        const Graph g = MakeGraph(memory.Data(), at);
        QfmBuilder builder(registry);
        AddGraph(builder, g, true);
        return Build(builder, byteOrder);
    }

    void* EntryData(const void* block, int index) const
    {
        void* data = nullptr;
        // Only the data pointer is asked for; type and asset are passed as null.
        EXPECT_EQ(QfmFile::GetEntry(block, index, nullptr, nullptr, &data), kResultOk);
        return data;
    }

    // The linked copy of the graph, found through its entries.
    void ExpectLinkedGraph(const std::uint8_t* block) const
    {
        // A pointer counts as inside the block when it lies between the block's start and the size
        // its header reports.
        const auto inBlock = [&](const std::uint8_t* p) { return p >= block && p < block + QfmFile::GetSize(block); };
        String type;
        AssetName asset;
        ASSERT_EQ(QfmFile::GetEntry(block, 0, &type, &asset, nullptr), kResultOk);
        EXPECT_EQ(type, Text("Node"));
        EXPECT_STREQ(asset.AsString().Text(), "head");
        String::Release(type);
        AssetName::Release(asset);

        const auto* a = static_cast<const std::uint8_t*>(EntryData(block, 0));
        const auto* list = static_cast<const std::uint8_t*>(EntryData(block, 1));
        const auto* holder = static_cast<const std::uint8_t*>(EntryData(block, 2));
        const auto* wide = static_cast<const std::uint8_t*>(EntryData(block, 3));
        for (const std::uint8_t* p : {a, list, holder, wide}) ASSERT_TRUE(inBlock(p));
        const auto item = [&](int i) { return list + 2 + kNodeSize * i; };
        // Node fields sit at offsets 0, 4, 8, 12, 16 (a float), 20 (16 bits) and 22 (one byte),
        // and the pointer at offset 4 is a 32-bit address. Node b has no entry of its own and is
        // reached only through a.
        const auto* b = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(LoadLE32(a + 4)));
        ASSERT_TRUE(inBlock(b));

        EXPECT_EQ(LoadLE32(a), 11u);
        EXPECT_EQ(LoadLE32(a + 8), Text("alpha").Handle());
        EXPECT_EQ(LoadLE32(a + 12), 0xA001u);
        float weight;
        std::memcpy(&weight, a + 16, 4);
        // An exact compare is fine, because the float's bits are copied rather than computed.
        EXPECT_EQ(weight, 1.5f);
        EXPECT_EQ(LoadLE16(a + 20), 0x1234);
        EXPECT_EQ(a[22], 0x56);

        EXPECT_EQ(LoadLE32(b), 22u);
        EXPECT_EQ(LoadLE32(b + 4), Address(item(0)));
        EXPECT_EQ(LoadLE32(b + 8), Text("beta").Handle());
        EXPECT_EQ(LoadLE32(b + 12), Text("puck").Handle());
        std::memcpy(&weight, b + 16, 4);
        EXPECT_EQ(weight, -2.25f);
        EXPECT_EQ(LoadLE16(b + 20), 0xFFFE);

        EXPECT_EQ(LoadLE16(list), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(LoadLE32(item(i)), 100u + i);
            EXPECT_EQ(LoadLE32(item(i) + 8), Text(("n" + std::to_string(i)).c_str()).Handle());
        }
        EXPECT_EQ(LoadLE32(item(0) + 4), Address(item(1)));
        // A null pointer in the source stays zero after linking.
        EXPECT_EQ(LoadLE32(item(1) + 4), 0u);
        EXPECT_EQ(LoadLE32(item(2) + 4), Address(a));  // across sections
        EXPECT_EQ(LoadLE32(holder), Address(item(1)));  // into the middle of an instance

        EXPECT_EQ(LoadLE64(wide), 0x0102030405060708ull);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(wide[8 + i], i);
        EXPECT_EQ(LoadLE32(wide + 24), 0xCAFEF00Du);
    }

    BudgetAllocator libraryMemory;
    TypeRegistry* registry = nullptr;
    std::vector<String> texts;
};

// Builds the same graph in native and in the other byte order, then links and unlinks each image
// and checks both the linked graph and the bytes left after unlinking.
TEST_F(GfxQfmBuilder, WrittenBlocksLinkBackToTheSameGraphInEitherByteOrder)
{
    const Bytes native = BuildGraph(kPlaces);
    const Bytes swapped = BuildGraph(kPlaces, QfmBuilder::kOtherByteOrder);
    ASSERT_FALSE(native.empty());
    ASSERT_EQ(native.size(), swapped.size());
    // In the native image the 16-bit words at offsets 12 and 14 are both zero, which one OR checks
    // at once; in the swapped image both are 1.
    EXPECT_EQ(LoadLE16(&native[12]) | LoadLE16(&native[14]), 0);
    EXPECT_EQ(LoadLE16(&swapped[12]), 1);
    EXPECT_EQ(LoadLE16(&swapped[14]), 1);
    {
        // Inside the instances 2- and 4-byte values are swapped, others not;
        // the tables after the sections are the same.
        LibraryCopy n(native, 128), s(swapped, 128);
        // The offsets of a and wide are taken from the native image and reused in the swapped one,
        // whose size was shown to be equal above.
        const std::uint32_t a = static_cast<std::uint32_t>(static_cast<std::uint8_t*>(EntryData(n.Data(), 0)) - n.Data());
        const std::uint32_t wide = static_cast<std::uint32_t>(static_cast<std::uint8_t*>(EntryData(n.Data(), 3)) - n.Data());
        EXPECT_EQ(LoadLE32(&swapped[a]), __builtin_bswap32(11));
        EXPECT_EQ(LoadLE32(&swapped[a + 4]), __builtin_bswap32(LoadLE32(&native[a + 4])));
        EXPECT_EQ(LoadLE32(&swapped[a + 8]), __builtin_bswap32(LoadLE32(&native[a + 8])));
        EXPECT_EQ(LoadLE32(&swapped[a + 12]), __builtin_bswap32(0xA001));
        EXPECT_EQ(LoadLE16(&swapped[a + 20]), __builtin_bswap16(0x1234));
        // Single bytes are the same in both orders.
        EXPECT_EQ(swapped[a + 22], 0x56);
        // The 8-byte value of the wide record is stored in the same byte order in both images.
        EXPECT_EQ(LoadLE64(&swapped[wide]), 0x0102030405060708ull);
        EXPECT_EQ(LoadLE32(&swapped[wide + 24]), __builtin_bswap32(0xCAFEF00Du));
        // The 32-bit word at header offset 20 gives where the tables start. Every byte from there
        // to the end matches between the two images.
        const std::uint32_t tables = LoadLE32(&native[20]);
        EXPECT_TRUE(std::equal(native.begin() + tables, native.end(), swapped.begin() + tables));
    }
    for (const Bytes* image : {&native, &swapped}) {
        // Validate, link and unlink all work on the block in place, at the same 128-byte alignment
        // that Written uses.
        LibraryCopy block(*image, 128);
        ASSERT_EQ(QfmFile::Validate(block.Data()), kResultOk);
        ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
        ExpectLinkedGraph(block.Data());
        ASSERT_EQ(registry->UnlinkDataBlock(block.Data()), kResultOk);
        // Swapped once by the link, the block keeps only its byte-order word.
        Bytes expected = native;
        // After link and unlink, the swapped image equals the native one in every byte but 12. Its
        // word at 14 goes back to 0, while byte 12 keeps its 1.
        if (image == &swapped) expected[12] = 1;
        EXPECT_EQ(block.Bytes(), expected);
    }
}

// Checks that the bytes depend only on the graph and the order of adds. That covers where the
// graph lies, what the buffer held before, a second layout and write from one builder, and a
// builder refilled after Clear.
TEST_F(GfxQfmBuilder, EqualInputGivesEqualBytes)
{
    const Bytes first = BuildGraph(kPlaces);
    EXPECT_EQ(BuildGraph(kOtherPlaces), first) << "the same graph elsewhere in memory";

    LibraryCopy memory(Bytes(1024, 0));
    QfmBuilder builder(registry);
    AddGraph(builder, MakeGraph(memory.Data(), kPlaces), true);
    EXPECT_EQ(Build(builder, 0, 0xAB), first) << "into a buffer that held other bytes";
    EXPECT_EQ(Build(builder, 0, 0x00), first) << "laid out and written again";
    // Clear empties the builder, so Size reports zero before it is filled again.
    builder.Clear();
    EXPECT_EQ(builder.Size(), 0);
    AddGraph(builder, MakeGraph(memory.Data(), kPlaces), true);
    EXPECT_EQ(Build(builder), first) << "cleared and filled again";
}

// Checks which instances the builder groups into one sub-entry with a shared count and stride, and
// that a section's flag is 1 only in the Wide case.
TEST_F(GfxQfmBuilder, OnlyRunsOfOneFixedSizeTypeShareASubEntry)
{
    // A stride of 0 is expected for a sub-entry holding a single instance.
    struct Sub { const char* type; std::uint32_t count, stride; };
    struct Case { const char* name; std::vector<const char*> types; std::vector<Sub> subs; bool plain; };
    const Case cases[] = {
        {"two nodes", {"Node", "Node"}, {{"Node", 2, kNodeStride}}, false},
        {"another type between", {"Node", "Holder", "Node"}, {{"Node", 1, 0}, {"Holder", 1, 0}, {"Node", 1, 0}}, false},
        {"variable size", {"List", "List"}, {{"List", 1, 0}, {"List", 1, 0}}, false},
        {"aligned stride", {"Wide", "Wide", "Wide"}, {{"Wide", 3, kWideStride}}, true},
    };
    LibraryCopy zeros(Bytes(1024, 0));
    for (const Case& c : cases) {
        QfmBuilder builder(registry);
        builder.AddSection(1, 2);
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            // The instances lie 100 bytes apart in a zeroed buffer. Every List therefore has a
            // count of 0 and every pointer is null.
            ASSERT_EQ(builder.AddInstance(0, Text(c.types[i]), zeros.Data() + 100 * i), kResultOk) << c.name;
        }
        const Bytes image = Build(builder);
        ASSERT_FALSE(image.empty()) << c.name;
        // The first section follows the 96-byte header. It starts with a 16-bit flag and a 16-bit
        // sub-entry count, then a 32-bit offset from the section to its 16-byte sub-entries.
        const std::uint8_t* section = &image[96];
        EXPECT_EQ(LoadLE16(section), c.plain ? 1 : 0) << c.name;
        ASSERT_EQ(LoadLE16(section + 2), c.subs.size()) << c.name;
        for (std::size_t i = 0; i < c.subs.size(); ++i) {
            // Each sub-entry holds a 16-bit flag, a 16-bit type-name index, then 32-bit count,
            // stride and offset from the sub-entry to its first instance.
            const std::uint8_t* sub = section + LoadLE32(section + 4) + 16 * i;
            String type;
            QfmFile::GetTypeName(image.data(), LoadLE16(sub + 2), &type);
            EXPECT_STREQ(type.Text(), c.subs[i].type) << c.name;
            EXPECT_EQ(LoadLE16(sub), registry->Find(type)->IsPlain() ? 1 : 0) << c.name;
            const std::uint32_t first = static_cast<std::uint32_t>(sub - image.data()) + LoadLE32(sub + 12);
            // Alignment is checked on the image offset, which equals the alignment in memory
            // because the block is written 128-aligned.
            EXPECT_EQ(first % registry->Find(type)->Alignment(), 0u) << c.name;
            EXPECT_EQ(LoadLE32(sub + 4), c.subs[i].count) << c.name;
            EXPECT_EQ(LoadLE32(sub + 8), c.subs[i].stride) << c.name;
            // The gap between instances of a stride is padding.
            const int size = registry->Find(type)->Size();
            // With count 3 and stride 32, the gaps are first+size up to first+32 and first+32+size
            // up to first+64; nothing follows the last instance. Build fills with 0, so the 0xDF
            // bytes must come from Write.
            for (std::uint32_t k = 0; k + 1 < c.subs[i].count; ++k) {
                for (std::uint32_t p = first + k * c.subs[i].stride + size; p < first + (k + 1) * c.subs[i].stride; ++p) {
                    EXPECT_EQ(image[p], 0xDF) << c.name << " at " << p;
                }
            }
            String::Release(type);
        }
    }
}

// Even a builder with no sections writes a type-name table naming i8.
TEST_F(GfxQfmBuilder, EveryBlockListsI8)
{
    QfmBuilder empty(registry);
    const Bytes bytes = Build(empty);
    EXPECT_EQ(bytes.size(), 96u + 4 + 4 + 4);  // the header, one type name, the string table
    LibraryCopy block(bytes, 128);
    EXPECT_EQ(QfmFile::GetSectionCount(block.Data()), 0);
    ASSERT_EQ(QfmFile::GetTypeNameCount(block.Data()), 1);
    ASSERT_EQ(QfmFile::GetStringCount(block.Data()), 1);
    // In the string table the text i8 sits at offset 4.
    EXPECT_STREQ(QfmFile::GetString(block.Data(), 4), "i8");
    EXPECT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    registry->UnlinkDataBlock(block.Data());

    const Bytes graph = BuildGraph(kPlaces);
    std::vector<std::string> types;
    for (int i = 0; i < QfmFile::GetTypeNameCount(graph.data()); ++i) {
        String type;
        QfmFile::GetTypeName(graph.data(), i, &type);
        types.push_back(type.Text());
        String::Release(type);
    }
    // Type names appear in the order they were first added in AddGraph, with i8 last.
    EXPECT_EQ(types, (std::vector<std::string>{"Node", "Holder", "List", "Wide", "i8"}));
}

// Builds one block that exports a node under two names and another whose holder slots import them,
// then checks how the slots bind and unbind as the exporter is linked and unlinked.
TEST_F(GfxQfmBuilder, ImportsAndExportsBindAcrossBuiltBlocks)
{
    LibraryCopy memory(Bytes(256, 0));
    std::uint8_t* node = memory.Data();
    std::uint8_t* holders = memory.Data() + 64;
    StoreLE32(node, 99);
    // The slots hold stale addresses: the block must not keep them.
    for (int i = 0; i < 4; ++i) StoreLE32(holders + 4 * i, Address(node));

    QfmBuilder exporter(registry), importer(registry);
    // puck is built from text and released at the end; id is built from a value.
    AssetName puck("puck");
    const AssetName id = AssetName::FromValue(0xE001);
    exporter.AddSection(0, 0);
    ASSERT_EQ(exporter.AddInstance(0, Text("Node"), node), kResultOk);
    ASSERT_EQ(exporter.AddEntry(Text("Node"), puck, node), kResultOk);
    ASSERT_EQ(exporter.AddEntry(Text("Node"), id, node), kResultOk);
    importer.AddSection(0, 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(importer.AddInstance(0, Text("Holder"), holders + 4 * i), kResultOk);
    // Slots 0 and 2 import the same Node named puck, so they share one import. That gives three
    // imports with 2, 1 and 1 slots, listed in the order first added.
    ASSERT_EQ(importer.AddImport(Text("Node"), puck, holders), kResultOk);
    ASSERT_EQ(importer.AddImport(Text("Node"), id, holders + 4), kResultOk);
    ASSERT_EQ(importer.AddImport(Text("Node"), puck, holders + 8), kResultOk);
    // The same asset name of another type is another symbol.
    ASSERT_EQ(importer.AddImport(Text("Holder"), puck, holders + 12), kResultOk);

    LibraryCopy exported(Build(exporter), 128), imported(Build(importer), 128);
    ASSERT_EQ(QfmFile::GetImportCount(imported.Data()), 3);
    std::vector<int> slotCounts;
    for (int i = 0; i < 3; ++i) {
        int slots = 0;
        QfmFile::GetImport(imported.Data(), i, nullptr, nullptr, &slots, nullptr);
        slotCounts.push_back(slots);
    }
    EXPECT_EQ(slotCounts, (std::vector<int>{2, 1, 1}));

    ASSERT_EQ(registry->LinkDataBlock(imported.Data()), kResultOk);
    // The four holders are the section's only instances, so they share its first sub-entry and sit
    // 4 bytes apart from its first instance.
    const std::uint8_t* sub = imported.Data() + 96 + LoadLE32(imported.Data() + 96 + 4);
    const std::uint8_t* first = sub + LoadLE32(sub + 12);  // the copied holders
    // Linked before the exporter, every import is unresolved and every slot reads zero.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LoadLE32(first + 4 * i), 0u) << i;
    // Linking the exporter binds the importer's waiting slots to its copied node. Slot 3 asked for
    // a Holder named puck, which is not exported, so it stays zero.
    ASSERT_EQ(registry->LinkDataBlock(exported.Data()), kResultOk);
    const auto* copied = static_cast<const std::uint8_t*>(EntryData(exported.Data(), 0));
    EXPECT_EQ(LoadLE32(copied), 99u);
    const std::uint32_t expected[] = {Address(copied), Address(copied), Address(copied), 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LoadLE32(first + 4 * i), expected[i]) << i;
    // Unlinking the exporter clears every slot it had bound.
    ASSERT_EQ(registry->UnlinkDataBlock(exported.Data()), kResultOk);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LoadLE32(first + 4 * i), 0u) << i;
    // The importer is still linked, so everything left is unlinked here.
    registry->UnlinkAll();
    AssetName::Release(puck);
}

// A builder holding two nodes, a holder, an entry and an import; refused
// adds leave its block as it was.
TEST_F(GfxQfmBuilder, ConflictingAddsAreRefusedAndChangeNothing)
{
    LibraryCopy memory(Bytes(512, 0));
    struct {
        std::uint8_t *n0, *n1, *holder;
    } const at{memory.Data(), memory.Data() + 32, memory.Data() + 64};
    AssetName head("head"), far("far"), near("near");
    // An interned type name that was never declared.
    const String missing = String::Intern("Missing");
    QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    ASSERT_EQ(builder.AddInstance(0, Text("Node"), at.n0), kResultOk);
    ASSERT_EQ(builder.AddInstance(0, Text("Node"), at.n1), kResultOk);
    ASSERT_EQ(builder.AddInstance(0, Text("Holder"), at.holder), kResultOk);
    ASSERT_EQ(builder.AddEntry(Text("Node"), head, at.n0), kResultOk);
    // The holder's slot imports a Node named far; no block exports it here.
    ASSERT_EQ(builder.AddImport(Text("Node"), far, at.holder), kResultOk);
    const Bytes reference = Build(builder);

    struct Case { const char* name; std::function<int()> add; int result; };
    const Case cases[] = {
        {"undeclared type", [&] { return builder.AddInstance(0, missing, at.n1); }, kResultTypeNotDeclared},
        {"section past the last", [&] { return builder.AddInstance(1, Text("Node"), at.n1); }, kResultSectionIndex},
        {"negative section", [&] { return builder.AddInstance(-1, Text("Node"), at.n1); }, kResultSectionIndex},
        {"entry of another type", [&] { return builder.AddEntry(Text("Holder"), head, at.n0); }, kResultEntryRedefined},
        {"entry of other data", [&] { return builder.AddEntry(Text("Node"), head, at.n1); }, kResultEntryRedefined},
        {"the same entry again", [&] { return builder.AddEntry(Text("Node"), head, at.n0); }, kResultOk},
        {"slot of another asset", [&] { return builder.AddImport(Text("Node"), near, at.holder); }, kResultSlotBound},
        {"slot of another type", [&] { return builder.AddImport(Text("List"), far, at.holder); }, kResultSlotBound},
        {"the same slot again", [&] { return builder.AddImport(Text("Node"), far, at.holder); }, kResultOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.add(), c.result) << c.name;
        EXPECT_EQ(Build(builder), reference) << c.name;
    }
    for (AssetName* name : {&head, &far, &near}) AssetName::Release(*name);
    String::Release(missing);
}

// For each kind of add, tries budgets 0, 1, 2 and so on until the add succeeds. Every failure must
// report out of memory and leave the built bytes equal to the full builder's.
TEST_F(GfxQfmBuilder, AddsThatRunOutOfMemoryChangeNothing)
{
    LibraryCopy memory(Bytes(512, 0));
    std::uint8_t* n0 = memory.Data();
    std::uint8_t* n1 = memory.Data() + 32;
    std::uint8_t* holder = memory.Data() + 64;
    std::uint8_t* wide = memory.Data() + 128;
    std::uint8_t* plain = memory.Data() + 192;
    AssetName head("head"), e1("e1"), e2("e2"), far("far"), fresh("a text not yet in the block");
    // Every array of the builder full (4 or 8 records), so that each add
    // below must grow one or more of them.
    const auto fill = [&](QfmBuilder& builder) {
        // Only section 0 gets instances; the other three exist to fill the section array.
        for (int i = 0; i < 4; ++i) builder.AddSection(0, 0);
        builder.AddInstance(0, Text("Node"), n0);
        builder.AddInstance(0, Text("Holder"), holder);
        builder.AddInstance(0, Text("List"), memory.Data() + 160);
        builder.AddInstance(0, Text("Plain"), plain);
        builder.AddEntry(Text("Node"), head, n0);
        builder.AddEntry(Text("Node"), e1, n0);
        builder.AddEntry(Text("Node"), e2, n0);
        builder.AddEntry(Text("Node"), AssetName::FromValue(5), n0);
        builder.AddImport(Text("Node"), far, holder);
        // Imports named by the values 17, 33 and 49 on the slots n0+4, n0+8 and n0+12.
        for (std::uint32_t i = 1; i < 4; ++i) builder.AddImport(Text("Node"), AssetName::FromValue(16 * i + 1), n0 + 4 * i);
    };
    QfmBuilder baseline(registry);
    fill(baseline);
    const Bytes reference = Build(baseline);

    struct Case { const char* name; std::function<int(QfmBuilder&)> add; };
    const Case cases[] = {
        {"instance of a new type", [&](QfmBuilder& b) { return b.AddInstance(0, Text("Wide"), wide); }},
        {"instance in a new sub-entry", [&](QfmBuilder& b) { return b.AddInstance(0, Text("Node"), n1); }},
        {"instance in the last sub-entry", [&](QfmBuilder& b) { return b.AddInstance(0, Text("Plain"), plain + 8); }},
        {"entry with new texts", [&](QfmBuilder& b) { return b.AddEntry(Text("List"), fresh, n1); }},
        {"import with new texts", [&](QfmBuilder& b) { return b.AddImport(Text("Wide"), fresh, n1 + 4); }},
        {"slot of a listed import", [&](QfmBuilder& b) { return b.AddImport(Text("Node"), far, n1 + 4); }},
        {"section", [&](QfmBuilder& b) {
             // AddSection returns the new index or a negative code, and the code is passed on as
             // the result.
             const int index = b.AddSection(3, 4);
             return index >= 0 ? kResultOk : index;
         }},
    };
    for (const Case& c : cases) {
        // A fresh builder is filled for each budget, and the cap applies only to the add, so the
        // fill and the following Build run without limit. For example, an add that needs three
        // allocations fails at budgets 0, 1 and 2 and succeeds at 3.
        for (int budget = 0;; ++budget) {
            QfmBuilder builder(registry);
            fill(builder);
            g_budget = budget;
            const int result = c.add(builder);
            g_budget = -1;
            if (result == kResultOk) break;
            ASSERT_EQ(result, kResultOutOfMemory) << c.name;
            EXPECT_EQ(Build(builder), reference) << c.name << " with " << budget << " allocations";
        }
    }
    // Laying out and writing report it too, and leak nothing.
    for (int budget = 0;; ++budget) {
        QfmBuilder builder(registry);
        fill(builder);
        g_budget = budget;
        const int size = builder.ComputeSize();
        g_budget = -1;
        if (size > 0) break;
        EXPECT_EQ(size, kResultOutOfMemory);
    }
    QfmBuilder builder(registry);
    fill(builder);
    // The block is allocated with no cap, before the loop. Write is then retried on the same block
    // and builder after each failure.
    Written block(builder.ComputeSize());
    for (int budget = 0;; ++budget) {
        g_budget = budget;
        const int result = builder.Write(0, block.Data());
        g_budget = -1;
        if (result == kResultOk) break;
        EXPECT_EQ(result, kResultOutOfMemory);
    }
    // The final image must match the reference, so whatever a failed write left behind is wholly
    // overwritten by the one that succeeds.
    EXPECT_EQ(block.Image(), reference);
    for (AssetName* name : {&head, &e1, &e2, &far, &fresh}) AssetName::Release(*name);
}

// Each case changes the builder or the graph either before or after ComputeSize, and Write must
// refuse with the expected code.
TEST_F(GfxQfmBuilder, WritesThatCannotMatchTheLayoutAreRefused)
{
    LibraryCopy memory(Bytes(512, 0));
    // The list's count is set to 2 below, while its memory has room for three nodes.
    std::uint8_t* list = memory.Data();           // room for three nodes
    std::uint8_t* node = memory.Data() + 128;
    std::uint8_t* outside = memory.Data() + 256;  // in no instance
    const AssetName id = AssetName::FromValue(0xF001);
    struct Case {
        const char* name;
        std::function<void(QfmBuilder&)> before, after;
        int result;
    };
    const auto none = [](QfmBuilder&) {};
    const Case cases[] = {
        {"an add after the layout", none, [&](QfmBuilder& b) { b.AddInstance(0, Text("Node"), outside); }, kResultBuiltSizeDiffers},
        {"a count that grew", none, [&](QfmBuilder&) { StoreLE16(list, 3); }, kResultBuiltSizeDiffers},
        {"a text not laid out", none, [&](QfmBuilder&) { StoreLE32(node + 8, Text("beta").Handle()); }, kResultBuiltSizeDiffers},
        {"a pointer to no instance", none, [&](QfmBuilder&) { StoreLE32(node + 4, Address(outside)); }, kResultFailed},
        {"entry data in no instance", [&](QfmBuilder& b) { b.AddEntry(Text("Node"), id, outside); }, none, kResultFailed},
        {"a slot in no instance", [&](QfmBuilder& b) { b.AddImport(Text("Node"), id, outside); }, none, kResultFailed},
    };
    for (const Case& c : cases) {
        // The memory is reset for each case because the after steps change it.
        std::memset(memory.Data(), 0, 512);
        StoreLE16(list, 2);
        // The node's text at offset 8 is alpha when laid out. Writing beta there afterwards gives
        // a text the layout did not count.
        StoreLE32(node + 8, Text("alpha").Handle());
        QfmBuilder builder(registry);
        builder.AddSection(0, 0);
        builder.AddInstance(0, Text("List"), list);
        builder.AddInstance(0, Text("Node"), node);
        c.before(builder);
        const int size = builder.ComputeSize();
        ASSERT_GT(size, 0) << c.name;
        c.after(builder);
        // Nothing is written past the computed size.
        Written block(size + 128, 0xEE);
        EXPECT_EQ(builder.Write(0, block.Data()), c.result) << c.name;
        const Bytes image = block.Image();
        EXPECT_TRUE(std::all_of(image.begin() + size, image.end(), [](std::uint8_t v) { return v == 0xEE; })) << c.name;
    }
}

// Copies a linked block back into an empty builder and checks that building from it gives the
// original bytes, including an import that stayed unresolved.
TEST_F(GfxQfmBuilder, ALinkedBlockCopiedIntoABuilderIsWrittenAgainAsItWas)
{
    LibraryCopy memory(Bytes(1024, 0));
    const Graph g = MakeGraph(memory.Data(), kPlaces);
    std::uint8_t* second = memory.Data() + 960;
    // A second holder points at node a, and its slot is also registered as an import named far,
    // which nothing exports.
    StoreLE32(second, Address(g.a));
    AssetName far("far");
    QfmBuilder builder(registry);
    AddGraph(builder, g, false);
    ASSERT_EQ(builder.AddInstance(0, Text("Holder"), second), kResultOk);
    ASSERT_EQ(builder.AddImport(Text("Node"), far, second), kResultOk);
    const Bytes image = Build(builder);
    LibraryCopy block(image, 128);

    QfmBuilder copy(registry);
    // The copy is refused while the block is not linked.
    EXPECT_EQ(copy.CopyFrom(block.Data()), kResultFailed) << "not linked";
    ASSERT_EQ(registry->LinkDataBlock(block.Data()), kResultOk);
    ASSERT_EQ(copy.CopyFrom(block.Data()), kResultOk);
    // No entries were added, so the rebuilt bytes come from the copied instances, pointers and
    // import alone.
    EXPECT_EQ(Build(copy), image);
    registry->UnlinkDataBlock(block.Data());
    AssetName::Release(far);
}

} // namespace
