// The cost of one physics library step: the puck flying over the ice (one
// integration, one pair test, one resolution pass) and a full island of
// seven balls bouncing off each other and the ice. Reports microseconds per
// step and the step's share of the 1/30 s AI step; no peer library is
// measured beside it.
#include "cmn/physics/BodyHandle.h"
#include "cmn/physics/Library.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Shapes.h"
#include "support/LowMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr float kBenchAiStep = 0.033333335f;

// Blocks below 4 GB, as the library's pools need.
class BenchAllocator final : public Physics::Allocator {
public:
    void* Alloc(std::size_t size, const Physics::AllocOption&) override { return lowmem::Alloc(size); }
    void Free(void* block, std::int32_t) override { lowmem::Free(block); }
};

Physics::BodyDesc BenchBody(float mass, const Physics::Vector4& inertia, const Physics::Vector4& position)
{
    return Physics::BodyDesc{mass,
                             9.8f,
                             0.0f,
                             0.001f,
                             0.5f,
                             {mass * inertia.x, 0, 0, 0, mass * inertia.y, 0, 0, 0, mass * inertia.z},
                             position,
                             {0.0f, 0.0f, 0.0f, 1.0f}};
}

// The library as the game starts it, with the ice plane.
class BenchWorld {
public:
    BenchWorld()
    {
        Physics::Config config{};
        config.allocator = &allocator_;
        config.gravityDirection = {0.0f, 1.0f, 0.0f, 0.0f};
        Physics::Init(config);
        const float restitution = 0.99f;
        ice_ = Physics::CreateStaticBodyHandle(&restitution, 0, "ice");
        plane_.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        plane_.point = {0.0f, 0.0f, 0.0f, 1.0f};
        ice_->AddShape(&plane_);
    }
    ~BenchWorld()
    {
        Physics::DestroyStaticBodyHandle(ice_);
        Physics::Shutdown();
        Physics::SetAllocator(nullptr);
    }

private:
    BenchAllocator allocator_;
    Physics::StaticBodyHandle* ice_;
    Physics::PlaneShape plane_;
};

// The wall time of the loop per step, in microseconds and as a share of the
// AI step in percent.
void ReportStepCost(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perStep = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep * 1e6;
    state.counters["percent_of_ai_step"] = 100.0 * perStep / kBenchAiStep;
}

void BM_PuckOverTheIce(benchmark::State& state)
{
    BenchWorld world;
    Physics::BodyHandle* puck =
        Physics::CreateBodyHandle(BenchBody(0.5f, Physics::CylinderInertia(0.0508f, 0.0762f), {0, 1, 0, 1}), 3, "puck");
    Physics::CylinderShape shape(0.0762f, 0.0254f);
    puck->AddShape(&shape);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        puck->SetPosition({0.0f, 1.0f, 0.0f, 1.0f});
        puck->SetVelocity({10.0f, 2.0f, 0.0f, 0.0f});
        Physics::Step(kBenchAiStep);
        benchmark::DoNotOptimize(puck->GetState()->position.y);
    }
    ReportStepCost(state, start);
    Physics::DestroyBodyHandle(puck);
}
BENCHMARK(BM_PuckOverTheIce);

void BM_FullIslandOfBalls(benchmark::State& state)
{
    constexpr int kBalls = 7;
    BenchWorld world;
    std::vector<Physics::BodyHandle*> balls;
    std::vector<Physics::SphereShape> shapes(kBalls, Physics::SphereShape(0.1f));
    for (int i = 0; i < kBalls; ++i) {
        balls.push_back(Physics::CreateBodyHandle(
            BenchBody(1.0f, Physics::SphereInertia(0.1f), {0.0f, 0.0f, 0.0f, 1.0f}), 2, "ball"));
        balls.back()->AddShape(&shapes[static_cast<std::size_t>(i)]);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Side by side just above the ice, each closing on its neighbour.
        for (int i = 0; i < kBalls; ++i) {
            const float x = 0.22f * static_cast<float>(i);
            balls[static_cast<std::size_t>(i)]->SetPosition({x, 0.15f, 0.0f, 1.0f});
            balls[static_cast<std::size_t>(i)]->SetVelocity({i % 2 ? -2.0f : 2.0f, -2.0f, 0.0f, 0.0f});
        }
        Physics::Step(kBenchAiStep);
        benchmark::DoNotOptimize(balls[0]->GetState()->position.x);
    }
    ReportStepCost(state, start);
    for (Physics::BodyHandle* ball : balls) Physics::DestroyBodyHandle(ball);
}
BENCHMARK(BM_FullIslandOfBalls);

}  // namespace

BENCHMARK_MAIN();
