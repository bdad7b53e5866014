// Type descriptions: kinds fixed by name, member additions and sizes.
#include "cmn/gfx/core/TypeDescription.h"

#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <cstdint>
#include <cstring>

namespace ZkglCore {
namespace {

struct KindEntry {
    const char* name;
    TypeKind kind;
    int size;
};

// Sizes are in bytes; names match exactly and by case, and any name not listed here is a
// structure.
const KindEntry kKinds[] = {
    {"ptr", kKindPtr, 4}, {"String", kKindString, 4}, {"AssetName", kKindAssetName, 4},
    {"pad", kKindPad, 1}, {"i8", kKindI8, 1}, {"i16", kKindI16, 2}, {"i32", kKindI32, 4},
    {"i64", kKindI64, 8}, {"i128", kKindI128, 16}, {"f32", kKindF32, 4}, {"f64", kKindF64, 8},
};

} // namespace

TypeKind TypeDescription::KindOf(const char* name)
{
    for (const KindEntry& entry : kKinds) {
        if (std::strcmp(entry.name, name) == 0) return entry.kind;
    }
    return kKindStructure;
}

int TypeDescription::ScalarSize(TypeKind kind)
{
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) return entry.size;
    }
    // kKindStructure has no entry, so a new structure starts at size 0.
    return 0;
}

// Kinds from pad onward and structures start plain, so only ptr, String and AssetName do not; a
// structure loses it when a non-plain member is added.
TypeDescription::TypeDescription(TypeRegistry* registry, String name, int alignment)
    : registry_(registry),
      kind_(KindOf(name.Text())),
      plain_(kind_ >= kKindPad || kind_ == kKindStructure),
      size_(ScalarSize(kind_)),
      alignment_(alignment),
      name_(String::Copy(name))
{
}

TypeDescription::~TypeDescription()
{
    for (const TypeMember& member : members_) {
        String::Release(member.countPath);
        String::Release(member.name);
    }
    String::Release(name_);
}

int TypeDescription::AddMember(TypeDescription* memberType, String name, int count)
{
    if (count < 0) return kResultFailed;
    // A count of 0 is accepted here too, and RecomputeSize then treats the member as variable.
    return Add({memberType, count, String(), name});
}

int TypeDescription::AddVariableMember(TypeDescription* memberType, String name, String countPath)
{
    return Add({memberType, 0, countPath, name});
}

int TypeDescription::Add(const TypeMember& member)
{
    if (IsScalar()) return kResultMembersOnBuiltin;
    if (!member.type) return kResultTypeNotDeclared;
    if (members_.Count() == 0 && member.type->alignment_ > alignment_) return kResultMemberAlignment;
    const int oldSize = size_;
    // Both names get a reference before the array stores them; when Add fails the two are released
    // again, leaving the counts as they were.
    if (!members_.Add({member.type, member.count, String::Copy(member.countPath), String::Copy(member.name)})) {
        String::Release(member.countPath);
        String::Release(member.name);
        return kResultOutOfMemory;
    }
    RecomputeSize();
    // size_ is negative only after RecomputeSize's overflow result; the member is removed and the
    // previous size restored.
    if (size_ < 0) {
        // Refused: larger than a block can be.
        const TypeMember& added = members_[members_.Count() - 1];
        String::Release(added.countPath);
        String::Release(added.name);
        members_.RemoveAt(members_.Count() - 1);
        size_ = oldSize;
        return kResultFailed;
    }
    if (!member.type->plain_) plain_ = false;
    // A member with handlers gives them to this type and to every type that
    // holds this one.
    if (!member.type->withoutHandlers_ && withoutHandlers_) registry_->RecomputeWithoutHandlers();
    return kResultOk;
}

void TypeDescription::RecomputeSize()
{
    std::int64_t size = 0;
    for (const TypeMember& member : members_) {
        // A variable count or a member type of size 0 makes the whole structure variable, reported
        // as size 0, and stops the sum.
        if (member.count == 0 || member.type->size_ == 0) {
            size_ = 0;
            return;
        }
        // Kept in 64 bits: members 4 × 3 and 8 × 2 give 28 with no padding, while 16 × 200000000
        // exceeds INT32_MAX and sets -1.
        size += std::int64_t(member.type->size_) * member.count;
        if (size > INT32_MAX) {
            size_ = -1;
            return;
        }
    }
    size_ = static_cast<int>(size);
}

const TypeMember* TypeDescription::FindMember(const char* name, int length) const
{
    for (const TypeMember& member : members_) {
        const char* text = member.name.Text();
        // The terminator test keeps a prefix from matching: "pos" with length 3 skips a member
        // named "position"; name need not end at length.
        if (std::strncmp(text, name, static_cast<std::size_t>(length)) == 0 && text[length] == '\0') return &member;
    }
    return nullptr;
}

} // namespace ZkglCore
