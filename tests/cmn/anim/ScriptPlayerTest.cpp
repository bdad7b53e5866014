// The cut-scene script player and placement: attaching, seeking, stepping,
// finishing and the length of a script; the script origin and mirroring;
// actors placed from their animation's root trajectory; constraints that
// take and keep their reference; the camera and name queries.
#include "ScriptFixture.h"

#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/ScriptActorRecord.h"
#include "cmn/anim/ScriptConstraint.h"
#include "cmn/anim/ScriptPlayer.h"
#include "cmn/anim/ScriptRecord.h"
#include "cmn/core/math/Quaternion.h"

#include <cmath>

namespace {

using animdb::ScriptObjectFields;

// Pi and radians per degree (pi / 180); the curves hold angles in degrees and the tests expect
// them back in radians.
constexpr float kPlayerPi = 3.1415927f;
constexpr float kPlayerDegrees = 0.017453292f;

// Object fields with only a frame range and no curves.
ScriptObjectFields Ranged(std::uint32_t start, std::uint32_t end)
{
    ScriptObjectFields fields;
    fields.start = start;
    fields.end = end;
    return fields;
}

// A 3D object whose curves place it: position x ramps from x0 to x1 over
// frames 0 to 100, the other values hold.
ScriptObjectFields Placed(float x0, float x1, float y, float z, float yawDegrees)
{
    // Curve order: x, y, z, then three angles with the yaw second, so a placement's yaw lands at
    // index 4 of the values.
    ScriptObjectFields fields = Ranged(0, 100);
    fields.curves = {animdb::RampCurve(0, x0, 100, x1), animdb::ConstantCurve(y),       animdb::ConstantCurve(z),
                     animdb::ConstantCurve(0),          animdb::ConstantCurve(yawDegrees), animdb::ConstantCurve(0)};
    return fields;
}

class ScriptPlayerTest : public ScriptTest {
protected:
    // Binds the database and callback, then attaches script 1. Calling it again after the
    // scripter's answers change lets the new answers take effect, as the mirroring tests do; the
    // ASSERT ends only this helper on failure.
    void Play(Dravo::ScriptCallbackFunction callback = FakeScriptCallback)
    {
        player_.Bind(&database_, callback);
        ASSERT_TRUE(player_.Attach(HandleOf(1)));
    }
    // The object's curve values; null when no callback was bound.
    const float* Values(std::uint32_t id) const { return Object(id)->GetCurveValues(); }

    Dravo::ScriptPlayer player_;
};

} // namespace

TEST_F(ScriptPlayerTest, AScriptAttachesSeeksStepsAndFinishes)
{
    // Record 2 is the only object with a curve, a ramp of one per frame, so its value equals the
    // frame.
    ScriptObjectFields early = Ranged(10, 20);
    early.curves = {animdb::RampCurve(0, 0, 100, 100)};
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3, 4, 9})})
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(early), 1})
                  .Add({"ScriptObjectRecord", 3, animdb::ScriptObjectBody(Ranged(0, 30)), 1})
                  .Add({"ScriptObjectRecord", 4, animdb::ScriptObjectBody(Ranged(100, 50)), 1})
                  .Add({"ActorsInfo", 9, animdb::ActorsInfoBody({})})
                  .Add({"ScriptRecord", 5, animdb::ScriptBody({4})})
                  .Add({"ScriptRecord", 6, animdb::ScriptBody({})}));
    // Before Bind the player has no database, so attaching fails.
    EXPECT_FALSE(player_.Attach(HandleOf(1))) << "no database";
    Play();
    // Three inits for records 2, 3 and 4; the actors information 9 in the list gets none.
    EXPECT_EQ(scripter_.Codes(),
              (std::vector<std::int32_t>{Dravo::kScriptStart, Dravo::kScriptObjectInit, Dravo::kScriptObjectInit,
                                         Dravo::kScriptObjectInit, Dravo::kScriptOrigin}))
        << "the start, every object in list order, then the script";
    EXPECT_EQ(player_.GetScript(), Dravo::ScriptRecord::Of(HandleOf(1)));
    // Ends are 20, 30 and 50, starts 10, 0 and 100: 50 less 0.
    EXPECT_EQ(player_.GetLength(), 50) << "the latest end (of an object never active) less the earliest start";

    // Seeking sets both frames; record 3 is active at 15 but has no curves, so only record 2 is
    // updated.
    player_.Seek(15);
    EXPECT_EQ(player_.GetPreviousFrame(), 15);
    EXPECT_EQ(player_.GetCurrentFrame(), 15);
    ASSERT_EQ(scripter_.updates.size(), 1u);
    ASSERT_EQ(scripter_.updates[0].values.size(), 1u);
    EXPECT_FLOAT_EQ(scripter_.updates[0].values[0], 15);
    // A step advances the current frame by one and keeps the frame it came from as previous.
    player_.Step();
    EXPECT_EQ(player_.GetPreviousFrame(), 15);
    EXPECT_EQ(player_.GetCurrentFrame(), 16);
    EXPECT_FLOAT_EQ(scripter_.updates.back().values[0], 16);
    player_.Seek(30);
    EXPECT_FALSE(player_.IsFinished()) << "the last frame of a range still plays";
    // Frame 31 lies past the ranges 10 to 20 and 0 to 30, and record 4's range is empty.
    player_.Step();
    EXPECT_TRUE(player_.IsFinished());

    // A new attach starts again at frame 0; the length is not negative here even though the end
    // lies before the start.
    EXPECT_TRUE(player_.Attach(HandleOf(5)));
    EXPECT_EQ(player_.GetCurrentFrame(), 0);
    EXPECT_EQ(player_.GetLength(), 0) << "a start of 100 and an end of 50";
    player_.Seek(75);
    EXPECT_TRUE(player_.IsFinished()) << "that object is never active";
    EXPECT_TRUE(player_.Attach(HandleOf(6)));
    EXPECT_EQ(player_.GetLength(), 0);
    // A failed attach keeps the script already attached.
    EXPECT_FALSE(player_.Attach(HandleOf(9))) << "actors information is no script";
    EXPECT_EQ(player_.GetScript(), Dravo::ScriptRecord::Of(HandleOf(6)));
    // Stopping clears the script, and with no script the player counts as finished.
    player_.Stop();
    EXPECT_EQ(player_.GetScript(), nullptr);
    EXPECT_TRUE(player_.IsFinished());
}

TEST_F(ScriptPlayerTest, WithoutACallbackNothingIsBound)
{
    // Eight constant curves valued by their index, so camera value 7 is 7.
    ScriptObjectFields camera;
    for (int i = 0; i < 8; ++i) camera.curves.push_back(animdb::ConstantCurve(static_cast<float>(i)));
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3, 4})})
                  .Add({"Script3DObjectRecord", 2, animdb::ScriptObjectBody(Placed(0, 100, 1, 2, 3)), 1})
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(Ranged(0, 10), true, 0), 1})
                  .Add({"ScriptCameraRecord", 4, animdb::ScriptObjectBody(camera), 1}));
    // With no callback no object gets curve values, an update function, an actor object or mirror
    // flags.
    Play(nullptr);
    player_.Seek(5);
    EXPECT_EQ(Values(2), nullptr);
    EXPECT_EQ(Object(2)->GetUpdateFunction(), nullptr);
    EXPECT_EQ(Object<Dravo::ScriptActorRecord>(3)->GetActorObject(), nullptr);
    EXPECT_EQ(player_.GetScript()->GetMirrorFlags(), 0);
    float position[4] = {9, 9, 9, 9};
    float angles[3] = {9, 9, 9};
    Object<Dravo::ScriptActorRecord>(3)->GetAttachmentTransform(5, 0, position, angles);
    EXPECT_EQ(position[0], 9) << "no attachment without a callback";
    ZK::Math::Matrix44 matrix;
    EXPECT_FLOAT_EQ(static_cast<Dravo::ScriptCameraRecord*>(Object(4))->GetCameraValues()[7], 7)
        << "cameras follow their curves all the same";
    Object(2)->GetMatrix(&matrix);
    EXPECT_EQ(matrix.m[3][0], 0) << "no curve values: the identity";
}

TEST_F(ScriptPlayerTest, TheOriginAppliesOnlyToAMirroredScript)
{
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2})})
                  .Add({"Script3DObjectRecord", 2, animdb::ScriptObjectBody(Placed(1, 1, 2, 3, 30)), 1}));
    // The origin is a translation by 500 along x.
    ZK::Math::Matrix44::Set(&scripter_.origin, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 500, 0, 0, 1);
    struct Case {
        std::int32_t flags;
        std::array<float, 6> placement;
    };
    const float yaw = 30 * kPlayerDegrees;
    // From the placement (1, 2, 3) and yaw 30 degrees: any set bit applies the origin's 500; bit 1
    // negates z and turns the yaw to pi less yaw; bit 2 negates x and the yaw; flags 3 do both,
    // giving -501 and -(pi - yaw). With flags 0 the origin is not applied.
    const Case cases[] = {
        {0, {1, 2, 3, 0, yaw, 0}},
        {1, {501, 2, -3, 0, kPlayerPi - yaw, 0}},
        {2, {-501, 2, 3, 0, -yaw, 0}},
        {3, {-501, 2, -3, 0, -(kPlayerPi - yaw), 0}},
    };
    for (const Case& c : cases) {
        scripter_.mirrorFlags = c.flags;
        // Play is repeated so the origin request hands out the new flags.
        Play();
        player_.Seek(50);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(Values(2)[i], c.placement[i], 1e-4f) << c.flags << " value " << i;
        ZK::Math::Matrix44 matrix;
        Object(2)->GetMatrix(&matrix);
        EXPECT_NEAR(matrix.m[3][0], c.placement[0], 1e-4f);
        EXPECT_NEAR(matrix.m[3][2], c.placement[2], 1e-4f);
    }
}

TEST_F(ScriptPlayerTest, ActorsStandWhereTheirAnimationsRootTrajectoryTakesThem)
{
    ScriptObjectFields walker = Ranged(0, 100);
    // The body's own placement: at (10, 0, 20), turned by pi / 2 about y.
    walker.position = {10, 0, 20};
    walker.rotation = {0, kPlayerPi / 2, 0};
    LoadGraph(Graph()
                  .Add({"RawAnimation", 30, animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {1, 2, 0.5f}, {2, 4, 1}})})
                  .Add({"Animation", 20, animdb::AnimationBody(30)})
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({3, 4, 5})})
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(walker, false, 20), 1})
                  .Add({"ScriptActorRecord", 4, animdb::ScriptActorBody(walker, true, 20), 1})
                  .Add({"ScriptActorRecord", 5, animdb::ScriptActorBody(Ranged(7, 7), false, 20), 1}));
    FakeActorObject own;
    // The object's own scale 3 and flag 9 must come back after the player's calls.
    own.SetScale(3);
    own.SetFlag(9);
    FakeActorObject animated;
    FakeAnimationObject animation;
    // Record 4 has an animation object whose current character is animated, so its placement goes
    // to animated rather than own.
    animation.current = &animated;
    FakeActorObject single;
    // Records 3 and 4 share own; record 5 has a range of the single frame 7.
    scripter_.actors = {{3, &own}, {4, &own}, {5, &single}};
    scripter_.animations = {{4, &animation}};
    // Requests about record 4 get true as their flag.
    scripter_.flagsToGive = {{4, true}};
    // During the calls the scale is 3 times 2, which call.scale checks as 6.
    scripter_.scaleFactor = 2;
    scripter_.mirrorFlags = 0;
    Play();
    player_.Seek(50);

    // Half way: the root is at (1, 2) with heading 0.5; turned by the yaw
    // of pi/2 it moves the body by (2, 0, -1).
    ASSERT_EQ(own.transforms.size(), 1u);
    const std::array<float, 7>& transform = own.transforms[0];
    // x is 10 + 2 and z is 20 - 1 after the turned root offset.
    EXPECT_NEAR(transform[0], 12, 1e-4f);
    EXPECT_NEAR(transform[1], 0, 1e-4f);
    EXPECT_NEAR(transform[2], 19, 1e-4f);
    // A turn about y by pi / 2 plus the root's heading 0.5: the y component is the sine of half
    // the angle, w its cosine.
    EXPECT_NEAR(transform[4], std::sin((kPlayerPi / 2 + 0.5f) / 2), 1e-4f);
    EXPECT_NEAR(transform[6], std::cos((kPlayerPi / 2 + 0.5f) / 2), 1e-4f);
    EXPECT_FLOAT_EQ(own.position[0], transform[0]) << "the placement is written into the actor object";
    EXPECT_EQ(own.position[3], 1) << "its fourth component as it was";
    ASSERT_EQ(own.animations.size(), 1u);
    const FakeActorObject::AnimationCall& call = own.animations[0];
    EXPECT_EQ(call.node, 20u);
    // Frame 50 of the range 0 to 100 is a fraction of 0.5.
    EXPECT_FLOAT_EQ(call.fraction, 0.5f);
    EXPECT_FLOAT_EQ(call.parameterFraction, 0.5f);
    EXPECT_FALSE(call.mirror);
    EXPECT_FLOAT_EQ(call.scale[0], 6) << "the record's scale during the calls";
    EXPECT_EQ(call.flag, 0);
    EXPECT_FLOAT_EQ(own.GetScale()[0], 3) << "and the object's own afterwards";
    EXPECT_EQ(own.GetFlag(), 9);
    EXPECT_EQ(Object<Dravo::ScriptActorRecord>(3)->GetCurrentFrame(), 50);

    // The actor that uses animation places the animated character.
    ASSERT_EQ(animated.animations.size(), 1u);
    EXPECT_TRUE(animated.animations[0].mirror) << "its first flag, from the scripter";
    ASSERT_EQ(animation.refreshes.size(), 1u);
    EXPECT_EQ(animation.refreshes[0].a, 1.0f);
    EXPECT_EQ(animation.refreshes[0].b, 1.0f);
    EXPECT_TRUE(animation.refreshes[0].flag) << "the second flag while refreshing";
    EXPECT_FALSE(animation.flag) << "and the character's own afterwards";
    EXPECT_TRUE(single.transforms.empty()) << "an actor of a single frame is not placed";

    // Mirrored by one bit, the flags turn over.
    scripter_.mirrorFlags = 2;
    // Flags 2 are taken by a new Play; animation.flag is set to true before the seek so its
    // restoring afterwards shows.
    Play();
    animation.flag = true;
    player_.Seek(50);
    EXPECT_FALSE(animated.animations.back().mirror);
    EXPECT_FALSE(animation.refreshes.back().flag);
    EXPECT_TRUE(animation.flag);
    EXPECT_TRUE(own.animations.back().mirror);
    EXPECT_NEAR(own.transforms.back()[0], -12, 1e-4f) << "the origin's x is mirrored";
    // The rotation components of the mirrored placement stay within the bounds of a unit
    // quaternion.
    for (int i = 3; i < 7; ++i) {
        EXPECT_LE(own.transforms.back()[i], 1.0f);
        EXPECT_GE(own.transforms.back()[i], -1.0f);
    }
}

TEST_F(ScriptPlayerTest, AConstrainedObjectFollowsItsParentFromItsReference)
{
    // The child's x ramps from 0 to 200, two per frame; its yaw is 30 degrees.
    ScriptObjectFields child = Ranged(0, 100);
    child.curves = {animdb::RampCurve(0, 0, 100, 200), animdb::ConstantCurve(0), animdb::ConstantCurve(0),
                    animdb::ConstantCurve(0),           animdb::ConstantCurve(30), animdb::ConstantCurve(0)};
    ScriptObjectFields narrow = Ranged(0, 100);
    // Only two curves; constraint 6 must leave these values as they are.
    narrow.curves = {animdb::ConstantCurve(4), animdb::ConstantCurve(5)};
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3, 4, 5, 6})})
                  .Add({"Script3DObjectRecord", 2, animdb::ScriptObjectBody(Placed(0, 100, 0, 0, 0)), 1})
                  .Add({"Script3DObjectRecord", 3, animdb::ScriptObjectBody(child), 1})
                  .Add({"ScriptConstraintRecord", 4, animdb::ScriptConstraintBody(Ranged(10, 100), 2, 3), 1})
                  .Add({"Script3DObjectRecord", 5, animdb::ScriptObjectBody(narrow), 1})
                  .Add({"ScriptConstraintRecord", 6, animdb::ScriptConstraintBody(Ranged(0, 100), 2, 5), 1}));
    Play();
    // The constraint ranges over frames 10 to 100 with parent 2 and child 3.
    const auto* constraint = Dravo::ScriptConstraintRecord::Of(database_.FindRecordById(4));

    // At 10 the child's own x is 20 and the parent's is 10.
    player_.Seek(10);
    EXPECT_NEAR(Values(3)[0], 20, 1e-4f) << "at the start the object keeps its own placement";
    EXPECT_NEAR(Values(3)[4], 30 * kPlayerDegrees, 1e-4f);
    EXPECT_TRUE(constraint->IsValid());
    player_.Seek(20);
    EXPECT_NEAR(Values(3)[0], 30, 1e-4f) << "the reference (10 ahead of the parent) moves with it";
    EXPECT_NEAR(Values(3)[4], 30 * kPlayerDegrees, 1e-4f);
    // Frame 5 lies before the constraint's start, so the constraint is no longer valid.
    player_.Seek(5);
    EXPECT_NEAR(Values(3)[0], 10, 1e-4f) << "outside the constraint's range the object's own curves";
    EXPECT_FALSE(constraint->IsValid());
    player_.Seek(30);
    EXPECT_NEAR(Values(3)[0], 80, 1e-4f) << "coming back takes a new reference: 60 against the parent's 10";

    EXPECT_FLOAT_EQ(Values(5)[0], 4) << "an object with two curves is never moved";
    EXPECT_FLOAT_EQ(Values(5)[1], 5);
}

TEST_F(ScriptPlayerTest, AConstraintsCurvesOffsetItAndTheMirrorTurnsTheOffset)
{
    ScriptObjectFields offset = Ranged(0, 100);
    // Offset curves: translation (1, 2, 3) and a yaw of 90 degrees.
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 90.0f, 0.0f}) offset.curves.push_back(animdb::ConstantCurve(value));
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({6, 7})})
                  .Add({"ScriptConstraintRecord", 6, animdb::ScriptConstraintBody(offset, 0, 0), 1})
                  .Add({"ScriptConstraintRecord", 7, animdb::ScriptConstraintBody(Ranged(0, 100), 0, 0), 1}));
    Play();
    // Both constraints name 0 as parent and child; only the offset is checked here.
    const auto* curved = Dravo::ScriptConstraintRecord::Of(database_.FindRecordById(6));
    const auto* bare = Dravo::ScriptConstraintRecord::Of(database_.FindRecordById(7));
    ZK::Math::Matrix44 matrix;
    // The offset matrix's translation row holds the curve values 1 and 3.
    ASSERT_TRUE(curved->ConstraintOffset(50, &matrix));
    EXPECT_NEAR(matrix.m[3][0], 1, 1e-5f);
    EXPECT_NEAR(matrix.m[3][2], 3, 1e-5f);
    EXPECT_NEAR(matrix.m[0][2], -1, 1e-5f) << "a quarter turn about y takes x to -z";
    EXPECT_FALSE(curved->ConstraintOffset(150, &matrix)) << "its curves do not evaluate outside its range";
    ASSERT_TRUE(bare->ConstraintOffset(50, &matrix));
    EXPECT_NEAR(matrix.m[0][0], 1, 1e-5f) << "no curves, not mirrored: no offset";

    // Mirror bit 1, taken by a new Play; bare still points to the same record.
    scripter_.mirrorFlags = 1;
    Play();
    ASSERT_TRUE(bare->ConstraintOffset(50, &matrix));
    EXPECT_NEAR(matrix.m[0][0], -1, 1e-5f) << "mirrored, it turns by pi about the vertical";
    EXPECT_NEAR(matrix.m[2][2], -1, 1e-5f);
}

TEST_F(ScriptPlayerTest, AConstraintOnAnActorFollowsTheAttachmentOfItsSide)
{
    // Constraint 4 has actor 3 as parent and object 2 as child, with attachment 4 for one side and
    // 5 for the other.
    LoadGraph(Graph()
                  .Add({"Animation", 20, animdb::AnimationBody(0)})
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({3, 2, 4})})
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(Ranged(0, 100), false, 20), 1})
                  .Add({"Script3DObjectRecord", 2, animdb::ScriptObjectBody(Placed(0, 0, 0, 0, 0)), 1})
                  .Add({"ScriptConstraintRecord", 4, animdb::ScriptConstraintBody(Ranged(0, 100), 3, 2, 4, 5), 1}));
    FakeActorObject actor;
    scripter_.actors = {{3, &actor}};
    // Attachments 4 and 5 are translations of 100 and -100 along x.
    ZK::Math::Matrix44 left = FakeScripter::Identity();
    left.m[3][0] = 100;
    ZK::Math::Matrix44 right = FakeScripter::Identity();
    right.m[3][0] = -100;
    scripter_.attachments = {{4, left}, {5, right}};
    for (const bool mirrored : {false, true}) {
        // The actor's flag selects the side: unmirrored asks for attachment 4, mirrored for 5.
        scripter_.flagsToGive = {{3, mirrored}};
        Play();
        // The attach's requests are cleared, so only those the seek makes are counted.
        scripter_.requests.clear();
        player_.Seek(40);
        std::vector<std::int32_t> asked;
        for (const FakeScripter::Request& request : scripter_.requests)
            if (request.code == Dravo::kScriptAttachment) asked.push_back(request.value);
        EXPECT_EQ(asked, std::vector<std::int32_t>(2, mirrored ? 5 : 4))
            << "at the start frame and at 40: attached again, the constraint takes a new reference";
        EXPECT_NEAR(Values(2)[0], 0, 1e-4f);
    }
    // Asked at another frame, the actor is placed there for the attachment
    // and put back.
    auto* placedActor = Object<Dravo::ScriptActorRecord>(3);
    const std::size_t before = actor.transforms.size();
    float position[4] = {};
    float angles[3] = {};
    // Frame 70 of the range 0 to 100; the two transforms placed the actor at 70 and back, and the
    // last animation call, back at 40, has fraction 0.4.
    placedActor->GetAttachmentTransform(70, 4, position, angles);
    EXPECT_FLOAT_EQ(position[0], 100);
    EXPECT_EQ(actor.transforms.size(), before + 2);
    EXPECT_FLOAT_EQ(actor.animations.back().fraction, 0.4f);
    float untouched[4] = {7, 7, 7, 7};
    placedActor->GetAttachmentTransform(40, 99, untouched, angles);
    EXPECT_EQ(untouched[0], 7) << "an attachment the scripter does not serve";
}

TEST_F(ScriptPlayerTest, CamerasAndNamedObjectsAreFoundInTheScript)
{
    ScriptObjectFields camera;
    // Position (1, 2, 3), target (4, 5, 6), a field of view of 90 degrees and a roll of 180, read
    // back in radians as pi / 2 and pi.
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 90.0f, 180.0f})
        camera.curves.push_back(animdb::ConstantCurve(value));
    ScriptObjectFields skater = Ranged(0, 100);
    skater.position = {1, 2, 3};
    skater.rotation = {0.5f, 0.25f, 0};
    // Dictionary names map to record ids: wide is camera 2, skater actor 3, puck object 4, goalie
    // actor 6; record 5, the second camera, has no name.
    LoadGraph(Graph()
                  .Dictionary({{2, "wide"}, {3, "skater"}, {4, "puck"}, {6, "goalie"}})
                  .Add({"RawAnimation", 30, animdb::RawAnimationBody(61, 60, {{0, 0, 0}, {1, 1, 0}})})
                  .Add({"Animation", 20, animdb::AnimationBody(30, 0, 1, 1, {}, true)})
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3, 4, 5, 6})})
                  .Add({"ScriptCameraRecord", 2, animdb::ScriptObjectBody(camera), 1})
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(skater, false, 20), 1})
                  .Add({"Script3DObjectRecord", 4, animdb::ScriptObjectBody(Placed(7, 7, 8, 9, 0)), 1})
                  .Add({"ScriptCameraRecord", 5, animdb::ScriptObjectBody(camera), 1})
                  .Add({"ScriptActorRecord", 6, animdb::ScriptActorBody(Ranged(0, 100), false, 0), 1}));
    Play();
    player_.Seek(10);
    // Records 2 and 5 are the cameras.
    EXPECT_EQ(player_.CountCameras(), 2);
    float position[3] = {};
    float target[3] = {};
    float fieldOfView = 0;
    float roll = 0;
    // Index 1 is the second camera, record 5; index 2 is past the last.
    ASSERT_TRUE(player_.GetCamera(1, position, target, &fieldOfView, &roll));
    EXPECT_FLOAT_EQ(position[2], 3);
    EXPECT_FLOAT_EQ(target[0], 4);
    EXPECT_FLOAT_EQ(fieldOfView, kPlayerPi / 2);
    EXPECT_NEAR(roll, kPlayerPi, 1e-6f);
    EXPECT_FALSE(player_.GetCamera(2, position, target, &fieldOfView, &roll));

    float rotation[3] = {};
    // The placement comes from the actor's own position and rotation fields.
    ASSERT_TRUE(player_.FindActorPlacement("skater", position, rotation));
    EXPECT_FLOAT_EQ(position[1], 2);
    EXPECT_FLOAT_EQ(rotation[0], 0.5f);
    EXPECT_FALSE(player_.FindActorPlacement("wide", position, rotation)) << "a camera is no actor";
    EXPECT_FALSE(player_.FindActorPlacement("nobody", position, rotation));
    const Dravo::Trajectory* trajectory = nullptr;
    bool mirror = false;
    // Actor 3's animation 20 is built on raw animation 30, whose trajectory is returned; the test
    // expects the mirror flag set.
    ASSERT_TRUE(player_.FindActorAnimation("skater", &trajectory, &mirror));
    EXPECT_EQ(trajectory, RecordAt<Dravo::RawAnimation>(30)->GetTrajectory());
    EXPECT_TRUE(mirror);
    ASSERT_TRUE(player_.FindActorAnimation("goalie", &trajectory, &mirror));
    EXPECT_EQ(trajectory, nullptr) << "an actor without an animation";
    EXPECT_FALSE(mirror);

    ZK::Math::Matrix44 matrix;
    // Placed(7, 7, 8, 9, 0) puts the puck at x 7 and z 9.
    ASSERT_TRUE(player_.GetObjectMatrix("puck", &matrix));
    EXPECT_FLOAT_EQ(matrix.m[3][0], 7);
    EXPECT_FLOAT_EQ(matrix.m[3][2], 9);
    ASSERT_TRUE(player_.GetObjectMatrix("skater", &matrix));
    EXPECT_FLOAT_EQ(matrix.m[3][2], 3) << "any object: the actor's body placement";
    EXPECT_FALSE(player_.GetObjectMatrix("object", &matrix)) << "the file's own names are no dictionary names";
}
