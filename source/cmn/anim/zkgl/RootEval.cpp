// The root-motion plug-ins: a track's position (x, z) or facing sampled at a
// time, and the user-attribute plug-in that copies constant attributes into
// a user object.
#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include "cmn/core/math/Vector.h"
#include "cmn/gfx/core/TypeName.h"

#include <algorithm>
#include <cmath>

namespace ZkglAnim {

namespace {

using ZkglCore::RegisteredName;

// The external indices shared by the position and facing plug-ins, whose tables both list time,
// animation, mirror and output in this order.
enum RootExternal { kRootTime, kRootAnimation, kRootMirror, kRootOutput };

// The track bound to the instance when it lies in its block with as many
// values as it says and the kind needs (values per sample).
const RootAnimation* TrackOf(const Evaluator* instance, int valuesPerSample)
{
    const auto* track = instance->Get<const RootAnimation>(kRootAnimation);
    const BlockCheck check(track);
    // The header must lie in the block, and the type name must be the root track's own; any other
    // kind is not sampled.
    if (!check.Holds(track, sizeof(RootAnimation)) || Evaluator::AnimationType(track) != *RegisteredName<"ZkglAnim::RootAnim_0">()) {
        return nullptr;
    }
    // A track needs at least one sample and enough values for every sample: 2 per sample for
    // position (x and z) and 1 for facing. The block must also hold the 2-byte values it declares.
    if (track->sampleCount == 0 ||
        track->valueCount < valuesPerSample * track->sampleCount ||
        !check.Holds(track, sizeof(RootAnimation) + 2ull * track->valueCount)) {
        return nullptr;
    }
    return track;
}

// The two samples around a time, each clamped to the track, and the
// fraction between them.
struct SamplePair {
    int first;
    int second;
    float fraction;
};

SamplePair SamplesAt(const RootAnimation& track, float time)
{
    // Time times rate gives a position in samples; at rate 30, a time of 0.5 is sample 15.0.
    const float at = time * track.rate;
    const int last = track.sampleCount - 1;
    // Past either end the samples clamp, so the index comes from a time
    // within two samples of the track; one that is not a number reads sample 0.
    const float within = std::isnan(at) ? 0.0f : std::clamp(at, -2.0f, static_cast<float>(last) + 2.0f);
    // Because of the clamp, this conversion to int stays in range. With last = 9 and at = 50,
    // within becomes 11, both samples clamp to 9 and the fraction is 0.
    const int i = static_cast<int>(within);
    return {std::clamp(i, 0, last), std::clamp(i + 1, 0, last), within - static_cast<float>(i)};
}

// ---- RootPosEval: time, animation, mirror, rootPosition

const EvalExternal kRootPosExternals[] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
    {RegisteredName<"bool">(), RegisteredName<"mirror">()},
    {RegisteredName<"ZK::Math::Vector3">(), RegisteredName<"rootPosition">()},
};

void EvaluateRootPos(Evaluator* instance)
{
    // The position kind needs 2 values per sample.
    const RootAnimation* track = TrackOf(instance, 2);
    auto* position = instance->Get<ZK::Math::Vector3>(kRootOutput);
    if (!track || !position) return;
    const SamplePair s = SamplesAt(*track, ValueOf(instance, kRootTime));
    const std::int16_t* values = track->Values();
    // Values are interleaved x, z per sample, so component 0 is x and component 1 is z.
    auto lerp = [&s, values](int component) {
        const float a = values[2 * s.first + component];
        const float b = values[2 * s.second + component];
        return a + s.fraction * (b - a);
    };
    // The scale turns the 16-bit values into position units. Mirroring negates x only, and z is
    // always left unmirrored.
    const float x = track->scale * lerp(0);
    position->x = FlagOf(instance, kRootMirror) ? -x : x;
    position->z = track->scale * lerp(1);
}

// ---- RootFacingEval: time, animation, mirror, rootFacing

const EvalExternal kRootFacingExternals[] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
    {RegisteredName<"bool">(), RegisteredName<"mirror">()},
    {RegisteredName<"float">(), RegisteredName<"rootFacing">()},
};

void EvaluateRootFacing(Evaluator* instance)
{
    // The facing kind needs 1 value per sample.
    const RootAnimation* track = TrackOf(instance, 1);
    float* facing = instance->Get<float>(kRootOutput);
    if (!track || !facing) return;
    const SamplePair s = SamplesAt(*track, ValueOf(instance, kRootTime));
    // Facing values are read as unsigned 16-bit angles.
    const auto* angles = reinterpret_cast<const std::uint16_t*>(track->Values());
    float current = angles[s.first];
    float next = angles[s.second];
    // Mirroring negates both angles before the seam test, so the shorter way is chosen on the
    // mirrored values.
    if (FlagOf(instance, kRootMirror)) {
        current = -current;
        next = -next;
    }
    // Across the seam the shorter way round.
    if (next - current > 32768.0f) {
        current += 65535.0f;
    } else if (next - current < -32768.0f) {
        current -= 65535.0f;
    }
    *facing = (current + s.fraction * (next - current)) / 65535.0f;
}

// ---- UserAttributeEval: userObject, animation

enum UserAttributeExternal { kAttributeObject, kAttributeAnimation };

// The user object is written; the animation supplies the attributes.
const EvalExternal kUserAttributeExternals[] = {
    {RegisteredName<"ZkglAnim::UserObject_0">(), RegisteredName<"userObject">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
};

// Holds the animation seen on the last call, for CheckAnimationKind.
struct AttributeState {
    DataSlot animation;
};

void EvaluateUserAttribute(Evaluator* instance)
{
    AttributeState* state = instance->StateAs<AttributeState>();
    if (Evaluator::CheckAnimationKind(state->animation, instance->Get<const void>(kAttributeAnimation), instance)) return;
    const auto* attributes = static_cast<const UserAttributeAnimation*>(OwnKindAnimation(instance, kAttributeAnimation));
    // Recorded on every call that gets past the kind check, including as null when the animation
    // is of another kind.
    state->animation = SlotValue(attributes);
    UserObject* user = instance->Get<UserObject>(kAttributeObject);
    if (!attributes || !user || !user->values) return;
    const BlockCheck check(attributes);
    if (!check.Holds(attributes, sizeof(UserAttributeAnimation))) return;
    // The stored valueCount must be at least the computed count. The block must hold count 4-byte
    // values and the targets table count entries.
    const int count = attributes->ValueCount();
    if (attributes->valueCount < count || !check.Holds(attributes, sizeof(UserAttributeAnimation) + 4ull * count) ||
        !check.HoldsTable(attributes->targets, count)) {
        return;
    }
    std::uint32_t* values = user->values;
    for (int i = 0; i < count; ++i) {
        const int target = attributes->targets->Values()[i];
        // Targets at or beyond the user object's value count are skipped.
        if (target < static_cast<int>(user->valueCount)) values[target] = attributes->Values()[i];
    }
    // Written after the loop, so whenever the object has more than 3 values this word replaces any
    // attribute aimed at slot 3.
    if (user->valueCount > 3) values[3] = attributes->word;
}

// A null cached animation, so the first bound animation is seen as a change.
void InitUserAttribute(const EvalPlugin*, Evaluator* instance) { instance->StateAs<AttributeState>()->animation = nullptr; }

} // namespace

// The position and facing plug-ins keep no state: no init function and a state size of 0.
const EvalPlugin kRootPosEvalPlugin = {RegisteredName<"ZkglAnim::RootPosEval_0">(), nullptr, nullptr, EvaluateRootPos,
                                       ExternalCountOf(kRootPosExternals), kRootPosExternals, 0};
const EvalPlugin kRootFacingEvalPlugin = {RegisteredName<"ZkglAnim::RootFacingEval_0">(), nullptr, nullptr,
                                          EvaluateRootFacing, ExternalCountOf(kRootFacingExternals),
                                          kRootFacingExternals, 0};
const EvalPlugin kUserAttributeEvalPlugin = {RegisteredName<"ZkglAnim::UserAttributeEval_0">(), InitUserAttribute,
                                             nullptr, EvaluateUserAttribute, ExternalCountOf(kUserAttributeExternals),
                                             kUserAttributeExternals, static_cast<int>(sizeof(AttributeState))};

} // namespace ZkglAnim
