// TypeDescription: the layout of one declared type, a built-in scalar or a
// structure of typed members packed without padding.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/String.h"

namespace ZkglCore {

class TypeRegistry;
class TypeDescription;

enum TypeKind : int {
    kKindStructure = 0,
    kKindPtr = 1,
    kKindString = 2,
    kKindAssetName = 3,
    kKindPad = 4,
    kKindI8 = 5,
    kKindI16 = 6,
    kKindI32 = 7,
    kKindI64 = 8,
    kKindI128 = 9,
    kKindF32 = 10,
    kKindF64 = 11,
};

// Called with the address of one instance when its block is linked or unlinked.
using TypeHandler = void (*)(void* instance);

struct TypeMember {
    TypeDescription* type;
    int count;          // 0: the count is read through countPath
    String countPath;   // names separated by "."; null for a fixed count
    String name;
};

class TypeDescription : public LibraryObject {
public:
    // The kind a type name gives, and the size of a scalar of that kind.
    static TypeKind KindOf(const char* name);
    static int ScalarSize(TypeKind kind);

    TypeDescription(TypeRegistry* registry, String name, int alignment);
    ~TypeDescription();
    TypeDescription(const TypeDescription&) = delete;
    TypeDescription& operator=(const TypeDescription&) = delete;

    // Both give kResultOk; kResultMembersOnBuiltin on a scalar type,
    // kResultTypeNotDeclared without a member type, kResultMemberAlignment
    // for a first member aligned more strictly than the structure,
    // kResultOutOfMemory without memory, kResultFailed for a negative count
    // or an oversized structure.
    int AddMember(TypeDescription* memberType, String name, int count);
    int AddVariableMember(TypeDescription* memberType, String name, String countPath);

    TypeKind Kind() const { return kind_; }
    bool IsScalar() const { return kind_ != kKindStructure; }
    bool IsPlain() const { return plain_; }
    bool WithoutHandlers() const { return withoutHandlers_; }
    int Size() const { return size_; }  // 0: variable size
    int Alignment() const { return alignment_; }
    String Name() const { return name_; }
    TypeHandler LinkHandler() const { return linkHandler_; }
    TypeHandler UnlinkHandler() const { return unlinkHandler_; }
    int MemberCount() const { return members_.Count(); }
    const TypeMember& Member(int i) const { return members_[i]; }
    // The first member of that name, or null.
    const TypeMember* FindMember(const char* name, int length) const;

private:
    friend class TypeRegistry;

    int Add(const TypeMember& member);
    void RecomputeSize();

    TypeRegistry* registry_;
    TypeKind kind_;
    bool plain_;
    bool withoutHandlers_ = true;
    int size_;
    int alignment_;
    TypeHandler linkHandler_ = nullptr;
    TypeHandler unlinkHandler_ = nullptr;
    String name_;
    TypeDescription* next_ = nullptr;
    TypeDescription* previous_ = nullptr;
    GrowableArray<TypeMember> members_;
};

} // namespace ZkglCore
