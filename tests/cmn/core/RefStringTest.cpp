// 8-bit reference-counted strings: sharing and release, copy-on-write for
// every changing operation, the shareable flag, growth, editing, searching,
// comparison, case changes, formatting and UTF-8 output.
#include "cmn/core/RefString.h"

#include "FreshStringHeaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Copies the contents into a std::string, so EXPECT_EQ compares text. Comparing Text() directly
// compares pointers, which is how the tests check sharing.
std::string Str(const RefString& s) { return s.Text(); }

// Counts the blocks in use in the 8-bit string heap. The 16-bit heap is not included.
int UsedBlocks() { return StringHeap<char>::GetStats().usedBlocks; }

// Writes each byte as two hex digits and a space, so mismatches in bytes above 0x7F show up
// readably. piece has room for "XX " plus its terminator.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof piece, "%02X ", c);
        out += piece;
    }
    return out;
}

} // namespace

TEST(RefString, CopiesShareUntilOneChanges)
{
    const RefString a("hockey");
    RefString b(a);
    // Equal pointers, not just equal contents: both handles point at one shared text.
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.RefCount(), 2);

    // The append copies the text for b first, so a keeps "hockey" and each handle ends with a
    // count of 1.
    b.Append(" night");
    EXPECT_EQ(Str(a), "hockey");
    EXPECT_EQ(Str(b), "hockey night");
    EXPECT_NE(a.Text(), b.Text());
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);

    RefString c;
    c = a;
    EXPECT_EQ(c.Text(), a.Text());
    const RefString& same = c;
    // Self-assignment through a reference must not release the text. a is still shared by a and c,
    // a count of 2.
    c = same; // self-assignment changes nothing
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(Str(c), "hockey");
}

TEST(RefString, EveryChangingOperationLeavesOtherSharersAlone)
{
    const struct {
        const char* name;
        std::function<void(RefString&)> change;
        const char* expected;
    } cases[] = {
        {"Append text", [](RefString& s) { s.Append("!"); }, "goalie!"},
        {"Append character", [](RefString& s) { s.Append('!'); }, "goalie!"},
        {"Append count", [](RefString& s) { s.Append(2, '!'); }, "goalie!!"},
        {"Insert", [](RefString& s) { s.Insert(0, "a "); }, "a goalie"},
        {"Insert count", [](RefString& s) { s.Insert(1, 2, '-'); }, "g--oalie"},
        {"Erase", [](RefString& s) { s.Erase(1, 2); }, "glie"},
        {"Erase to end", [](RefString& s) { s.Erase(4, 9); }, "goal"},
        {"EraseAt", [](RefString& s) { s.EraseAt(s.At(0)); }, "oalie"},
        {"Replace", [](RefString& s) { s.Replace(0, 4, "cool"); }, "coolie"},
        {"ToUpper", [](RefString& s) { s.ToUpper(); }, "GOALIE"},
        {"Reserve", [](RefString& s) { s.Reserve(500); }, "goalie"},
        {"GetBuffer", [](RefString& s) { s.GetBuffer()[0] = 'G'; }, "Goalie"},
        {"At", [](RefString& s) { *s.At(5) = 'y'; }, "goaliy"},
        {"GetEnd", [](RefString& s) { s.GetEnd()[-1] = 'y'; }, "goaliy"},
        {"Format", [](RefString& s) { s.Format("%d", 42); }, "42"},
        {"AssignUtf8", [](RefString& s) { s.AssignUtf8(u"\u00e9"); }, "\xC3\xA9"},
        {"MakeUnique", [](RefString& s) { s.MakeUnique(); }, "goalie"},
    };
    // Every case starts from a pair sharing one text. After the change, the copy has its own text
    // and the original is untouched with a count of 1. This holds even for GetBuffer, At and
    // GetEnd, which only hand out writable pointers, so they must unshare before returning. "Erase
    // to end" shows a count past the end being clamped: (4, 9) leaves "goal".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefString original("goalie");
        RefString copy(original);
        c.change(copy);
        EXPECT_EQ(Str(copy), c.expected);
        EXPECT_EQ(copy.Length(), static_cast<int>(std::string(c.expected).size()));
        EXPECT_EQ(Str(original), "goalie");
        EXPECT_EQ(original.RefCount(), 1);
        EXPECT_EQ(copy.RefCount(), 1);
    }
}

TEST(RefString, TheLastReleaseFreesTheText)
{
    const FreshStringHeaps fresh;
    const int before = UsedBlocks();
    {
        RefString a("puck");
        RefString b(a);
        RefString c;
        c = b;
        EXPECT_EQ(a.RefCount(), 3);
        // The two extra blocks are "puck", shared by a and b, and the empty text that c held
        // before the assignment.
        EXPECT_EQ(UsedBlocks(), before + 2); // the text, and the empty text c held
        // b gets its own block for "stick", a third block, and a's count drops from 3 to 2.
        b.Assign("stick");
        EXPECT_EQ(a.RefCount(), 2);
        EXPECT_EQ(UsedBlocks(), before + 3);
    }
    // Once every handle is gone, only the empty text stays in use.
    EXPECT_EQ(UsedBlocks(), 1); // only the empty text stays
}

TEST(RefString, AWritablePointerMakesTheNextCopyPrivate)
{
    RefString a("save");
    // A writable pointer marks a as not shareable. Copying or assigning from a then gives a
    // private copy with a count of 1, so writes through buffer reach a alone.
    char* buffer = a.GetBuffer();
    EXPECT_FALSE(a.IsShareable());

    RefString copied(a);
    RefString assigned;
    assigned = a;
    for (const RefString* other : {&copied, &assigned}) {
        EXPECT_NE(other->Text(), a.Text());
        EXPECT_TRUE(other->IsShareable());
        EXPECT_EQ(other->RefCount(), 1);
    }
    buffer[0] = 'S';
    EXPECT_EQ(Str(a), "Save");
    EXPECT_EQ(Str(copied), "save");
    EXPECT_EQ(Str(assigned), "save");

    // Making a shareable again lets the next copy share its text.
    a.SetShareable(true);
    const RefString shared(a);
    EXPECT_EQ(shared.Text(), a.Text());
    EXPECT_EQ(a.RefCount(), 2);
}

TEST(RefString, EmptyStringsShareTheEmptyText)
{
    const RefString empty;
    const char* const text = empty.Text();
    EXPECT_EQ(Str(empty), "");

    // Each of these ends up empty in a different way. All of them must point at the one shared
    // empty text with length 0. Examples: assigning '\0', erasing all 8 characters or INT_MAX of
    // them, a substring at the length, or appending only zero characters.
    RefString fromNull(nullptr), fromEmpty(""), fromZero("x"), erased("shootout"), cut("shootout");
    fromZero.Assign('\0');
    erased.Erase(0, 8);
    cut.Erase(0, INT_MAX);
    const RefString substring = RefString("x").Substring(1, 1);
    RefString appended;
    appended.Append("");
    appended.Append('\0');
    appended.Append(3, '\0');
    const RefString* const emptied[] = {&fromNull, &fromEmpty, &fromZero, &erased, &cut, &substring, &appended};
    for (const RefString* s : emptied) {
        EXPECT_EQ(s->Text(), text);
        EXPECT_EQ(s->Length(), 0);
    }
    // The eight handles above plus the heap's own reference. GE is used because other empty
    // strings may also hold it.
    EXPECT_GE(empty.RefCount(), 9); // eight handles and the heap's own

    RefString one;
    one.Assign('x');
    EXPECT_EQ(Str(one), "x");
}

TEST(RefString, AppendDoublesTheBlockAndReserveIsExact)
{
    const FreshStringHeaps fresh;
    // Block sizes count characters with the terminator: "abcdefg" needs 7 + 1 = 8.
    RefString s("abcdefg"); // 8 characters with the terminator
    EXPECT_EQ(StringHeap<char>::BlockSize(s.Text()), 8);
    // 9 are needed, so the block doubles from 8 to 16.
    s.Append('h');
    EXPECT_EQ(StringHeap<char>::BlockSize(s.Text()), 16);
    // 36 characters plus the terminator need 37, which is more than doubling to 32 gives. The
    // block becomes 40.
    s.Append("ijklmnopqrstuvwxyz0123456789"); // 37 needed: more than double
    EXPECT_EQ(StringHeap<char>::BlockSize(s.Text()), 40);
    EXPECT_EQ(Str(s), "abcdefghijklmnopqrstuvwxyz0123456789");

    RefString r("ab");
    r.Reserve(100);
    // The block sizes here come out as multiples of 8: a reserve of 100 gives 104.
    EXPECT_EQ(StringHeap<char>::BlockSize(r.Text()), 104);
    // Neither -1 nor INT_MAX changes the block: it stays at 104.
    r.Reserve(-1);
    r.Reserve(INT_MAX);
    EXPECT_EQ(StringHeap<char>::BlockSize(r.Text()), 104);
    const char* before = r.Text();
    // 2 + 90 = 92 characters plus the terminator fit in 104, so the text stays where it is.
    r.Append(90, 'x'); // fits the reserve: no move
    EXPECT_EQ(r.Text(), before);
    EXPECT_EQ(r.Length(), 92);
}

TEST(RefString, InsertAndAppendHandleTheirOwnText)
{
    const struct {
        const char* name;
        std::function<void(RefString&)> change;
        const char* expected;
    } cases[] = {
        {"front", [](RefString& s) { s.Insert(0, "ice "); }, "ice rink"},
        {"end", [](RefString& s) { s.Insert(4, "!"); }, "rink!"},
        {"beyond", [](RefString& s) { s.Insert(5, "x"); }, "rink"},
        {"negative", [](RefString& s) { s.Insert(-1, "x"); }, "rink"},
        {"null", [](RefString& s) { s.Insert(1, static_cast<const char*>(nullptr)); }, "rink"},
        {"characters", [](RefString& s) { s.Insert(1, 3, '-'); }, "r---ink"},
        {"no characters", [](RefString& s) { s.Insert(1, 0, '-'); }, "rink"},
        {"zero character", [](RefString& s) { s.Insert(1, 2, '\0'); }, "rink"},
        {"itself", [](RefString& s) { s.Insert(2, s); }, "ririnknk"},
        {"its own tail", [](RefString& s) { s.Insert(0, s.Text() + 2); }, "nkrink"},
        {"append itself", [](RefString& s) { s.Append(s); }, "rinkrink"},
        {"append its own tail", [](RefString& s) { s.Append(s.Text() + 1); }, "rinkink"},
    };
    // The cases show the rules. Inserting at the length appends. A position beyond the length or
    // below 0, a null text, a count of 0 and '\0' characters all leave "rink" unchanged. A string
    // inserted into itself reads the old text: "ri" + "rink" + "nk".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefString s("rink");
        c.change(s);
        EXPECT_EQ(Str(s), c.expected);
        EXPECT_EQ(s.Length(), static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(RefString, AnArgumentInsideTheTextSurvivesAMove)
{
    const FreshStringHeaps fresh;
    // The blocker is allocated right after s, so the 300-character result cannot grow in place and
    // must move. Meanwhile the argument still points into the old block: 100 characters from
    // offset 100.
    RefString s(std::string(200, 'a').c_str());
    const RefString blocker("b"); // right after s, so s cannot grow in place
    const char* before = s.Text();
    s.Append(s.Text() + 100);
    EXPECT_NE(s.Text(), before);
    EXPECT_EQ(Str(s), std::string(300, 'a'));

    // The tail from 250 is 50 characters, giving 350.
    s.Insert(0, s.Text() + 250);
    EXPECT_EQ(Str(s), std::string(350, 'a'));
    // Assigning from offset 340 takes the last 10 characters.
    s.Assign(s.Text() + 340);
    EXPECT_EQ(Str(s), std::string(10, 'a'));
}

TEST(RefString, EraseReplaceAndEraseAt)
{
    const struct {
        int position, count;
        const char* expected;
    } erases[] = {
        {1, 2, "hkey"},   {0, 1, "ockey"},  {4, 2, "hock"},     {4, 99, "hock"},
        {5, INT_MAX, "hocke"}, {6, 1, "hockey"}, {9, 1, "hockey"}, {-1, 2, "hockey"},
        {2, 0, "hockey"}, {2, -3, "hockey"}, {0, 6, ""},
    };
    // A position below 0 or at or beyond the length, and a count of 0 or less, leave the text
    // unchanged. Counts past the end are clamped: (5, INT_MAX) removes only the last character,
    // with no overflow from 5 + INT_MAX.
    for (const auto& e : erases) {
        RefString s("hockey");
        s.Erase(e.position, e.count);
        EXPECT_EQ(Str(s), e.expected) << e.position << "," << e.count;
        EXPECT_EQ(s.Length(), static_cast<int>(std::string(e.expected).size()));
    }

    RefString r("penalty shot");
    // "penalty" is replaced by the shorter "power", which gives "power shot". Next, the 4
    // characters of "shot" become 3 'x'.
    r.Replace(0, 7, "power");
    EXPECT_EQ(Str(r), "power shot");
    r.Replace(6, 4, 3, 'x');
    EXPECT_EQ(Str(r), "power xxx");
    // The argument "xxx" lies after the replaced range. It must still be read correctly after the
    // text shifts left.
    r.Replace(0, 5, r.Text() + 6); // the argument lies in the erased range's tail
    EXPECT_EQ(Str(r), "xxx xxx");
    // At the length, a replacement of 0 characters is an append.
    r.Replace(7, 0, "!");
    EXPECT_EQ(Str(r), "xxx xxx!");

    RefString a("abc");
    // EraseAt returns a pointer to the character that moved into the erased spot. As a writable
    // pointer, it also makes the string unshareable.
    char* next = a.EraseAt(a.At(1));
    EXPECT_EQ(Str(a), "ac");
    EXPECT_EQ(*next, 'c');
    EXPECT_FALSE(a.IsShareable());
    next = a.EraseAt(next);
    EXPECT_EQ(Str(a), "a");
    EXPECT_EQ(next, a.Text() + 1);
    EXPECT_EQ(a.EraseAt(a.GetEnd()), a.Text() + 1); // the end removes nothing
    EXPECT_EQ(Str(a), "a");
}

TEST(RefString, SubstringFindAndReverseFind)
{
    // A count past the end is clamped. A position at the length or below 0 gives an empty string.
    const RefString s("faceoff off");
    const struct {
        int position, count;
        const char* expected;
    } substrings[] = {{4, 3, "off"}, {8, 100, "off"}, {11, 1, ""}, {-1, 2, ""}, {0, 0, ""}, {0, 4, "face"}};
    for (const auto& c : substrings) {
        EXPECT_EQ(Str(s.Substring(c.position, c.count)), c.expected) << c.position << "," << c.count;
    }

    const struct {
        const char* name;
        int found, expected;
    } finds[] = {
        {"char from 0", s.Find('o'), 4},
        {"char from 5", s.Find('o', 5), 8},
        {"char negative start", s.Find('f', -5), 0},
        {"char at length", s.Find('f', 11), -1},
        {"char missing", s.Find('z'), -1},
        {"char reverse", s.ReverseFind('f'), 10},
        {"char reverse from 7", s.ReverseFind('f', 7), 6},
        {"char reverse negative", s.ReverseFind('f', -1), -1},
        {"char reverse on empty", RefString().ReverseFind('a'), -1},
        {"char find on empty", RefString().Find('a'), -1},
        {"text", s.Find("off"), 4},
        {"text from 5", s.Find("off", 5), 8},
        {"text at end", s.Find("off", 9), -1},
        {"text longer than string", s.Find("faceoff off!"), -1},
        {"text empty", s.Find(""), -1},
        {"text null", s.Find(static_cast<const char*>(nullptr)), -1},
        {"text reverse", s.ReverseFind("off"), 8},
        {"text reverse from 7", s.ReverseFind("off", 7), 4},
        {"text reverse from 3", s.ReverseFind("off", 3), -1},
        {"text reverse whole", s.ReverseFind("faceoff off"), 0},
    };
    // A negative start searches from 0. A reverse search from 7 considers matches starting at or
    // before 7, so "off" at 8 is skipped and 4 is found. An empty or null needle always gives -1.
    for (const auto& f : finds) EXPECT_EQ(f.found, f.expected) << f.name;
}

TEST(RefString, CompareTreatsCharactersAsUnsigned)
{
    // The string is 9 bytes long, "slapshot" followed by 0xE9. Each expected value is the
    // difference of the first differing unsigned bytes. The end of either side counts as 0: at
    // position 4 with "shot", the compare reaches 0xE9 against the end, giving 0xE9. A position at
    // the length or below 0 gives -'x', and a null text acts as empty.
    const RefString s("slapshot\xE9");
    const struct {
        int position, count;
        const char* text;
        int expected;
    } cases[] = {
        {4, 4, "shot", 0},
        {0, 4, "slip", 'a' - 'i'},
        {0, 2, "slip", 0},         // only count characters
        {4, 10, "shot", 0xE9},     // the string goes on where the text ends
        {4, 10, "shots", 0xE9 - 's'},
        {8, 1, "e", 0xE9 - 'e'},   // positive: 0xE9 is above 'e'
        {9, 1, "x", -'x'},         // at the length
        {-1, 1, "x", -'x'},
        {20, 1, "", 0},
        {0, 2, nullptr, 's'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.Compare(c.position, c.count, c.text), c.expected) << c.position << " " << (c.text ? c.text : "null");
    }
}

TEST(RefString, CaseChangesTouchOnlyAsciiLetters)
{
    // The bracket characters lie right next to A-Z and a-z, and 0xC4 and 0xE4 are letters in other
    // encodings. All of them must stay unchanged.
    RefString s("Ice Hockey 06 [@`{] \xC4\xE4");
    s.ToUpper();
    EXPECT_EQ(Str(s), "ICE HOCKEY 06 [@`{] \xC4\xE4");
    s.ToLower();
    EXPECT_EQ(Str(s), "ice hockey 06 [@`{] \xC4\xE4");
}

TEST(RefString, FormatReplacesTheText)
{
    RefString s("old text");
    s.Format("%s scores %d", "Lindqvist", 2);
    EXPECT_EQ(Str(s), "Lindqvist scores 2");
    EXPECT_EQ(s.Length(), 18);

    // The output is far longer than four times the format's length, yet it must still come out
    // whole.
    const std::string longText(5000, 'z'); // far beyond four times the format
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(Str(s), "<" + longText + ">");

    s.Assign("abc");
    // Both arguments point into the very text that Format replaces.
    s.Format("%s-%s", s.Text(), s.Text()); // its own text as argument
    EXPECT_EQ(Str(s), "abc-abc");

    // An empty result uses the shared empty text.
    s.Format("%s", "");
    EXPECT_EQ(s.Text(), RefString().Text());
}

TEST(RefString, AppendUtf8WritesOneToFourBytes)
{
    const struct {
        char32_t code;
        int bytes;
        const char* expected;
    } cases[] = {
        {0x41, 1, "A"},
        {0x7F, 1, "\x7F"},
        {0x80, 2, "\xC2\x80"},
        {0xE9, 2, "\xC3\xA9"},
        {0x7FF, 2, "\xDF\xBF"},
        {0x800, 3, "\xE0\xA0\x80"},
        {0x20AC, 3, "\xE2\x82\xAC"},
        {0xD800, 3, "\xED\xA0\x80"}, // a lone surrogate code on its own
        {0xFFFF, 3, "\xEF\xBF\xBF"},
        {0x10000, 4, "\xF0\x90\x80\x80"},
        {0x1F600, 4, "\xF0\x9F\x98\x80"},
        {0x10FFFF, 4, "\xF4\x8F\xBF\xBF"},
        {0x110000, 0, ""},
        {0, 0, ""},
    };
    // AppendUtf8 returns how many bytes it wrote: 1 up to 0x7F, 2 up to 0x7FF, 3 up to 0xFFFF and
    // 4 up to 0x10FFFF. 0 and 0x110000 append nothing and return 0.
    for (const auto& c : cases) {
        RefString s("x");
        // Converted to unsigned so the failure message prints the code as a hex number.
        const unsigned code = c.code;
        EXPECT_EQ(s.AppendUtf8(c.code), c.bytes) << std::hex << code;
        EXPECT_EQ(Hex(s.Text()), Hex(std::string("x") + c.expected)) << std::hex << code;
        EXPECT_EQ(s.Length(), 1 + c.bytes);
    }
}

TEST(RefString, AssignUtf8JoinsSurrogatePairs)
{
    const struct {
        const char16_t* wide;
        const char* expected;
    } cases[] = {
        {u"Teemu", "Teemu"},
        {u"S\u00e4k\u00e4", "S\xC3\xA4k\xC3\xA4"},
        {u"\u20ac5", "\xE2\x82\xAC" "5"},
        {u"\xD83D\xDE00!", "\xF0\x9F\x98\x80!"},         // a pair is one code point
        {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},   // reversed: two lone codes
        {u"a\xD83D", "a\xED\xA0\xBD"},                   // high surrogate at the end
        {u"", ""},
        {nullptr, ""},
    };
    // Each case starts from "previous", so a wrong result cannot hide behind old text. A null
    // input empties the string.
    for (const auto& c : cases) {
        RefString s("previous");
        s.AssignUtf8(c.wide);
        EXPECT_EQ(Hex(s.Text()), Hex(c.expected));
    }
}
