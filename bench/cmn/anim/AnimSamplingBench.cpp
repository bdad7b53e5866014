// Figures of the animation channels and the rig: sampling a 60-bone clip
// compressed as DeltaQ rotations and DeltaF1 translations, beside the same
// clip as plain float frames; and a whole rig evaluation of one character
// (two layers sampled, blended and turned into world matrices).
#include "cmn/anim/RigAsset.h"
#include "cmn/anim/zkgl/ChannelRecords.h"
#include "cmn/anim/zkgl/EvalRuntime.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimRig.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"
#include "cmn/core/math/Quaternion.h"
#include "support/GuardedVorAllocator.h"
#include "support/LowMemoryAllocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// kBones sets the bone count for both clips, the character built in Stage and the two target
// lists, so all of them stay the same size.
constexpr int kBones = 60;
// Key loops run k from 0 to kFrames inclusive. The compressed parts are given kFrames (239) frames
// while the raw parts are given kFrames + 1 (240).
constexpr int kFrames = 239;       // 240 keys: 30 blocks of 8
constexpr float kStep = 0.5f;      // 30 Hz updates of 60 Hz data

// Rotations and translations of every bone over the clip.
struct Clip {
    // Rotations are indexed [bone][key]. Translations hold one vector per bone axis, indexed [3 *
    // bone + axis][key], so there are 180 vectors of 240 values each.
    std::vector<std::vector<animchannels::Rotation>> rotations;
    std::vector<std::vector<float>> translations;   // x, y, z per bone
};

const Clip& WalkClip()
{
    // The static local builds the clip once, on the first call, so the compressed and raw clips
    // encode exactly the same keys.
    static const Clip clip = [] {
        Clip c;
        for (int b = 0; b < kBones; ++b) {
            std::vector<animchannels::Rotation> keys;
            for (int k = 0; k <= kFrames; ++k) {
                // The axis depends only on the bone and is normalised before use. Only the angle
                // changes from key to key, with amplitude 0.5 and a phase offset by the bone
                // index.
                ZK::Math::Vector3 axis{std::sin(0.1f * b), std::cos(0.1f * b), 0.2f};
                ZK::Math::Vector3::Normalize(&axis, &axis);
                ZK::Math::Quaternion q;
                ZK::Math::Quaternion::FromAxisAngle(&axis, 0.5f * std::sin(0.05f * k + b), &q);
                keys.push_back({q.x, q.y, q.z, q.w});
            }
            c.rotations.push_back(keys);
            for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
                std::vector<float> values;
                // Each axis of each bone is a sine of amplitude 0.1, phase-shifted by both the
                // bone and the axis, so no two vectors are identical.
                for (int k = 0; k <= kFrames; ++k) values.push_back(0.1f * std::sin(0.03f * k + b + axisIndex));
                c.translations.push_back(values);
            }
        }
        return c;
    }();
    return clip;
}

// Rotation targets 0, 4 ...; translations at slot kBones + b.
std::vector<std::uint16_t> RotationTargets()
{
    std::vector<std::uint16_t> targets;
    // Bone b's rotation targets slot 4 * b; for example, bone 2 targets slot 8.
    for (int b = 0; b < kBones; ++b) targets.push_back(static_cast<std::uint16_t>(4 * b));
    return targets;
}

std::vector<std::uint16_t> TranslationTargets()
{
    std::vector<std::uint16_t> targets;
    for (int b = 0; b < kBones; ++b) {
        // Compressed translations take one target per component: bone 0 gets 240, 241 and 242, and
        // bone 1 gets 244, 245 and 246, matching the [3 * bone + axis] order of
        // Clip::translations.
        for (int c = 0; c < 3; ++c) targets.push_back(static_cast<std::uint16_t>(4 * (kBones + b) + c));
    }
    return targets;
}

void AddCompressedClip(zkgltest::RecordArena& arena, zkgltest::AnimBlock& block, const char* name)
{
    const Clip& clip = WalkClip();
    zkgltest::SkelDeltaParts parts;
    parts.frameCount = kFrames;
    // Rotations and translations go into separate parts, each with its own target list in the same
    // order as the encoded vectors.
    parts.rotations = zkgltest::AddRotations(arena, block, animchannels::EncodeDeltaQ(clip.rotations, 3, kBones / 2), RotationTargets());
    parts.mirroredFloats = zkgltest::AddFloats(arena, block, animchannels::EncodeDeltaF1(clip.translations, 3), TranslationTargets());
    zkgltest::AddSkelDelta(arena, block, name, parts);
}

void AddRawClip(zkgltest::RecordArena& arena, zkgltest::AnimBlock& block, const char* name)
{
    const Clip& clip = WalkClip();
    zkgltest::RawParts parts;
    parts.frameCount = kFrames + 1;
    parts.counts[ZkglAnim::RawAnimation::kRotations] = kBones;
    parts.counts[ZkglAnim::RawAnimation::kVectorsA] = kBones;
    parts.targets = RotationTargets();
    // Raw translations take one target per bone (240, 244, ...) rather than one per component, in
    // line with counts[kVectorsA] being kBones.
    for (int b = 0; b < kBones; ++b) parts.targets.push_back(static_cast<std::uint16_t>(4 * (kBones + b)));
    // Frames are laid out as every key's 60 rotations (240 × 60 × 4 floats), followed by every
    // key's 60 translations (240 × 60 × 3 floats).
    for (int k = 0; k <= kFrames; ++k) {
        for (int b = 0; b < kBones; ++b) parts.frames.insert(parts.frames.end(), clip.rotations[b][k].begin(), clip.rotations[b][k].end());
    }
    for (int k = 0; k <= kFrames; ++k) {
        for (int b = 0; b < kBones; ++b) {
            for (int c = 0; c < 3; ++c) parts.frames.push_back(clip.translations[3 * b + c][k]);
        }
    }
    zkgltest::AddRaw(arena, block, name, parts);
}

// The runtime, the plug-ins, a 60-bone character and both clips.
class Stage {
public:
    Stage()
    {
        // The allocator is swapped before anything else is built, so the runtime, block and rig
        // all draw on animMemory_. The destructor restores the previous allocator only as its last
        // step.
        previous_ = SetAnimAllocator(&animMemory_);
        started_ = zkgltest::StartEvalRuntime();
        block_ = std::make_unique<zkgltest::AnimBlock>();
        rigasset::RigDescription outline{.name = "Skater"};
        for (int b = 0; b < kBones; ++b) outline.bones.push_back("Bone" + std::to_string(b));
        rigasset::AddRig(arena_, *block_, outline, held_);
        AddCompressedClip(arena_, *block_, "walk");
        AddRawClip(arena_, *block_, "walk raw");
        // Link is attempted only when the runtime started; a failure in either step leaves linked_
        // false.
        linked_ = started_ && block_->Link();
        rig_.Construct();
        // Create runs only on a linked block. Ready() checks both linked_ and the blended pose, so
        // the benchmarks skip when either step fails.
        if (linked_) rig_.Create(ZkglCore::GetTypeRegistry()->Symbols(), "Skater", 2, 2);
    }
    ~Stage()
    {
        // Teardown runs in reverse order of construction: rig, block, held names, runtime, then
        // the manager, all before the allocator is restored.
        rig_.Release();
        block_.reset();
        for (ZkglCore::String name : held_) ZkglCore::String::Release(name);
        zkgltest::StopEvalRuntime();
        // The manager the rig asked for the project lives in this stage's memory.
        GetAnimManager()->Shutdown();
        SetAnimAllocator(previous_);
    }
    bool Ready() const { return linked_ && rig_.GetBlendedPose(); }
    const void* Animation(const char* name) const { return block_->Find<void>("ZkglAnim::Animation_0", name); }
    AnimRig& Rig() { return rig_; }
    zkgltest::RecordArena& Arena() { return arena_; }

private:
    // Members are constructed in declaration order and destroyed in reverse. lowMemory_ and
    // animMemory_ are therefore set up first and outlive the arena, block, names and rig.
    ScopedLowMemory lowMemory_;
    GuardedVorAllocator animMemory_;
    VorAllocator* previous_ = nullptr;
    zkgltest::RecordArena arena_;
    std::unique_ptr<zkgltest::AnimBlock> block_;
    std::vector<ZkglCore::String> held_;
    AnimRig rig_;
    bool started_ = false;
    bool linked_ = false;
};

// Time advances by half a frame and wraps by subtracting kFrames, so it stays in (0, 239]. For
// example, 239.0 becomes 239.5, which wraps to 0.5.
float Advance(float& time)
{
    time += kStep;
    if (time > kFrames) time -= kFrames;
    return time;
}

// One animation evaluator sampling the clip into a pose of the rig.
void SampleClip(benchmark::State& state, const ZkglAnim::EvalPlugin& plugin, const char* clip)
{
    Stage stage;
    if (!stage.Ready()) {
        state.SkipWithError("the stage did not build");
        return;
    }
    zkgltest::RecordArena& arena = stage.Arena();
    // The instance size depends on the plug-in and on the 16384 value. The same value must be
    // passed to Construct, whose storage is taken from the stage's arena.
    const int bytes = ZkglAnim::Evaluator::InstanceSize(&plugin, 16384);
    ZkglAnim::Evaluator* sampler = ZkglAnim::Evaluator::Construct(arena.Allocate(static_cast<std::size_t>(bytes)), &plugin, 16384);
    // The time lives in the arena so the evaluator reads it through the pointer on every Evaluate,
    // and Advance changes it in place.
    float* time = arena.Make(0.0f);
    sampler->External(ZkglAnim::kSampleTime)->SetData(time);
    sampler->External(ZkglAnim::kSamplePose)->SetData(stage.Rig().GetLayerPose(0));
    // The const_cast is needed because SetData takes a non-const pointer.
    sampler->External(ZkglAnim::kSampleAnimation)->SetData(const_cast<void*>(stage.Animation(clip)));
    for (auto _ : state) {
        Advance(*time);
        ZkglAnim::Evaluator::Evaluate(sampler);
        // Reading the first value of layer 0's pose keeps the sampled result observable to the
        // optimiser.
        benchmark::DoNotOptimize(stage.Rig().GetLayerPose(0)->Data()[0]);
    }
    ZkglAnim::Evaluator::Destruct(sampler);
    // One item is one sample of the whole 60-bone clip.
    state.SetItemsProcessed(state.iterations());
}

void SampleCompressedClip(benchmark::State& state) { SampleClip(state, ZkglAnim::kSkelDeltaAnimEvalPlugin, "walk"); }
BENCHMARK(SampleCompressedClip);

void SampleCompressedClip_RawFrames(benchmark::State& state) { SampleClip(state, ZkglAnim::kRawAnimEvalPlugin, "walk raw"); }
BENCHMARK(SampleCompressedClip_RawFrames);

// Two layers of the compressed clip at different times, blended and turned
// into world matrices: what a character costs per update.
void EvaluateRig(benchmark::State& state)
{
    Stage stage;
    if (!stage.Ready()) {
        state.SkipWithError("the stage did not build");
        return;
    }
    AnimRig& rig = stage.Rig();
    // The two slots taken here are reused on every iteration for layers 0 and 1.
    AnimRig::LayerSlot* slots[2] = {rig.TakeFreeSlot(), rig.TakeFreeSlot()};
    const void* walk = stage.Animation("walk");
    float time = 0.0f;
    for (auto _ : state) {
        Advance(time);
        rig.SetLayer(slots[0], 0, walk, time, rig.GetLayerPose(0), 0.7f, false);
        // The second layer runs 40 frames ahead, with fmod keeping its time in [0, 239). Weights
        // 0.7 and 0.3 are given to the two layers.
        rig.SetLayer(slots[1], 1, walk, std::fmod(time + 40.0f, static_cast<float>(kFrames)), rig.GetLayerPose(1), 0.3f, false);
        rig.BlendPoses(rig.GetBlendedPose(), 2);
        // Reading a field of the last bone's matrix keeps the whole chain of matrices observable.
        rig.PoseToMatrices(rig.GetBlendedPose(), rig.GetPoseMatrices(), 1);
        benchmark::DoNotOptimize(rig.GetPoseMatrices()[kBones - 1].m[3][0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EvaluateRig);

} // namespace

BENCHMARK_MAIN();
