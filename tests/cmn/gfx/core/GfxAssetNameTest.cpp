// Asset names: hashed ids read from names, texts kept as Strings, printing,
// and the hashed-id and shared-string look-ups.
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/ResultCodes.h"

#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace ZkglCore;

// Every String a test takes must be released before TearDown, which expects the low-memory
// allocator to hold no live block.
class GfxAssetName : public testing::Test {
protected:
    ScopedLowMemory memory;
    void TearDown() override { EXPECT_EQ(memory.Allocator().LiveBlocks(), 0); }
};

TEST_F(GfxAssetName, NamesEndingInAnOddHexIdBecomeThatId)
{
    struct Case {
        const char* text;
        int fromText;          // result of FromText
        std::uint32_t id;      // hashed id, 0 when the name is a String
        bool constructorString; // the constructor keeps the whole text
    };
    // Per these cases, a name ending in "_0x" and eight hex digits of either case becomes that id
    // only when the value is odd and some text comes before the underscore. An even value makes
    // FromText fail and leave the name null, while the constructor keeps the whole text as a
    // String.
    const Case cases[] = {
        {"puck_0x0000A001", kResultOk, 0xA001, false},
        {"x_0xFFFFFFFF", kResultOk, 0xFFFFFFFF, false},
        {"x_0xdeadbeef", kResultOk, 0xDEADBEEF, false},
        {"puck_0x0000A000", kResultInvalidAssetId, 0, true},
        {"_0x0000A001", kResultOk, 0, true},       // exactly 11 characters
        {"puck_0x0000A0G1", kResultOk, 0, true},   // not a hexadecimal digit
        {"puck_1x0000A001", kResultOk, 0, true},
        {"plain", kResultOk, 0, true},
    };
    for (const Case& c : cases) {
        // Both FromText and the constructor are checked for each text, and each name is released
        // so no String outlives its case.
        AssetName name;
        EXPECT_EQ(AssetName::FromText(name, c.text), c.fromText) << c.text;
        if (c.id) {
            EXPECT_TRUE(name.IsHashedId()) << c.text;
            EXPECT_EQ(name.Value(), c.id);
        } else if (c.fromText == kResultOk) {
            EXPECT_STREQ(name.AsString().Text(), c.text);
        } else {
            EXPECT_TRUE(name.IsNull()) << c.text;
        }
        AssetName::Release(name);

        AssetName built(c.text);
        EXPECT_EQ(built.IsString(), c.constructorString) << c.text;
        if (c.constructorString) {
            EXPECT_STREQ(built.AsString().Text(), c.text);
        }
        AssetName::Release(built);
    }
}

TEST_F(GfxAssetName, FromTextReleasesTheStringItReplaces)
{
    AssetName name("first");
    // AsString takes no reference of its own. The held copy's count of 1 after the failed FromText
    // shows that the name's reference to "first" was dropped.
    const String first = name.AsString();
    const String held = String::Copy(first);
    EXPECT_EQ(AssetName::FromText(name, "n_0x0000A000"), kResultInvalidAssetId);
    EXPECT_TRUE(name.IsNull());
    EXPECT_EQ(held.References(), 1u);
    String::Release(held);
}

TEST_F(GfxAssetName, SetIdSetTextAndAssignManageReferences)
{
    AssetName name;
    AssetName::SetText(name, "ice_0x0000A001");  // no id parsing
    ASSERT_TRUE(name.IsString());
    const String text = name.AsString();
    AssetName copy;
    // Assign shares the String and raises its count to 2; assigning a name to itself leaves the
    // count as it was.
    AssetName::Assign(copy, name);
    EXPECT_EQ(copy, name);
    EXPECT_EQ(text.References(), 2u);
    AssetName::Assign(copy, copy);
    EXPECT_EQ(text.References(), 2u);

    // The stored value has its lowest bit set, so 0x1234 reads back as 0x1235. Replacing the text
    // drops this name's reference and leaves copy's.
    AssetName::SetId(name, 0x1234);
    EXPECT_EQ(name.Value(), 0x1235u);
    EXPECT_EQ(text.References(), 1u);
    AssetName::SetId(name, 0);
    EXPECT_TRUE(name.IsNull());

    AssetName id;
    AssetName::SetId(id, 0xA001);
    // After this no name holds the text, so nothing of it is left for TearDown to find.
    AssetName::Assign(copy, id);  // releases the text
    EXPECT_EQ(copy.Value(), 0xA001u);
}

TEST_F(GfxAssetName, GetTextNeedsRoomForTheTextAndOneByteMore)
{
    // An id prints as "ASSET_0x" and eight lowercase hex digits, 16 characters, yet it needs 18
    // bytes, not 17. A refused call leaves the buffer untouched.
    AssetName id;
    AssetName::SetId(id, 0xA001);
    char buffer[32];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(AssetName::GetText(id, buffer, 17), kResultBufferTooSmall);
    EXPECT_EQ(buffer[0], 'z');
    EXPECT_EQ(AssetName::GetText(id, buffer, 18), kResultOk);
    EXPECT_STREQ(buffer, "ASSET_0x0000a001");

    AssetName text("rink");
    // A text also needs its length plus two: "rink" fails in 5 bytes and fits in 6.
    EXPECT_EQ(AssetName::GetText(text, buffer, 5), kResultBufferTooSmall);
    EXPECT_EQ(AssetName::GetText(text, buffer, 6), kResultOk);
    EXPECT_STREQ(buffer, "rink");
    AssetName::Release(text);
}

TEST_F(GfxAssetName, HashedIdsAndSharedStringsAnswerOnlyForTheirOwnKind)
{
    AssetName id;
    AssetName::SetId(id, 0xA000);
    AssetName text("rink");
    const String rink = text.AsString();

    int result = 0;
    std::uint32_t value = 7;
    // The hashed id comes back with its low bit set, so 0xA000 gives 0xA001; a String name fails
    // and leaves the output value as it was.
    AssetName::GetHashedId(id, result, value);
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(value, 0xA001u);
    value = 7;
    AssetName::GetHashedId(text, result, value);
    EXPECT_EQ(result, kResultInvalidAssetId);
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(IsFailure(result));

    String shared;
    // Copying the interned string adds a reference, taking the count from 1 to 2. A hashed id
    // reports kResultAssetNameIsId and leaves the output untouched.
    AssetName::CopyInternedString(text, result, shared);
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(shared, rink);
    EXPECT_EQ(rink.References(), 2u);
    AssetName::CopyInternedString(id, result, shared);
    EXPECT_EQ(result, kResultAssetNameIsId);
    EXPECT_EQ(shared, rink) << "a hashed id leaves the string as it was";
    EXPECT_FALSE(IsFailure(kResultOk));
    // Releasing the copy and then the name takes "rink" back to no references before TearDown
    // checks.
    String::Release(shared);
    AssetName::Release(text);
}

} // namespace
