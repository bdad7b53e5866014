// 16-bit reference-counted strings: sharing in their own heap, growth in
// 16-bit units, editing, case changes, and UTF-8 in both directions,
// malformed input included.
#include "cmn/core/RefString.h"

#include "FreshStringHeaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A copy of the contents, so EXPECT_EQ compares text rather than pointers.
std::u16string Str(const RefWString& s) { return s.Text(); }

// Prints each 16-bit unit as four hex digits, so surrogates and other non-ASCII units show up
// readably in failures.
std::string Units(const std::u16string& text)
{
    std::string out;
    char piece[8];
    for (char16_t c : text) {
        std::snprintf(piece, sizeof piece, "%04X ", static_cast<unsigned>(c));
        out += piece;
    }
    return out;
}

// The bytes in a heap block of exactly their size, so reading past the
// terminator is caught by the address sanitizer.
std::unique_ptr<char[]> Exact(const char* bytes)
{
    // n counts the terminator, so the copy ends exactly at the block's last byte.
    const std::size_t n = std::strlen(bytes) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), bytes, n);
    return copy;
}

} // namespace

TEST(RefWString, CopiesShareUntilOneChangesAndTheLastReleaseFrees)
{
    const FreshStringHeaps fresh;
    {
        const RefWString a(u"J\u00e4\u00e4kiekko");
        RefWString b(a);
        EXPECT_EQ(a.Text(), b.Text());
        EXPECT_EQ(a.RefCount(), 2);
        b.Erase(0, 1);
        EXPECT_EQ(Str(a), u"J\u00e4\u00e4kiekko");
        EXPECT_EQ(Str(b), u"\u00e4\u00e4kiekko");
        EXPECT_EQ(a.RefCount(), 1);
        // The two blocks are a's text and b's private copy after the erase. Only the 16-bit heap
        // is used.
        EXPECT_EQ(StringHeap<char16_t>::GetStats().usedBlocks, 2);
        EXPECT_EQ(StringHeap<char>::GetStats().chunks, 0); // the 8-bit heap is untouched
    }
    // Unlike the 8-bit test, no block stays in use once the handles are gone.
    EXPECT_EQ(StringHeap<char16_t>::GetStats().usedBlocks, 0);
}

TEST(RefWString, GrowsInSixteenBitUnits)
{
    const FreshStringHeaps fresh;
    // Sizes are in 16-bit units: 3 + 1 = 4. Appending needs 5, so the block doubles to 8, and a
    // reserve of 21 gives 24.
    RefWString s(u"abc"); // 4 units with the terminator
    EXPECT_EQ(StringHeap<char16_t>::BlockSize(s.Text()), 4);
    s.Append(u'd');
    EXPECT_EQ(StringHeap<char16_t>::BlockSize(s.Text()), 8);
    s.Reserve(21);
    EXPECT_EQ(StringHeap<char16_t>::BlockSize(s.Text()), 24);
    s.Append(3, u'\u20ac');
    s.Insert(0, u"\u00c5");
    EXPECT_EQ(Str(s), u"\u00c5abcd\u20ac\u20ac\u20ac");
    // Å, abcd and three € make 8 units. The first € is at 5, and the last pair starts at 6.
    EXPECT_EQ(s.Length(), 8);
    EXPECT_EQ(s.Find(u'\u20ac'), 5);
    EXPECT_EQ(s.ReverseFind(u"\u20ac\u20ac"), 6);
    EXPECT_GT(s.Compare(5, 1, u"a"), 0); // 0x20AC is above 'a'
}

TEST(RefWString, CaseChangesTouchOnlyAsciiLetters)
{
    RefWString s(u"Teemu S\u00e4l\u00e4nne \u0100\u0101 [@`{]");
    s.ToUpper();
    EXPECT_EQ(Str(s), u"TEEMU S\u00e4L\u00e4NNE \u0100\u0101 [@`{]");
    s.ToLower();
    EXPECT_EQ(Str(s), u"teemu s\u00e4l\u00e4nne \u0100\u0101 [@`{]");
}

TEST(RefWString, Utf8RoundTrips)
{
    const struct {
        const char16_t* wide;
        const char* utf8;
    } cases[] = {
        {u"Koivu", "Koivu"},
        {u"\u00e9\u00c4\u07ff", "\xC3\xA9\xC3\x84\xDF\xBF"},
        {u"\u0800\u20ac\uffff", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {u"\xD83D\xDE00 \xDBFF\xDFFF", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {u"\xD800x\xDC00", "\xED\xA0\x80x\xED\xB0\x80"}, // lone surrogates stay
        {u"", ""},
    };
    // Each text goes UTF-16 to UTF-8 and back. Units must match exactly, so lone surrogates
    // survive the round trip as three-byte sequences.
    for (const auto& c : cases) {
        RefString narrow;
        narrow.AssignUtf8(c.wide);
        EXPECT_STREQ(narrow.Text(), c.utf8);

        RefWString wide(u"previous");
        wide.AssignUtf8(narrow.Text());
        EXPECT_EQ(Units(Str(wide)), Units(c.wide));
        EXPECT_EQ(wide.Length(), static_cast<int>(std::u16string(c.wide).size()));
    }
}

TEST(RefWString, MalformedUtf8AddsNoCharacterForABadByte)
{
    const struct {
        const char* name;
        const char* utf8;
        const char16_t* expected;
    } cases[] = {
        {"stray continuation", "A\x80" "B", u"AB"},
        {"two-byte lead at the end", "A\xC3", u"A"},
        {"two-byte lead before ASCII", "\xC3" "A", u"A"},
        {"three-byte lead cut short at the end", "\xE2\x82", u""},
        {"three-byte lead cut short", "\xE2\x82" "x\xC3\xA9", u"x\u00e9"},
        {"four-byte lead cut short at the end", "a\xF0\x9F\x98", u"a"},
        {"overlong zero", "\xC0\x80" "z", u"z"},
        {"overlong slash", "\xE0\x80\xAF", u""},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF" "q", u"q"},
        {"above the last code point", "\xF4\x90\x80\x80", u""},
        {"five-byte lead", "\xF8\x88\x80\x80\x80" "!", u"!"},
        {"bytes FE and FF", "\xFE\xFF" "ok", u"ok"},
        {"surrogates in three bytes", "\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
        {"lead followed by a lead", "\xC3\xC3\xA9", u"\u00e9"},
    };
    // Exact puts each input in a block of its exact size, so a decoder reading past a cut-short
    // sequence is caught. The cases show the rules. Bad bytes, overlong forms and sequences above
    // 0x10FFFF are dropped. A lead byte that is not followed by a continuation byte is dropped,
    // and the byte after it starts the next character. Three-byte surrogates decode to their
    // units, rebuilding the pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Exact(c.utf8);
        RefWString s(u"previous");
        s.AssignUtf8(bytes.get());
        EXPECT_EQ(Units(Str(s)), Units(c.expected));
        EXPECT_EQ(s.Length(), static_cast<int>(std::u16string(c.expected).size()));
    }

    RefWString s(u"previous");
    // A null input empties the string and leaves it on the shared empty text.
    s.AssignUtf8(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Text(), RefWString().Text());
}
