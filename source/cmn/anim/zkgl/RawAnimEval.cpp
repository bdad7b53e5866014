// The raw animation plug-in: plain float frames sampled at any time, with
// the key-time search, looping, interpolation, masks and mirroring.
#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/ChannelWriter.h"
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include "cmn/gfx/core/TypeName.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZkglAnim {

namespace {

using ZkglCore::RegisteredName;

// Per-instance private state. It holds the animation, mask, pose and mirror flag that the current
// selection was made for, and whether that selection was accepted. It also holds the frame where
// the last key search ended and how many channels of each group were selected. The selection list
// itself lies in the state bytes right after this struct.
struct RawState {
    Ptr32<const RawAnimation> animation;
    Ptr32<const DofMask> mask;
    Ptr32<const Pose> pose;
    // Stored as 0 or 1 and compared as a bool in EvaluateRawAnim, so only a change of truth value
    // triggers a new selection.
    std::uint32_t mirror;
    // The result of Select; while it is zero, EvaluateRawAnim writes nothing to the pose.
    std::uint32_t usable;
    std::int32_t frame;                            // the frame the last search ended on
    // How many of the following list entries belong to each group, in group order; the entries are
    // channel indices within their group.
    std::uint16_t selected[RawAnimation::kGroups];
    std::uint16_t reserved;
    // The selected channels of each group follow, group after group.
};

// Floats per channel in each group, in storage order: 4 for rotations, 3 for each vector group, 1
// for each float group. The switch in EvaluateRawAnim relies on this same order.
constexpr int kGroupWidth[RawAnimation::kGroups] = {4, 3, 3, 1, 1};
// The mask list each group's channels are tested against in Select.
constexpr ChannelList kGroupList[RawAnimation::kGroups] = {kSelectRotations, kSelectVectors, kSelectVectors,
                                                           kSelectFloats, kSelectFloats};

// The selection list starts at the first byte past RawState in the instance's state.
std::uint16_t* Selections(Evaluator* instance) { return reinterpret_cast<std::uint16_t*>(instance->StateAs<RawState>() + 1); }

// The number of 2-byte entries that fit after RawState. For example, a state 40 bytes larger than
// RawState holds 20 selections. Select refuses animations with more channels than this, so the
// list cannot outrun the state.
int SelectionRoom(const Evaluator* instance) { return (instance->StateSize() - static_cast<int>(sizeof(RawState))) / 2; }

// Nothing is read at the animation before it is known to lie in its block.
bool RawFits(const RawAnimation* animation)
{
    // All checks are made against the one block that holds the animation.
    const BlockCheck check(animation);
    // A zero frame count is refused because FindFrames takes frameCount - 1 as the last frame.
    if (!check.Holds(animation, sizeof(RawAnimation)) || animation->frameCount == 0) return false;
    const RawAnimation& raw = *animation;
    // One target per channel, across all five groups.
    if (!check.HoldsTable(raw.targets, raw.ChannelCount())) return false;
    // Key times are optional. When present there are frameCount - 1 of them, because frame 0 is
    // always at time 0 (see FrameTime).
    if (raw.keyTimes && !check.HoldsTable(raw.keyTimes, raw.frameCount - 1)) return false;
    const FloatTable* frames = raw.frames;
    // The table header is checked first so that count can be read, then the count floats of 4
    // bytes each. The 64-bit products keep large counts from wrapping before the comparison.
    return check.Holds(frames, sizeof(FloatTable)) && check.Holds(frames, sizeof(FloatTable) + 4ull * frames->count) &&
           frames->count >= std::uint64_t(raw.frameCount) * raw.FrameFloats();
}

// The animation's checks and the channels the mask selects among those
// whose targets lie in the pose; false when the animation is refused.
bool Select(Evaluator* instance, const RawAnimation* animation, const Pose& pose, const DofMask* mask, bool mirror)
{
    RawState* state = instance->StateAs<RawState>();
    // On refusal state->selected keeps its old values, but the caller stores usable = false, so
    // they are never read.
    if (!RawFits(animation) || animation->ChannelCount() > SelectionRoom(instance)) return false;
    const RawAnimation& raw = *animation;
    // A writer without data, used only for its Fits test against the pose's float count.
    const ChannelWriter writer(nullptr, pose.FloatCount(), nullptr, false);
    const std::uint16_t* targets = raw.targets->Values();
    std::uint16_t* list = Selections(instance);
    // channel runs across all groups to index targets, while c restarts at 0 in each group to
    // index frame data.
    int channel = 0;
    for (int g = 0; g < RawAnimation::kGroups; ++g) {
        state->selected[g] = 0;
        for (int c = 0; c < raw.Count(g); ++c, ++channel) {
            const int target = targets[channel];
            // A channel whose width floats starting at its target would not fit in the pose, or
            // that the mask does not select under the mirror flag, is left out of the list.
            if (!writer.Fits(target, kGroupWidth[g]) || !MaskSelects(mask, kGroupList[g], target, mirror)) continue;
            *list++ = static_cast<std::uint16_t>(c);
            // Counting per group lets EvaluateRawAnim walk the flat list group by group.
            ++state->selected[g];
        }
    }
    return true;
}

// Where a time falls between two frames.
struct FramePosition {
    // frame0 and frame1 are the frames blended; fraction is the weight of frame1.
    int frame0;
    int frame1;
    float fraction;
    // false when a non-looping animation holds its last frame; the value is then copied rather
    // than blended.
    bool interpolate;
    bool seam;       // from the last frame to frame 0 of a loop
};

// Key times are stored for frames 1 to last only, so frame f reads entry f - 1, and frame 0 is
// time 0.
int FrameTime(const IndexTable* keyTimes, int frame) { return frame == 0 ? 0 : keyTimes->Values()[frame - 1]; }

FramePosition FindFrames(const RawAnimation& raw, float t, std::int32_t& cachedFrame)
{
    const int frames = raw.frameCount;
    const int last = frames - 1;
    // The period is one time unit past the last key time, or frameCount when there are no key
    // times. With 4 frames and no key times the period is 4.
    const float period = static_cast<float>(raw.keyTimes && last > 0 ? FrameTime(raw.keyTimes, last) + 1 : frames);
    // Negative times wrap up by whole periods when looping (t = -1, period 4 gives -1 + 4 = 3) and
    // clamp to 0 otherwise.
    if (t < 0.0f) t = raw.loop ? t + period * std::ceil(-t / period) : 0.0f;
    // t is no longer negative here, so fmod leaves it in [0, period). Non-looping times past the
    // end are left as they are.
    if (raw.loop) t = std::fmod(t, period);
    int j;
    float fraction = 0.0f;
    if (raw.keyTimes && last > 0) {
        const int first = FrameTime(raw.keyTimes, 1);
        // Before the first key time the blend is from frame 0 to frame 1, scaled by that time; a
        // first time of 0 gives fraction 0 instead of a division by zero.
        if (t < first) {
            j = 0;
            fraction = first > 0 ? t / first : 0.0f;
        } else {
            // The search starts from the frame cached in the state and walks down, then up, so
            // small time steps cost few comparisons. The clamp keeps a cache left by a longer
            // animation in range.
            j = std::clamp(static_cast<int>(cachedFrame), 0, last);
            while (j > 0 && t < FrameTime(raw.keyTimes, j)) --j;
            while (j < last && t >= FrameTime(raw.keyTimes, j + 1)) ++j;
            if (j < last) {
                const int span = FrameTime(raw.keyTimes, j + 1) - FrameTime(raw.keyTimes, j);
                // Duplicate key times give a zero span and a fraction of 0.
                fraction = span > 0 ? (t - FrameTime(raw.keyTimes, j)) / span : 0.0f;
            } else {
                // Past the last key time the period ends one unit later, so for a looping
                // animation this is the fraction across the seam toward frame 0.
                fraction = t - FrameTime(raw.keyTimes, j);
            }
        }
    } else {
        // One frame per time unit. For example, with 4 frames, t = 1.5 gives frame 1 and fraction
        // 0.5, and a non-looping t = 9 clamps to frame 3.
        j = std::min(static_cast<int>(std::floor(t)), last);
        fraction = t - static_cast<float>(j);
    }
    cachedFrame = j;
    const bool atEnd = j == last;
    // At the last frame of a non-looping animation, that frame is held: no blend and no seam.
    if (atEnd && !raw.loop) return {j, j, 0.0f, false, false};
    // A looping animation at its last frame blends toward frame 0 with seam set. For example, with
    // 4 frames t = 3.25 gives frames 3 and 0 with fraction 0.25.
    return {j, atEnd ? 0 : j + 1, fraction, true, atEnd};
}

// Used only on 4-wide rotation channels, to see whether two keys have a non-positive dot product.
float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

void EvaluateRawAnim(Evaluator* instance)
{
    RawState* state = instance->StateAs<RawState>();
    const void* bound = instance->Get<const void>(kSampleAnimation);
    // When CheckAnimationKind returns true for the cached and bound animations, this evaluation
    // stops before anything is read.
    if (Evaluator::CheckAnimationKind(state->animation, bound, instance)) return;
    // Only an animation whose type name is this plug-in's own is sampled; any other kind gives
    // null here.
    const auto* raw = static_cast<const RawAnimation*>(OwnKindAnimation(instance, kSampleAnimation));
    Pose* pose = instance->Get<Pose>(kSamplePose);
    if (!raw || !pose) return;
    const DofMask* mask = instance->Get<const DofMask>(kSampleMask);
    const bool mirror = FlagOf(instance, kSampleMirror);
    // The selection is rebuilt only when an input it depends on changes; otherwise the list in the
    // state is reused on every call.
    if (raw != state->animation || mask != state->mask || pose != state->pose || mirror != (state->mirror != 0)) {
        // The inputs are recorded even when Select refuses, so a refused animation is not checked
        // again until an input changes.
        state->usable = Select(instance, raw, *pose, mask, mirror);
        state->animation = raw;
        state->mask = mask;
        state->pose = pose;
        state->mirror = mirror;
    }
    if (!state->usable) return;

    // The time external reads as 0 while unbound. The search leaves its end frame in state->frame
    // for the next call.
    const FramePosition at = FindFrames(*raw, ValueOf(instance, kSampleTime), state->frame);
    ChannelWriter writer(pose->Data(), pose->FloatCount(), pose->Map(), mirror);
    // Group B vectors and plain floats follow their partner only on the
    // masked path with mirrored lists.
    const bool unchangedToPartner = mask && HasMirroredLists(mask);
    // Frame data is stored group by group. Each group holds frameCount frames of Count(g) × width
    // floats. For example, with 2 rotation channels, channel 1 of frame 2 lies at groupBase + 2 ×
    // 8 + 1 × 4 = groupBase + 20.
    const float* data = raw->frames->Values();
    const std::uint16_t* targets = raw->targets->Values();
    const std::uint16_t* list = Selections(instance);
    int groupBase = 0;
    int firstChannel = 0;
    for (int g = 0; g < RawAnimation::kGroups; ++g) {
        const int width = kGroupWidth[g];
        const int stride = raw->Count(g) * width;
        for (int i = 0; i < state->selected[g]; ++i, ++list) {
            const int c = *list;
            const float* a = data + groupBase + at.frame0 * stride + c * width;
            const float* b = data + groupBase + at.frame1 * stride + c * width;
            float value[4];
            if (at.interpolate) {
                // The extra argument is true only for rotation channels blending across the loop
                // seam whose two keys have a non-positive dot product.
                LerpChannel(a, b, at.fraction, width, g == RawAnimation::kRotations && at.seam && Dot4(a, b) <= 0.0f, value);
            } else {
                // A held frame copies frame0's floats unchanged.
                std::memcpy(value, a, sizeof(float) * width);
            }
            // The targets table covers every group in order, so a channel's target is offset by
            // the channels of the earlier groups.
            const int target = targets[firstChannel + c];
            // The case order follows kGroupWidth. Only vectors B and the last float group receive
            // unchangedToPartner.
            switch (g) {
            case RawAnimation::kRotations: writer.Rotation(target, value); break;
            case RawAnimation::kVectorsA: writer.MirroredVector(target, value); break;
            case RawAnimation::kVectorsB: writer.Vector(target, value, unchangedToPartner); break;
            case RawAnimation::kFloatsA: writer.MirroredFloat(target, value[0]); break;
            default: writer.Float(target, value[0], unchangedToPartner); break;
            }
        }
        // Skip past this group's whole block of frames, and its channels in the targets table, to
        // reach the next group.
        groupBase += raw->frameCount * stride;
        firstChannel += raw->Count(g);
    }
}

void InitRawAnim(const EvalPlugin*, Evaluator* instance)
{
    // Only the RawState header is zeroed. The null animation, mask and pose make the first
    // evaluation with a bound animation differ from the cache and run Select.
    std::memset(instance->StateBytes(), 0, sizeof(RawState));
}

} // namespace

// The state size given here is sizeof(RawState), and the externals are those shared with the other
// skeletal sampling plug-in.
const EvalPlugin kRawAnimEvalPlugin = {RegisteredName<"ZkglAnim::RawAnimEval_0">(), InitRawAnim, nullptr, EvaluateRawAnim,
                                       ExternalCountOf(kSkeletalSampleExternals), kSkeletalSampleExternals,
                                       static_cast<int>(sizeof(RawState))};

} // namespace ZkglAnim
