// The declaration language: type-name [ "," alignment ] "{" members "}", a
// member being type { "*" } name [ "[" count or count path "]" ] ";".
#include "cmn/gfx/core/DeclarationLexer.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <algorithm>
#include <cstring>

namespace ZkglCore {
namespace {

class Parser {
public:
    Parser(TypeRegistry& registry, const char* text, int length) : registry_(registry), lexer_(text, length) {}

    // Reads declarations until End. A non-identifier at the top fails. The first failure stops the
    // run, and declarations registered before it stay in the registry.
    int Run()
    {
        for (;;) {
            const Token name = lexer_.Next();
            if (name.kind == TokenKind::End) return kResultOk;
            if (name.kind != TokenKind::Identifier) return kResultFailed;
            const int result = Declaration(name);
            if (result != kResultOk) return result;
        }
    }

private:
    int Declaration(const Token& name)
    {
        // The alignment is 4 unless ", n" follows the name. The integer is taken as the lexer
        // saturated it.
        int alignment = 4;
        Token token = lexer_.Next();
        if (token.Is(',')) {
            token = lexer_.Next();
            if (token.kind != TokenKind::Integer) return kResultFailed;
            alignment = static_cast<int>(token.integer);
            token = lexer_.Next();
        }
        if (!token.Is('{')) return kResultFailed;

        const ScopedString typeName(name.text);
        // A null string means there was no memory for the copy.
        if (typeName.Get().IsNull()) return kResultOutOfMemory;
        if (registry_.Find(typeName.Get())) return SkipBody();
        TypeDescription* type = registry_.Declare(typeName.Get(), alignment);
        if (!type) return kResultOutOfMemory;
        // Reads members up to '}'. An End token fails inside Member, since it is not an
        // identifier.
        for (;;) {
            token = lexer_.Next();
            if (token.Is('}')) return kResultOk;
            const int result = Member(*type, token);
            if (result != kResultOk) return result;
        }
    }

    // The first declaration of a name wins; a later one is passed over.
    int SkipBody()
    {
        // The grammar has no nested braces, so the first '}' closes the body. Reaching the end or
        // an open string fails.
        for (;;) {
            const Token token = lexer_.Next();
            if (token.Is('}')) return kResultOk;
            if (token.kind == TokenKind::End || token.kind == TokenKind::Error) return kResultFailed;
        }
    }

    int Member(TypeDescription& type, const Token& memberType)
    {
        if (memberType.kind != TokenKind::Identifier) return kResultFailed;
        Token token = lexer_.Next();
        bool pointer = false;
        // Any number of stars makes the member type "ptr", and the written type is dropped: "Foo**
        // p;" adds p of type ptr.
        while (token.Is('*')) {
            pointer = true;
            token = lexer_.Next();
        }
        if (token.kind != TokenKind::Identifier) return kResultFailed;
        const ScopedString memberName(token.text);
        const ScopedString typeName(pointer ? "ptr" : memberType.text);
        if (memberName.Get().IsNull() || typeName.Get().IsNull()) return kResultOutOfMemory;
        // An unknown type name yields null here, and it is passed on to the registry as it is.
        TypeDescription* member = registry_.Find(typeName.Get());

        token = lexer_.Next();
        if (!token.Is('[')) {
            if (!token.Is(';')) return kResultFailed;
            // A plain member has count 1.
            return type.AddMember(member, memberName.Get(), 1);
        }
        token = lexer_.Next();
        int result;
        if (token.kind == TokenKind::Integer) {
            // A literal count. The token after it is read before the result is checked.
            result = type.AddMember(member, memberName.Get(), static_cast<int>(token.integer));
            token = lexer_.Next();
        } else {
            // The path buffer is the size of one token text plus its terminator.
            char path[Token::kMaxText + 1];
            token = CountPath(token, path, sizeof path);
            if (token.kind == TokenKind::Error) return kResultFailed;
            const ScopedString countPath(path);
            if (countPath.Get().IsNull()) return kResultOutOfMemory;
            result = type.AddVariableMember(member, memberName.Get(), countPath.Get());
        }
        // The registry's result comes before the bracket check, so its failure code is what is
        // returned.
        if (result != kResultOk) return result;
        if (!token.Is(']')) return kResultFailed;
        return lexer_.Next().Is(';') ? kResultOk : kResultFailed;
    }

    // Reads identifier { "." identifier } into path, kept within its size;
    // answers the token after it, or an error token for a malformed path.
    Token CountPath(Token token, char* path, std::size_t size)
    {
        // For example, "mesh.count]" yields the path "mesh.count" and returns the "]" token.
        // "mesh.]" fails, because "]" is not an identifier.
        std::size_t length = 0;
        for (;;) {
            if (token.kind != TokenKind::Identifier) {
                token.kind = TokenKind::Error;
                return token;
            }
            // length never exceeds size-1, so the subtraction cannot wrap. Long segments are cut
            // to fit.
            const std::size_t add = std::min(std::strlen(token.text), size - 1 - length);
            std::memcpy(path + length, token.text, add);
            length += add;
            token = lexer_.Next();
            if (!token.Is('.')) break;
            // A dot is written only while there is room for it.
            if (length < size - 1) path[length++] = '.';
            token = lexer_.Next();
        }
        path[length] = '\0';
        return token;
    }

    TypeRegistry& registry_;
    DeclarationLexer lexer_;
};

} // namespace

// Each call parses with a fresh lexer over the given text and answers the first failure, or
// kResultOk.
int TypeRegistry::ParseDeclarations(const char* text, int length)
{
    Parser parser(*this, text, length);
    return parser.Run();
}

} // namespace ZkglCore
