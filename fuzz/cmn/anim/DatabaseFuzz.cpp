// Fuzzes the animation database loader: the input is a database image,
// loaded with every record class of the program (names copied out of the
// image for inputs of odd size), queried, given a variable block, its clips'
// trajectories sampled, each of its first states played by a state player
// and requested from the others, each of its first scripts attached, played
// and queried, and cleared. Every block of
// animation memory is a guarded mapping below 4 GB, and none is larger than
// the game's arena could give; nothing may stay allocated or registered.
#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/RecordRegistry.h"
#include "cmn/anim/ScriptActorObject.h"
#include "cmn/anim/ScriptPlayer.h"
#include "cmn/anim/State.h"
#include "cmn/anim/Trajectory.h"
#include "cmn/anim/VariableContext.h"
#include "cmn/anim/Variables.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/Print.h"
#include "cmn/core/math/Matrix.h"
#include "support/GuardedVorAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

GuardedVorAllocator g_fuzzAllocator;
Dravo::VariableContext g_fuzzContext;
int g_blocksBetweenInputs = 0;  // the context's declarations
// The pools of a match's animation system, smaller.
constexpr std::int32_t kFuzzNodes = 256;
constexpr std::int32_t kFuzzInstances = 16;
constexpr std::int32_t kFuzzStates = 8;
constexpr int kFuzzUpdates = 4;
constexpr std::int32_t kFuzzScripts = 4;
constexpr int kFuzzScriptSteps = 3;

void QuietEngine(const char*) {}

// Every answer of the trajectory, at the ends, between and beyond them.
void SampleEverywhere(const Dravo::Trajectory& trajectory)
{
    for (const float time : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 7.5f, 1e30f}) {
        for (const bool mirror : {false, true}) {
            float position[3];
            float rotation[4];
            float x = 0;
            float z = 0;
            float heading = 0;
            trajectory.SamplePose(time, position, rotation, mirror);
            trajectory.SampleEuler(time, position, rotation, mirror);
            trajectory.Sample2D(time, &x, &z, &heading, mirror);
        }
    }
}

// Plays each of the first states and asks for every other from it, a few
// updates each; every node record and instance must come back.
void PlayStates(const Dravo::Database& database, Dravo::VariableBlock* variables)
{
    Dravo::HandleList states(kFuzzStates, 1);
    database.CollectByKind(states, Dravo::kKindState, nullptr);
    AnimManager* manager = GetAnimManager();
    if (!manager->Init(kFuzzNodes, 4, kFuzzInstances)) std::abort();
    {
        AnimAnchorController controller;
        AnimStatePlayer player;
        player.SetBlendOutput(&controller);
        player.SetVariables(variables);
        for (Dravo::Handle* state : states) {
            player.PlayImmediately(state, 0.5f);
            for (Dravo::Handle* other : states) {
                player.RequestState(other, 0);
                for (int update = 0; update < kFuzzUpdates; ++update) player.Update(1.0f);
                // The output holds only records that are still handed out.
                const AnimNodeTable& nodes = controller.GetBlendOutput().nodes;
                for (std::int32_t i = 0; i < nodes.count; ++i)
                    if (nodes.nodes[i]->marker != kNodeInUseMarker) std::abort();
            }
        }
        player.Reset();
    }
    if (manager->FreeNodeCount() != kFuzzNodes || manager->FreeInstanceCount() != kFuzzInstances) std::abort();
}

// A scripter that mirrors by the object's id and gives every object an
// update function, so that curves, placements and constraints all run.
void FuzzScriptUpdate(Dravo::ScriptObject*, std::int32_t, float*) {}
bool FuzzScriptCallback(std::int32_t code, Dravo::Record* object, std::int32_t, void* inOut, void* out)
{
    if (code == Dravo::kScriptOrigin) {
        *static_cast<std::int32_t*>(inOut) = static_cast<std::int32_t>(object->GetId() & 3);
        return true;
    }
    if (code != Dravo::kScriptObjectInit) return false;
    *static_cast<Dravo::ScriptUpdateFunction*>(out) = FuzzScriptUpdate;
    return true;
}

// Attaches each of the first scripts with and without the scripter, seeks,
// steps and asks every query.
void PlayScripts(Dravo::Database& database)
{
    Dravo::HandleList scripts(kFuzzScripts, 1);
    database.CollectByKind(scripts, Dravo::kKindScript, nullptr);
    Dravo::ScriptPlayer player;
    const std::initializer_list<Dravo::ScriptCallbackFunction> callbacks = {FuzzScriptCallback, nullptr};
    for (Dravo::ScriptCallbackFunction callback : callbacks) {
        player.Bind(&database, callback);
        for (Dravo::Handle* script : scripts) {
            if (!player.Attach(script)) continue;
            for (const std::int32_t frame : {0, player.GetLength() / 2, -1, 100001}) {
                player.Seek(frame);
                for (int step = 0; step < kFuzzScriptSteps; ++step) player.Step();
            }
            (void)player.IsFinished();
            float position[3];
            float target[3];
            float fieldOfView = 0;
            float roll = 0;
            for (std::int32_t i = 0; i <= player.CountCameras(); ++i)
                player.GetCamera(i, position, target, &fieldOfView, &roll);
            const Dravo::Trajectory* trajectory = nullptr;
            bool mirror = false;
            ZK::Math::Matrix44 matrix;
            player.FindActorPlacement("Idle", position, target);
            player.FindActorAnimation("glide", &trajectory, &mirror);
            player.GetObjectMatrix("bank0", &matrix);
        }
    }
    player.Stop();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    YOM::EngineConfig config;
    config.print = QuietEngine;
    config.registryMode = 1;
    if (!YOM::StartEngineCore(config)) std::abort();
    EnablePrintChannel(kPrintChZkglAnim, false);
    g_fuzzAllocator.SetLargestBlock(std::size_t{8} << 20);
    SetAnimAllocator(&g_fuzzAllocator);
    if (!g_fuzzContext.CreateVariables(4) ||
        !Dravo::VariableContext::DefineVariable("motion:speed", YOM::kTypeFloat, 0))
        std::abort();
    g_blocksBetweenInputs = g_fuzzAllocator.Live();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > UINT32_MAX) return 0;
    {
        Dravo::Database database;
        if (!database.Initialise(&g_fuzzContext)) std::abort();
        Dravo::Database::RegisterGlobalObjects(database);
        database.SetCopyNames(size & 1);
        database.LoadFile(data, static_cast<std::uint32_t>(size));
        std::size_t names = 0;
        for (std::int32_t i = 0; i < database.RecordCount(); ++i) {
            const Dravo::Record* record = database.GetRecord(i);
            if (database.FindRecordById(record->GetId()) != record) std::abort();
            if (const char* name = database.FindRecord(record)) names += std::strlen(name);
            names += std::strlen(record->GetClassName());
        }
        for (int kind = 0; kind < 32; ++kind) database.CountByKind(kind, nullptr);
        (void)names;
        for (std::int32_t i = 0; i < database.RecordCount(); ++i) {
            const Dravo::Record* record = database.GetRecord(i);
            if (record->GetKind() != Dravo::kKindRawAnimation) continue;
            if (const Dravo::Trajectory* trajectory = static_cast<const Dravo::RawAnimation*>(record)->GetTrajectory())
                SampleEverywhere(*trajectory);
        }
        YOM::RegistryFolder* provider = YOM::GetRegistry()->FindFolder("fuzz", true);
        Dravo::VariableBlock* variables = Dravo::CreateVariableBlock(database, 1, &provider, nullptr);
        PlayStates(database, variables);
        PlayScripts(database);
        delete variables;
        database.Clear();
    }
    GetAnimManager()->Shutdown();
    Dravo::ClearGlobalClasses();
    if (g_fuzzAllocator.Live() != g_blocksBetweenInputs) std::abort();
    return 0;
}
