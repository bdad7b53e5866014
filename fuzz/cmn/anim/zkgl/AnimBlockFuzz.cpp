// Fuzz target of animation data blocks: any bytes are validated and linked
// through the graphics runtime, whose registry knows the animation records
// and whose plug-ins are registered. Every exported template is instantiated
// and destroyed, the usable ".Pose" objects kept as poses; every exported
// animation is sampled at a few times by each sampling plug-in (the skeletal
// one into a pose of the fuzzer's and into each kept pose, whole, through
// each usable exported mask and mirrored); every usable skeleton poses every
// animation through the bone positions and turns each kept pose into
// matrices; every pose is unpacked, blended and read bone by bone, whole and
// through each mask, and every mask is searched. Nothing may be read or
// written outside the block and the objects made from it, and everything is
// given back.
#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/anim/zkgl/ObjectTemplate.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"
#include "cmn/anim/zkgl/Skeleton.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/anim/zkgl/AnimRecordImage.h"
#include "cmn/anim/zkgl/EvalRuntime.h"

#include "../../gfx/core/FuzzedBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using ZkglAnim::DofMask;
using ZkglAnim::Evaluator;
using ZkglAnim::Pose;
using ZkglCore::RegisteredName;

// Times before zero, at zero, inside, at one and far beyond the clip. EvaluateAtTimes walks them
// in this ascending order, and the event sampler uses each neighbouring pair as a previous and
// current time.
constexpr float kSampleTimes[] = {-1.5f, 0.0f, 0.4f, 1.0f, 2.75f, 7.5f, 40.0f, 1e6f};
// Private bytes of the samplers, as the rig's animation evaluators have.
constexpr int kSamplerState = 4096;
// State bytes of the bone position evaluator, sixteen times the samplers' kSamplerState.
constexpr int kBonePosState = 65536;
// The pose of the fuzzer's own: four-float slots, neighbours mirror partners.
constexpr int kSlotPoseSlots = 64;
// Number of 32-bit values in the user object, so its buffer is 4 * 64 = 256 bytes.
constexpr int kUserValues = 64;
// Weights the morph plug-in may write: a channel count is 16-bit.
constexpr int kMostWeights = 65536;
// What of a block the fuzzer takes, at most.
constexpr std::size_t kMostOfAKind = 8;
// Most bones that ReadPose reads one by one. Its loop also tries bone -1 and, when the map has
// fewer bones than this, the index one past the last bone.
constexpr int kBonesRead = 16;

// Read values are summed here so that each read feeds a global.
std::uint32_t g_fuzzSink = 0;

// Handler given to the event sampler. Each delivered event adds its id, key, type value and its
// first parameterCount parameters to g_fuzzSink.
class SummingHandler final : public ZkglAnim::EventHandler {
public:
    void HandleEvent(const ZkglAnim::AnimEvent& event) override
    {
        g_fuzzSink += static_cast<std::uint32_t>(event.id + event.key + event.typeValue);
        for (int p = 0; p < event.parameterCount; ++p) g_fuzzSink += event.parameters[p];
    }
};

// What the block exports that the fuzzer uses.
struct Exports {
    // Exported animations, kept without any check. Each list in Exports is capped at kMostOfAKind
    // entries.
    std::vector<const void*> animations;
    // Only masks that DofMask::IsUsable accepts are kept here.
    std::vector<const DofMask*> masks;
    std::vector<const ZkglAnim::Skeleton*> skeletons;
    struct Template {
        // Template of one exported object; pose is true when the export name ends in ".Pose".
        const ZkglAnim::ObjectInfo* info;
        bool pose;
    };
    std::vector<Template> templates;
};

// The length test runs before the pointer arithmetic, so a shorter text never indexes before its
// start. For example, "Rig.Pose" ends with ".Pose", while "Pose" does not end with ".Pose".
bool EndsWith(const char* text, const char* end)
{
    const std::size_t length = std::strlen(text), endLength = std::strlen(end);
    return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

// Walks every entry of the block and sorts it by registered type name. Entries are skipped when
// GetEntry fails or gives null data. Because the cap is checked before the usability test,
// unusable masks and skeletons do not count toward it.
Exports FindExports(const void* block)
{
    Exports found;
    for (int i = 0; i < ZkglCore::QfmFile::GetEntryCount(block); ++i) {
        ZkglCore::String type;
        ZkglCore::AssetName asset;
        void* data = nullptr;
        if (ZkglCore::QfmFile::GetEntry(block, i, &type, &asset, &data) == ZkglCore::kResultOk && data) {
            // Starts empty, so EndsWith sees a terminated string even if GetText writes nothing.
            char name[256] = "";
            ZkglCore::AssetName::GetText(asset, name, sizeof name);
            if (type == *RegisteredName<"ZkglAnim::Animation_0">() && found.animations.size() < kMostOfAKind) {
                found.animations.push_back(data);
            } else if (type == *RegisteredName<"ZkglAnim::DofMask_0">() && found.masks.size() < kMostOfAKind) {
                if (DofMask::IsUsable(static_cast<const DofMask*>(data))) found.masks.push_back(static_cast<const DofMask*>(data));
            } else if (type == *RegisteredName<"ZkglAnim::Skeleton_0">() && found.skeletons.size() < kMostOfAKind) {
                const auto* skeleton = static_cast<const ZkglAnim::Skeleton*>(data);
                if (ZkglAnim::Skeleton::IsUsable(skeleton)) found.skeletons.push_back(skeleton);
            } else if (type == *RegisteredName<"ZkglAnim::ObjectInfo_0">() && found.templates.size() < kMostOfAKind) {
                // Templates are kept whether or not they are poses; Exercise creates each one and
                // keeps only the pose ones it can use.
                found.templates.push_back({static_cast<const ZkglAnim::ObjectInfo*>(data), EndsWith(name, ".Pose")});
            }
        }
        // Released on every iteration, including entries whose look-up failed.
        ZkglCore::String::Release(type);
        ZkglCore::AssetName::Release(asset);
    }
    return found;
}

// The instances the fuzzer made, destructed at the end.
class Instances {
public:
    // Holds the arena by reference, so the arena must outlive this object; Exercise declares it
    // first for that reason.
    explicit Instances(zkgltest::RecordArena& arena) : arena_(arena) {}
    ~Instances()
    {
        // Evaluators are destructed before the template objects are destroyed, so none outlives a
        // pose it was given as data.
        for (Evaluator* evaluator : evaluators_) Evaluator::Destruct(evaluator);
        for (const Made& made : objects_) ZkglAnim::ObjectTemplate::Destroy(made.info, made.object);
    }
    // Copying is deleted because a copy would destruct the same evaluators and destroy the same
    // objects twice.
    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

    // Asks the plug-in for its instance size with the given state bytes, constructs the evaluator
    // in arena memory and records it for destruction.
    Evaluator* New(const ZkglAnim::EvalPlugin& plugin, int stateSize = 0)
    {
        void* memory = arena_.Allocate(static_cast<std::size_t>(Evaluator::InstanceSize(&plugin, stateSize)));
        evaluators_.push_back(Evaluator::Construct(memory, &plugin, stateSize));
        return evaluators_.back();
    }
    // The result code is ignored; only non-null objects are recorded, so only those are destroyed
    // later.
    void* Create(const ZkglAnim::ObjectInfo* info)
    {
        int result;
        void* object = ZkglAnim::ObjectTemplate::Create(info, &result);
        if (object) objects_.push_back({info, object});
        return object;
    }

private:
    struct Made {
        const ZkglAnim::ObjectInfo* info;
        void* object;
    };
    zkgltest::RecordArena& arena_;
    std::vector<Evaluator*> evaluators_;
    std::vector<Made> objects_;
};

// The values the samplers read and write, in library memory.
struct Inputs {
    // All values live in arena memory. weights spans 4 * 65536 bytes, one float per weight the
    // morph plug-in may write. The handler is constructed in place inside the arena.
    explicit Inputs(zkgltest::RecordArena& arena)
        : time(arena.Make(0.0f)), previousTime(arena.Make(0.0f)), mirror(arena.Make<std::uint8_t>(0)),
          weights(reinterpret_cast<float*>(arena.Allocate(4 * kMostWeights))),
          user(arena.Make(ZkglAnim::UserObject{kUserValues, reinterpret_cast<std::uint32_t*>(arena.Allocate(4 * kUserValues))})),
          position(arena.Make(ZK::Math::Vector3{})), facing(arena.Make(0.0f)),
          handler(new (arena.Allocate(sizeof(SummingHandler))) SummingHandler)
    {
    }

    float* time;
    float* previousTime;
    std::uint8_t* mirror;
    float* weights;
    ZkglAnim::UserObject* user;
    ZK::Math::Vector3* position;
    float* facing;
    SummingHandler* handler;
};

// Partners are s ^ 1, so slots 0 and 1, 2 and 3, and so on up to 62 and 63 mirror each other.
// There are 64 * 4 = 256 floats, all set to 0.5.
Pose* SlotPose(zkgltest::RecordArena& arena)
{
    zkgltest::MapDescription outline;
    for (int s = 0; s < kSlotPoseSlots; ++s) outline.partners.push_back(static_cast<std::uint16_t>(s ^ 1));
    return zkgltest::MakePose(arena, zkgltest::MakeMap(arena, outline), std::vector<float>(4 * kSlotPoseSlots, 0.5f));
}

// Writes each time through the shared pointer that the evaluator was bound to, then evaluates. It
// leaves *inputs.time at 1e6.
void EvaluateAtTimes(Evaluator* evaluator, Inputs& inputs)
{
    for (const float t : kSampleTimes) {
        *inputs.time = t;
        Evaluator::Evaluate(evaluator);
    }
}

// Every sampling plug-in on one animation.
void SampleAnimation(Instances& instances, Inputs& inputs, const void* animation, const std::vector<Pose*>& poses,
                     const std::vector<const DofMask*>& masks)
{
    // SetData takes a non-const pointer, so the read-only animation is cast once and bound to
    // every sampler.
    void* bound = const_cast<void*>(animation);
    // Any skeletal sampler: the first evaluation switches it to the animation's kind.
    Evaluator* skeletal = instances.New(ZkglAnim::kRawAnimEvalPlugin, kSamplerState);
    skeletal->External(ZkglAnim::kSampleTime)->SetData(inputs.time);
    skeletal->External(ZkglAnim::kSampleAnimation)->SetData(bound);
    skeletal->External(ZkglAnim::kSampleMirror)->SetData(inputs.mirror);
    for (Pose* pose : poses) {
        skeletal->External(ZkglAnim::kSamplePose)->SetData(pose);
        // Pass m = 0 runs without a mask and pass m = k uses masks[k - 1], so two masks give three
        // passes. With both mirror flags that makes 3 * 2 * 8 = 48 evaluations per pose.
        for (std::size_t m = 0; m <= masks.size(); ++m) {
            skeletal->External(ZkglAnim::kSampleMask)->SetData(const_cast<DofMask*>(m ? masks[m - 1] : nullptr));
            for (const std::uint8_t mirror : {0, 1}) {
                *inputs.mirror = mirror;
                EvaluateAtTimes(skeletal, inputs);
            }
        }
    }
    *inputs.mirror = 0;

    Evaluator* user = instances.New(ZkglAnim::kUserDeltaAnimEvalPlugin, kSamplerState);
    user->External(0)->SetData(inputs.time);
    user->External(1)->SetData(inputs.user);
    user->External(2)->SetData(bound);
    EvaluateAtTimes(user, inputs);

    Evaluator* morph = instances.New(ZkglAnim::kMorphDeltaAnimEvalPlugin, kSamplerState);
    morph->External(0)->SetData(inputs.time);
    morph->External(1)->SetData(inputs.weights);
    morph->External(2)->SetData(bound);
    EvaluateAtTimes(morph, inputs);

    // Evaluated once with 8 state bytes and no time input.
    Evaluator* attributes = instances.New(ZkglAnim::kUserAttributeEvalPlugin, 8);
    attributes->External(0)->SetData(inputs.user);
    attributes->External(1)->SetData(bound);
    Evaluator::Evaluate(attributes);

    Evaluator* events = instances.New(ZkglAnim::kEventBitPackAnimEvalPlugin, 64);
    events->External(0)->SetData(inputs.time);
    events->External(1)->SetData(inputs.previousTime);
    events->External(2)->SetData(static_cast<ZkglAnim::EventHandler*>(inputs.handler));
    events->External(3)->SetData(bound);
    for (std::size_t m = 0; m <= masks.size(); ++m) {
        events->External(4)->SetData(const_cast<DofMask*>(m ? masks[m - 1] : nullptr));
        // The first pair is (-1.5, -1.5); after that each evaluation sees the previous sample time
        // and the next one.
        float previous = kSampleTimes[0];
        for (const float t : kSampleTimes) {
            *inputs.previousTime = previous;
            *inputs.time = t;
            Evaluator::Evaluate(events);
            previous = t;
        }
        *inputs.previousTime = 30.0f;  // a wrap
        *inputs.time = 0.5f;
        Evaluator::Evaluate(events);
    }

    // Both root plug-ins take no state bytes. External 3 receives the position vector for the
    // position plug-in and the facing float for the facing plug-in.
    for (const ZkglAnim::EvalPlugin* plugin : {&ZkglAnim::kRootPosEvalPlugin, &ZkglAnim::kRootFacingEvalPlugin}) {
        Evaluator* root = instances.New(*plugin);
        root->External(0)->SetData(inputs.time);
        root->External(1)->SetData(bound);
        root->External(2)->SetData(inputs.mirror);
        root->External(3)->SetData(plugin == &ZkglAnim::kRootPosEvalPlugin ? static_cast<void*>(inputs.position) : inputs.facing);
        for (const std::uint8_t mirror : {0, 1}) {
            *inputs.mirror = mirror;
            EvaluateAtTimes(root, inputs);
        }
    }
    *inputs.mirror = 0;
}

// The bone positions of a skeleton posed by an animation, world and relative.
void PoseSkeleton(Instances& instances, zkgltest::RecordArena& arena, Inputs& inputs, const ZkglAnim::Skeleton* skeleton,
                  const void* animation)
{
    // An 8-byte header of two 32-bit words followed by four 16-bit bone indices, 16 bytes in all.
    // query[1] equals the number of indices copied after the header.
    auto* query = reinterpret_cast<std::int32_t*>(arena.Allocate(8 + 2 * 4));
    query[0] = 1;
    query[1] = 4;
    const std::int16_t bones[4] = {0, 1, 2, 3};
    std::memcpy(query + 2, bones, sizeof bones);
    // Room for one Sqt per queried bone.
    auto* out = reinterpret_cast<ZkglAnim::Sqt*>(arena.Allocate(4 * sizeof(ZkglAnim::Sqt)));
    auto* relative = arena.Make<std::uint8_t>(0);
    float* refTime = arena.Make(0.5f);
    Evaluator* positions = instances.New(ZkglAnim::kBonePosEvalPlugin, kBonePosState);
    positions->External(0)->SetData(const_cast<ZkglAnim::Skeleton*>(skeleton));
    positions->External(1)->SetData(const_cast<void*>(animation));
    positions->External(2)->SetData(refTime);
    positions->External(3)->SetData(inputs.time);
    positions->External(4)->SetData(query);
    positions->External(5)->SetData(out);
    positions->External(6)->SetData(relative);
    positions->External(7)->SetData(inputs.mirror);
    // Each sample time is evaluated once with relative set to 0 and once with it set to 1.
    for (const std::uint8_t r : {0, 1}) {
        *relative = r;
        EvaluateAtTimes(positions, inputs);
    }
}

// Adds only the first byte of each 4-byte word, not the float values. For example, 8 bytes give
// at[0] + at[4].
std::uint32_t SumFloats(const void* data, std::size_t bytes)
{
    std::uint32_t sum = 0;
    const auto* at = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; i += 4) sum += at[i];
    return sum;
}

// Every read a pose offers, whole and through each mask; blends it into
// the fuzzer's slot pose and back.
void ReadPose(Pose& pose, Pose& slotPose, const std::vector<const DofMask*>& masks)
{
    // Without a map no bone data is read, but the blends below still run.
    const ZkglAnim::PoseDofMap* map = pose.Map();
    if (map) {
        std::vector<ZkglAnim::Sqt> sqts(map->boneCount);
        std::vector<ZK::Math::Matrix44> matrices(map->boneCount);
        pose.UnpackSqt(sqts.data());
        pose.UnpackMatrices(matrices.data());
        // The masked unpacks overwrite the same buffers, so the sums taken afterwards see only the
        // last pass.
        for (const DofMask* mask : masks) {
            pose.UnpackSqtMasked(*mask, sqts.data());
            pose.UnpackMatricesMasked(*mask, matrices.data());
        }
        g_fuzzSink += SumFloats(sqts.data(), sizeof(ZkglAnim::Sqt) * sqts.size()) +
                      SumFloats(matrices.data(), sizeof(ZK::Math::Matrix44) * matrices.size());
        g_fuzzSink += static_cast<std::uint32_t>(map->PoseFloatCount());
        const int bones = map->boneCount < kBonesRead ? map->boneCount : kBonesRead;
        for (int bone = -1; bone <= bones; ++bone) {
            float s[4], r[4], t[4];
            map->GetBoneSqt(bone, pose, s, r, t);
            // Each channel code is tried on each bone. The channel is summed only when
            // GetBoneChannel reports success, while the position is always summed.
            for (const int code : {1, 2, 4, 7, 8, 16, 32, 64, 112, 3}) {
                float channel[4];
                if (map->GetBoneChannel(bone, code, channel)) g_fuzzSink += SumFloats(channel, 4);
                g_fuzzSink += static_cast<std::uint32_t>(map->GetChannelPosition(bone, code));
            }
            // A rotation or translation is written back only after it has been read successfully.
            if (pose.GetBoneRotation(bone, r)) pose.SetBoneRotation(bone, r);
            if (pose.GetBoneTranslation(bone, t)) pose.SetBoneTranslation(bone, t);
            g_fuzzSink += SumFloats(s, sizeof s) + SumFloats(r, sizeof r) + SumFloats(t, sizeof t);
        }
    }
    // For the slot pose itself, which Exercise puts first in poses, pose and slotPose are the same
    // object.
    for (const DofMask* mask : masks) {
        slotPose.ClearForBlend(*mask);
        Pose::AccumulateWeighted(*mask, 0.5f, pose, slotPose);
        Pose::AccumulateWeighted(*mask, 0.5f, slotPose, pose);
    }
}

void ReadMask(const DofMask& mask)
{
    // Eleven kinds, from -1 through 9.
    for (int kind = -1; kind <= 9; ++kind) {
        const ZkglAnim::DofRange* ranges;
        int count;
        mask.GetList(kind, &ranges, &count);
        for (int i = 0; i < count; ++i) g_fuzzSink += ranges[i].start + ranges[i].countFlags;
        for (const int index : {0, 1, 5, 31, 255, 4096}) {
            if (const ZkglAnim::DofRange* range = mask.FindRange(kind, index)) g_fuzzSink += range->start;
            g_fuzzSink += mask.Contains(kind, index) + mask.CoversFloat(kind, index);
        }
    }
    const ZkglAnim::DofRange* ranges;
    int count;
    mask.GetVectorAndFloatRanges(&ranges, &count);
    for (int i = 0; i < count; ++i) g_fuzzSink += ranges[i].start;
}

// Each kept pose into matrices by each skeleton, through each mask.
void PoseToMatrices(Instances& instances, zkgltest::RecordArena& arena, Pose* pose, const Exports& found)
{
    // A pose without a map gets no matrices and no evaluator.
    const ZkglAnim::PoseDofMap* map = pose->Map();
    if (!map) return;
    auto* matrices = reinterpret_cast<ZK::Math::Matrix44*>(arena.Allocate(sizeof(ZK::Math::Matrix44) * map->boneCount));
    // Inputs 0, 1 and 3 stay fixed; the skeleton and the mask are rebound on each pass. With no
    // skeletons the evaluator is built but never evaluated.
    auto* mode = arena.Make<std::int32_t>(2);
    Evaluator* toMatrices = instances.New(ZkglAnim::kPoseToMatricesEvalPlugin);
    toMatrices->External(0)->SetData(pose);
    toMatrices->External(1)->SetData(matrices);
    toMatrices->External(3)->SetData(mode);
    for (const ZkglAnim::Skeleton* skeleton : found.skeletons) {
        toMatrices->External(2)->SetData(const_cast<ZkglAnim::Skeleton*>(skeleton));
        for (std::size_t m = 0; m <= found.masks.size(); ++m) {
            toMatrices->External(4)->SetData(const_cast<DofMask*>(m ? found.masks[m - 1] : nullptr));
            Evaluator::Evaluate(toMatrices);
        }
    }
}

// The arena is declared first, so it is destroyed after instances has destructed everything built
// in it. Masks are read first, then each animation is sampled into every pose and posed by each
// skeleton, and only then is every pose read and turned into matrices.
void Exercise(const void* block)
{
    zkgltest::RecordArena arena;
    const Exports found = FindExports(block);
    Instances instances(arena);
    Inputs inputs(arena);
    Pose* slotPose = SlotPose(arena);
    std::vector<Pose*> poses{slotPose};
    for (const Exports::Template& t : found.templates) {
        auto* object = static_cast<Pose*>(instances.Create(t.info));
        // The object is treated as a pose only when its name ends in ".Pose" and Pose::IsUsable
        // accepts it at the template's size.
        if (object && t.pose && Pose::IsUsable(object, ZkglAnim::ObjectTemplate::Size(t.info))) poses.push_back(object);
    }
    for (const DofMask* mask : found.masks) ReadMask(*mask);
    for (const void* animation : found.animations) {
        SampleAnimation(instances, inputs, animation, poses, found.masks);
        for (const ZkglAnim::Skeleton* skeleton : found.skeletons) PoseSkeleton(instances, arena, inputs, skeleton, animation);
    }
    for (Pose* pose : poses) {
        ReadPose(*pose, *slotPose, found.masks);
        PoseToMatrices(instances, arena, pose, found);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The allocator is installed before the runtime starts, so the runtime allocates through it
    // from the start; the target aborts if the runtime fails to start.
    ZkglCore::SetAllocator(&FuzzedBlock::Allocator());
    if (!zkgltest::StartEvalRuntime()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs shorter than 96 bytes or longer than 1 << 20 = 1048576 bytes are ignored.
    if (size < 96 || size > (1u << 20)) return 0;
    FuzzedBlock fuzzed(data, size, *ZkglCore::GetTypeRegistry());
    // Only blocks that link are exercised; the look-up below is cleared either way.
    if (fuzzed.Link()) Exercise(fuzzed.Block());
    // The plug-in look-up holds names the block may have brought.
    ZkglAnim::ClearPluginLookUp();
    return 0;
}
