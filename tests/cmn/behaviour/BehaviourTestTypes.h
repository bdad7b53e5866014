// Type words of the standard types used by the behaviour tests, and small
// helpers for integer values.
#pragma once

#include "cmn/behaviour/Registry.h"

#include <cstdint>
#include <cstring>

namespace behaviourtest {

constexpr std::uint32_t kInt = 0x04F4B810;
constexpr std::uint32_t kByte = 0x01F4B299;
constexpr std::uint32_t kChar = 0x01F4B443;
constexpr std::uint32_t kFloat = 0x04F4B17B;
constexpr std::uint32_t kAngle = 0x04F4AF0C;
constexpr std::uint32_t kTime = 0x04F4AC74;
constexpr std::uint32_t kString4 = 0x04F4B790;
constexpr std::uint32_t kString8 = 0x08F4B794;
constexpr std::uint32_t kVector = 0x0CF4BB78;
constexpr std::uint32_t kColour = 0x04F4A779;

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
