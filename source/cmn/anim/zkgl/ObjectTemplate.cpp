// Object templates: checking a template against its object, instantiation
// with names, list heads and children, and destruction.
#include "cmn/anim/zkgl/ObjectTemplate.h"

#include "cmn/anim/zkgl/ChannelCheck.h"

#include "Kiv/KivZkglHandle.h"
#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/String.h"

#include <cstring>

namespace ZkglAnim {

namespace {

// Builds objects from templates. Fits checks a template and its child templates recursively. Build
// copies the initial data and repeats the repeat block. It then gives each String field a
// reference, points each self field at itself and each child field at its child. Release drops the
// String references again. Instantiate and Create run Fits before Build, so Build reads the tables
// without further checks. Destroy releases and then frees with the template's instanceSize, so it
// needs the template the object was built from. kDeepestChild bounds the recursion depth.
constexpr int kDeepestChild = 8;
// Objects are far smaller; a larger size is damage.
constexpr std::uint32_t kLargestObject = 0x1000000;

// A 4-byte field at offset must end inside area: offset 60 fits an area of 64, and offset 61 does
// not.
bool FieldFits(std::uint16_t offset, std::uint32_t area) { return std::uint32_t(offset) + 4 <= area; }

// An entry of a template's offset tables, which follow byte-sized data in
// the block and may lie at odd addresses.
std::uint16_t OffsetAt(const Ptr32<const std::uint16_t>& table, int index)
{
    std::uint16_t value;
    std::memcpy(&value, table.Get() + index, sizeof value);
    return value;
}

// The area of the object's own fields: up to its first child.
std::uint32_t OwnArea(const ObjectInfo& info) { return info.childCount ? info.childStart : info.instanceSize; }

const ObjectInfo* ChildAt(const ObjectInfo& info, int index) { return info.children.Get()[index].Get(); }

// A zero count passes even for a null pointer, so empty tables need no address.
bool HoldsBytes(const BlockCheck& check, const void* bytes, std::uint64_t count)
{
    return !count || check.Holds(static_cast<const std::uint8_t*>(bytes), count);
}

// Whether the template, its tables, its initial and repeated data lie in
// the block that holds it, and its String fields lie in the initial data
// holding Strings (or none).
bool InBlock(const ObjectInfo* record)
{
    const BlockCheck check(record);
    if (!check.Holds(record, sizeof(ObjectInfo))) return false;
    const ObjectInfo& info = *record;
    if (!check.HoldsArray(info.children.Get(), info.childCount)) return false;
    if (!HoldsBytes(check, info.stringOffsets.Get(), 2ull * info.stringCount) ||
        !HoldsBytes(check, info.selfOffsets.Get(), 2ull * info.selfCount) ||
        !HoldsBytes(check, info.childFields.Get(), 2ull * info.childCount) ||
        !HoldsBytes(check, info.initialData.Get(), info.initialSize) ||
        !HoldsBytes(check, info.repeatData.Get(), info.repeatCount ? info.repeatSize : 0)) {
        return false;
    }
    for (int i = 0; i < info.stringCount; ++i) {
        const std::uint16_t offset = OffsetAt(info.stringOffsets, i);
        if (!FieldFits(offset, info.initialSize)) return false;
        ZkglCore::String field;
        std::memcpy(static_cast<void*>(&field), info.initialData.Get() + offset, sizeof field);
        // Every String field of the prototype must be null or an interned String, since Build
        // gives each one a reference.
        if (!field.IsNull() && !ZkglCore::String::IsInterned(field)) return false;
    }
    return true;
}

// A template from a linked block is checked against it, with its children;
// one the program laid out in memory of its own is taken as it is.
bool Fits(const ObjectInfo* info, int depth, bool fromBlock)
{
    // A depth over 8 ends the walk, which also stops child links that loop back.
    if (!info || depth > kDeepestChild || (fromBlock && !InBlock(info)) || !(info->flags & ObjectInfo::kHasLayout)) return false;
    const std::uint32_t own = OwnArea(*info);
    // The tests run in this order so that own minus initialSize below cannot wrap.
    if (info->instanceSize > kLargestObject || own > info->instanceSize || info->initialSize > own) return false;
    if ((info->stringCount && !info->stringOffsets) || (info->selfCount && !info->selfOffsets) ||
        (info->childCount && (!info->childFields || !info->children))) {
        return false;
    }
    // The repeat block must fit between the initial data and the end of the own area. The product
    // is taken in 64 bits, so counts such as 0x10000 times 0x10000 do not wrap to 0.
    if (std::uint64_t(info->repeatCount) * info->repeatSize > own - info->initialSize) return false;
    if ((info->initialSize && !info->initialData) || (info->repeatCount && info->repeatSize && !info->repeatData)) {
        return false;
    }
    // Strings are read and released in place.
    for (int i = 0; i < info->stringCount; ++i) {
        const std::uint16_t offset = OffsetAt(info->stringOffsets, i);
        // String fields must also sit on String alignment, because Build and Release use them in
        // place.
        if (!FieldFits(offset, own) || offset % alignof(ZkglCore::String)) return false;
    }
    for (int i = 0; i < info->selfCount; ++i) {
        if (!FieldFits(OffsetAt(info->selfOffsets, i), own)) return false;
    }
    std::uint64_t cursor = info->childStart;
    for (int i = 0; i < info->childCount; ++i) {
        const std::uint16_t field = OffsetAt(info->childFields, i);
        // A kNoField child gets no address but is still laid out.
        if (field != ObjectInfo::kNoField && !FieldFits(field, own)) return false;
        const ObjectInfo* child = ChildAt(*info, i);
        // The child is checked before its instanceSize is read.
        if (!Fits(child, depth + 1, fromBlock)) return false;
        // Children sit back to back from childStart; the 64-bit cursor keeps the sum of their
        // sizes from wrapping before the final test.
        cursor += child->instanceSize;
    }
    return cursor <= info->instanceSize;
}

// Whether block checks apply is decided once, at the root, and carried to every child.
bool Fits(const ObjectInfo* info) { return Fits(info, 0, BlockCheck(info).HasBlock()); }

ZkglCore::String* StringField(std::uint8_t* object, std::uint16_t offset)
{
    return reinterpret_cast<ZkglCore::String*>(object + offset);
}

void Build(const ObjectInfo& info, std::uint8_t* object)
{
    if (info.initialSize) std::memcpy(object, info.initialData.Get(), info.initialSize);
    std::uint8_t* at = object + info.initialSize;
    // Example: repeatCount 3 and repeatSize 8 fill bytes initialSize to initialSize + 24 with
    // three copies. Bytes of the own area past that are not written.
    for (std::uint32_t r = 0; r < info.repeatCount && info.repeatSize; ++r, at += info.repeatSize) {
        // A one-byte block is written with a single memset of repeatCount bytes.
        if (info.repeatSize == 1) {
            std::memset(at, *info.repeatData.Get(), info.repeatCount);
            break;
        }
        std::memcpy(at, info.repeatData.Get(), info.repeatSize);
    }
    // Each String field, already copied from the prototype, gains a reference through Copy.
    for (int i = 0; i < info.stringCount; ++i) ZkglCore::String::Copy(*StringField(object, OffsetAt(info.stringOffsets, i)));
    for (int i = 0; i < info.selfCount; ++i) {
        std::uint8_t* field = object + OffsetAt(info.selfOffsets, i);
        // A self field is stored with its own address, as an empty list head.
        ZkglCore::Qfm::StoreAddress(field, field);
    }
    std::uint8_t* child = object + info.childStart;
    for (int i = 0; i < info.childCount; ++i) {
        const std::uint16_t field = OffsetAt(info.childFields, i);
        if (field != ObjectInfo::kNoField) ZkglCore::Qfm::StoreAddress(object + field, child);
        // Children are built after the parent's fields, each at the next free offset from
        // childStart, matching the layout Fits checked.
        Build(*ChildAt(info, i), child);
        child += ChildAt(info, i)->instanceSize;
    }
}

void Release(const ObjectInfo& info, std::uint8_t* object)
{
    // Releases each String field's reference, then the children's, but frees no memory; Destroy
    // does that.
    for (int i = 0; i < info.stringCount; ++i) DestroyAndFreeZkglHandle(StringField(object, OffsetAt(info.stringOffsets, i)));
    std::uint8_t* child = object + info.childStart;
    for (int i = 0; i < info.childCount; ++i) {
        Release(*ChildAt(info, i), child);
        child += ChildAt(info, i)->instanceSize;
    }
}

} // namespace

namespace ObjectTemplate {

std::uint32_t Size(const ObjectInfo* info)
{
    return info && (info->flags & ObjectInfo::kHasLayout) ? info->instanceSize : 0;
}

int Instantiate(const ObjectInfo* info, void* memory)
{
    // memory is not checked; the caller supplies at least Size bytes.
    if (!Fits(info)) return ZkglCore::kResultFailed;
    Build(*info, static_cast<std::uint8_t*>(memory));
    return ZkglCore::kResultOk;
}

void* Create(const ObjectInfo* info, int* result)
{
    // A zero-size template is refused here, though Instantiate accepts it.
    if (!Fits(info) || info->instanceSize == 0) {
        *result = ZkglCore::kResultFailed;
        return nullptr;
    }
    // The size goes in as an int; kLargestObject keeps it well below the int limit.
    void* memory = ZkglCore::Allocate(static_cast<int>(info->instanceSize), 16, 0, 0);
    if (!memory) {
        *result = ZkglCore::kResultOutOfMemory;
        return nullptr;
    }
    Build(*info, static_cast<std::uint8_t*>(memory));
    *result = ZkglCore::kResultOk;
    return memory;
}

void Destroy(const ObjectInfo* info, void* object)
{
    if (!object || !info) return;
    // info must be the template the object was built from, since Release walks its layout and Free
    // is given its instanceSize.
    Release(*info, static_cast<std::uint8_t*>(object));
    ZkglCore::Free(object, static_cast<int>(info->instanceSize));
}

} // namespace ObjectTemplate

} // namespace ZkglAnim
