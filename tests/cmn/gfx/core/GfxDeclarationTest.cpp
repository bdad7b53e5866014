// The type declaration language: declarations, member rules and their codes,
// sizes and alignments, and the lexer's handling of odd text.
#include "cmn/gfx/core/DeclarationLexer.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace ZkglCore;

// Each test gets a new registry that holds only the built-in types. TearDown deletes it before
// asking ScopedLowMemory for live blocks, so every allocation the registry made must be freed by
// then.
class GfxDeclarations : public testing::Test {
protected:
    void SetUp() override
    {
        registry = new TypeRegistry;
        registry->RegisterBuiltinTypes();
    }
    void TearDown() override
    {
        delete registry;
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    }

    // Interns the name only for the lookup and releases that reference before returning, so the
    // lookup leaves nothing live. It answers nullptr for an undeclared name.
    const TypeDescription* Type(const char* name)
    {
        const String s = String::Intern(name);
        const TypeDescription* type = registry->Find(s);
        String::Release(s);
        return type;
    }

    ScopedLowMemory memory;
    TypeRegistry* registry = nullptr;
};

TEST_F(GfxDeclarations, BuiltinTypesTakeTheirSizesFromTheirKinds)
{
    struct Case { const char* name; TypeKind kind; int size; int alignment; bool plain; };
    const Case cases[] = {
        {"String", kKindString, 4, 4, false}, {"AssetName", kKindAssetName, 4, 4, false},
        {"ptr", kKindPtr, 4, 4, false}, {"pad", kKindPad, 1, 1, true}, {"i8", kKindI8, 1, 1, true},
        {"i16", kKindI16, 2, 2, true}, {"i32", kKindI32, 4, 4, true}, {"i64", kKindI64, 8, 8, true},
        {"i128", kKindI128, 16, 16, true}, {"f32", kKindF32, 4, 4, true},
        {"f64", kKindF64, 8, 4, true},  // declared with alignment 4
        {"ExternalVariable", kKindStructure, 20, 4, false},
    };
    for (const Case& c : cases) {
        const TypeDescription* type = Type(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->Kind(), c.kind) << c.name;
        EXPECT_EQ(type->Size(), c.size) << c.name;
        EXPECT_EQ(type->Alignment(), c.alignment) << c.name;
        EXPECT_EQ(type->IsPlain(), c.plain) << c.name;
    }
}

TEST_F(GfxDeclarations, ResultCodesOfDeclarations)
{
    struct Case { const char* text; int result; const char* declared; };
    // The cases run in order on one registry, so Sample is declared before SampleList and Nested
    // use it. A structure with no alignment after the comma gets 4, as Packed shows. Wide's i64,
    // aligned to 8, is therefore refused, while Double's f64, aligned to 4, is taken. Pointer
    // members may name undeclared types. Declaring i32 again is skipped without error.
    const Case cases[] = {
        {"Packed { i8 a; i32 b; }", kResultOk, "Packed"},
        {"Wide { i64 a; }", kResultMemberAlignment, nullptr},
        {"Wide8, 8 { i64 a; }", kResultOk, "Wide8"},
        {"Double { f64 a; }", kResultOk, "Double"},
        {"Unknown { Missing a; }", kResultTypeNotDeclared, nullptr},
        {"Pointer { Missing *a; Missing **b; }", kResultOk, "Pointer"},
        {"NoName { i32; }", kResultFailed, nullptr},
        {"i32 { i8 extra; }", kResultOk, nullptr},  // already declared: skipped
        {"Sample, 4 { f32 position[3]; Sample *next; }", kResultOk, "Sample"},
        {"SampleList { i32 count; Sample items[count]; }", kResultOk, "SampleList"},
        {"Nested { SampleList list; Sample more[list.count]; }", kResultOk, "Nested"},
        {"NoBrace i32 a; }", kResultFailed, nullptr},
        {"BadAlign, x { }", kResultFailed, nullptr},
        {"Negative { i32 a[-2]; }", kResultFailed, nullptr},
        {"Unclosed { i32 a; ", kResultFailed, nullptr},
        {"Open { i32 a[count; }", kResultFailed, nullptr},
        {"Text \"never closed", kResultFailed, nullptr},
        {"{", kResultFailed, nullptr},
        {"", kResultOk, nullptr},
        {"// only a comment\n/* and another */", kResultOk, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry->ParseText(c.text), c.result) << c.text;
        if (c.declared) {
            EXPECT_NE(Type(c.declared), nullptr) << c.text;
        }
    }
    // Packed's size 5 is 1 + 4: members are laid end to end without padding, though the
    // structure's alignment is 4.
    EXPECT_EQ(Type("Packed")->Size(), 5);
    EXPECT_EQ(Type("Packed")->Alignment(), 4);
    EXPECT_TRUE(Type("Packed")->IsPlain());
    // Sample is 16 bytes: 12 for three f32 and 4 for the pointer. The pointer member, like the
    // built-in ptr, is not plain.
    EXPECT_EQ(Type("Sample")->Size(), 16);
    EXPECT_FALSE(Type("Sample")->IsPlain());
    EXPECT_EQ(Type("SampleList")->Size(), 0);  // variable size
    EXPECT_EQ(Type("i32")->MemberCount(), 0);
    // Both pointer depths become the built-in ptr type, whatever they point to.
    EXPECT_EQ(Type("Pointer")->Member(1).type, Type("ptr"));
    EXPECT_STREQ(Type("Nested")->Member(1).countPath.Text(), "list.count");
}

TEST_F(GfxDeclarations, TheFirstDeclarationOfANameWins)
{
    // The later bodies for Empty are skipped even though they differ in alignment or members.
    EXPECT_EQ(registry->ParseText("Empty, 8 {} Empty, 8 {} Empty { i32 a; i32 b; } After, 8 { Empty e; }"), kResultOk);
    EXPECT_EQ(Type("Empty")->MemberCount(), 0);
    EXPECT_EQ(Type("Empty")->Alignment(), 8);
    // Parsing went on past the skipped body.
    ASSERT_NE(Type("After"), nullptr);
}

TEST_F(GfxDeclarations, MembersCannotBeAddedToScalarsAndErrorsStopTheParse)
{
    const String name = String::Intern("m");
    TypeDescription* i32 = const_cast<TypeDescription*>(Type("i32"));
    // Both ways of adding a member to a built-in answer kResultMembersOnBuiltin.
    EXPECT_EQ(i32->AddMember(i32, name, 1), kResultMembersOnBuiltin);
    EXPECT_EQ(i32->AddVariableMember(i32, name, name), kResultMembersOnBuiltin);
    String::Release(name);
    // Declarations before the error stay declared; the rest is not read.
    EXPECT_EQ(registry->ParseText("First {} Broken { Nope x; } Later {}"), kResultTypeNotDeclared);
    EXPECT_NE(Type("First"), nullptr);
    EXPECT_EQ(Type("Later"), nullptr);
}

TEST_F(GfxDeclarations, TheParseStopsAtTheGivenLengthAndAtEndCharacters)
{
    const std::string text = "Kept {} Cut {}";
    // The length 7 covers exactly "Kept {}", so Cut lies outside the parsed text.
    EXPECT_EQ(registry->ParseDeclarations(text.c_str(), 7), kResultOk);
    EXPECT_NE(Type("Kept"), nullptr);
    EXPECT_EQ(Type("Cut"), nullptr);
    // ParseText stops at the byte 0x80 as at the end of the text and still answers kResultOk, so
    // After is never declared.
    EXPECT_EQ(registry->ParseText("Before {}\x80 After {}"), kResultOk);
    EXPECT_NE(Type("Before"), nullptr);
    EXPECT_EQ(Type("After"), nullptr);
}

TEST(GfxDeclarationLexer, TokensOfTheLanguage)
{
    // This text covers the lexer's edge cases. :: stays inside an identifier, a lone underscore is
    // punctuation, and a leading minus belongs to the number. 4.x splits into an integer, a dot
    // and an identifier. \t becomes a tab while the unknown \q is kept as written. Both comment
    // styles are skipped.
    const char text[] = "ZK::Math::Vector3 _x _ -12 3.5e-2f 4.x \"a\\tb\\q\" == <= a/*c*/b // end\n+";
    DeclarationLexer lexer(text, static_cast<int>(sizeof text - 1));
    struct Expected { TokenKind kind; const char* text; };
    const Expected expected[] = {
        {TokenKind::Identifier, "ZK::Math::Vector3"}, {TokenKind::Identifier, "_x"},
        {TokenKind::Punctuation, "_"}, {TokenKind::Integer, "-12"}, {TokenKind::Real, "3.5e-2f"},
        {TokenKind::Integer, "4"}, {TokenKind::Punctuation, "."}, {TokenKind::Identifier, "x"},
        {TokenKind::String, "a\tb\\q"}, {TokenKind::Operator, "=="}, {TokenKind::Operator, "<="},
        {TokenKind::Identifier, "a"}, {TokenKind::Identifier, "b"}, {TokenKind::Punctuation, "+"},
        {TokenKind::End, ""},
    };
    for (const Expected& e : expected) {
        const Token token = lexer.Next();
        EXPECT_EQ(token.kind, e.kind) << e.text;
        EXPECT_STREQ(token.text, e.text);
    }
    DeclarationLexer numbers("-12 99999999999", 15);
    EXPECT_EQ(numbers.Next().integer, -12);
    // A literal beyond the int32 range saturates at INT32_MAX rather than wrapping.
    EXPECT_EQ(numbers.Next().integer, INT32_MAX);
}

TEST(GfxDeclarationLexer, LongTokensAreCutAndOpenStringsEndTheText)
{
    const std::string longName(600, 'n');
    const std::string text = longName + " next";
    DeclarationLexer lexer(text.c_str(), static_cast<int>(text.size()));
    // The 600-character identifier is cut to Token::kMaxText characters, yet the lexer skips the
    // rest of it, so the next token is next.
    const Token first = lexer.Next();
    EXPECT_EQ(first.kind, TokenKind::Identifier);
    EXPECT_EQ(std::string(first.text), std::string(Token::kMaxText, 'n'));
    EXPECT_STREQ(lexer.Next().text, "next");

    // An unterminated string, a string ending in a backslash, and a lone quote each give an Error
    // token.
    for (const char* open : {"\"abc", "\"abc\\", "\""}) {
        DeclarationLexer strings(open, static_cast<int>(std::strlen(open)));
        EXPECT_EQ(strings.Next().kind, TokenKind::Error) << open;
    }
}

TEST_F(GfxDeclarations, ALongMemberTypeNameIsReadWithinBounds)
{
    const std::string text = "Big { " + std::string(1000, 'T') + " member; }";
    // A 1000-character type name is read only up to the token bound, then looked up and not found.
    EXPECT_EQ(registry->ParseText(text.c_str()), kResultTypeNotDeclared);
    const std::string path = "Path { i32 n; i32 items[" + std::string(400, 'p') + "." + std::string(400, 'q') + "]; }";
    // The count path is accepted although no member of that name exists, and it is stored cut to
    // Token::kMaxText characters.
    EXPECT_EQ(registry->ParseText(path.c_str()), kResultOk);
    EXPECT_EQ(std::strlen(Type("Path")->Member(1).countPath.Text()), static_cast<std::size_t>(Token::kMaxText));
}

} // namespace
