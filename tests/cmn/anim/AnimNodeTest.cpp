// Animation nodes: their bodies, durations and answers, the events on their
// timelines, raw tracks expanding into weighted node records, root motion
// between two fractions (looping past the end), the heading helpers and the
// replay form of a weighted node.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/RawTrack.h"
#include "cmn/anim/RootMotion.h"
#include "cmn/anim/Trajectory.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <cmath>

namespace {

using animdb::Body;

// The float nearest to two pi; the +z heading is compared to it with exact equality, so it must be
// the same float the heading helper returns.
constexpr float kNodesTwoPi = 6.2831855f;
// Type words carry their library's id in bits 13 to 23.
constexpr std::uint32_t kMarkerLibrary = 77;
// The word is 8 in the top byte, library 77 in bits 13 to 23 and 1 in the low bits: 134217728 +
// 630784 + 1 = 134848513.
constexpr std::uint32_t kMarkerType = (8u << 24) | (kMarkerLibrary << 13) | 1;

// Adds a typed lookup of animation nodes to the graph fixture.
class Nodes : public AnimGraphTest {
protected:
    // Returns null when the record behind the handle is not an animation node, as the raw track
    // check shows.
    const Dravo::AnimNode* Node(std::uint32_t id) const { return Dravo::AnimNode::Of(HandleOf(id)); }
};

// A straight clip: 2 along x and 4 along z over its range, no turn.
Body StraightClip() { return animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}}); }
// A turning clip: 2 along z and a turn of 1 radian.
Body TurningClip() { return animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {0, 1, 0.5f}, {0, 2, 1.0f}}); }

} // namespace

// Loads two raw sources, four animations over them, a track over the raw track, an event track and
// a conductor, then checks each node's answers.
TEST_F(Nodes, NodesReadTheirBodiesAndComputeTheirDurations)
{
    LoadGraph(Graph()
                  .Add({"RawAnimation", 2, StraightClip()})
                  .Add({"Animation", 10, animdb::AnimationBody(2, 0.0f, 1.0f, 2.0f)})
                  .Add({"Animation", 11, animdb::AnimationBody(2, 0.25f, 0.75f, 1.0f, {}, true)})
                  .Add({"Animation", 12, animdb::AnimationBody(99)})
                  .Add({"Animation", 13, animdb::AnimationBody(2, 0.0f, 1.0f, 0.0f)})
                  .Add({"RawTrackRecord", 3, animdb::RawTrackBody(2.0f, {{10, 0, 1}}, 5)})
                  .Add({"TrackRecord", 14, animdb::TrackBody(3, 0.0f, 0.5f)})
                  .Add({"EventTrackRecord", 15, animdb::NodeBody(false, 0, 1, 1)})
                  .Add({"Conductor", 16, animdb::ConductorBody(0, {}, {10, 11}, 7.5f)}));
    const Dravo::AnimNode* clip = Node(10);
    ASSERT_NE(clip, nullptr);
    // The 0.5 comes from 60 frame intervals at 60 per second (1 second), times the range 0 to 1,
    // divided by rate 2.
    EXPECT_FLOAT_EQ(clip->GetDuration(), 0.5f) << "61 frames at 60 per second, rate 2";
    EXPECT_TRUE(clip->IsClip());
    // A clip's channel 0 ends at the raw frame count scaled by the range end: 61 × 1.0 here.
    EXPECT_FLOAT_EQ(clip->GetEndValue(0), 61.0f);
    EXPECT_STREQ(clip->GetChannelName(0), "Frame");
    // The node hands out the raw animation's own trajectory, so the pointers compare equal.
    EXPECT_EQ(clip->GetTrajectory(), static_cast<const Dravo::RawAnimation*>(database_.FindRecordById(2))->GetTrajectory());
    ASSERT_NE(Node(11), nullptr);
    EXPECT_TRUE(Node(11)->IsMirrored());
    EXPECT_FLOAT_EQ(Node(11)->GetDuration(), 0.5f);
    // Range end 0.75 gives 0.75 × 61 = 45.75.
    EXPECT_FLOAT_EQ(Node(11)->GetEndValue(0), 0.75f * 61.0f);
    // Record 99 is never loaded, so the node has no source and falls back to zero duration and no
    // trajectory.
    EXPECT_EQ(Node(12)->GetDuration(), 0.0f) << "no raw animation";
    EXPECT_EQ(Node(12)->GetTrajectory(), nullptr);
    EXPECT_EQ(Node(13)->GetDuration(), 0.0f) << "a rate of 0";

    const auto* raw = static_cast<const Dravo::RawTrack*>(database_.FindRecordById(3));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Dravo::AnimNode::Of(HandleOf(3)), nullptr) << "a raw track is no animation node";
    EXPECT_FLOAT_EQ(raw->GetLoopLength(), 1.6f);
    const Dravo::AnimNode* track = Node(14);
    ASSERT_NE(track, nullptr);
    EXPECT_STREQ(track->GetClassName(), "Track");
    // 0.8 matches the raw track's loop length 1.6 times the track's range 0 to 0.5.
    EXPECT_FLOAT_EQ(track->GetDuration(), 0.8f);
    EXPECT_FALSE(track->IsClip());
    EXPECT_EQ(track->GetTrajectory(), raw->GetTrajectory());
    std::int32_t index = -1;
    float value = 0;
    // Both out values start at values the sample must overwrite, so the checks show that each one
    // was written.
    track->Sample(0, &index, &value);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, 1.0f);
    EXPECT_STREQ(Node(15)->GetChannelName(0), "Event");
    EXPECT_EQ(Node(15)->GetTrajectory(), nullptr);

    // The conductor's chooser id is 0, so it has none; its children are the two animations 10 and
    // 11, and its channel ends at 7.5.
    auto* conductor = static_cast<Dravo::Conductor*>(database_.FindRecordById(16));
    ASSERT_NE(conductor, nullptr);
    EXPECT_EQ(conductor->GetChildren().Count(), 2);
    EXPECT_EQ(conductor->GetChooser(), nullptr);
    EXPECT_EQ(conductor->GetEndValue(0), 7.5f);
    // A value set on channel 0 is what the next sample of that channel reads back.
    conductor->SetValue(0, 0, 2.0f);
    conductor->Sample(0, &index, &value);
    EXPECT_EQ(value, 2.0f);
    // Eight of the nine loaded records are counted under kind 1.
    EXPECT_EQ(database_.CountByKind(1, nullptr), 8);
}

TEST_F(Nodes, EventsCarryTheirPayloadAndAreFoundByTypeAndSortedOnce)
{
    // Registers a structure under kMarkerType whose fields, an int and then a float, give the
    // layout of event 21's payload.
    const animdb::Bytes module = YOM::ModuleWriter(kMarkerLibrary, "Markers")
                                     .Struct("Marker", kMarkerType, 0,
                                             {{YOM::kTypeInt, "Count"}, {YOM::kTypeFloat, "Duration"}})
                                     .Build();
    LoadGraph(Graph()
                  .Modules({module})
                  .Add({"Event", 20, animdb::EventBody(0.5f, animdb::kFloatType)})
                  .Add({"Event", 21, Body().Float(0.2f).UInt32(kMarkerType).Int32(3).Float(0.125f).HandleList({20})})
                  .Add({"Event", 22, animdb::EventBody(0.2f, animdb::kIntType, 7)})
                  .Add({"Event", 23, Body().Float(0.1f).UInt32(12345).Int32(0).HandleList({})})
                  .Add({"Animation", 10, animdb::AnimationBody(0, 0, 1, 1, {20, 21, 23, 22})}));
    const auto* marker = static_cast<const Dravo::Event*>(database_.FindRecordById(21));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetTypeId(), kMarkerType);
    EXPECT_FLOAT_EQ(marker->GetDuration(), 0.125f);
    ASSERT_NE(marker->GetPayloadObject(), nullptr);
    EXPECT_EQ(marker->GetPayloadObject()->type, kMarkerType);
    EXPECT_EQ(marker->GetPayloadObject()->value, marker->GetPayload());
    EXPECT_EQ(marker->GetTargets().Count(), 1);
    const auto* plain = static_cast<const Dravo::Event*>(database_.FindRecordById(22));
    EXPECT_EQ(plain->GetDuration(), 0.0f) << "no structure, no duration";
    const auto* unknown = static_cast<const Dravo::Event*>(database_.FindRecordById(23));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetTypeId(), 0u) << "a type the engine does not know";

    Dravo::AnimNode* clip = Dravo::AnimNode::Of(HandleOf(10));
    CAnimBank& events = clip->GetEvents();
    // Lookup goes by the event's type id; the bool type has no event and yields null.
    EXPECT_EQ(events.FindByKey(animdb::kIntType), plain);
    EXPECT_EQ(events.FindByKey(kMarkerType), marker);
    EXPECT_EQ(events.FindByKey(animdb::kBoolType), nullptr);
    // The bank does not sort on load; it reports itself sorted only once SortEvents has run.
    EXPECT_FALSE(events.IsSorted());
    events.SortEvents();
    EXPECT_TRUE(events.IsSorted());
    // By time x 10000 + duration: 0.2 + 0 before 0.2 + 0.125.
    const std::uint32_t sorted[] = {23, 22, 21, 20};
    // Keys: 23 is 0.1 → 1000, 22 is 0.2 + 0 → 2000, 21 is 0.2 + 0.125 → 2000.125, 20 is 0.5 →
    // 5000.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(events.Get(i)->GetId(), sorted[i]) << i;
}

TEST_F(Nodes, ARawTrackWeighsTheEntryAtTheParameterOrBlendsTwoThatOverlap)
{
    LoadGraph(Graph()
                  .Add({"Animation", 10, animdb::AnimationBody(0, 0, 1, 1, {}, true)})
                  .Add({"Animation", 11, animdb::AnimationBody(0)})
                  .Add({"RawTrackRecord", 3, animdb::RawTrackBody(1.0f, {{10, 0.0f, 0.6f}, {11, 0.4f, 1.0f}}, 2)})
                  .Add({"RawTrackRecord", 4, animdb::RawTrackBody(1.0f, {{10, 0.0f, 0.5f}, {11, 0.49995f, 1.0f}}, 2)}));
    const auto* track = static_cast<const Dravo::RawTrack*>(database_.FindRecordById(3));
    const auto* narrow = static_cast<const Dravo::RawTrack*>(database_.FindRecordById(4));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(narrow, nullptr);

    // Time 0.2, parameter 0.5 and weight 0.8: 0.5 lies in the middle of the overlap, so the weight
    // splits evenly, 0.4 to each entry.
    AnimNodeRecord* blended = Dravo::ExpandRawTrack(*track, 0.2f, 0.5f, 0.8f, false);
    // The records come back as a chain linked through previous, which Siblings walks in order.
    std::vector<AnimNodeRecord*> nodes = Siblings(blended);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->animation, HandleOf(10));
    EXPECT_FLOAT_EQ(nodes[0]->weight, 0.4f);
    EXPECT_FLOAT_EQ(nodes[0]->combinedWeight, 0.4f);
    EXPECT_TRUE(nodes[0]->mirror) << "the node's own mirror flag";
    EXPECT_FLOAT_EQ(nodes[0]->parameterFraction, 0.5f / 0.6f);
    // Fractions are taken over entry 10's range 0 to 0.6: parameter 0.5 / 0.6 and time 0.2 / 0.6.
    EXPECT_FLOAT_EQ(nodes[0]->timeFraction, 0.2f / 0.6f);
    EXPECT_EQ(nodes[1]->animation, HandleOf(11));
    EXPECT_FLOAT_EQ(nodes[1]->weight, 0.4f);
    EXPECT_EQ(nodes[1]->previous, nodes[0]);
    EXPECT_FLOAT_EQ(nodes[1]->timeFraction, 0.0f) << "a time before the range is its start";
    FreeList(blended);

    // Parameter 0.3 falls only in entry 10, which takes the whole 0.8; the mirror passed in and
    // the node's own flag cancel.
    AnimNodeRecord* single = Dravo::ExpandRawTrack(*track, 0.0f, 0.3f, 0.8f, true);
    nodes = Siblings(single);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FLOAT_EQ(nodes[0]->weight, 0.8f);
    EXPECT_FALSE(nodes[0]->mirror) << "mirrored twice";
    FreeList(single);
    // Parameter 1.2 lies in no entry, so no record list is made.
    EXPECT_EQ(Dravo::ExpandRawTrack(*track, 0.0f, 1.2f, 1.0f, false), nullptr);

    // 0.49997 lies in both ranges of track 4, yet its overlap is under the 0.0001 minimum, so
    // entry 10 takes the whole weight.
    AnimNodeRecord* apart = Dravo::ExpandRawTrack(*narrow, 0.0f, 0.49997f, 1.0f, false);
    nodes = Siblings(apart);
    ASSERT_EQ(nodes.size(), 1u) << "an overlap shorter than 0.0001 never blends";
    EXPECT_EQ(nodes[0]->animation, HandleOf(10));
    FreeList(apart);
}

TEST_F(Nodes, RootMotionAddsTheDisplacementInTheFirstFrameAndLoopsPastTheEnd)
{
    LoadGraph(Graph()
                  .Add({"RawAnimation", 2, StraightClip()})
                  .Add({"RawAnimation", 3, TurningClip()})
                  .Add({"Animation", 10, animdb::AnimationBody(2)})
                  .Add({"Animation", 11, animdb::AnimationBody(3)})
                  .Add({"Animation", 12, animdb::AnimationBody(2, 0.5f, 1.0f)}));
    // Each call starts from an empty accumulator and adds one node's motion between two fractions
    // at weight 1.
    auto motion = [](const Dravo::AnimNode* node, float from, float to, bool mirror = false) {
        Dravo::RootMotionAccumulator accumulator{};
        Dravo::AddNodeRootMotion(accumulator, *node, from, to, mirror, 1.0f);
        return accumulator;
    };
    // Half of the clip's range gives half its travel: 1 of 2 along x and 2 of 4 along z.
    const Dravo::RootMotionAccumulator straight = motion(Node(10), 0.25f, 0.75f);
    EXPECT_FLOAT_EQ(straight.position[0], 1.0f);
    EXPECT_FLOAT_EQ(straight.position[2], 2.0f);
    EXPECT_EQ(straight.heading, 0.0f);
    // Node 12 covers the clip from 0.5 to 1.0, so its 0 to 0.5 is the clip's 0.5 to 0.75, a
    // quarter of 4 along z.
    const Dravo::RootMotionAccumulator part = motion(Node(12), 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(part.position[2], 1.0f) << "fractions of the node's own range";

    // A loop from 0.8 to 0.2 is 0.8 to the end, then the start to 0.2.
    const Dravo::RootMotionAccumulator looped = motion(Node(10), 0.8f, 0.2f);
    const Dravo::RootMotionAccumulator toEnd = motion(Node(10), 0.8f, 1.0f);
    const Dravo::RootMotionAccumulator fromStart = motion(Node(10), 0.0f, 0.2f);
    EXPECT_NEAR(looped.position[0], toEnd.position[0] + fromStart.position[0], 1e-5f);
    EXPECT_NEAR(looped.position[2], toEnd.position[2] + fromStart.position[2], 1e-5f);
    // Heading takes the same wrap: the turn to the end plus the turn from the start.
    const Dravo::RootMotionAccumulator turnLoop = motion(Node(11), 0.8f, 0.2f);
    EXPECT_NEAR(turnLoop.heading, motion(Node(11), 0.8f, 1.0f).heading + motion(Node(11), 0.0f, 0.2f).heading, 1e-5f);

    // Travel along z seen from a frame already turned by 0.5.
    const Dravo::RootMotionAccumulator turning = motion(Node(11), 0.5f, 1.0f);
    // The turn runs linearly from 0 to 1 radian, so the second half adds 0.5.
    EXPECT_NEAR(turning.heading, 0.5f, 1e-6f);
    // The 1 unit along z from the second half is rotated by the starting turn of 0.5, which gives
    // sin(-0.5) along x and cos(-0.5) along z.
    EXPECT_NEAR(turning.position[0], std::sin(-0.5f) * 1.0f, 1e-5f);
    EXPECT_NEAR(turning.position[2], std::cos(-0.5f) * 1.0f, 1e-5f);
    EXPECT_NEAR(motion(Node(11), 0.5f, 1.0f, true).heading, -0.5f, 1e-5f) << "mirrored";

    // An accumulator that is already mirrored and carries its own scale of 2.
    Dravo::RootMotionAccumulator flipped{};
    flipped.mirror = true;
    flipped.scaled = true;
    flipped.scale = 2.0f;
    // Both mirrors are set, so they cancel; the weight 0.5 times the scale 2 is 1, so the result
    // matches the plain unmirrored run.
    Dravo::AddNodeRootMotion(flipped, *Node(11), 0.5f, 1.0f, true, 0.5f);
    EXPECT_NEAR(flipped.heading, 0.5f, 1e-5f) << "the accumulator's mirror inverts the node's";
    EXPECT_NEAR(flipped.position[2], turning.position[2], 1e-5f) << "scaled by 0.5 and by 2";
    // Equal fractions add nothing rather than being taken as a full loop.
    EXPECT_EQ(motion(Node(10), 0.0f, 0.0f).position[2], 0.0f);

    // A record runs from timeFraction to parameterFraction at combinedWeight: the clip's 0.25 to
    // 0.75 gives 2 along z, times 0.5 gives 1.
    AnimNodeRecord record{};
    record.animation = HandleOf(10);
    record.timeFraction = 0.25f;
    record.parameterFraction = 0.75f;
    record.combinedWeight = 0.5f;
    Dravo::RootMotionAccumulator weighted{};
    Dravo::AddRecordRootMotion(weighted, record);
    EXPECT_FLOAT_EQ(weighted.position[2], 1.0f);
    // A record with no animation leaves the accumulator as it was.
    record.animation = nullptr;
    Dravo::AddRecordRootMotion(weighted, record);
    EXPECT_FLOAT_EQ(weighted.position[2], 1.0f);
}

// Heading grows from +z through +x, so +x is a quarter turn, -z a half and -x three quarters; +z
// maps to 2 pi, not 0.
TEST(NodeAngles, HeadingsAndDifferencesFollowTheNodeConvention)
{
    EXPECT_EQ(Dravo::HeadingFromDirection(0.0f, 1.0f), kNodesTwoPi) << "+z is 2 pi, not the AI's 0";
    EXPECT_FLOAT_EQ(Dravo::HeadingFromDirection(1.0f, 0.0f), kNodesTwoPi / 4);
    EXPECT_FLOAT_EQ(Dravo::HeadingFromDirection(0.0f, -1.0f), kNodesTwoPi / 2);
    EXPECT_FLOAT_EQ(Dravo::HeadingFromDirection(-1.0f, 0.0f), 3 * kNodesTwoPi / 4);
    // The difference from the first angle to the second is wrapped into (-pi, pi]: 6.2 - 0.1 = 6.1
    // becomes 6.1 - 2 pi ≈ -0.18, and -6.1 becomes 2 pi - 6.1 ≈ 0.18.
    EXPECT_FLOAT_EQ(Dravo::WrapAngleDifference(0.1f, 6.2f), 6.1f - kNodesTwoPi);
    EXPECT_FLOAT_EQ(Dravo::WrapAngleDifference(6.2f, 0.1f), kNodesTwoPi - 6.1f);
    EXPECT_FLOAT_EQ(Dravo::WrapAngleDifference(0.0f, -kNodesTwoPi / 2), kNodesTwoPi / 2) << "-pi becomes pi";
}

TEST_F(Nodes, AWeightedNodeRoundTripsThroughItsReplayForm)
{
    // An id above 65535 shows that the id is stored in all 32 bits.
    LoadGraph(Graph().Add({"Animation", 40000, animdb::AnimationBody(0)}));
    AnimNodeRecord node{};
    node.animation = HandleOf(40000);
    node.mirror = true;
    node.combinedWeight = 0.5f;
    node.parameterFraction = 0.25f;
    std::uint8_t bytes[kPackedNodeSize] = {};
    // Packing writes 8 bytes: four for the id and a four-byte word.
    EXPECT_EQ(PackNodeRecord(node, bytes), 8);
    // The id is stored little-endian in the first four bytes.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 40000) << "the record id";
    // The top byte is widened to unsigned before the shift, so a value of 128 or more cannot
    // overflow a signed int.
    const std::uint32_t word = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
    // Bit 0 is the mirror flag, bits 1 to 15 hold the weight in steps of 1/32767, and bits 16 to
    // 31 hold the fraction in steps of 1/65535; 0.5 × 32767 = 16383.5 and 0.25 × 65535 = 16383.75
    // both come out as 16383.
    EXPECT_EQ(word, 1u | (16383u << 1) | (16383u << 16));

    AnimNodeRecord back{};
    // A non-null chooser before unpacking shows that unpacking clears it.
    back.chooser = reinterpret_cast<const Dravo::Chooser*>(&node);
    EXPECT_EQ(UnpackNodeRecord(bytes, back, database_), 8);
    EXPECT_EQ(back.animation, HandleOf(40000));
    EXPECT_EQ(back.chooser, nullptr);
    EXPECT_TRUE(back.mirror);
    // The tolerance is one step of each packed field.
    EXPECT_NEAR(back.weight, 0.5f, 1.0f / 32767);
    // Unpacking writes one value to both weight fields and one value to both fraction fields.
    EXPECT_EQ(back.weight, back.combinedWeight);
    EXPECT_NEAR(back.timeFraction, 0.25f, 1.0f / 65535);
    EXPECT_EQ(back.timeFraction, back.parameterFraction);

    // Out-of-range values are clamped to their field, weight to 1 and fraction to 0, and a null
    // animation comes back as null.
    node.combinedWeight = 3.0f;
    node.parameterFraction = -1.0f;
    node.mirror = false;
    node.animation = nullptr;
    PackNodeRecord(node, bytes);
    UnpackNodeRecord(bytes, back, database_);
    EXPECT_EQ(back.weight, 1.0f) << "held to its field";
    EXPECT_EQ(back.parameterFraction, 0.0f);
    EXPECT_FALSE(back.mirror);
    EXPECT_EQ(back.animation, nullptr);
}
