// Dravo::VariableContext: the base of the game's variable context, which
// declares the variables the game writes per character (its own U variables
// and five built-ins) so that the database's parameters bind to their slot
// numbers. The declarations are process-wide: from CreateVariables to
// ReleaseVariables, whichever context made them.
#pragma once

#include <cstdint>

namespace Dravo {

struct VariableDeclaration {
    bool defined;
    char name[256];
    std::uint32_t typeId;  // a behaviour-engine type id
};

class VariableContext {
public:
    // The built-ins follow the U user declarations, in this order.
    enum Builtin { kBuiltinHandedness, kBuiltinZero, kBuiltinOne, kBuiltinRandom, kBuiltinTime, kBuiltinCount };
    // What BuiltinNumber answers for the built-ins after the first.
    enum BuiltinNumberOf { kNumberZero, kNumberOne, kNumberRandom, kNumberTime };

    VariableContext() = default;
    VariableContext(const VariableContext&) = delete;
    VariableContext& operator=(const VariableContext&) = delete;

    // The virtual operations, in their slot order.
    virtual ~VariableContext() = default;                                  // 0
    // U user declarations, all undefined, then the five built-ins (float);
    // an earlier table is released first. False when the table cannot be had
    // or U is negative.
    virtual bool CreateVariables(std::int32_t userCount);                  // 1
    virtual void ReleaseVariables();                                       // 2
    // The first declaration whose name equals the text regardless of case.
    virtual bool FindVariable(const char* name, std::int32_t* index) const; // 3

    // Fills user declaration index (defined from then on); false outside
    // the user declarations.
    static bool DefineVariable(const char* name, std::uint32_t typeId, std::int32_t index);
    // Null outside the declarations.
    static const VariableDeclaration* GetDeclaration(std::int32_t index);
    static const char* GetVariableName(std::int32_t index);
    static const char* GetBuiltinName(int builtin);
    static std::int32_t BuiltinSlot(int builtin) { return UserCount() + builtin; }
    // slot - U - 1: kNumberZero for "constants:zero" up to kNumberTime.
    static std::int32_t BuiltinNumber(std::int32_t slot) { return slot - UserCount() - 1; }
    // U, and U + 5 while declarations exist (0 otherwise).
    static std::int32_t UserCount();
    static std::int32_t DeclarationCount();
};

} // namespace Dravo
