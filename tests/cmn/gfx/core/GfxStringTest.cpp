// Interned strings: identity, reference counts, release and the static
// strings that are never freed.
#include "cmn/gfx/core/String.h"

#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using ZkglCore::String;

// A text with its own zero header, in static data as the registered names are.
struct alignas(8) HeaderedText {
    // Eight bytes that the empty braces in g_headered fill with zeros. They sit straight before
    // the text, and alignas(8) keeps them on an 8-byte boundary; the test hands Intern only the
    // text pointer, with true.
    unsigned char header[8];
    char text[16];
};
HeaderedText g_headered = {{}, "kept in place"};

class GfxString : public testing::Test {
protected:
    ScopedLowMemory memory;
    // Counts the blocks the low-memory allocator still holds. The tests read it as the number of
    // text copies interning has made and not yet freed.
    int Live() const { return memory.Allocator().LiveBlocks(); }
};

TEST_F(GfxString, EqualTextsShareOneHandleAndItsReferences)
{
    // Texts no registration uses: registered names stay interned for the
    // whole run, whatever test registered them.
    const String a = String::Intern("Test::Sample3");
    // Built in a std::string buffer so that b's text sits at another address than a's literal;
    // equal handles show that interning matches by text, not by pointer.
    const String b = String::Intern(std::string("Test::Sample3").c_str());
    const String other = String::Intern("Test::Sample4");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    EXPECT_STREQ(a.Text(), "Test::Sample3");
    // Two interns of one text give one handle holding two references. Live is 2 for the two
    // distinct texts, one copy each.
    EXPECT_EQ(a.References(), 2u);
    EXPECT_EQ(Live(), 2);
    // Copy adds a reference to the same handle, taking the count from 2 to 3.
    const String c = String::Copy(a);
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.References(), 3u);
    // Four releases balance all four references, three on Sample3 and one on Sample4, so both
    // copies are freed.
    for (String s : {a, b, c, other}) String::Release(s);
    EXPECT_EQ(Live(), 0);
    // A null text yields the null handle, and releasing a null String is expected to do nothing.
    EXPECT_TRUE(String::Intern(nullptr).IsNull());
    String::Release(String());
}

TEST_F(GfxString, TheEmptyTextLivesInBucket255)
{
    EXPECT_EQ(String::Hash(""), 255);
    // One character shows the step: 255 * 33 + 97 is 8512, which kept to 8 bits is 64.
    EXPECT_EQ(String::Hash("a"), static_cast<std::uint8_t>(255 * 33 + 'a'));
    // The empty text still interns to a real, shared handle, unlike a null pointer.
    const String first = String::Intern("");
    const String second = String::Intern("");
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.IsNull());
    EXPECT_EQ(first.References(), 2u);
    String::Release(first);
    String::Release(second);
    EXPECT_EQ(Live(), 0);
}

TEST_F(GfxString, ReleasingTheLastReferenceFreesTheCopyAndUnlinksIt)
{
    // Texts that share one bucket, to unlink from the head, middle and tail.
    std::map<int, std::vector<std::string>> byBucket;
    std::vector<std::string> chain;
    // Tries "name0", "name1" and so on, grouping them by bucket, until one bucket holds four;
    // those four, in the order tried, become the chain.
    for (int i = 0; chain.empty(); ++i) {
        std::string text = "name" + std::to_string(i);
        auto& bucket = byBucket[String::Hash(text.c_str())];
        bucket.push_back(text);
        if (bucket.size() == 4) chain = bucket;
    }
    for (int removed = 0; removed < 4; ++removed) {
        std::vector<String> strings;
        for (const std::string& t : chain) strings.push_back(String::Intern(t.c_str()));
        String::Release(strings[removed]);
        // Dropping the only reference to one text frees its copy while the other three stay, so 4
        // becomes 3.
        EXPECT_EQ(Live(), 3);
        for (int i = 0; i < 4; ++i) {
            if (i == removed) continue;
            // Still found: no new copy is made.
            const String again = String::Intern(chain[i].c_str());
            EXPECT_EQ(again, strings[i]);
            String::Release(again);
        }
        EXPECT_EQ(Live(), 3);
        // Interning the released text again makes a fresh copy.
        const String fresh = String::Intern(chain[removed].c_str());
        // 3 becomes 4: the released text was unlinked, so Intern no longer finds it and copies it
        // again.
        EXPECT_EQ(Live(), 4);
        String::Release(fresh);
        for (int i = 0; i < 4; ++i) {
            if (i != removed) String::Release(strings[i]);
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(GfxString, AHeaderedTextIsKeptInPlaceAndNeverFreed)
{
    const String s = String::Intern(g_headered.text, true);
    // The same address as the caller's array: the headered text is linked where it lies, so no
    // block is allocated.
    EXPECT_EQ(s.Text(), g_headered.text);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(s.References(), 2u);  // the user's and the permanent one
    // Leaves the permanent reference, so the text stays interned and the next plain Intern finds
    // it.
    String::Release(s);
    const String again = String::Intern("kept in place");
    EXPECT_EQ(again, s);
    EXPECT_EQ(Live(), 0);
    String::Release(again);
}

TEST_F(GfxString, AssignSharesTheSourceAndReleasesTheOld)
{
    String target = String::Intern("old");
    const String source = String::Intern("new");
    // The old text loses its only reference and is freed, leaving Live at 1, while the source
    // gains one reference for a count of 2.
    String::Assign(target, source);
    EXPECT_EQ(target, source);
    EXPECT_EQ(source.References(), 2u);
    EXPECT_EQ(Live(), 1);
    String::Assign(target, target);
    EXPECT_EQ(source.References(), 2u);
    String::Release(target);
    String::Release(source);
    EXPECT_EQ(Live(), 0);
}

TEST_F(GfxString, EqualsComparesTextsAndNulls)
{
    const String abc = String::Intern("abc");
    struct Case { String s; const char* text; bool equal; };
    // Prefixes and one-letter differences are unequal. A null text matches only the null String,
    // and the null String does not match the empty text.
    const Case cases[] = {
        {abc, "abc", true}, {abc, "abd", false}, {abc, "ab", false}, {abc, nullptr, false},
        {String(), nullptr, true}, {String(), "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::Equals(c.s, c.text), c.equal) << (c.text ? c.text : "(null)");
        EXPECT_EQ(String::NotEquals(c.s, c.text), !c.equal);
    }
    String::Release(abc);
}

} // namespace
