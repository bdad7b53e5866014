// The compressed animation plug-ins: skeletal channels into a pose, user
// channels into a user object's values, morph weights; all decode their
// block-coded channels incrementally through per-group key caches kept in
// the instance's private state.
#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/ChannelWriter.h"
#include "cmn/anim/zkgl/DeltaChannels.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include "cmn/gfx/core/TypeName.h"

#include <cstring>

namespace ZkglAnim {

namespace {

using ZkglCore::RegisteredName;

// Channel groups: rotations, mirrored floats, plain floats.
enum DeltaGroupIndex { kGroupRotations, kGroupMirroredFloats, kGroupFloats, kDeltaGroups };

// Per animated group: keys is the two-key cache and selected counts the channel indices listed at
// selection. Each of the two buffers holds width floats for every channel of the group, so a
// channel's values sit at its channel index whether it is selected or not.
struct DeltaGroup {
    DeltaKeys keys;
    std::uint16_t selected;
    std::uint16_t reserved;
    std::uint32_t selection;     // byte offsets in the private state
    std::uint32_t buffers[2];
};

// Per constant group: the selected entries at selection index the constant data's channels. values
// is set only for rotations, whose encodings are expanded to four floats each when prepared.
struct ConstantGroup {
    std::uint16_t selected;
    std::uint16_t reserved;
    std::uint32_t selection;
    std::uint32_t values;        // the decoded rotations (rotations only)
};

// animation, mask, target and mirror record what the variable layout was built for. usable keeps
// the result of that build, so Ready can answer without rechecking.
struct DeltaState {
    DataSlot animation;
    Ptr32<const DofMask> mask;
    DataSlot target;
    std::uint32_t mirror;
    std::uint32_t usable;
    std::int32_t keyIndex;       // where the key search last ended
    DeltaGroup groups[kDeltaGroups];
    ConstantGroup constants[kDeltaGroups];
    // The selections, key buffers and decoded constants follow.
};

// What a compressed animation offers the sampling.
struct DeltaSource {
    int frameCount;
    const TimeData* timeData;
    const DeltaQAnimData* rotations;
    const DeltaF1AnimData* floats[2];          // mirrored, plain
    const DeltaQConstData* constantRotations;
    const DeltaF1ConstData* constantFloats[2];
};

DeltaSource SourceOf(const SkelDeltaAnimation& animation)
{
    return {animation.frameCount, animation.timeData, animation.rotations,
            {animation.mirroredFloats, animation.floats}, animation.constantRotations,
            {animation.constantMirroredFloats, animation.constantFloats}};
}

DeltaSource SourceOf(const MorphAnimation& animation)
{
    // Morph weights travel as the plain float group; every other group is null and is skipped
    // everywhere.
    return {animation.frameCount, animation.timeData, nullptr, {nullptr, animation.weights}, nullptr, {nullptr, nullptr}};
}

// The search without key times: one key per frame, not looping.
const TimeData kOneKeyPerFrame = {0, 0, 0};

const TimeData& TimesOf(const DeltaSource& source) { return source.timeData ? *source.timeData : kOneKeyPerFrame; }

// Hands out the private state behind the fixed part, four bytes at a time.
class StateSpace {
public:
    // Allocation starts right after the fixed DeltaState, so no offset handed out is 0, and Take
    // can use 0 to report failure.
    explicit StateSpace(Evaluator* instance)
        : base_(instance->StateBytes()), used_(sizeof(DeltaState)), size_(static_cast<std::uint32_t>(instance->StateSize()))
    {
    }
    // The offset of bytes more, or 0 when they do not fit.
    std::uint32_t Take(std::uint64_t bytes)
    {
        // Sizes round up to four bytes: a request of 6 takes 8. The arithmetic is 64-bit, so a
        // huge request fails the check instead of wrapping.
        const std::uint64_t rounded = (bytes + 3) & ~std::uint64_t(3);
        if (rounded > size_ - used_) return 0;
        const std::uint32_t at = used_;
        used_ += static_cast<std::uint32_t>(rounded);
        return at;
    }

private:
    std::uint8_t* base_;
    std::uint32_t used_;
    std::uint32_t size_;
};

template <typename T>
T* At(Evaluator* instance, std::uint32_t offset)
{
    // Offsets are relative to the state bytes. Offset 0 would alias DeltaState itself, so callers
    // check Take's result before using it.
    return reinterpret_cast<T*>(instance->StateBytes() + offset);
}

// The channels of a group whose targets lie in the output and that the mask
// selects, listed at a new place in the state; false when the list does
// not fit.
bool SelectChannels(Evaluator* instance, StateSpace& space, const IndexTable& targets, int count, int width,
                    ChannelList list, int outputFloats, const DofMask* mask, bool mirror, std::uint16_t& selected,
                    std::uint32_t& at)
{
    // Room for count 16-bit entries plus two bytes. Entries are channel indices in ascending
    // order, so selected never exceeds count.
    at = space.Take(2ull * count + 2);
    if (!at) return false;
    auto* entries = At<std::uint16_t>(instance, at);
    // A writer without data, map or mirroring is used only for its bounds test against the output
    // size.
    const ChannelWriter writer(nullptr, outputFloats, nullptr, false);
    selected = 0;
    for (int c = 0; c < count; ++c) {
        const int target = targets.Values()[c];
        if (writer.Fits(target, width) && MaskSelects(mask, list, target, mirror)) entries[selected++] = static_cast<std::uint16_t>(c);
    }
    return true;
}

template <typename Data>
bool PrepareGroup(Evaluator* instance, StateSpace& space, const Data* data, const BlockCheck& check, int keys,
                  ChannelList list, int outputFloats, const DofMask* mask, bool mirror, DeltaGroup& group)
{
    // Reset starts the cache anew for the new layout.
    group.keys.Reset();
    group.selected = 0;
    if (!data) return true;
    // The group must hold at least as many keys as the time data reports, so every key the search
    // returns has stored rows.
    if (!Data::Fits(data, check) || data->KeyCount() < keys) return false;
    // Buffers are sized for all channels, not only the selected ones. Example: 10 rotation
    // channels need 4 * 4 * 10 = 160 bytes each.
    const std::uint64_t buffer = 4ull * Data::kWidth * data->ChannelCount();
    group.buffers[0] = space.Take(buffer);
    group.buffers[1] = space.Take(buffer);
    return group.buffers[0] && group.buffers[1] &&
           SelectChannels(instance, space, *data->targets, data->ChannelCount(), Data::kWidth, list, outputFloats, mask,
                          mirror, group.selected, group.selection);
}

template <typename Data>
bool PrepareConstants(Evaluator* instance, StateSpace& space, const Data* data, const BlockCheck& check, int width,
                      ChannelList list, int outputFloats, const DofMask* mask, bool mirror, ConstantGroup& group)
{
    group.selected = 0;
    if (!data) return true;
    return Data::Fits(data, check) && SelectChannels(instance, space, *data->targets, data->count, width, list, outputFloats,
                                               mask, mirror, group.selected, group.selection);
}

// Checks the animation against its block, lays out the selections and
// buffers, and decodes the constant rotations; false when the animation
// is refused.
bool Prepare(Evaluator* instance, const void* animation, const DeltaSource& source, int outputFloats,
             const DofMask* mask, bool mirror)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    const BlockCheck check(animation);
    // The first four bytes are checked before keyCount is read from them, and then the whole table
    // that key count implies.
    if (source.timeData && (!check.Holds(source.timeData, 4) ||
                            !check.Holds(source.timeData, TimeData::ByteSize(source.timeData->keyCount)))) {
        return false;
    }
    const int keys = TimesOf(source).KeyCount(source.frameCount);
    StateSpace space(instance);
    // Space is handed out in a fixed order: rotations, mirrored floats, plain floats, then the
    // constants. Any refusal stops the layout, and Ready then records the state as unusable.
    if (!PrepareGroup(instance, space, source.rotations, check, keys, kSelectRotations, outputFloats, mask, mirror,
                      state->groups[kGroupRotations])) {
        return false;
    }
    for (int f = 0; f < 2; ++f) {
        if (!PrepareGroup(instance, space, source.floats[f], check, keys, kSelectFloats, outputFloats, mask, mirror,
                          state->groups[kGroupMirroredFloats + f])) {
            return false;
        }
    }
    ConstantGroup& rotations = state->constants[kGroupRotations];
    if (!PrepareConstants(instance, space, source.constantRotations, check, 4, kSelectRotations, outputFloats, mask,
                          mirror, rotations)) {
        return false;
    }
    if (source.constantRotations) {
        // Constant rotations are decoded once here, 16 bytes (four floats) per channel, so each
        // evaluation only copies them.
        rotations.values = space.Take(16ull * source.constantRotations->count);
        if (!rotations.values) return false;
        for (int c = 0; c < source.constantRotations->count; ++c) {
            DecodeRotation12(source.constantRotations->Rotation(c), At<float>(instance, rotations.values) + 4 * c);
        }
    }
    for (int f = 0; f < 2; ++f) {
        if (!PrepareConstants(instance, space, source.constantFloats[f], check, 1, kSelectFloats, outputFloats, mask,
                              mirror, state->constants[kGroupMirroredFloats + f])) {
            return false;
        }
    }
    return true;
}

// Rebuilds after a change of animation, mask, mirroring or output; false
// while the animation is refused. The animation's header is read only once
// it is known to lie in its block.
template <typename Animation>
bool Ready(Evaluator* instance, const Animation* animation, const void* output, int outputFloats, const DofMask* mask,
           bool mirror)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    // Any change of animation, mask, output or mirroring triggers a rebuild. The new inputs are
    // recorded even when the rebuild fails, so a refused animation is not rechecked on every
    // evaluation until one of them changes.
    if (SlotValue(animation) != state->animation || mask != state->mask || output != state->target ||
        mirror != (state->mirror != 0)) {
        // The header check comes first and short-circuits, so SourceOf never reads a header
        // outside its block.
        state->usable = BlockCheck(animation).Holds(animation, sizeof(Animation)) &&
                        Prepare(instance, animation, SourceOf(*animation), outputFloats, mask, mirror);
        state->animation = SlotValue(animation);
        state->mask = mask;
        state->target = SlotValue(output);
        state->mirror = mirror;
    }
    return state->usable != 0;
}

template <typename Data>
void DecodeGroup(Evaluator* instance, const Data* data, DeltaGroup& group, const KeyPosition& keys)
{
    if (!data) return;
    float* buffers[2] = {At<float>(instance, group.buffers[0]), At<float>(instance, group.buffers[1])};
    // Only selected channels are decoded, and the cache decides whether anything needs decoding at
    // all.
    DecodeKeys(*data, At<const std::uint16_t>(instance, group.selection), group.selected, keys.key0, keys.key1,
               group.keys, buffers);
}

// Decodes every group at the keys around the time.
KeyPosition DecodeAt(Evaluator* instance, const DeltaSource& source, float time)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    // The returned keys give both the rows to decode and the fraction InterpolateGroup blends
    // with.
    const KeyPosition keys = TimesOf(source).FindKeys(time, source.frameCount, state->keyIndex);
    DecodeGroup(instance, source.rotations, state->groups[kGroupRotations], keys);
    for (int f = 0; f < 2; ++f) DecodeGroup(instance, source.floats[f], state->groups[kGroupMirroredFloats + f], keys);
    return keys;
}

// Calls write(channel, target, value) for each selected channel of a group,
// the value interpolated between the two keys.
template <typename Data, typename Write>
void InterpolateGroup(Evaluator* instance, const Data* data, const DeltaGroup& group, const KeyPosition& keys, Write write)
{
    if (!data) return;
    constexpr int kWidth = Data::kWidth;
    // The cache's first flag says which buffer holds key0; the other buffer holds key1.
    const float* values0 = At<float>(instance, group.buffers[group.keys.first]);
    const float* values1 = At<float>(instance, group.buffers[group.keys.first ^ 1]);
    const std::uint16_t* selection = At<const std::uint16_t>(instance, group.selection);
    for (int i = 0; i < group.selected; ++i) {
        const int c = selection[i];
        const float* a = values0 + kWidth * c;
        const float* b = values1 + kWidth * c;
        float dot = 0.0f;
        for (int k = 0; k < kWidth; ++k) dot += a[k] * b[k];
        float value[kWidth];
        // Rotations (width 4) negate the second key only when key1 lies before key0 and the dot
        // product is not positive. Example: a (0,0,0,1) and b (0,0,0,-1) with key1 < key0 give dot
        // -1, b becomes (0,0,0,1), and every fraction yields (0,0,0,1).
        LerpChannel(a, b, keys.fraction, kWidth, kWidth == 4 && keys.key1 < keys.key0 && dot <= 0.0f, value);
        // write receives the channel index, its target from the table and the blended value.
        write(c, data->targets->Values()[c], value);
    }
}

template <typename Write>
void ForConstants(Evaluator* instance, const ConstantGroup& group, const IndexTable& targets, Write write)
{
    const std::uint16_t* selection = At<const std::uint16_t>(instance, group.selection);
    // Each selection entry indexes both the target table and the constant values.
    for (int i = 0; i < group.selected; ++i) write(selection[i], targets.Values()[selection[i]]);
}

// Writes every group at the keys: rotations and mirrored floats through the
// mirroring writes, plain floats to their own targets.
void WriteGroups(Evaluator* instance, const DeltaSource& source, const KeyPosition& keys, ChannelWriter& writer)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    InterpolateGroup(instance, source.rotations, state->groups[kGroupRotations], keys,
                     [&writer](int, int target, const float* q) { writer.Rotation(target, q); });
    InterpolateGroup(instance, source.floats[0], state->groups[kGroupMirroredFloats], keys,
                     [&writer](int, int target, const float* v) { writer.MirroredFloat(target, *v); });
    InterpolateGroup(instance, source.floats[1], state->groups[kGroupFloats], keys,
                     [&writer](int, int target, const float* v) { writer.Float(target, *v, false); });
    // Constants are written after the animated groups, so a target listed in both ends up with the
    // constant.
    if (const DeltaQConstData* rotations = source.constantRotations) {
        const float* values = At<const float>(instance, state->constants[kGroupRotations].values);
        ForConstants(instance, state->constants[kGroupRotations], *rotations->targets,
                     [&](int c, int target) { writer.Rotation(target, values + 4 * c); });
    }
    if (const DeltaF1ConstData* floats = source.constantFloats[0]) {
        ForConstants(instance, state->constants[kGroupMirroredFloats], *floats->targets,
                     [&](int c, int target) { writer.MirroredFloat(target, floats->Values()[c]); });
    }
    if (const DeltaF1ConstData* floats = source.constantFloats[1]) {
        ForConstants(instance, state->constants[kGroupFloats], *floats->targets,
                     [&](int c, int target) { writer.Float(target, floats->Values()[c], false); });
    }
}

void InitDelta(const EvalPlugin*, Evaluator* instance)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    // Zeroing leaves usable at 0 and the recorded inputs empty; Reset then puts each key cache in
    // its starting state.
    std::memset(static_cast<void*>(state), 0, sizeof(DeltaState));
    for (DeltaGroup& group : state->groups) group.keys.Reset();
}

// ---- SkelDeltaAnimEval: time, pose, animation, mirror, boneMask

void EvaluateSkelDeltaAnim(Evaluator* instance)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    // Nothing is written when CheckAnimationKind returns true for the recorded and the given
    // animation.
    if (Evaluator::CheckAnimationKind(state->animation, instance->Get<const void>(kSampleAnimation), instance)) return;
    const auto* animation = static_cast<const SkelDeltaAnimation*>(OwnKindAnimation(instance, kSampleAnimation));
    Pose* pose = instance->Get<Pose>(kSamplePose);
    if (!animation || !pose) return;
    const bool mirror = FlagOf(instance, kSampleMirror);
    // The pose's float count bounds the targets and its map supplies mirror partners. Only this
    // plug-in passes a mask and mirroring to Ready.
    if (!Ready(instance, animation, pose, pose->FloatCount(), instance->Get<const DofMask>(kSampleMask), mirror)) return;
    const DeltaSource source = SourceOf(*animation);
    const KeyPosition keys = DecodeAt(instance, source, ValueOf(instance, kSampleTime));
    ChannelWriter writer(pose->Data(), pose->FloatCount(), pose->Map(), mirror);
    WriteGroups(instance, source, keys, writer);
}

// ---- UserDeltaAnimEval: time, userObject, animation

enum UserDeltaExternal { kUserDeltaTime, kUserDeltaObject, kUserDeltaAnimation };

const EvalExternal kUserDeltaExternals[] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::UserObject_0">(), RegisteredName<"userObject">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
};

void EvaluateUserDeltaAnim(Evaluator* instance)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    if (Evaluator::CheckAnimationKind(state->animation, instance->Get<const void>(kUserDeltaAnimation), instance)) return;
    const auto* animation = static_cast<const SkelDeltaAnimation*>(OwnKindAnimation(instance, kUserDeltaAnimation));
    UserObject* user = instance->Get<UserObject>(kUserDeltaObject);
    if (!animation || !user || !user->values) return;
    auto* values = reinterpret_cast<float*>(user->values.Get());
    const int count = static_cast<int>(user->valueCount);
    // User channels use the skeletal layout but take no mask or mirroring. With a null map and
    // mirroring off, mirrored floats land unchanged on their own targets.
    if (!Ready(instance, animation, values, count, nullptr, false)) return;
    const DeltaSource source = SourceOf(*animation);
    const KeyPosition keys = DecodeAt(instance, source, ValueOf(instance, kUserDeltaTime));
    ChannelWriter writer(values, count, nullptr, false);
    WriteGroups(instance, source, keys, writer);
}

// ---- MorphDeltaAnimEval: time, weights, animation

enum MorphExternal { kMorphTime, kMorphWeights, kMorphAnimation };

const EvalExternal kMorphExternals[] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::FloatArray">(), RegisteredName<"weights">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
};

void EvaluateMorphDeltaAnim(Evaluator* instance)
{
    DeltaState* state = instance->StateAs<DeltaState>();
    if (Evaluator::CheckAnimationKind(state->animation, instance->Get<const void>(kMorphAnimation), instance)) return;
    const auto* animation = static_cast<const MorphAnimation*>(OwnKindAnimation(instance, kMorphAnimation));
    float* weights = instance->Get<float>(kMorphWeights);
    // Passing 0xFFFF as the output size keeps every channel whose target is at most 65534, since
    // targets are not used here. Ready runs before the weights check; with no weights every group
    // is empty and Ready still succeeds.
    if (!animation || !weights || !Ready(instance, animation, weights, 0xFFFF, nullptr, false) || !animation->weights) return;
    const DeltaSource source = SourceOf(*animation);
    // Every channel is a weight, whatever its target says.
    const int channels = source.floats[1]->ChannelCount();
    // Weights are indexed by channel, so the array must hold one float per channel.
    if (instance->Capacity(kMorphWeights, channels) < channels) return;
    const KeyPosition keys = DecodeAt(instance, source, ValueOf(instance, kMorphTime));
    InterpolateGroup(instance, source.floats[1], state->groups[kGroupFloats], keys,
                     [weights](int channel, int, const float* v) { weights[channel] = *v; });
}

} // namespace

DecodeCounts GetDecodeCounts(Evaluator* instance)
{
    const DeltaGroup& group = instance->StateAs<DeltaState>()->groups[kGroupRotations];
    // Only the rotation group's counters are reported. rows counts keys built from a neighbour by
    // one delta row, and starts counts keys decoded from a block start.
    return {group.keys.rows, group.keys.starts};
}

// All three plug-ins share InitDelta and declare the fixed DeltaState size.
const EvalPlugin kSkelDeltaAnimEvalPlugin = {RegisteredName<"ZkglAnim::SkelDeltaAnimEval_0">(), InitDelta, nullptr,
                                             EvaluateSkelDeltaAnim, ExternalCountOf(kSkeletalSampleExternals),
                                             kSkeletalSampleExternals, static_cast<int>(sizeof(DeltaState))};
const EvalPlugin kUserDeltaAnimEvalPlugin = {RegisteredName<"ZkglAnim::UserDeltaAnimEval_0">(), InitDelta, nullptr,
                                             EvaluateUserDeltaAnim, ExternalCountOf(kUserDeltaExternals),
                                             kUserDeltaExternals, static_cast<int>(sizeof(DeltaState))};
const EvalPlugin kMorphDeltaAnimEvalPlugin = {RegisteredName<"ZkglAnim::MorphDeltaAnimEval_0">(), InitDelta, nullptr,
                                              EvaluateMorphDeltaAnim, ExternalCountOf(kMorphExternals), kMorphExternals,
                                              static_cast<int>(sizeof(DeltaState))};

} // namespace ZkglAnim
