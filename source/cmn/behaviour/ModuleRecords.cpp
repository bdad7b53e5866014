// Records of compiled modules: type pointers of classes and functions, and
// the type descriptors with their compatibility rules.
#include "cmn/behaviour/ModuleRecords.h"

#include "cmn/behaviour/TypeLibrary.h"

namespace YOM {
namespace {

// Chains of aliases, arrays and struct bases in data may loop; no real type
// nests this deep.

int RoundUp(int n, int to) { return (n + to - 1) / to * to; }

// Where a member of that size starts when the previous part ends at `end`.
int MemberStart(int end, int size)
{
    // Members larger than 2 bytes start on a 4-byte boundary and 2-byte members on a 2-byte one.
    // With end 5, size 4 starts at 8, size 2 at 6, and size 1 stays at 5.
    if (size > 2) return RoundUp(end, 4);
    if (size == 2) return RoundUp(end, 2);
    return end;
}

} // namespace

// Each record spans 20 bytes plus the top byte of its first word, so a first word of 0x03000000
// gives 23 bytes. Before each step it checks that the word and the whole record fit below limit,
// so no read passes it. On false, *position is left at the failing record.
bool SkipAttributeRecords(const std::uint8_t* base, std::uint64_t limit, std::uint64_t* position, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (*position > limit || limit - *position < 4) return false;
        const std::uint64_t size = 20 + (LoadLE32(base + *position) >> 24);
        if (limit - *position < size) return false;
        *position += size;
    }
    return true;
}

void BehaviourRecord::LinkTypes() const
{
    // Input type words follow the 44 fixed bytes. Output type words follow the inputs at 4 bytes
    // each, and pointers to both are kept at bytes 36 and 40.
    StorePtr(bytes_ + 36, bytes_ + kFixedSize);
    StorePtr(bytes_ + 40, bytes_ + kFixedSize + 4 * ValueInputs());
}

void FunctionRecord::LinkTypes() const
{
    // The parameter type words start right after the 40 fixed bytes.
    StorePtr(bytes_ + 36, bytes_ + kFixedSize);
}

void TypeDescriptor::Construct(TypeLibrary library) const
{
    // Skips the 64-byte header and the default value rounded up to 4 (its size is in bytes 2–3),
    // then the attribute records, to reach the kind data. The record length in bytes 0–1 bounds
    // the walk.
    std::uint64_t position = kRecordHeader + RoundUp(LoadLE16(record_ + 2), 4);
    // The record was validated, so its attribute records lie inside it.
    SkipAttributeRecords(record_, LoadLE16(record_), &position, LoadLE32(record_ + 60));
    // Clears the 28 bytes of the room (record offsets 32 to 59). It then stores the library at
    // offset 32 and the kind-data pointer that KindData reads at 36.
    for (int offset = 0; offset < 28; offset += 4) StoreLE32(Room() + offset, 0);
    StorePtr(Room(), library.Bytes());
    StorePtr(Room() + 4, record_ + position);
}

TypeLibrary TypeDescriptor::Library() const
{
    return TypeLibrary(LoadPtr<std::uint8_t>(Room()));
}

TypeDescriptor TypeDescriptor::Resolve() const
{
    TypeDescriptor type = *this;
    // Follows alias targets for at most kMaxTypeDepth steps. A missing target or a chain that
    // never ends gives a null descriptor.
    for (int depth = 0; type && depth < kMaxTypeDepth; ++depth) {
        if (type.Kind() != kTypeAlias) return type;
        type = FindType(type.AliasTarget());
    }
    return TypeDescriptor();
}

bool TypeDescriptor::Accepts(TypeDescriptor other, int depth) const
{
    if (!other || depth > kMaxTypeDepth) return false;
    if (other == *this) return true;
    switch (Kind()) {
    case kTypePrimitive: {
        // A primitive accepts a primitive with the same code once aliases are resolved. It accepts
        // an integer-compatible type only when its own code is S32.
        const TypeDescriptor resolved = other.Kind() == kTypeAlias ? other.Resolve() : other;
        if (!resolved) return false;
        if (resolved.Kind() == kTypePrimitive) return resolved.PrimitiveCodeOf() == PrimitiveCodeOf();
        return resolved.Kind() == kTypeIntegerCompatible && PrimitiveCodeOf() == kPrimS32;
    }
    case kTypeAlias: {
        // An alias accepts whatever its target accepts.
        const TypeDescriptor target = FindType(AliasTarget());
        return target && target.Accepts(other, depth + 1);
    }
    case kTypeIntegerCompatible:
        return other.Kind() == kTypePrimitive && other.PrimitiveCodeOf() == kPrimS32;
    case kTypeArray: {
        // Arrays need equal element counts and an element type that accepts the other's element
        // type.
        if (other.Kind() != kTypeArray || other.ElementCount() != ElementCount()) return false;
        const TypeDescriptor element = FindType(ElementType());
        return element && element.Accepts(FindType(other.ElementType()), depth + 1);
    }
    case kTypeStruct: {
        // A struct without a base accepts only itself, through the equality test above. Otherwise
        // the question passes to its base, so this is true when other appears in the base chain.
        if (other.Kind() != kTypeStruct || !BaseType()) return false;
        const TypeDescriptor base = FindType(BaseType());
        return base && base.Accepts(other, depth + 1);
    }
    default:
        return false;
    }
}

bool TypeDescriptor::HasPrimitiveCode(std::uint32_t code, int depth) const
{
    switch (Kind()) {
    // An integer-compatible type counts as S32; aliases are followed up to kMaxTypeDepth.
    case kTypePrimitive:
        return PrimitiveCodeOf() == code;
    case kTypeAlias: {
        const TypeDescriptor target = FindType(AliasTarget());
        return depth < kMaxTypeDepth && target && target.HasPrimitiveCode(code, depth + 1);
    }
    case kTypeIntegerCompatible:
        return code == kPrimS32;
    default:
        return false;
    }
}

int TypeDescriptor::MemberCount() const
{
    return MemberCount(0);
}

int TypeDescriptor::MemberCount(int depth) const
{
    // The result is -1 for a non-struct, a chain that is too deep, or a missing base. The count
    // includes every member along the base chain.
    if (Kind() != kTypeStruct || depth > kMaxTypeDepth) return -1;
    int count = static_cast<int>(OwnMemberCount());
    if (BaseType()) {
        const TypeDescriptor base = FindType(BaseType());
        const int baseCount = base ? base.MemberCount(depth + 1) : -1;
        if (baseCount < 0) return -1;
        count += baseCount;
    }
    return count;
}

bool TypeDescriptor::Member(int index, int depth, std::uint32_t* type, int* offset) const
{
    if (Kind() != kTypeStruct || index < 0 || depth > kMaxTypeDepth) return false;
    // Base members come first at their own offsets, and own members begin at the base's value
    // size. Example: with a 6-byte base and own members of sizes 1 and 4, they start at 6 and at
    // RoundUp(7, 4) = 8.
    int end = 0;
    if (BaseType()) {
        const TypeDescriptor base = FindType(BaseType());
        if (!base) return false;
        const int baseCount = base.MemberCount(depth + 1);
        if (baseCount < 0) return false;
        if (index < baseCount) return base.Member(index, depth + 1, type, offset);
        index -= baseCount;
        end = base.ValueSize();
    }
    if (static_cast<std::uint32_t>(index) >= OwnMemberCount()) return false;
    // The loop ends because index is already known to be below OwnMemberCount.
    for (int i = 0;; ++i) {
        const std::uint32_t memberType = OwnMemberType(i);
        const int start = MemberStart(end, ValueSizeOf(memberType));
        if (i == index) {
            *type = memberType;
            *offset = start;
            return true;
        }
        end = start + ValueSizeOf(memberType);
    }
}

std::uint32_t TypeDescriptor::MemberType(int index) const
{
    std::uint32_t type = 0;
    int offset = 0;
    // Absent members give type 0.
    return Member(index, 0, &type, &offset) ? type : 0;
}

int TypeDescriptor::MemberOffset(int index) const
{
    std::uint32_t type = 0;
    int offset = 0;
    // Absent members give offset -1.
    return Member(index, 0, &type, &offset) ? offset : -1;
}

const char* TypeDescriptor::MemberName(int index) const
{
    const int count = MemberCount();
    if (index < 0 || index >= count) return nullptr;
    const int own = static_cast<int>(OwnMemberCount());
    // Base members take their names from the base. Own names sit 4 bytes into each 20-byte member
    // entry, after the 8 bytes of count and base words.
    if (index < count - own) return FindType(BaseType()).MemberName(index);
    return reinterpret_cast<const char*>(KindData() + 8 + 20 * (index - (count - own)) + 4);
}

} // namespace YOM
