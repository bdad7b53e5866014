// The process-wide variable declarations of the game's context.
#include "cmn/anim/VariableContext.h"

#include "cmn/anim/AnimAlloc.h"

#include "cmn/behaviour/StdTypes.h"

#include <cstdio>
#include <strings.h>

namespace Dravo {
namespace {

// The order must match the Builtin enum: entry i names slot U + i.
constexpr const char* kBuiltinNames[VariableContext::kBuiltinCount] = {
    "character:handedness", "constants:zero", "constants:one", "character:random", "character:time",
};

// This table and its count are shared by every context, not held per object.
std::int32_t g_userVariableCount = 0;
VariableDeclaration* g_declarations = nullptr;  // U + 5 entries while created

} // namespace

bool VariableContext::CreateVariables(std::int32_t userCount)
{
    // Releasing first means a failed or refused create leaves no table behind.
    ReleaseVariables();
    if (userCount < 0) return false;
    // The product is computed in 64 bits so that a large U cannot wrap. Sizes beyond 32 bits are
    // refused because AnimAlloc takes a 32-bit size.
    const std::uint64_t bytes = (std::uint64_t{static_cast<std::uint32_t>(userCount)} + kBuiltinCount) *
                                sizeof(VariableDeclaration);
    if (bytes > UINT32_MAX) return false;
    auto* table = static_cast<VariableDeclaration*>(AnimAlloc(static_cast<std::uint32_t>(bytes), "variables", 1));
    if (!table) return false;
    // Every entry starts undefined, with an empty name and type 0, before the built-ins are named.
    for (std::int32_t i = 0; i < userCount + kBuiltinCount; ++i) table[i] = VariableDeclaration{false, {}, 0};
    for (int i = 0; i < kBuiltinCount; ++i) {
        // For example, with U = 3 the built-ins take slots 3 to 7, and "constants:zero" is slot 4.
        VariableDeclaration& builtin = table[userCount + i];
        std::snprintf(builtin.name, sizeof(builtin.name), "%s", kBuiltinNames[i]);
        builtin.typeId = YOM::kTypeFloat;
    }
    // The count and table are published only once the table is filled.
    g_userVariableCount = userCount;
    g_declarations = table;
    return true;
}

void VariableContext::ReleaseVariables()
{
    AnimFree(g_declarations);
    g_declarations = nullptr;
    g_userVariableCount = 0;
}

bool VariableContext::FindVariable(const char* name, std::int32_t* index) const
{
    for (std::int32_t i = 0; i < DeclarationCount(); ++i) {
        // This is a linear, case-insensitive scan in which the first match wins. With no table,
        // DeclarationCount is 0 and nothing is found.
        if (strcasecmp(g_declarations[i].name, name) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool VariableContext::DefineVariable(const char* name, std::uint32_t typeId, std::int32_t index)
{
    // Only slots below U qualify, so the built-ins cannot be redefined.
    if (!g_declarations || index < 0 || index >= g_userVariableCount) return false;
    VariableDeclaration& declaration = g_declarations[index];
    declaration.defined = true;
    std::snprintf(declaration.name, sizeof(declaration.name), "%s", name);
    declaration.typeId = typeId;
    return true;
}

const VariableDeclaration* VariableContext::GetDeclaration(std::int32_t index)
{
    return index >= 0 && index < DeclarationCount() ? &g_declarations[index] : nullptr;
}

const char* VariableContext::GetVariableName(std::int32_t index)
{
    const VariableDeclaration* declaration = GetDeclaration(index);
    return declaration ? declaration->name : nullptr;
}

const char* VariableContext::GetBuiltinName(int builtin)
{
    // Out-of-range numbers, or no table, reach GetDeclaration's bounds check and yield null.
    return GetVariableName(BuiltinSlot(builtin));
}

std::int32_t VariableContext::UserCount() { return g_userVariableCount; }

std::int32_t VariableContext::DeclarationCount() { return g_declarations ? g_userVariableCount + kBuiltinCount : 0; }

} // namespace Dravo
