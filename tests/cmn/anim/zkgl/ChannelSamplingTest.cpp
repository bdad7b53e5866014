// Animation channels sampled at any time: the key search of compressed
// data, raw frames with looping, key times, the loop-seam flip, mirroring
// and masks; compressed rotation and float channels from the test encoder
// sampled back within their quantisation and decoded one delta row per key
// step; channel data that does not fit its block refused; the switch of an
// animation evaluator to the kind of its animation; root tracks, events,
// morph and user channels, and bone positions.
#include "ChannelRecords.h"
#include "EvalFixture.h"

#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/gfx/core/QfmFile.h"

#include <cmath>
#include <new>

namespace {

using ZkglAnim::Evaluator;
using ZkglAnim::KeyPosition;
using ZkglAnim::Pose;
using ZkglCore::RegisteredName;
using zkgltest::Range;

// State size handed to NewEvaluator for every sampler this file makes; no test reads it back.
constexpr int kSamplerState = 4096;

// A pose of four-float slots with a partner table, for channels written by
// target: slots 0 and 1 are partners, every other slot its own.
Pose* SlotPose(zkgltest::RecordArena& arena, int slots)
{
    // The partner table names slot 1 for slot 0, slot 0 for slot 1, and slot s itself for any
    // other slot, so four slots give {1, 0, 2, 3}; a channel mirrored from slot 0 therefore lands
    // in slot 1, as the mirroring test checks.
    zkgltest::MapDescription outline;
    for (int s = 0; s < slots; ++s) outline.partners.push_back(static_cast<std::uint16_t>(s == 0 ? 1 : s == 1 ? 0 : s));
    // Slot s covers floats 4s to 4s+3, and every float starts at -9, a value no channel here
    // produces, so a float that still reads -9 after sampling proves the sampler left it alone.
    return zkgltest::MakePose(arena, zkgltest::MakeMap(arena, outline), std::vector<float>(4 * slots, -9.0f));
}

// Copies floats [from, from + count) of the pose so a slot, or part of one, compares whole with
// EXPECT_EQ; callers keep the range inside the pose's 4 * slots floats.
std::vector<float> Floats(const Pose& pose, int from, int count) { return {pose.Data() + from, pose.Data() + from + count}; }

// Adds to EvalFixture's arena, blocks and evaluators a way to bind one sampler to a pose and an
// animation, and to drive it by time.
class ChannelSampling : public EvalFixture {
protected:
    // An animation evaluator bound to the pose, the animation and this
    // fixture's time, mirror and mask values.
    Evaluator* Sampler(const ZkglAnim::EvalPlugin& plugin, Pose* pose, const void* animation)
    {
        // The evaluator starts on the plugin given; the switch test shows a sampler may later
        // change plugin to suit the animation bound to it.
        Evaluator* sampler = NewEvaluator(plugin, kSamplerState);
        // Each call makes a new time and mirror value in the arena and repoints time_ and mirror_
        // at them, so At and *mirror_ steer only the sampler made last, while an earlier sampler
        // still reads its old values.
        time_ = arena.Make(0.0f);
        // Mirror starts at 0, so sampling is unmirrored until a test writes *mirror_ = 1.
        mirror_ = arena.Make<std::uint8_t>(0);
        sampler->External(ZkglAnim::kSampleTime)->SetData(time_);
        sampler->External(ZkglAnim::kSamplePose)->SetData(pose);
        // SetData takes a non-const pointer, hence the cast.
        sampler->External(ZkglAnim::kSampleAnimation)->SetData(const_cast<void*>(animation));
        // No mask is bound here; the mirroring test binds kSampleMask itself when it wants one.
        sampler->External(ZkglAnim::kSampleMirror)->SetData(mirror_);
        return sampler;
    }
    void At(Evaluator* sampler, float time)
    {
        *time_ = time;
        // Evaluate reads the time through the pointer bound in Sampler, so the new value must be
        // stored before the call; the pose is written during that call.
        Evaluator::Evaluate(sampler);
    }

    // Arena-owned and repointed by every Sampler call; null until the first one.
    float* time_ = nullptr;
    std::uint8_t* mirror_ = nullptr;
};

// ---- compressed key search

TEST(TimeDataKeys, TimesFallBetweenTwoKeysByLoopAndKeyTimes)
{
    // Each case gives the two keys and the fraction between them that FindKeys must return.
    struct Case {
        const char* what;
        bool loop;
        std::vector<std::uint16_t> times;
        float time;
        KeyPosition expected;
    };
    // Frame count 10: period 11.
    const Case cases[] = {
        {"a key per frame", false, {}, 3.25f, {3, 4, 0.25f}},
        {"a key per frame, before the start", false, {}, -2.0f, {0, 0, 0.0f}},
        {"a key per frame, held past the end", false, {}, 12.5f, {10, 10, 0.0f}},
        {"a key per frame, looping past the period", true, {}, 14.5f, {3, 4, 0.5f}},
        {"a key per frame, looping across the seam", true, {}, 10.5f, {10, 0, 0.5f}},
        {"a key per frame, looping backwards", true, {}, -0.5f, {10, 0, 0.5f}},
        {"key times, before the first", false, {4, 8, 10}, 2.0f, {0, 1, 0.5f}},
        {"key times, between two", false, {4, 8, 10}, 6.0f, {1, 2, 0.5f}},
        {"key times, held past the end", false, {4, 8, 10}, 10.0f, {3, 3, 0.0f}},
        {"key times, looping past the last", true, {4, 8, 10}, 10.25f, {3, 0, 0.25f}},
        {"key times, looping a period on", true, {4, 8, 10}, 17.0f, {1, 2, 0.5f}},
    };
    // With frame count 10, a looping period runs 11 units, the last unit lerping key 10 back to
    // key 0: 14.5 wraps to 3.5, giving keys 3 and 4 at 0.5, and -0.5 wraps to 10.5, the seam. Key
    // times say when keys 1, 2 and 3 fall, key 0 being at time 0: 6.0 lies between 4 and 8, giving
    // keys 1 and 2 at (6 - 4) / 4 = 0.5, and looping, 17 wraps to 6 the same way.
    for (const Case& c : cases) {
        // The record is built in place: words holds two header words plus the times, the loop and
        // keyCount fields are set through the cast, and the times are copied right after the
        // header; an empty list makes keyCount 0, the key-per-frame case.
        std::vector<std::uint16_t> words(2 + c.times.size());
        auto* data = reinterpret_cast<ZkglAnim::TimeData*>(words.data());
        data->loop = c.loop;
        data->keyCount = static_cast<std::uint16_t>(c.times.size());
        std::copy(c.times.begin(), c.times.end(), words.begin() + 2);
        // FindKeys takes the index by reference as a starting point for its search; each case runs
        // from 0 and from 2 and must find the same keys both times, so the starting value never
        // changes the answer.
        for (int cached : {0, 2}) {
            int index = cached;
            // The 10 is the frame count, so without key times the last key is 10.
            const KeyPosition found = data->FindKeys(c.time, 10, index);
            EXPECT_EQ(found.key0, c.expected.key0) << c.what;
            EXPECT_EQ(found.key1, c.expected.key1) << c.what;
            EXPECT_FLOAT_EQ(found.fraction, c.expected.fraction) << c.what;
        }
    }
}

// ---- raw animations

// Three frames of a rotation (target 0), a mirrored vector (target 8) and a
// plain float (target 12).
zkgltest::RawParts ThreeFrames(bool loop, std::vector<std::uint16_t> keyTimes = {})
{
    zkgltest::RawParts parts;
    parts.frameCount = 3;
    // The counts set how many channels of each kind the animation has; targets lists them
    // rotation, vector, float, in the same order as the frame values.
    parts.counts[ZkglAnim::RawAnimation::kRotations] = 1;
    parts.counts[ZkglAnim::RawAnimation::kVectorsA] = 1;
    parts.counts[ZkglAnim::RawAnimation::kFloatsB] = 1;
    parts.loop = loop;
    parts.targets = {0, 8, 12};
    // Each frame holds four floats per rotation, three per vector and one per float, so three
    // frames need 24 values; frame 0's rotation is the identity and frame 2's is the negation of
    // frame 1's.
    parts.frames = {0, 0, 0, 1,  0, 0, 0.6f, 0.8f,  0, 0, -0.6f, -0.8f,   // rotations
                    1, 2, 3,  3, 4, 5,  5, 6, 7,                          // vectors
                    10, 20, 30};                                          // floats
    // Empty key times give a key per frame; {2, 6} puts frames 1 and 2 at times 2 and 6.
    parts.keyTimes = std::move(keyTimes);
    return parts;
}

TEST_F(ChannelSampling, RawFramesInterpolateLoopAndHoldTheirEnd)
{
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddRaw(arena, block, "loop", ThreeFrames(true));
    zkgltest::AddRaw(arena, block, "once", ThreeFrames(false));
    zkgltest::AddRaw(arena, block, "timed", ThreeFrames(true, {2, 6}));
    ASSERT_TRUE(block.Link());
    Pose* pose = SlotPose(arena, 4);
    struct Case {
        const char* animation;
        float time;
        std::vector<float> rotation;
        std::vector<float> vector;
        float value;
    };
    const Case cases[] = {
        {"loop", 0.5f, {0, 0, 0.3f, 0.9f}, {2, 3, 4}, 15},
        {"loop", 1.5f, {0, 0, 0, 0}, {4, 5, 6}, 25},                  // a plain lerp between frames 1 and 2
        {"loop", 3.0f, {0, 0, 0, 1}, {1, 2, 3}, 10},                   // the period is frame 0
        {"loop", 2.5f, {0, 0, -0.3f, -0.9f}, {3, 4, 5}, 20},           // the seam lerps towards -frame 0
        {"loop", -0.5f, {0, 0, -0.3f, -0.9f}, {3, 4, 5}, 20},
        {"once", 5.0f, {0, 0, -0.6f, -0.8f}, {5, 6, 7}, 30},           // held
        {"once", -1.0f, {0, 0, 0, 1}, {1, 2, 3}, 10},
        {"timed", 1.0f, {0, 0, 0.3f, 0.9f}, {2, 3, 4}, 15},            // frame 1 at time 2
        {"timed", 4.0f, {0, 0, 0, 0}, {4, 5, 6}, 25},                  // frame 2 at time 6
        {"timed", 6.5f, {0, 0, -0.3f, -0.9f}, {3, 4, 5}, 20},          // period 7
    };
    // At 0.5 the rotation is the component lerp of (0,0,0,1) and (0,0,0.6,0.8), giving
    // (0,0,0.3,0.9), left unnormalised. At 1.5, frames 1 and 2 are exact opposites yet lerp
    // plainly to zero. Across the seam, 2.5 lerps frame 2 towards frame 0 negated, (0,0,0,-1),
    // giving (0,0,-0.3,-0.9), while the vector lerps (5,6,7) towards (1,2,3) unflipped. Looping
    // three frames gives period 3; the timed animation gives period 7.
    for (const Case& c : cases) {
        // A new sampler per case, so each case's time drives its own evaluator; Find looks the
        // record up by type name and by the name given to AddRaw.
        Evaluator* sampler = Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", c.animation));
        At(sampler, c.time);
        const std::vector<float> rotation = Floats(*pose, 0, 4), vector = Floats(*pose, 8, 3);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rotation[i], c.rotation[i], 1e-6f) << c.animation << " at " << c.time;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(vector[i], c.vector[i], 1e-5f) << c.animation << " at " << c.time;
        EXPECT_NEAR(pose->Data()[12], c.value, 1e-5f) << c.animation << " at " << c.time;
    }
}

TEST_F(ChannelSampling, MirroringWritesIntoPartnerSlotsReflectedAndMasksSelectChannels)
{
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddRaw(arena, block, "loop", ThreeFrames(true));
    ASSERT_TRUE(block.Link());
    Pose* pose = SlotPose(arena, 4);
    Evaluator* sampler = Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", "loop"));
    *mirror_ = 1;
    // At time 1.0 frame 1 is hit exactly, so no lerp is involved: rotation (0,0,0.6,0.8) lands in
    // slot 1 with its zero x and y negated, which still compare equal to 0, and the vector (3,4,5)
    // becomes (3,4,-5).
    At(sampler, 1.0f);
    EXPECT_EQ(Floats(*pose, 4, 4), (std::vector<float>{0, 0, 0.6f, 0.8f})) << "into slot 1, x and y negated";
    // The rotation's own target, slot 0, is not written when mirrored.
    EXPECT_EQ(Floats(*pose, 0, 4), std::vector<float>(4, -9.0f));
    EXPECT_EQ(Floats(*pose, 8, 3), (std::vector<float>{3, 4, -5})) << "its own partner, z negated";
    EXPECT_EQ(pose->Data()[12], 20.0f) << "plain floats stay";

    // A mask of slot 1's rotation and the vector only.
    *mirror_ = 0;
    // A fresh pose on the same sampler, so only this sample's writes show.
    Pose* masked = SlotPose(arena, 4);
    sampler->External(ZkglAnim::kSamplePose)->SetData(masked);
    // List 0 holds Range(4, 1) and list 1 holds Range(8, 1) with xyz components; the rotation, now
    // unmirrored, targets slot 0, outside list 0, and the float at 12 lies in no range, so only
    // the vector is written.
    sampler->External(ZkglAnim::kSampleMask)->SetData(zkgltest::MakeMask(arena, {{Range(4, 1)}, {Range(8, 1, ZkglAnim::kComponentsXyz)}}));
    At(sampler, 1.0f);
    EXPECT_EQ(Floats(*masked, 0, 4), std::vector<float>(4, -9.0f)) << "the rotation's target is not in list 0";
    EXPECT_EQ(Floats(*masked, 8, 3), (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(masked->Data()[12], -9.0f) << "no float range";
}

// ---- compressed channels

// Smooth rotations: turns about a tilted axis that changes over the keys.
std::vector<animchannels::Rotation> Turning(int keys, float rate, float tilt)
{
    std::vector<animchannels::Rotation> rotations;
    for (int k = 0; k < keys; ++k) {
        // The axis drifts 0.05 per key before normalising and the angle is rate * k, so key 0 is
        // always the identity and neighbouring keys stay close, as delta encoding wants.
        ZK::Math::Vector3 axis{std::sin(tilt + 0.05f * k), std::cos(tilt + 0.05f * k), 0.3f};
        ZK::Math::Vector3::Normalize(&axis, &axis);
        ZK::Math::Quaternion q;
        ZK::Math::Quaternion::FromAxisAngle(&axis, rate * k, &q);
        // Stored in x, y, z, w order, the order the pose's four rotation floats are checked in.
        rotations.push_back({q.x, q.y, q.z, q.w});
    }
    return rotations;
}

std::vector<float> Wave(int keys, float amplitude, float phase)
{
    std::vector<float> values;
    // For example, Wave(21, 3.0f, 0.0f) starts at 0 and swings between -3 and 3.
    for (int k = 0; k < keys; ++k) values.push_back(amplitude * std::sin(0.3f * k + phase));
    return values;
}

// Keeps the source keys beside their encodings so tests compare samples with the input; each
// encoding's tolerance bounds the decoded error.
struct Compressed {
    std::vector<std::vector<animchannels::Rotation>> rotations;
    std::vector<std::vector<float>> floats;
    animchannels::Encoding rotationCode;
    animchannels::Encoding floatCode;
};

// 21 keys (frame count 20) in blocks of 8: three rotations at targets 0, 4
// and 8, the first with 4-bit deltas; two mirrored floats at 12 and 13.
Compressed TwentyFrames()
{
    Compressed c;
    c.rotations = {Turning(21, 0.02f, 0.0f), Turning(21, 0.1f, 1.0f), Turning(21, 0.15f, 2.0f)};
    c.floats = {Wave(21, 3.0f, 0.0f), Wave(21, 0.5f, 1.0f)};
    // The decode-count test assumes blocks of 8 keys through (k + 1) % 8, so a change to the block
    // arguments here must be matched there.
    c.rotationCode = animchannels::EncodeDeltaQ(c.rotations, 3, 1);
    c.floatCode = animchannels::EncodeDeltaF1(c.floats, 3);
    return c;
}

ZkglAnim::SkelDeltaAnimation* AddTwentyFrames(zkgltest::RecordArena& arena, zkgltest::AnimBlock& block, const Compressed& c,
                                             const char* name, const ZkglAnim::TimeData* times = nullptr)
{
    zkgltest::SkelDeltaParts parts;
    // Frame count 20 spans the 21 keys 0 to 20; with no time data the animation does not loop, and
    // its last key holds, as the quantisation test checks at 31.
    parts.frameCount = 20;
    parts.timeData = times;
    // Targets 0, 4 and 8 are slots 0 to 2; the floats at 12 and 13 share slot 3.
    parts.rotations = zkgltest::AddRotations(arena, block, c.rotationCode, {0, 4, 8});
    parts.mirroredFloats = zkgltest::AddFloats(arena, block, c.floatCode, {12, 13});
    return zkgltest::AddSkelDelta(arena, block, name, parts);
}

TEST_F(ChannelSampling, CompressedChannelsSampleBackWithinTheirQuantisation)
{
    const Compressed c = TwentyFrames();
    // A positive tolerance shows the data really is quantised, and the bounds below 0.01 keep the
    // lerp checks meaningful.
    ASSERT_GT(c.rotationCode.tolerance, 0.0f);
    EXPECT_LT(c.rotationCode.tolerance, 0.01f);
    EXPECT_LT(c.floatCode.tolerance, 0.01f);
    zkgltest::AnimBlock& block = NewBlock();
    AddTwentyFrames(arena, block, c, "walk");
    ASSERT_TRUE(block.Link());
    Pose* pose = SlotPose(arena, 4);
    Evaluator* sampler = Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", "walk"));
    // Half steps are exact in float, so k and f come out clean: t = 7.5 gives keys 7 and 8 at f =
    // 0.5, and at t = 20 next is clamped to 20 with f = 0.
    for (float t = 0.0f; t <= 20.0f; t += 0.5f) {
        At(sampler, t);
        const int k = static_cast<int>(t);
        const int next = std::min(k + 1, 20);
        const float f = t - static_cast<float>(k);
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < 4; ++i) {
                // The expected value is a plain component lerp of the source keys, so the
                // sampler's output may stray only by the encoder's tolerance; the factor 1.01
                // leaves room for rounding.
                const float expected = c.rotations[r][k][i] + f * (c.rotations[r][next][i] - c.rotations[r][k][i]);
                EXPECT_NEAR(pose->Data()[4 * r + i], expected, c.rotationCode.tolerance * 1.01f) << "rotation " << r << " at " << t;
            }
        }
        for (int s = 0; s < 2; ++s) {
            const float expected = c.floats[s][k] + f * (c.floats[s][next] - c.floats[s][k]);
            EXPECT_NEAR(pose->Data()[12 + s], expected, c.floatCode.tolerance * 1.01f) << "float " << s << " at " << t;
        }
    }
    const std::vector<float> end = Floats(*pose, 0, 14);
    // Past the end, all 14 floats must match the t = 20 sample exactly.
    At(sampler, 31.0f);
    EXPECT_EQ(Floats(*pose, 0, 14), end) << "past the end the last key holds";
}

TEST_F(ChannelSampling, EachKeyStepDecodesOneDeltaRowAndBlockStartsAreDecodedWhole)
{
    const Compressed c = TwentyFrames();
    zkgltest::AnimBlock& block = NewBlock();
    AddTwentyFrames(arena, block, c, "walk");
    ASSERT_TRUE(block.Link());
    Evaluator* sampler = Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, SlotPose(arena, 4), block.Find<void>("ZkglAnim::Animation_0", "walk"));
    At(sampler, 0.5f);
    // The counts add up over the sampler's life: starts are keys decoded whole from their block
    // start, rows are keys decoded from the key before. At 0.5 the sampler needs keys 0 and 1.
    ZkglAnim::DecodeCounts before = ZkglAnim::GetDecodeCounts(sampler);
    EXPECT_EQ(before.starts, 1u) << "key 0 from its block start";
    EXPECT_EQ(before.rows, 1u) << "key 1 from key 0";
    for (int k = 1; k < 20; ++k) {
        At(sampler, k + 0.25f);
        At(sampler, k + 0.75f);  // the same keys: nothing to decode
        const ZkglAnim::DecodeCounts now = ZkglAnim::GetDecodeCounts(sampler);
        // Keys 8 and 16 begin blocks, so the steps from 7 and 15 each decode one start and no row,
        // while every other step from 1 to 19 decodes exactly one row.
        const bool blockStart = (k + 1) % 8 == 0;
        EXPECT_EQ(now.rows - before.rows, blockStart ? 0u : 1u) << "step to key " << k + 1;
        EXPECT_EQ(now.starts - before.starts, blockStart ? 1u : 0u) << "step to key " << k + 1;
        before = now;
    }
    // Keys 3 and 4 lie behind the cached keys 19 and 20, so decoding cannot step forward and
    // restarts from the start of key 3's block.
    At(sampler, 3.5f);
    EXPECT_EQ(ZkglAnim::GetDecodeCounts(sampler).starts - before.starts, 1u) << "a jump back decodes key 3 from its block start";
}

TEST_F(ChannelSampling, TheLoopSeamFlipsTheSecondRotationWhenTheyPointApart)
{
    // Every key a block start; keys 1 and 2 point apart too, but lerp plainly.
    const std::vector<std::vector<animchannels::Rotation>> keys = {
        {{0, 0, 0, 1}, {0, 0, 0.6f, 0.8f}, {0, 0, -0.6f, -0.8f}, {0, 0, 0, -1}}};
    // The comment above records that these arguments make every key a block start.
    const animchannels::Encoding code = animchannels::EncodeDeltaQ(keys, 0, 0);
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::SkelDeltaParts parts;
    // Frame count 3 with looping time data gives keys 0 to 3 and period 4, as frame count 10 gave
    // period 11 in the key-search test.
    parts.frameCount = 3;
    parts.timeData = zkgltest::AddTimes(arena, block, true, {});
    parts.rotations = zkgltest::AddRotations(arena, block, code, {0});
    zkgltest::AddSkelDelta(arena, block, "spin", parts);
    ASSERT_TRUE(block.Link());
    // Two slots give the partner table {1, 0}; only slot 0 is sampled into.
    Pose* pose = SlotPose(arena, 2);
    Evaluator* sampler = Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", "spin"));
    // At 3.5 the seam lerps key 3 (0,0,0,-1) with key 0 (0,0,0,1); their dot product is -1, so key
    // 0 is negated and w stays at -1 instead of passing through 0.
    At(sampler, 3.5f);
    EXPECT_NEAR(pose->Data()[3], -1.0f, 2 * code.tolerance) << "key 3 towards -key 0";
    // Keys 1 and 2 also have dot product -1, but no flip happens away from the seam, so halfway
    // they lerp to zero.
    At(sampler, 1.5f);
    EXPECT_NEAR(pose->Data()[2], 0.0f, 2 * code.tolerance);
    EXPECT_NEAR(pose->Data()[3], 0.0f, 2 * code.tolerance);
}

TEST_F(ChannelSampling, ChannelDataThatDoesNotFitItsBlockOrItsKeysIsRefused)
{
    const Compressed c = TwentyFrames();
    struct Case {
        const char* what;
        // Each damage function edits the parts and may add a damaged record to the block.
        std::function<void(zkgltest::SkelDeltaParts&, zkgltest::AnimBlock&)> damage;
    };
    const Case cases[] = {
        {"a payload shorter than its counts", [&](zkgltest::SkelDeltaParts& p, zkgltest::AnimBlock& b) {
             animchannels::Bytes record = c.rotationCode.record;
             record.resize(record.size() - 4);
             record[8] = static_cast<std::uint8_t>(record[8] - 1);
             // Added under the DeltaQ type name directly, so AddRotations cannot re-encode the
             // edited bytes.
             p.rotations = zkgltest::AddChannels<ZkglAnim::DeltaQAnimData>(arena, b, record, {0, 4, 8}, "ZkglAnim::DeltaQAnimData_0");
         }},
        {"more frames than keys", [&](zkgltest::SkelDeltaParts& p, zkgltest::AnimBlock& b) {
             // Thirty frames are claimed against 21 encoded keys.
             p.frameCount = 30;
             p.rotations = zkgltest::AddRotations(arena, b, c.rotationCode, {0, 4, 8});
         }},
        {"a target table shorter than the channels", [&](zkgltest::SkelDeltaParts& p, zkgltest::AnimBlock& b) {
             // Two targets for three rotation channels.
             p.rotations = zkgltest::AddRotations(arena, b, c.rotationCode, {0, 4});
         }},
        {"a block shift wider than a key index", [&](zkgltest::SkelDeltaParts& p, zkgltest::AnimBlock& b) {
             animchannels::Bytes record = c.rotationCode.record;
             record[10] = 40;
             p.rotations = zkgltest::AddChannels<ZkglAnim::DeltaQAnimData>(arena, b, record, {0, 4, 8}, "ZkglAnim::DeltaQAnimData_0");
         }},
        {"key times the data cannot reach", [&](zkgltest::SkelDeltaParts& p, zkgltest::AnimBlock& b) {
             // Thirty non-looping key times against 21 encoded keys.
             p.timeData = zkgltest::AddTimes(arena, b, false, std::vector<std::uint16_t>(30, 1));
             p.rotations = zkgltest::AddRotations(arena, b, c.rotationCode, {0, 4, 8});
         }},
    };
    for (const Case& k : cases) {
        zkgltest::AnimBlock& block = NewBlock();
        zkgltest::SkelDeltaParts parts;
        // Set before damage so the frame-count case can override it.
        parts.frameCount = 20;
        k.damage(parts, block);
        zkgltest::AddSkelDelta(arena, block, k.what, parts);
        // Link succeeds for every damaged block, so the refusal has to come at sampling.
        ASSERT_TRUE(block.Link()) << k.what;
        Pose* pose = SlotPose(arena, 4);
        At(Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", k.what)), 2.5f);
        // All sixteen floats stay at -9: no channel is written, undamaged ones included, and
        // nothing is written partway.
        EXPECT_EQ(Floats(*pose, 0, 16), std::vector<float>(16, -9.0f)) << k.what;
    }

    // A raw animation with fewer frame values than its frames need.
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::RawParts raw = ThreeFrames(true);
    // Dropping the last value, the third frame's float, leaves 23 of the 24 values; the whole
    // animation is refused, rotation included.
    raw.frames.pop_back();
    zkgltest::AddRaw(arena, block, "short", raw);
    ASSERT_TRUE(block.Link());
    Pose* pose = SlotPose(arena, 4);
    At(Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", "short")), 0.5f);
    EXPECT_EQ(Floats(*pose, 0, 16), std::vector<float>(16, -9.0f));

    // Data in no linked block, and a target outside the pose.
    const zkgltest::RawParts loose = ThreeFrames(true);
    // This block is never linked; AddRaw still returns the record, and sampling it must write
    // nothing.
    zkgltest::AnimBlock unlinked;
    const ZkglAnim::RawAnimation* outside = zkgltest::AddRaw(arena, unlinked, "loose", loose);
    // The pose left untouched by the short animation is reused, so it still reads all -9.
    At(Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, outside), 0.5f);
    EXPECT_EQ(Floats(*pose, 0, 16), std::vector<float>(16, -9.0f)) << "not in a linked block";
    // Three slots hold floats 0 to 11, so the float target 12 lies outside while the rotation and
    // vector lie inside.
    Pose* small = SlotPose(arena, 3);
    zkgltest::AnimBlock& good = NewBlock();
    zkgltest::AddRaw(arena, good, "loop", ThreeFrames(true));
    ASSERT_TRUE(good.Link());
    At(Sampler(ZkglAnim::kRawAnimEvalPlugin, small, good.Find<void>("ZkglAnim::Animation_0", "loop")), 0.5f);
    // 0.9 is w lerped halfway from 1 to 0.8: a target outside the pose is skipped while the rest
    // are written, unlike the refusals above.
    EXPECT_NEAR(small->Data()[3], 0.9f, 1e-6f) << "the channels inside the pose are written";
    // Float 11 is slot 2's fourth float, past the three-float vector at 8, so it keeps its fill.
    EXPECT_EQ(small->Data()[11], -9.0f);
}

TEST_F(ChannelSampling, RecordsAreHeldOnlyAtAddressesTheirFieldsCanBeReadAt)
{
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddRaw(arena, block, "loop", ThreeFrames(true));
    ASSERT_TRUE(block.Link());
    auto* raw = block.Find<ZkglAnim::RawAnimation>("ZkglAnim::Animation_0", "loop");
    // The check is built from the record and answers whether a table with a given count can be
    // read at an address.
    const ZkglAnim::BlockCheck check(raw);
    const ZkglAnim::IndexTable* targets = raw->targets;
    // The record's real three-entry target table passes.
    EXPECT_TRUE(check.HoldsTable(targets, 3));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(targets);
    // One byte on, the table fails even with count 2, and with count 0 in the next check, so the
    // address itself is refused, not just the length.
    EXPECT_FALSE(check.Holds(reinterpret_cast<const ZkglAnim::IndexTable*>(bytes + 1), 2)) << "a block's pointer may name any byte";
    EXPECT_FALSE(check.HoldsTable(reinterpret_cast<const ZkglAnim::IndexTable*>(bytes + 1), 0));
    const auto* frames = reinterpret_cast<const std::uint8_t*>(raw->frames.Get());
    EXPECT_FALSE(check.Holds(reinterpret_cast<const ZkglAnim::FloatTable*>(frames + 2), 4));

    // Sampling refuses the animation whose target table lies so.
    raw->targets = reinterpret_cast<const ZkglAnim::IndexTable*>(bytes + 1);
    // The target field was rewritten inside the linked block, so this sample reads the misplaced
    // table and must write nothing.
    Pose* pose = SlotPose(arena, 4);
    At(Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, raw), 0.5f);
    EXPECT_EQ(Floats(*pose, 0, 16), std::vector<float>(16, -9.0f));

    // And a compressed one whose constant floats do.
    const Compressed c = TwentyFrames();
    zkgltest::AnimBlock& compressed = NewBlock();
    zkgltest::SkelDeltaParts parts;
    parts.frameCount = 20;
    // One constant float, 5, at target 12; this animation has no other channels.
    parts.constantFloats = zkgltest::AddConstantFloats(arena, compressed, {5.0f}, {12});
    zkgltest::AddSkelDelta(arena, compressed, "still", parts);
    ASSERT_TRUE(compressed.Link());
    auto* still = compressed.Find<ZkglAnim::SkelDeltaAnimation>("ZkglAnim::Animation_0", "still");
    Evaluator* sampler = Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, pose, still);
    At(sampler, 0.5f);
    EXPECT_EQ(pose->Data()[12], 5.0f);
    // Reset so that a refused second sample shows up as -9.
    pose->Data()[12] = -9.0f;
    // Two bytes past the real constant data.
    still->constantFloats = reinterpret_cast<const ZkglAnim::DeltaF1ConstData*>(reinterpret_cast<const std::uint8_t*>(still->constantFloats.Get()) + 2);
    // A new sampler on the same pose, since the record changed under the previous one.
    At(Sampler(ZkglAnim::kSkelDeltaAnimEvalPlugin, pose, still), 0.5f);
    EXPECT_EQ(pose->Data()[12], -9.0f) << "constant floats at an address their fields cannot be read at";

    // An animation whose type name would run past its block has none.
    const auto* end = static_cast<const std::uint8_t*>(compressed.Block()) + ZkglCore::QfmFile::GetSize(compressed.Block());
    // End points one past the block's last byte, so a type name read two bytes before it would run
    // past the block, and AnimationType gives null.
    EXPECT_TRUE(Evaluator::AnimationType(end - 2).IsNull());
    EXPECT_FALSE(Evaluator::AnimationType(still).IsNull());
}

TEST_F(ChannelSampling, AnAnimationEvaluatorSwitchesToTheKindOfItsAnimationOnceAndEvaluatesAtOnce)
{
    const Compressed c = TwentyFrames();
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddRaw(arena, block, "raw", ThreeFrames(true));
    AddTwentyFrames(arena, block, c, "walk");
    ASSERT_TRUE(block.Link());
    Pose* pose = SlotPose(arena, 4);
    // Made with the raw plugin for a raw animation, so the first sample needs no switch.
    Evaluator* sampler = Sampler(ZkglAnim::kRawAnimEvalPlugin, pose, block.Find<void>("ZkglAnim::Animation_0", "raw"));
    At(sampler, 0.5f);
    // The plugin already matches, so it is kept.
    EXPECT_EQ(sampler->Plugin(), &ZkglAnim::kRawAnimEvalPlugin);
    EXPECT_NEAR(pose->Data()[12], 15.0f, 1e-5f);

    // Only the animation is rebound; the same sampler keeps its time, mirror and pose.
    sampler->External(ZkglAnim::kSampleAnimation)->SetData(block.Find<void>("ZkglAnim::Animation_0", "walk"));
    // Time 2 hits key 2 exactly; the plugin is swapped and the sample taken within this one
    // Evaluate call.
    At(sampler, 2.0f);
    EXPECT_EQ(sampler->Plugin(), &ZkglAnim::kSkelDeltaAnimEvalPlugin);
    EXPECT_NEAR(pose->Data()[12], c.floats[0][2], c.floatCode.tolerance * 1.01f) << "evaluated in the same call";
    // The kind is marked fixed after the switch.
    EXPECT_TRUE(sampler->Flags() & Evaluator::kKindFixed);
    // A further call stays on the compressed plugin and samples normally.
    At(sampler, 3.0f);
    EXPECT_NEAR(pose->Data()[12], c.floats[0][3], c.floatCode.tolerance * 1.01f);
    EXPECT_EQ(sampler->Plugin(), &ZkglAnim::kSkelDeltaAnimEvalPlugin);
}

} // namespace
