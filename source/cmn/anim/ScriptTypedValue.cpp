// Reading the typed values of cut-scene scripts.
#include "cmn/anim/ScriptTypedValue.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/Stream.h"

#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cstring>

namespace Dravo {

// Returns to the empty kNone state; Read and the destructor both go through here.
void ScriptTypedValue::Free()
{
    AnimFree(value_);
    YOM::EngineFree(object_);
    value_ = nullptr;
    object_ = nullptr;
    size_ = 0;
    typeId_ = kNone;
}

bool ScriptTypedValue::Read(DataStream& stream)
{
    // Freeing first means every failure below leaves nothing held.
    Free();
    std::int32_t typeId = kNone;
    if (stream.ReadInt32(&typeId) != 4) return false;
    if (typeId == kNone) return true;
    const YOM::TypeDescriptor type = YOM::FindType(static_cast<std::uint32_t>(typeId));
    if (!type) return false;
    const auto size = static_cast<std::uint32_t>(type.ValueSize());
    // A zero-size type keeps a null value_ but still gets its id and wrapper.
    if (size > 0) {
        // The bytes are checked to be there before anything is allocated.
        if (!stream.Holds(1, size)) return false;
        value_ = static_cast<std::uint8_t*>(AnimAlloc(size, "Dravo::ScriptTypedValue", 1));
        if (!value_) return false;
        stream.Read(size, value_);
    }
    typeId_ = typeId;
    size_ = size;
    object_ = static_cast<YOM::TypedValue*>(YOM::EngineAlloc(sizeof(YOM::TypedValue), "DataObject"));
    // A failed wrapper allocation still counts as a successful read, leaving GetObject null.
    if (object_) *object_ = YOM::TypedValue{static_cast<std::uint32_t>(typeId_), value_};
    return true;
}

std::int32_t ScriptTypedValue::GetIntMember(const char* name, int count, std::int32_t fallback) const
{
    if (!IsPresent()) return fallback;
    const YOM::TypeDescriptor type = YOM::FindType(static_cast<std::uint32_t>(typeId_));
    if (!type || type.Kind() != YOM::kTypeStruct) return fallback;
    const int members = type.MemberCount();
    for (int i = 0; i < members; ++i) {
        const char* member = type.MemberName(i);
        // Only count characters are compared, so this is a prefix match and the first matching
        // member in order wins.
        if (!member || std::strncmp(member, name, static_cast<std::size_t>(count)) != 0) continue;
        const int offset = type.MemberOffset(i);
        // The four bytes must lie inside the copy: with size_ 8, offset 6 needs 10 bytes and gives
        // the fallback.
        if (offset < 0 || static_cast<std::uint32_t>(offset) + sizeof(std::int32_t) > size_) return fallback;
        std::int32_t value = 0;
        std::memcpy(&value, value_ + offset, sizeof(value));
        return value;
    }
    return fallback;
}

} // namespace Dravo
