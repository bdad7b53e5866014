// The kind table, the classes registered one by one, and the global class
// list. The class objects are constant-initialised, so the tables hold them
// before any code runs; registration into a database is explicit.
#include "cmn/anim/RecordRegistry.h"

#include "cmn/anim/AnimationBank.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/StatePreviewRecord.h"
#include "cmn/anim/VariableScriptRecord.h"

#include <cstring>

namespace Dravo {
namespace {

constinit const RecordClassOf<AnimationBank> g_animationBankClass{"AnimationBank", 18};
constinit const RecordClassOf<RawAnimation> g_rawAnimationClass{"RawAnimation", 19};
constinit const RecordClassOf<StatePreviewRecord> g_statePreviewClass{"StatePreviewRecord", 23};
constinit const RecordClassOf<VariableScriptRecord> g_variableScriptClass{"VariableScriptRecord", 24};
constinit const RecordClassOf<Project> g_projectClass{"Project", 26};

// Indexed by class number; the families not built yet are empty. Classes
// that share a class number (choosers, warpers, script objects) are
// registered one by one after the table.
constexpr const RecordClass* kKindTable[kKindTableSize] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &g_animationBankClass,
    &g_rawAnimationClass, nullptr, nullptr, nullptr, &g_statePreviewClass, &g_variableScriptClass,
    nullptr, &g_projectClass, nullptr, nullptr, nullptr, nullptr,
};

const RecordClass* g_globalClasses[kGlobalClassCapacity];
std::int32_t g_globalClassCount = 0;

} // namespace

const RecordClass* GetClassByKind(int number)
{
    return number >= 0 && number < kKindTableSize ? kKindTable[number] : nullptr;
}

const RecordClass* FindClassByName(const char* name)
{
    for (std::int32_t i = 0; i < g_globalClassCount; ++i)
        if (std::strncmp(g_globalClasses[i]->GetName(), name, 64) == 0) return g_globalClasses[i];
    return nullptr;
}

void AddGlobalClass(const RecordClass* recordClass)
{
    if (g_globalClassCount < kGlobalClassCapacity) g_globalClasses[g_globalClassCount++] = recordClass;
}

void RegisterClassEverywhere(Database& database, const RecordClass* recordClass)
{
    database.RegisterClass(recordClass);
    AddGlobalClass(recordClass);
}

void ClearGlobalClasses() { g_globalClassCount = 0; }

std::int32_t GlobalClassCount() { return g_globalClassCount; }

void Database::RegisterGlobalObjects(Database& database)
{
    for (const RecordClass* recordClass : kKindTable)
        if (recordClass) RegisterClassEverywhere(database, recordClass);
}

} // namespace Dravo
