// ZkglAnim::ObjectInfo ("ZkglAnim::ObjectInfo_0"), an object template: how
// poses, evaluators and matrix objects are instantiated from loaded data. A
// template's initial data is a prototype object in the block (its pointers
// and names already linked), copied into the new object; the template also
// lists the object's String fields (which gain a reference), its
// self-referencing fields (empty list heads) and its child templates, laid
// out after the object's own area.
#pragma once

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace ZkglAnim {

struct ObjectInfo {
    static constexpr std::uint16_t kHasLayout = 1;
    static constexpr std::uint16_t kHasChildren = 2;
    static constexpr std::uint16_t kHasAlignedBlock = 4;
    // A child field offset that receives no address.
    static constexpr std::uint16_t kNoField = 0xFFFF;

    std::uint16_t flags;
    std::uint16_t childCount;
    std::uint16_t stringCount;
    std::uint16_t selfCount;
    std::uint32_t instanceSize;     // bytes of the object with its children
    std::uint32_t childStart;       // where the first child goes
    std::uint32_t initialSize;
    Ptr32<const std::uint8_t> initialData;
    std::uint32_t repeatCount;      // a block written that many times after the initial data
    std::uint32_t repeatSize;
    Ptr32<const std::uint8_t> repeatData;
    Ptr32<const std::uint16_t> stringOffsets;
    Ptr32<const std::uint16_t> selfOffsets;
    Ptr32<const std::uint16_t> childFields;
    Ptr32<const Ptr32<const ObjectInfo>> children;
};

static_assert(sizeof(ObjectInfo) == 52);

namespace ObjectTemplate {

// Bytes of an object of the template; 0 for a template without a layout.
std::uint32_t Size(const ObjectInfo* info);
// Builds the object in memory of Size bytes: kResultOk; kResultFailed for a
// template without a layout, or one whose parts do not fit its object (its
// initial data, a field, a child, or children nested deeper than 8; a name
// field off a 4-byte boundary), or
// for a template in a linked block, one whose tables, data or children lie
// outside it or whose String fields lie outside the initial data or hold
// no String.
int Instantiate(const ObjectInfo* info, void* memory);
// Instantiate into memory of the graphics library (16-byte aligned): the
// object, or null with kResultFailed as above or kResultOutOfMemory.
void* Create(const ObjectInfo* info, int* result);
// Releases the String fields of the object and its children and frees it;
// null is ignored.
void Destroy(const ObjectInfo* info, void* object);

} // namespace ObjectTemplate

} // namespace ZkglAnim
