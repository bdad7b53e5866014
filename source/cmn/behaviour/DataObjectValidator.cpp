// The range validator: checks by the value's type in the library table.
#include "cmn/behaviour/DataObjectValidator.h"

#include "cmn/behaviour/ModuleRecords.h"
#include "cmn/behaviour/TypeLibrary.h"
#include "cmn/core/MemHelpers.h"

namespace YOM {
namespace {

// MemCopy into locals reads the bytes whatever their alignment; both ends are inclusive, so an S16
// value of 5 with minimum 0 and maximum 5 passes.
template <typename T>
bool InRange(const std::uint8_t* value, const std::uint8_t* minimum, const std::uint8_t* maximum)
{
    T v, lo, hi;
    MemCopy(&v, value, sizeof(T));
    MemCopy(&lo, minimum, sizeof(T));
    MemCopy(&hi, maximum, sizeof(T));
    return lo <= v && v <= hi;
}

bool CheckRange(std::uint32_t typeWord, const std::uint8_t* value, const std::uint8_t* minimum,
                const std::uint8_t* maximum, int depth)
{
    // The depth limit bounds the recursion through nested structs; an unknown type fails.
    const TypeDescriptor type = FindType(typeWord).Resolve();
    if (!type || depth > kMaxTypeDepth) return false;
    if (type.Kind() == kTypePrimitive) {
        switch (type.PrimitiveCodeOf()) {
        case kPrimU32: return InRange<std::uint32_t>(value, minimum, maximum);
        case kPrimU16: return InRange<std::uint16_t>(value, minimum, maximum);
        case kPrimU8: return InRange<std::uint8_t>(value, minimum, maximum);
        case kPrimS32: return InRange<std::int32_t>(value, minimum, maximum);
        case kPrimS16: return InRange<std::int16_t>(value, minimum, maximum);
        case kPrimS8: return InRange<std::int8_t>(value, minimum, maximum);
        case kPrimFloat: return InRange<float>(value, minimum, maximum);
        // Primitive codes not listed here fail the check.
        default: return false;
        }
    }
    if (type.Kind() != kTypeStruct) return false;
    // Base members come first, so the base part is checked before the rest.
    const int count = type.MemberCount();
    // A negative member count fails rather than being treated as an empty struct.
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t member = type.MemberType(i);
        const int offset = type.MemberOffset(i);
        // Every member must lie inside the struct's value size; the same offset applies to the
        // value, the minimum and the maximum because all three share the type's layout.
        if (offset < 0 || offset + ValueSizeOf(member) > type.ValueSize()) return false;
        // The check stops at the first member out of range.
        if (!CheckRange(member, value + offset, minimum + offset, maximum + offset, depth + 1)) return false;
    }
    return true;
}

} // namespace

// The size comes from the type; an allocation that fails leaves its pointer null, which IsReady
// then reports.
RangeValidator::RangeValidator(std::uint32_t typeWord, const void* minimum, const void* maximum)
    : type_(typeWord), size_(ValueSizeOf(typeWord)), minimum_(EngineAlloc(size_, "validatormin")),
      maximum_(EngineAlloc(size_, "validatormax"))
{
    // Copies only into blocks that were allocated.
    if (minimum_) MemCopy(minimum_, minimum, size_);
    if (maximum_) MemCopy(maximum_, maximum, size_);
}

RangeValidator::~RangeValidator()
{
    EngineFree(minimum_);
    EngineFree(maximum_);
}

bool RangeValidator::Check(const void* value) const
{
    // A validator that is not ready rejects every value.
    return IsReady() && CheckRange(type_, static_cast<const std::uint8_t*>(value),
                                   static_cast<const std::uint8_t*>(minimum_),
                                   static_cast<const std::uint8_t*>(maximum_), 0);
}

DataObjectValidator* RangeValidator::Clone() const
{
    // The clone copies from this validator's own bounds; if its allocations fail it is not ready,
    // so it is deleted and null returned.
    RangeValidator* clone = new RangeValidator(type_, minimum_, maximum_);
    if (clone && !clone->IsReady()) {
        delete clone;
        return nullptr;
    }
    return clone;
}

} // namespace YOM
