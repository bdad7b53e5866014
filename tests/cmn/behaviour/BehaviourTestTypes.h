// Short names of the standard types used by the behaviour tests, and small
// helpers for integer values.
#pragma once

#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <cstdint>
#include <cstring>

namespace behaviourtest {

constexpr std::uint32_t kInt = YOM::kTypeInt;
constexpr std::uint32_t kByte = YOM::kTypeByte;
constexpr std::uint32_t kChar = YOM::kTypeChar;
constexpr std::uint32_t kFloat = YOM::kTypeFloat;
constexpr std::uint32_t kAngle = YOM::kTypeAngle;
constexpr std::uint32_t kTime = YOM::kTypeTime;
constexpr std::uint32_t kString4 = YOM::kTypeString4;
constexpr std::uint32_t kString8 = YOM::kTypeString8;
constexpr std::uint32_t kVector = YOM::kTypeVector;
constexpr std::uint32_t kColour = YOM::kTypeColour;

// The type word of a library's type number, or of one of a class's scripts.
constexpr std::uint32_t TypeId(std::uint32_t library, std::uint32_t number, std::uint32_t script = 0)
{
    return (script << 24) | (library << 13) | number;
}

inline int IntOf(const void* value)
{
    int v = 0;
    if (value) std::memcpy(&v, value, sizeof(v));
    return v;
}

// An "Int" object at the path holding the value (one reference).
inline YOM::RegisteredDataObject* CreateInt(const char* path, int value)
{
    YOM::RegisteredDataObject* object = nullptr;
    YOM::CreateDataObject(&object, kInt, path);
    if (object) object->SetValue(&value);
    return object;
}

} // namespace behaviourtest
