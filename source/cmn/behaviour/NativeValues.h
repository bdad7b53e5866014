// Value access for native code: arguments, results, node inputs and outputs.
// Values in the engine's blocks may lie at any address, so they are copied
// in and out; an argument or input without a value reads as zero. Bool
// values are written as 1 or 0.
#pragma once

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/ImageAccess.h"
#include "cmn/behaviour/NodeInstance.h"

#include <cstdint>
#include <cstring>

namespace YOM {

template <typename T>
T ArgumentValue(void* const* arguments, int index)
{
    T value{};
    if (arguments[index]) std::memcpy(&value, arguments[index], sizeof(value));
    return value;
}

template <typename T>
void WriteResult(void* result, const T& value)
{
    std::memcpy(result, &value, sizeof(value));
}

inline void WriteBoolResult(void* result, bool value)
{
    WriteResult<std::int32_t>(result, value ? 1 : 0);
}

template <typename T>
T InputValue(NodeInstance* node, int input)
{
    T value{};
    if (const void* p = node->Context()->GetInput(node, input)) std::memcpy(&value, p, sizeof(value));
    return value;
}

// A 4-byte pointer value ("Global", "Pointer", channels); null without one.
template <typename T>
T* InputPointer(NodeInstance* node, int input)
{
    const void* p = node->Context()->GetInput(node, input);
    return p ? LoadPtr<T>(static_cast<const std::uint8_t*>(p)) : nullptr;
}

// The output's type (a class's own output) has the size of T.
template <typename T>
void SetOutputValue(NodeInstance* node, int output, const T& value)
{
    node->Context()->SetOutput(node, output, &value);
}

inline void SetBoolOutput(NodeInstance* node, int output, bool value)
{
    SetOutputValue<std::int32_t>(node, output, value ? 1 : 0);
}

inline void FireNodeOutput(NodeInstance* node, int output)
{
    node->Context()->FireOutput(node, output);
}

} // namespace YOM
