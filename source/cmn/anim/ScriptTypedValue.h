// Dravo::ScriptTypedValue: a value of a behaviour-engine type carried by a
// cut-scene script or script object (its properties and its second value):
// the type id, a copy of the value's bytes, and the engine's wrapper of the
// two that the scripter is handed.
#pragma once

#include <cstdint>

namespace YOM {
struct TypedValue;
}

namespace Dravo {

class DataStream;

class ScriptTypedValue {
public:
    static constexpr std::int32_t kNone = -1;

    ScriptTypedValue() = default;
    ScriptTypedValue(const ScriptTypedValue&) = delete;
    ScriptTypedValue& operator=(const ScriptTypedValue&) = delete;
    ~ScriptTypedValue() { Free(); }

    // An int32 type id, then (unless it is kNone) the type's value bytes.
    // Replaces what was held. False, holding none, when the id cannot be
    // read, the behaviour engine does not know the type or its bytes are
    // not all there; kNone reads whole and holds none.
    bool Read(DataStream& stream);
    void Free();

    bool IsPresent() const { return typeId_ != kNone; }
    std::int32_t GetTypeId() const { return typeId_; }
    const std::uint8_t* GetValue() const { return value_; }
    std::uint32_t GetSize() const { return size_; }
    // Null while none is held, or when the wrapper could not be had.
    YOM::TypedValue* GetObject() const { return object_; }
    // A structure's int32 member whose name starts with the text over
    // count characters; fallback when the type is no structure or has none.
    std::int32_t GetIntMember(const char* name, int count, std::int32_t fallback) const;

private:
    std::int32_t typeId_ = kNone;
    std::uint32_t size_ = 0;
    std::uint8_t* value_ = nullptr;
    YOM::TypedValue* object_ = nullptr;
};

} // namespace Dravo
