// Warpers of conductor nodes: the time warper's rate between two event
// markers of the playing animation, the face-and-move warper's turn of the
// facing and the travel within their limits, and the refusal of more inputs
// than a warper holds.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/Warper.h"

#include <cmath>

namespace {

using animdb::Body;

constexpr float kWarperTwoPi = 6.2831855f;
constexpr float kWarperDegree = 0.017453292f;

class Warpers : public AnimGraphTest {
protected:
    // Null when no record has the id; the cast assumes the record is a warper.
    const Dravo::Warper* WarperOf(std::uint32_t id) const
    {
        return static_cast<const Dravo::Warper*>(database_.FindRecordById(id));
    }
};

// A rotation about the vertical axis by the given turns.
std::array<float, 4> Facing(float turns)
{
    const float angle = turns * kWarperTwoPi;
    // A quaternion stored as x, y, z, w: half the angle goes into sin for y and cos for w.
    return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)};
}

} // namespace

TEST_F(Warpers, TheTimeWarperScalesTimeBetweenItsMarkers)
{
    // Record 30's start and end types match events 20 and 21, so it scales time between their
    // markers; record 31's end type is bool and matches neither event.
    LoadGraph(Graph()
                  .Add({"RawAnimation", 2, animdb::RawAnimationBody(40, 60, {{0, 0, 0}, {0, 1, 0}})})
                  .Add({"Event", 20, animdb::EventBody(10.0f, animdb::kFloatType)})
                  .Add({"Event", 21, animdb::EventBody(20.0f, animdb::kIntType)})
                  .Add({"Animation", 10, animdb::AnimationBody(2, 0, 1, 1, {20, 21})})
                  .Add({"TimeWarperRecord", 30, animdb::TimeWarperBody("motion:scale", animdb::kFloatType,
                                                                       animdb::kIntType)})
                  .Add({"TimeWarperRecord", 31, animdb::TimeWarperBody("motion:scale", animdb::kFloatType,
                                                                       animdb::kBoolType)}));
    const Dravo::Warper* warper = WarperOf(30);
    ASSERT_NE(warper, nullptr);
    EXPECT_STREQ(warper->GetClassName(), "TimeWarper");
    SetFloat("motion:scale", 0.5f);
    AnimNodeRecord node{};
    node.animation = HandleOf(10);
    AnimNodeTable table{};
    // With no node there is no playing animation to find markers in, so time is not scaled.
    EXPECT_EQ(warper->GetTimeScale(table, 0.3f), 1.0f) << "no node";
    table.Append(&node);
    const struct {
        float time;
        float factor;
    } cases[] = {{0.3f, 0.5f}, {0.5f, 1.0f}, {0.2499999f, 0.5f}, {0.2f, 1.0f}, {0.49f, 0.5f}};
    // Per the cases, 0.5 (the end marker) and 0.2 fall outside the scaled window and give 1, while
    // 0.2499999, 0.3 and 0.49 get the 0.5 scale.
    for (const auto& test : cases) EXPECT_EQ(warper->GetTimeScale(table, test.time), test.factor) << test.time;
    EXPECT_EQ(WarperOf(31)->GetTimeScale(table, 0.3f), 1.0f) << "the end marker is missing";
}

TEST_F(Warpers, AWarperWithMoreInputsThanItHoldsIsRefused)
{
    // A count of 4 is more than a warper holds, so no input is kept, though the end key still
    // comes out as the 1 written after the inputs.
    Body tooMany = Body().Int32(4);
    for (int i = 0; i < 4; ++i) tooMany.Append(animdb::FloatInputBody("motion:scale"));
    LoadGraph(Graph()
                  .Add({"TimeWarperRecord", 30, tooMany.UInt32(1).UInt32(2)})
                  .Add({"TimeWarperRecord", 31, Body().Int32(-1)})
                  .Add({"FaceMoveWarperRecord", 32, animdb::FaceMoveWarperBody("motion:facing", "motion:travel", 5, 6)}));
    ASSERT_NE(WarperOf(30), nullptr);
    EXPECT_EQ(WarperOf(30)->GetInputCount(), 0);
    EXPECT_EQ(static_cast<const Dravo::TimeWarper*>(WarperOf(30))->GetEndKey(), 1u) << "the rest is not read";
    EXPECT_EQ(WarperOf(31)->GetInputCount(), 0);
    const auto* face = static_cast<const Dravo::FaceMoveWarper*>(WarperOf(32));
    ASSERT_NE(face, nullptr) << "the records after them still load";
    EXPECT_EQ(face->GetInputCount(), 2);
    EXPECT_EQ(face->GetFacingLimit(), 5.0f);
    EXPECT_EQ(face->GetTravelLimit(), 6.0f);
}

TEST_F(Warpers, TheFaceMoveWarperTurnsTheFacingAndTheTravelWithinTheirLimits)
{
    LoadGraph(Graph()
                  .Add({"RawAnimation", 2, animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}})})
                  .Add({"Animation", 10, animdb::AnimationBody(2)})
                  .Add({"FaceMoveWarperRecord", 32,
                        animdb::FaceMoveWarperBody("motion:facing", "motion:travel", 5, 10)}));
    const Dravo::Warper* warper = WarperOf(32);
    ASSERT_NE(warper, nullptr);
    AnimAnchorController controller;
    std::array<float, 4> base = Facing(0.0f);
    const float anchor[3] = {};
    // The controller is handed base's storage; later assignments to base overwrite that same
    // storage, so each case's facing reaches the warper without another call.
    controller.SetAnchorSource(anchor, base.data());

    // Facings are in turns and the added yaw in radians, with a 5-degree limit: 0.45 turns is +162
    // degrees, clamped to +5; 0.55 wraps to -0.45 turns, clamped to -5; from 0.1 to 0.75 wraps to
    // -0.35, clamped to -5; from 0.995 to 0.005 wraps to +0.01 turns, 3.6 degrees, inside the
    // limit.
    const struct {
        const char* label;
        float current;
        float wanted;
        float added;
    } facings[] = {
        {"the limit, the shorter way round", 0.0f, 0.45f, 5 * kWarperDegree},
        {"the limit, the other way", 0.0f, 0.55f, -5 * kWarperDegree},
        {"within the limit", 0.0f, 3.0f / 360.0f, 3 * kWarperDegree},
        {"wrapped before the limit", 0.1f, 0.75f, -5 * kWarperDegree},
        {"small and wrapped", 0.995f, 0.005f, 0.01f * kWarperTwoPi},
    };
    for (const auto& test : facings) {
        base = Facing(test.current);
        SetFloat("motion:facing", test.wanted);
        float position[3] = {};
        // Rotation starts at 1 on y, so only the warper's added yaw is compared.
        float rotation[3] = {0.0f, 1.0f, 0.0f};
        warper->ApplyRootOffset(controller, position, rotation);
        EXPECT_NEAR(rotation[1] - 1.0f, test.added, 1e-5f) << test.label;
        EXPECT_EQ(position[2], 0.0f) << test.label << ": no travel";
    }

    // One node travelling 1 along z this update, wanted along +x.
    base = Facing(0.0f);
    SetFloat("motion:facing", 0.0f);
    // Travel 0.25 turns asks for +x, 90 degrees from the node's motion along z; the 10-degree
    // limit turns the unit step by 10 degrees, so x gains sin 10 degrees and z loses 1 - cos 10
    // degrees.
    SetFloat("motion:travel", 0.25f);
    AnimNodeRecord node{};
    node.animation = HandleOf(10);
    node.timeFraction = 0.25f;
    node.parameterFraction = 0.75f;
    node.combinedWeight = 1.0f;
    controller.GetBlendOutput().nodes.Append(&node);
    float position[3] = {};
    float rotation[3] = {};
    warper->ApplyRootOffset(controller, position, rotation);
    EXPECT_NEAR(position[0], std::sin(10 * kWarperDegree), 1e-5f);
    EXPECT_NEAR(position[2], std::cos(10 * kWarperDegree) - 1.0f, 1e-5f);
    EXPECT_NEAR(rotation[1], 0.0f, 1e-6f);

    node.parameterFraction = 0.275f;
    float still[3] = {};
    warper->ApplyRootOffset(controller, still, rotation);
    EXPECT_EQ(still[0], 0.0f) << "a travel of 0.05 is left alone";
    EXPECT_EQ(still[2], 0.0f);
}

TEST(WarperAngles, WrapClampAngleWrapsOnceThenClamps)
{
    // The result is the second angle minus the first, shifted once by 2π when the difference is
    // large, then limited to plus or minus the third: 0.1 - 6.2 = -6.1 becomes about 0.183, and
    // 0.1 - 0.3 = -0.2 is limited to -0.05.
    EXPECT_FLOAT_EQ(Dravo::WrapClampAngle(0.1f, 0.3f, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(Dravo::WrapClampAngle(0.3f, 0.1f, 0.05f), -0.05f);
    EXPECT_FLOAT_EQ(Dravo::WrapClampAngle(6.2f, 0.1f, 1.0f), 0.1f + kWarperTwoPi - 6.2f);
    EXPECT_FLOAT_EQ(Dravo::WrapClampAngle(0.1f, 6.2f, 1.0f), 6.2f - 0.1f - kWarperTwoPi);
}
