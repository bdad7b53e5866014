// The cost of one animation tick of a match: the state players of 14
// characters updated once each over a test-built graph (a linear chooser
// blending two clips, a bilinear chooser over three, nested conductors, a
// time warper and transitions that fire on their clips' events), while the
// characters keep asking for the other state. Reports microseconds per tick
// and the tick's share of the 1/30 s AI step; no peer library is measured
// beside it.
#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/RecordRegistry.h"
#include "cmn/anim/VariableContext.h"
#include "cmn/anim/Variables.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/StdTypes.h"
#include "support/AnimGraphBodies.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBenchCharacters = 14;
// This is 1/30 s as a float, used only as the divisor for the share of the AI step.
constexpr float kBenchAiStep = 0.033333335f;
// Each character asks for the other state this often, in ticks.
constexpr int kBenchRequestPeriod = 45;

// The engine's print callback discards every message, so benchmark output stays clean.
void QuietBenchEngine(const char*) {}

animdb::Bytes BenchGraph()
{
    using animdb::Body;
    using animdb::FloatInputBody;
    animdb::DatabaseWriter writer;
    // One parameter set, "motion", holds four floats; each character later looks them up as
    // "motion:speed", "motion:x", "motion:y" and "motion:rate".
    writer.ParameterSets({{"motion", {{"speed", animdb::kFloatType}, {"x", animdb::kFloatType},
                                      {"y", animdb::kFloatType}, {"rate", animdb::kFloatType}}}})
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {0, 1, 0.1f}, {0, 2, 0.2f}})})
        .Add({"Event", 3, animdb::EventBody(0.5f, YOM::kTypeInt)})
        .Add({"Event", 4, animdb::EventBody(10.0f, YOM::kTypeFloat)})
        .Add({"Event", 5, animdb::EventBody(40.0f, YOM::kTypeBool)});
    // Clips 10 to 14 share raw animation 2 and events 3, 4 and 5. Only clip 12 passes true as the
    // last argument.
    for (std::uint32_t clip = 10; clip < 15; ++clip)
        writer.Add({"Animation", clip, animdb::AnimationBody(2, 0, 1, 1, {3, 4, 5}, clip == 12)});
    // Records refer to each other by id. State 100 ("Idle") uses 20 and state 101 ("Skate") uses
    // 14. Connections 200 and 201 lead to each other's state, both through transition 300.
    writer.Add({"Conductor", 20, animdb::ConductorBody(30, {40}, {10, 21})})
        .Add({"LinearChooserRecord", 30, animdb::LinearChooserBody(1, true, "motion:speed", {{10, 0, 0.5f}, {21, 1, 1.5f}})})
        .Add({"Conductor", 21, animdb::ConductorBody(31, {}, {11, 12, 13})})
        .Add({"BiLinearChooserRecord", 31,
              animdb::BilinearChooserBody(1, true, {{11, 0, 0}, {12, 1, 0}, {13, 0, 1}}, {{0, 1, 2}},
                                          {{0, 1}, {1, 2}, {2, 0}})})
        .Add({"TimeWarperRecord", 40, animdb::TimeWarperBody("motion:rate", YOM::kTypeFloat, YOM::kTypeBool)})
        .Add({"State", 100, animdb::StateBody(true, 20, {200}), 0, "Idle"})
        .Add({"State", 101, animdb::StateBody(true, 14, {201}), 0, "Skate"})
        .Add({"Connection", 200, animdb::ConnectionBody(101, {300})})
        .Add({"Connection", 201, animdb::ConnectionBody(100, {300})})
        .Add({"Transition", 300, animdb::TransitionBody(6.0f, 0.1f, 1, YOM::kTypeInt, YOM::kTypeInt)});
    return writer.Build();
}

// A database and the animation pools as a match sets them up.
class BenchAnimation {
public:
    BenchAnimation()
    {
        YOM::EngineConfig config;
        config.registryMode = 1;
        config.print = QuietBenchEngine;
        // Startup aborts on the first failing step, taken in order: engine, variable context, then
        // database.
        if (!YOM::StartEngineCore(config) || !context_.CreateVariables(0) || !database_.Initialise(&context_))
            std::abort();
        Dravo::Database::RegisterGlobalObjects(database_);
        const animdb::Bytes image = BenchGraph();
        // The database image is built in memory and loaded from its bytes, so no file is read.
        if (!database_.LoadFile(image.data(), static_cast<std::uint32_t>(image.size()))) std::abort();
        if (!GetAnimManager()->Init(1024, 16, 64)) std::abort();
        for (int i = 0; i < kBenchCharacters; ++i) {
            Character& character = characters_[i];
            character.variables = Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr);
            const auto slot = [&](const char* name) { return database_.GetParameters().LookupParameter(name); };
            // Speeds step by 0.1 with i % 10, giving characters 0 to 13 the values 0.0 to 0.9,
            // with 10 to 13 repeating 0.0 to 0.3.
            character.variables->SetFloat(slot("motion:speed"), 0.1f * static_cast<float>(i % 10));
            character.variables->SetFloat(slot("motion:x"), 0.2f);
            character.variables->SetFloat(slot("motion:y"), 0.3f);
            character.variables->SetFloat(slot("motion:rate"), 1.5f);
            character.player.SetBlendOutput(&character.controller);
            character.player.SetVariables(character.variables);
            // Every character starts in state 100, with start times staggered by 0.05 per
            // character index.
            character.player.PlayImmediately(database_.FindHandle(100), 0.05f * static_cast<float>(i));
        }
    }
    // Players are reset before their variable blocks are deleted, since each player was given its
    // block through SetVariables.
    ~BenchAnimation()
    {
        for (Character& character : characters_) {
            character.player.Reset();
            delete character.variables;
        }
        database_.Clear();
        GetAnimManager()->Shutdown();
        context_.ReleaseVariables();
        Dravo::ClearGlobalClasses();
        YOM::StopEngineCore();
    }

    void Tick()
    {
        ++tick_;
        for (int i = 0; i < kBenchCharacters; ++i) {
            Character& character = characters_[i];
            // Because the 14 indices are below 45, each tick matches at most one character. For
            // example, tick 45 selects character 0 and tick 44 selects character 1, so each
            // character toggles every 45 ticks.
            if ((tick_ + i) % kBenchRequestPeriod == 0) {
                // A skating character asks for state 100 and an idle one for state 101; the flag
                // flips after each request.
                character.player.RequestState(database_.FindHandle(character.skating ? 100 : 101), 0);
                character.skating = !character.skating;
            }
            character.player.Update(1.0f);
            benchmark::DoNotOptimize(character.controller.GetBlendOutput().nodes.count);
        }
    }

private:
    struct Character {
        AnimAnchorController controller;
        AnimStatePlayer player;
        Dravo::VariableBlock* variables = nullptr;
        bool skating = false;
    };

    Dravo::VariableContext context_;
    Dravo::Database database_;
    Character characters_[kBenchCharacters];
    long tick_ = 0;
};

void BM_AnimationTickOf14Characters(benchmark::State& state)
{
    BenchAnimation animation;
    // The wall-clock span covers the whole timed loop, so perTick includes the framework's loop
    // overhead.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) animation.Tick();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perTick = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_tick"] = perTick * 1e6;
    // As an example, 100 µs per tick gives 100 × 1e-6 / 0.0333 × 100 ≈ 0.3 percent.
    state.counters["percent_of_ai_step"] = 100.0 * perTick / kBenchAiStep;
}
BENCHMARK(BM_AnimationTickOf14Characters);

} // namespace

BENCHMARK_MAIN();
