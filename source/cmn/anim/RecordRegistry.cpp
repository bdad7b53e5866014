// The kind table, the classes registered one by one, and the global class
// list. The class objects are constant-initialised, so the tables hold them
// before any code runs; registration into a database is explicit.
#include "cmn/anim/RecordRegistry.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimationBank.h"
#include "cmn/anim/BilinearChooser.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/EventType.h"
#include "cmn/anim/GroupChooser.h"
#include "cmn/anim/KeyedChoosers.h"
#include "cmn/anim/LinearChooser.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/RawTrack.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/ScriptActorRecord.h"
#include "cmn/anim/ScriptConstraint.h"
#include "cmn/anim/ScriptObject.h"
#include "cmn/anim/ScriptRecord.h"
#include "cmn/anim/State.h"
#include "cmn/anim/StatePreviewRecord.h"
#include "cmn/anim/TwoPlayerChooser.h"
#include "cmn/anim/VariableScriptRecord.h"
#include "cmn/anim/Warper.h"

#include <array>
#include <cstring>

namespace Dravo {
namespace {

// Each class here has a number of its own and takes that slot of the kind table; constinit puts
// them in place before any dynamic initialisation. The number is the class number, not always the
// kind the record stores: RawTrackRecord is 20 here while RawTrack records carry kind 1.
constinit const RecordClassOf<Animation> g_animationClass{"Animation", 3};
constinit const RecordClassOf<Conductor> g_conductorClass{"Conductor", 4};
constinit const RecordClassOf<Event> g_eventClass{"Event", 5};
constinit const RecordClassOf<Constant> g_constantClass{"Constant", 7};
constinit const RecordClassOf<State> g_stateClass{"State", 11};
constinit const RecordClassOf<Transition> g_transitionClass{"Transition", 12};
constinit const RecordClassOf<Connection> g_connectionClass{"Connection", 15};
constinit const RecordClassOf<EventType> g_eventTypeClass{"EventType", 16};
constinit const RecordClassOf<AnimationBank> g_animationBankClass{"AnimationBank", 18};
constinit const RecordClassOf<RawAnimation> g_rawAnimationClass{"RawAnimation", 19};
constinit const RecordClassOf<RawTrack> g_rawTrackClass{"RawTrackRecord", 20};
constinit const RecordClassOf<Track> g_trackClass{"TrackRecord", 21};
constinit const RecordClassOf<EventTrack> g_eventTrackClass{"EventTrackRecord", 22};
constinit const RecordClassOf<StatePreviewRecord> g_statePreviewClass{"StatePreviewRecord", 23};
constinit const RecordClassOf<VariableScriptRecord> g_variableScriptClass{"VariableScriptRecord", 24};
constinit const RecordClassOf<BoneEventRecord> g_boneEventClass{"BoneEventRecord", 25};
constinit const RecordClassOf<Project> g_projectClass{"Project", 26};
constinit const RecordClassOf<ScriptRecord> g_scriptClass{"ScriptRecord", 27};
constinit const RecordClassOf<ScriptCurveRecord> g_scriptCurveClass{"ScriptCurveRecord", 29};
constinit const RecordClassOf<ActorsInfo> g_actorsInfoClass{"ActorsInfo", 30};

// These share the numbers 9, 10 and 28, so the kind table cannot hold them; they are found only by
// name.
constinit const RecordClassOf<LinearChooser> g_linearChooserClass{"LinearChooserRecord", 9};
constinit const RecordClassOf<BilinearChooser> g_bilinearChooserClass{"BiLinearChooserRecord", 9};
constinit const RecordClassOf<AngleChooser> g_angleChooserClass{"AngleChooserRecord", 9};
constinit const RecordClassOf<BranchChooserRecord> g_branchChooserClass{"BranchChooserRecord", 9};
constinit const RecordClassOf<IDChooserRecord> g_idChooserClass{"IDChooserRecord", 9};
constinit const RecordClassOf<TwoPlayerChooser> g_twoPlayerChooserClass{"CheckChooserRecord", 9};
constinit const RecordClassOf<GroupChooser> g_groupChooserClass{"GroupChooser", 9};
constinit const RecordClassOf<IndexChooserRecord> g_indexChooserClass{"IndexChooserRecord", 9};
constinit const RecordClassOf<TimeWarper> g_timeWarperClass{"TimeWarperRecord", 10};
constinit const RecordClassOf<FaceMoveWarper> g_faceMoveWarperClass{"FaceMoveWarperRecord", 10};
constinit const RecordClassOf<ScriptActorRecord> g_scriptActorClass{"ScriptActorRecord", 28};
constinit const RecordClassOf<ScriptCameraRecord> g_scriptCameraClass{"ScriptCameraRecord", 28};
constinit const RecordClassOf<Script3DObjectRecord> g_script3DObjectClass{"Script3DObjectRecord", 28};
constinit const RecordClassOf<ScriptObject> g_scriptObjectClass{"ScriptObjectRecord", 28};
constinit const RecordClassOf<ScriptConstraintRecord> g_scriptConstraintClass{"ScriptConstraintRecord", 28};

// Indexed by class number; numbers without a class are empty.
constexpr std::array<const RecordClass*, kKindTableSize> MakeKindTable()
{
    // Value-initialised, so numbers 0 to 2, 6, 8 to 10, 13, 14, 17 and 28 stay null.
    std::array<const RecordClass*, kKindTableSize> table{};
    table[3] = &g_animationClass;
    table[4] = &g_conductorClass;
    table[5] = &g_eventClass;
    table[7] = &g_constantClass;
    table[11] = &g_stateClass;
    table[12] = &g_transitionClass;
    table[15] = &g_connectionClass;
    table[16] = &g_eventTypeClass;
    table[18] = &g_animationBankClass;
    table[19] = &g_rawAnimationClass;
    table[20] = &g_rawTrackClass;
    table[21] = &g_trackClass;
    table[22] = &g_eventTrackClass;
    table[23] = &g_statePreviewClass;
    table[24] = &g_variableScriptClass;
    table[25] = &g_boneEventClass;
    table[26] = &g_projectClass;
    table[27] = &g_scriptClass;
    table[29] = &g_scriptCurveClass;
    table[30] = &g_actorsInfoClass;
    return table;
}
// Built at compile time; it holds 20 classes.
constexpr std::array<const RecordClass*, kKindTableSize> kKindTable = MakeKindTable();

// Classes that share a class number, registered one by one after the
// table, in this order.
constexpr const RecordClass* kSharedNumberClasses[] = {
    &g_linearChooserClass,
    &g_bilinearChooserClass,
    &g_angleChooserClass,
    &g_branchChooserClass,
    &g_idChooserClass,
    &g_twoPlayerChooserClass,
    &g_groupChooserClass,
    &g_indexChooserClass,
    &g_timeWarperClass,
    &g_faceMoveWarperClass,
    &g_scriptActorClass,
    &g_scriptCameraClass,
    &g_script3DObjectClass,
    &g_scriptObjectClass,
    &g_scriptConstraintClass,
};

// Pointers to the constant class objects, never deleted; slots past the count keep old pointers
// but are not read.
const RecordClass* g_globalClasses[kGlobalClassCapacity];
std::int32_t g_globalClassCount = 0;

} // namespace

const RecordClass* GetClassByKind(int number)
{
    // Any number outside 0 to 30 answers null; so does 9, although the chooser classes carry it,
    // since they are not in the table.
    return number >= 0 && number < kKindTableSize ? kKindTable[number] : nullptr;
}

const RecordClass* FindClassByName(const char* name)
{
    // A linear search over every registration; the name must not be null, and only the first 64
    // characters are compared, so names that differ only later match the first.
    for (std::int32_t i = 0; i < g_globalClassCount; ++i)
        if (std::strncmp(g_globalClasses[i]->GetName(), name, 64) == 0) return g_globalClasses[i];
    return nullptr;
}

void AddGlobalClass(const RecordClass* recordClass)
{
    // Once 144 entries are held, further registrations are dropped silently.
    if (g_globalClassCount < kGlobalClassCapacity) g_globalClasses[g_globalClassCount++] = recordClass;
}

void RegisterClassEverywhere(Database& database, const RecordClass* recordClass)
{
    // The database learns of the class first; the global append is unconditional, so registering
    // again duplicates the entry.
    database.RegisterClass(recordClass);
    AddGlobalClass(recordClass);
}

// Only the count is reset; the next registrations overwrite the slots from the start.
void ClearGlobalClasses() { g_globalClassCount = 0; }

std::int32_t GlobalClassCount() { return g_globalClassCount; }

void Database::RegisterGlobalObjects(Database& database)
{
    // Table classes go in ascending number, 3 up to 30, then the shared-number classes in list
    // order: 20 plus 15, so 35 registrations per call.
    for (const RecordClass* recordClass : kKindTable)
        if (recordClass) RegisterClassEverywhere(database, recordClass);
    // Each call appends all 35 again, so a fifth database without ClearGlobalClasses in between
    // finds only 4 free slots of 144; lookups still succeed because duplicates point at the same
    // class objects.
    for (const RecordClass* recordClass : kSharedNumberClasses) RegisterClassEverywhere(database, recordClass);
}

} // namespace Dravo
