// The other sampling plug-ins: root position and facing tracks, events of
// the keys passed between two times within an event mask, morph weights and
// user channels from compressed floats, constant user attributes, and bone
// positions in world space or relative to a reference bone.
#include "ChannelRecords.h"
#include "EvalFixture.h"

#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include <cmath>
#include <new>

namespace {

using ZkglAnim::Evaluator;
using ZkglCore::RegisteredName;
using zkgltest::Range;

using SamplingPlugins = EvalFixture;

// Keeps the bit pattern of an unsigned angle in the signed 16-bit sample type, so 65000 becomes
// -536.
std::int16_t Angle(int units) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(units)); }

} // namespace

TEST_F(SamplingPlugins, RootTracksInterpolateSamplesMirrorAndTakeTheShorterWayRound)
{
    zkgltest::AnimBlock& block = NewBlock();
    // The path track holds the samples (10, 20) and (30, 40). The expected outputs below are half
    // of the interpolated pair, matching the 0.5 given here.
    zkgltest::AddRoot(arena, block, "path", 1.0f, 0.5f, 2, {10, 20, 30, 40});
    // With 2.0 here, time 0.25 falls halfway between samples 0 and 1, and time 0.75 halfway
    // between samples 1 and 2.
    zkgltest::AddRoot(arena, block, "turn", 2.0f, 1.0f, 3, {Angle(65000), Angle(200), Angle(1000)});
    zkgltest::AddRoot(arena, block, "short", 1.0f, 1.0f, 3, {1, 2});  // three position samples need six values
    // A rate of 1e30 pushes any nonzero time far past the last sample.
    zkgltest::AddRoot(arena, block, "fast", 1e30f, 0.5f, 2, {10, 20, 30, 40});
    ASSERT_TRUE(block.Link());
    // Inputs live in the arena and are bound by pointer, so changing them and evaluating again, as
    // below, needs no rebinding.
    float* time = arena.Make(0.5f);
    std::uint8_t* mirror = arena.Make<std::uint8_t>(0);
    auto* position = arena.Make(ZK::Math::Vector3{7, 7, 7});
    float* facing = arena.Make(7.0f);
    // Makes a fresh evaluator on each call and fills its four external slots: time, track record,
    // mirror flag and output.
    auto bind = [&](const ZkglAnim::EvalPlugin& plugin, const char* track, void* out) {
        Evaluator* evaluator = NewEvaluator(plugin);
        evaluator->External(0)->SetData(time);
        evaluator->External(1)->SetData(block.Find<void>("ZkglAnim::Animation_0", track));
        evaluator->External(2)->SetData(mirror);
        evaluator->External(3)->SetData(out);
        return evaluator;
    };
    Evaluator* path = bind(ZkglAnim::kRootPosEvalPlugin, "path", position);
    // Time 0.5 is halfway between (10, 20) and (30, 40), giving (20, 30). Halved, that is x 10 and
    // z 15, written into x and z only.
    Evaluator::Evaluate(path);
    EXPECT_FLOAT_EQ(position->x, 10.0f);
    EXPECT_FLOAT_EQ(position->y, 7.0f) << "y is left alone";
    EXPECT_FLOAT_EQ(position->z, 15.0f);
    *mirror = 1;
    // Mirroring negates x only.
    Evaluator::Evaluate(path);
    EXPECT_FLOAT_EQ(position->x, -10.0f);
    *time = 9.0f;
    // Time 9 is past the last sample, so (30, 40) halved puts z at 20.
    Evaluator::Evaluate(path);
    EXPECT_FLOAT_EQ(position->z, 20.0f) << "samples clamp to the track";

    *mirror = 0;
    *time = 0.25f;  // halfway between 65000 and 200, across the seam
    // The expectation adds half of 735, the forward distance from 65000 round to 200, and divides
    // by 65535. fmod folds the result into one turn on whichever side of the seam it lands.
    Evaluator::Evaluate(bind(ZkglAnim::kRootFacingEvalPlugin, "turn", facing));
    EXPECT_NEAR(std::fmod(*facing + 1.0f, 1.0f), (65000.0f + 0.5f * 735.0f) / 65535.0f, 1e-6f) << "a fraction of a turn";
    *time = 0.75f;
    Evaluator::Evaluate(bind(ZkglAnim::kRootFacingEvalPlugin, "turn", facing));
    // Time 0.75 is halfway between 200 and 1000, which is 600 units, with no seam crossed.
    EXPECT_NEAR(*facing, 600.0f / 65535.0f, 1e-6f);

    *position = {7, 7, 7};
    // The position was reset to sevens just before, so a refused track leaves x at 7.
    Evaluator::Evaluate(bind(ZkglAnim::kRootPosEvalPlugin, "short", position));
    EXPECT_FLOAT_EQ(position->x, 7.0f) << "a track with fewer values than samples is refused";

    *time = 1.0f;
    // At time 1 the fast track clamps to (30, 40), which halves to (15, 20).
    Evaluator::Evaluate(bind(ZkglAnim::kRootPosEvalPlugin, "fast", position));
    EXPECT_FLOAT_EQ(position->x, 15.0f) << "a rate far past the track holds its last sample";
    EXPECT_FLOAT_EQ(position->z, 20.0f);
}

namespace {

// Handler that appends a copy of each event to a vector it does not own, so the test can check
// order, ids and parameters.
class RecordingHandler final : public ZkglAnim::EventHandler {
public:
    explicit RecordingHandler(std::vector<ZkglAnim::AnimEvent>* events) : events_(events) {}
    void HandleEvent(const ZkglAnim::AnimEvent& event) override { events_->push_back(event); }

private:
    std::vector<ZkglAnim::AnimEvent>* events_;
};

} // namespace

TEST_F(SamplingPlugins, EventsOfThePassedKeysReachTheHandlerWithinTheMask)
{
    // Type 0: id 5, one 4-bit parameter; type 1: id 6, none. Key 0: type 0
    // (3); key 1: nothing; key 2: type 1; key 3: type 0 (9), type 1.
    zkgltest::BitWriter stream;
    // One offset per key, marking the bit where its events start, plus a final offset for the end.
    // An empty key, like key 1, repeats the previous offset.
    std::vector<std::uint16_t> offsets;
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    // Each event is a 2-bit type index, matching indexBits 2, followed by as many parameter bits
    // as its type declares: 4 for type 0 and none for type 1.
    stream.Put(0, 2), stream.Put(3, 4);
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    stream.Put(1, 2);
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    stream.Put(0, 2), stream.Put(9, 4), stream.Put(1, 2);
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    // Each type gives the value reported as typeValue, an id field and a parameter bit count.
    // Events of these types report ids 5 and 6.
    const ZkglAnim::EventType types[2] = {{11, static_cast<std::uint16_t>(5 | (1 << 13)), 4}, {22, 6, 0}};

    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddEventTrack(arena, block, "events", {.frameCount = 3, .indexBits = 2, .types = {types, types + 2}, .offsets = offsets,
                                                     .stream = stream.Bytes()});
    ASSERT_TRUE(block.Link());

    std::vector<ZkglAnim::AnimEvent> events;
    // The handler is built in arena memory, so it lasts as long as the evaluator that calls it.
    auto* handler = new (arena.Allocate(sizeof(RecordingHandler))) RecordingHandler(&events);
    float* time = arena.Make(0.0f);
    float* previous = arena.Make(0.0f);
    // Slots are current time, previous time, handler and track. Slot 4, the mask, stays unset
    // until the end, and while it is unset every event passes.
    Evaluator* evaluator = NewEvaluator(ZkglAnim::kEventBitPackAnimEvalPlugin, 64);
    evaluator->External(0)->SetData(time);
    evaluator->External(1)->SetData(previous);
    evaluator->External(2)->SetData(static_cast<ZkglAnim::EventHandler*>(handler));
    evaluator->External(3)->SetData(block.Find<void>("ZkglAnim::Animation_0", "events"));
    // Sets the previous and current times, then returns (id, key) for each event in the order the
    // handler saw them.
    auto run = [&](float from, float to) {
        events.clear();
        *previous = from;
        *time = to;
        Evaluator::Evaluate(evaluator);
        std::vector<std::pair<int, int>> seen;  // (id, key)
        for (const ZkglAnim::AnimEvent& e : events) seen.push_back({e.id, e.key});
        return seen;
    };
    // The keys after 0.5 up to 2.5 are keys 1 and 2. Key 1 has no events, so only key 2's type 1
    // event comes.
    EXPECT_EQ(run(0.5f, 2.5f), (std::vector<std::pair<int, int>>{{6, 2}}));
    EXPECT_EQ(run(0.5f, 0.7f), (std::vector<std::pair<int, int>>{})) << "no key passed";
    // Key 3, at the previous time 3.0, is not reported again. After the wrap only key 0, at or
    // before 0.2, is read.
    EXPECT_EQ(run(3.0f, 0.2f), (std::vector<std::pair<int, int>>{{5, 0}})) << "a wrap reads on from key 0";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].typeValue, 11);
    EXPECT_EQ(events[0].parameterCount, 1);
    EXPECT_EQ(events[0].parameters[0], 3u);
    // Key 3, at exactly 3.0, is included. Its events come in stream order: type 0 with parameter
    // 9, then type 1.
    EXPECT_EQ(run(0.5f, 3.0f), (std::vector<std::pair<int, int>>{{6, 2}, {5, 3}, {6, 3}}));
    EXPECT_EQ(events[1].parameters[0], 9u);

    // The mask's list 7 holds the range starting at 6 with count 1, so only id 6 passes.
    evaluator->External(4)->SetData(zkgltest::MakeMask(arena, {{}, {}, {}, {}, {}, {}, {}, {Range(6, 1)}}));
    EXPECT_EQ(run(0.5f, 3.0f), (std::vector<std::pair<int, int>>{{6, 2}, {6, 3}})) << "id 5 is outside the mask";
}

TEST_F(SamplingPlugins, MorphWeightsAndUserChannelsComeFromCompressedFloats)
{
    // Two curves over four frames. At time 1.5, curve 0 lies halfway between 0.25 and 0.5, giving
    // 0.375, and curve 1 halfway between 0.5 and 0, giving 0.25.
    const std::vector<std::vector<float>> curves = {{0, 0.25f, 0.5f, 1}, {1, 0.5f, 0, 0}};
    const animchannels::Encoding code = animchannels::EncodeDeltaF1(curves, 2);
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddMorph(arena, block, "blink", 3, code, {0, 0});
    zkgltest::SkelDeltaParts parts;
    parts.frameCount = 3;
    // Targets 2 and 0 send curve 0 to user value 2 and curve 1 to user value 0, leaving value 1
    // untouched.
    parts.floats = zkgltest::AddFloats(arena, block, code, {2, 0});
    zkgltest::AddSkelDelta(arena, block, "user", parts, *RegisteredName<"ZkglAnim::UserDeltaAnimEval_0">());
    ASSERT_TRUE(block.Link());

    float* time = arena.Make(1.5f);
    float* weights = arena.Copy(std::vector<float>{-1, -1});
    Evaluator* blink = NewEvaluator(ZkglAnim::kMorphDeltaAnimEvalPlugin, 512);
    blink->External(0)->SetData(time);
    blink->External(1)->SetData(weights);
    blink->External(2)->SetData(block.Find<void>("ZkglAnim::Animation_0", "blink"));
    Evaluator::Evaluate(blink);
    // The tolerance is the encoding's reported error plus a one percent margin.
    EXPECT_NEAR(weights[0], 0.375f, code.tolerance * 1.01f);
    EXPECT_NEAR(weights[1], 0.25f, code.tolerance * 1.01f);

    auto* values = arena.Copy(std::vector<float>{-1, -1, -1, -1});
    // The user object counts four values and points at the float storage as 32-bit words.
    auto* user = arena.Make(ZkglAnim::UserObject{4, reinterpret_cast<std::uint32_t*>(values)});
    Evaluator* channels = NewEvaluator(ZkglAnim::kUserDeltaAnimEvalPlugin, 512);
    channels->External(0)->SetData(time);
    channels->External(1)->SetData(user);
    channels->External(2)->SetData(block.Find<void>("ZkglAnim::Animation_0", "user"));
    Evaluator::Evaluate(channels);
    EXPECT_NEAR(values[2], 0.375f, code.tolerance * 1.01f);
    EXPECT_NEAR(values[0], 0.25f, code.tolerance * 1.01f);
    EXPECT_EQ(values[1], -1.0f);
}

TEST_F(SamplingPlugins, UserAttributesCopyTheirValuesToTheirTargetsAndTheWordToTheFourthValue)
{
    zkgltest::AnimBlock& block = NewBlock();
    // Allocates the record plus 12 bytes for three 32-bit values, which are stored right after the
    // struct.
    auto* attributes = reinterpret_cast<ZkglAnim::UserAttributeAnimation*>(arena.Allocate(sizeof(ZkglAnim::UserAttributeAnimation) + 12));
    attributes->typeName = *RegisteredName<"ZkglAnim::UserAttributeEval_0">();
    // Value i goes to target i: 100 to value 5, 200 to value 0, and 300 to 9, which is outside the
    // six values, so it is not written.
    attributes->targets = zkgltest::AddTable(arena, block, {5, 0, 9});
    attributes->groupCounts[0] = 1, attributes->groupCounts[1] = 1, attributes->groupCounts[2] = 1;
    attributes->valueCount = 3;
    attributes->word = 77;
    const std::uint32_t stored[3] = {100, 200, 300};
    std::memcpy(static_cast<void*>(attributes + 1), stored, sizeof stored);
    // The record is registered under its type and exported as kit of Animation_0, which is how
    // Find locates it once Link has run.
    block.Add("ZkglAnim::UserAttributeData_0", attributes).Export("ZkglAnim::Animation_0", "kit", attributes);
    ASSERT_TRUE(block.Link());
    // Six values of 1, so any value still 1 was not written: values 1, 2 and 4 here, with value 3
    // taking the word 77.
    auto* values = arena.Copy(std::vector<std::uint32_t>(6, 1));
    Evaluator* evaluator = NewEvaluator(ZkglAnim::kUserAttributeEvalPlugin, 8);
    evaluator->External(0)->SetData(arena.Make(ZkglAnim::UserObject{6, values}));
    evaluator->External(1)->SetData(block.Find<void>("ZkglAnim::Animation_0", "kit"));
    Evaluator::Evaluate(evaluator);
    EXPECT_EQ(std::vector<std::uint32_t>(values, values + 6), (std::vector<std::uint32_t>{200, 1, 1, 77, 1, 100}))
        << "target 9 lies past the values";
}

TEST_F(SamplingPlugins, BonePositionsAreWorldTriplesOrRelativeToTheReferenceBoneAtItsTime)
{
    // Two bones, rotation and translation animated: rotations at 0 and 4,
    // translations at 8 and 12.
    zkgltest::MapDescription outline;
    const std::uint16_t flags = ZkglAnim::BoneDof::kRotationBit | ZkglAnim::BoneDof::kTranslationBits;
    // Neither entry has a scale position. The rotations sit at 0 and 4 of the pose and the
    // translations at 8 and 12.
    outline.bones = {{flags, ZkglAnim::kNoPosition, 0, 8}, {flags, ZkglAnim::kNoPosition, 4, 12}};
    outline.runCodes = {ZkglAnim::MakeRunCode(0, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, 2)};
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, outline);
    // Bone 1's parent is bone 0, so bone 1's world position adds bone 0's translation.
    const ZkglAnim::Skeleton* skeleton = zkgltest::MakeSkeleton(arena, {-1, 0}, {}, map);
    // Bone 0 moves up from 0 to 2; bone 1 stays one along x from it.
    zkgltest::RawParts parts;
    parts.frameCount = 2;
    parts.counts[ZkglAnim::RawAnimation::kRotations] = 2;
    parts.counts[ZkglAnim::RawAnimation::kVectorsB] = 2;
    // The raw track writes four pose positions: the two rotations, then the two translations.
    parts.targets = {0, 4, 8, 12};
    // Rotations are the identity in both frames. The translations are (0, 0, 0) and (1, 0, 0) at
    // frame 0, then (0, 2, 0) and (1, 0, 0) at frame 1.
    parts.frames = {0, 0, 0, 1, 0, 0, 0, 1,  0, 0, 0, 1, 0, 0, 0, 1,
                    0, 0, 0, 1, 0, 0,  0, 2, 0, 1, 0, 0};
    zkgltest::AnimBlock& block = NewBlock();
    zkgltest::AddRaw(arena, block, "rise", parts);
    ASSERT_TRUE(block.Link());

    // Reference bone, number of queried bones and their indices, passed in slot 4.
    struct Query {
        std::int32_t reference;
        std::uint32_t count;
        std::int16_t bones[2];
    };
    float* refTime = arena.Make(1.0f);
    float* time = arena.Make(1.0f);
    std::uint8_t* relative = arena.Make<std::uint8_t>(0);
    auto* sqts = arena.Copy(std::vector<ZkglAnim::Sqt>(2));
    // Slots are skeleton, animation, reference time, time, query, output triples, the relative
    // flag and a further byte left at 0.
    Evaluator* evaluator = NewEvaluator(ZkglAnim::kBonePosEvalPlugin, 4096);
    evaluator->External(0)->SetData(const_cast<ZkglAnim::Skeleton*>(skeleton));
    evaluator->External(1)->SetData(block.Find<void>("ZkglAnim::Animation_0", "rise"));
    evaluator->External(2)->SetData(refTime);
    evaluator->External(3)->SetData(time);
    evaluator->External(4)->SetData(arena.Make(Query{0, 2, {0, 1}}));
    evaluator->External(5)->SetData(sqts);
    evaluator->External(6)->SetData(relative);
    evaluator->External(7)->SetData(arena.Make<std::uint8_t>(0));

    // World space at time 1: bone 0 is at (0, 2, 0), and bone 1 adds its (1, 0, 0) to reach (1, 2,
    // 0).
    Evaluator::Evaluate(evaluator);
    EXPECT_FLOAT_EQ(sqts[1].translation[0], 1.0f);
    EXPECT_FLOAT_EQ(sqts[1].translation[1], 2.0f) << "world space";
    EXPECT_FLOAT_EQ(sqts[0].scale[0], 1.0f);

    *relative = 1;
    // Relative to bone 0 at reference time 1, bone 0 is at the origin with an identity rotation,
    // and bone 1 is at (1, 0, 0).
    Evaluator::Evaluate(evaluator);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sqts[0].translation[i], 0.0f, 1e-6f) << "the reference bone at its time";
    EXPECT_NEAR(sqts[0].rotation[3], 1.0f, 1e-6f);
    EXPECT_NEAR(sqts[1].translation[0], 1.0f, 1e-6f);
    EXPECT_NEAR(sqts[1].translation[1], 0.0f, 1e-6f);

    *refTime = 0.0f;
    *time = 0.5f;
    // Bone 0 at time 0.5 is halfway up at (0, 1, 0), and the reference bone at time 0 sits at the
    // origin, so the difference is 1 in y.
    Evaluator::Evaluate(evaluator);
    EXPECT_NEAR(sqts[0].translation[1], 1.0f, 1e-6f) << "halfway up from where the reference bone was at 0";

    // A skeleton of fewer bones than its map: the map's matrices stay clear
    // of the evaluators the plug-in owns.
    evaluator->External(0)->SetData(const_cast<ZkglAnim::Skeleton*>(zkgltest::MakeSkeleton(arena, {-1}, {}, map)));
    *relative = 0;
    *time = 1.0f;
    // Two passes with the same inputs must both give y 2, so the first pass leaves nothing that
    // changes the second.
    for (int pass = 0; pass < 2; ++pass) {
        Evaluator::Evaluate(evaluator);
        EXPECT_FLOAT_EQ(sqts[0].translation[1], 2.0f) << "pass " << pass;
    }
}
