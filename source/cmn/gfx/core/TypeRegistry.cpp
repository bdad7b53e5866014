// The type registry's types: declaration, look-up, handlers, the built-in
// declarations (with the handlers of external variables) and the teardown of
// everything.
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"

#include <cstring>

namespace ZkglCore {

namespace {

// One text of concatenated literals: each entry is a name, an alignment and a member list in
// braces, and the scalar entries have empty lists. ExternalVariable comes last, so every member
// type it names is declared earlier in the same text.
const char kBuiltinDeclarations[] =
    "String,    4 {}"
    "AssetName, 4 {}"
    "ptr,       4 {}"
    "pad,       1 {}"
    "i8,        1 {}"
    "i16,       2 {}"
    "i32,       4 {}"
    "i64,       8 {}"
    "i128,     16 {}"
    "f32,       4 {}"
    "f64,       4 {}"
    "ExternalVariable { String mType; String mName; AssetName mAssetName; i32 mData; i32 mVariable; }";

} // namespace

// Blocks still linked are unlinked here, through UnlinkAll, while their types exist; only then are
// the types deleted.
TypeRegistry::~TypeRegistry() { UnlinkAll(); }

// The text must be zero-terminated, since its length comes from strlen.
int TypeRegistry::ParseText(const char* text) { return ParseDeclarations(text, static_cast<int>(std::strlen(text))); }

int TypeRegistry::RegisterBuiltinTypes()
{
    // The parse result is not checked; the method answers kResultOk whatever it was.
    ParseText(kBuiltinDeclarations);
    // Find compares names as Strings, so the literal is interned to get a comparable String; the
    // reference taken here is released once the handlers are set.
    const String variable = String::Intern("ExternalVariable");
    SetTypeHandlers(variable, ExternalVariable::LinkHandler, ExternalVariable::UnlinkHandler);
    String::Release(variable);
    return kResultOk;
}

TypeDescription* TypeRegistry::Find(String name) const
{
    // Declare pushes new types at the head, so the walk meets the most recently declared types
    // first and returns the first name match.
    for (TypeDescription* type = types_; type; type = type->next_) {
        if (type->name_ == name) return type;
    }
    return nullptr;
}

TypeDescription* TypeRegistry::Declare(String name, int alignment)
{
    TypeDescription* type = new TypeDescription(this, name, alignment);
    if (!type) return nullptr;
    // Prepending keeps Declare constant-time; the registry owns the type from here and deletes it
    // in UnlinkAll.
    type->next_ = types_;
    if (types_) types_->previous_ = type;
    types_ = type;
    return type;
}

int TypeRegistry::SetTypeHandlers(String name, TypeHandler link, TypeHandler unlink)
{
    TypeDescription* type = Find(name);
    if (!type) return kResultTypeNotDeclared;
    type->linkHandler_ = link;
    type->unlinkHandler_ = unlink;
    // A new handler on one type can change the flag of every type that contains it, at any depth,
    // so all flags are recomputed.
    RecomputeWithoutHandlers();
    return kResultOk;
}

// A type is without handlers when neither it nor any member type, however
// deep, has one; types may contain themselves, so the flags settle as a
// fixed point.
void TypeRegistry::RecomputeWithoutHandlers()
{
    // First pass: only the type's own handlers count, so a type with neither handler starts as
    // without handlers.
    for (TypeDescription* type = types_; type; type = type->next_) {
        type->withoutHandlers_ = !type->linkHandler_ && !type->unlinkHandler_;
    }
    // Sweeps only ever clear flags, so they stop once a sweep clears none. For example, with A
    // containing B, B containing C, and only C having a handler, B is cleared in one sweep and A
    // in the same or the next, depending on list order.
    for (bool changed = true; changed;) {
        changed = false;
        for (TypeDescription* type = types_; type; type = type->next_) {
            if (!type->withoutHandlers_) continue;
            for (const TypeMember& member : type->members_) {
                if (!member.type->withoutHandlers_) {
                    type->withoutHandlers_ = false;
                    changed = true;
                    break;
                }
            }
        }
    }
}

int TypeRegistry::UnlinkAll()
{
    while (linkedBlocks_) UnlinkDataBlock(linkedBlocks_);
    // Blocks are unlinked first, while symbols and types still exist; the types are deleted last.
    unlinkedParents_.Clear();
    symbols_.Clear();
    while (types_) {
        TypeDescription* next = types_->next_;
        delete types_;
        types_ = next;
    }
    return kResultOk;
}

} // namespace ZkglCore
