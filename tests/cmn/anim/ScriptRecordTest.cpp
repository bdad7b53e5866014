// Cut-scene script records: the curves and their segments, the bodies of
// scripts, script objects and the actors information, frame fractions and
// actor types, and the protocol by which scripts and objects are bound
// through the scripter's callback and updated.
#include "ScriptFixture.h"

#include "cmn/anim/MemoryStream.h"
#include "cmn/anim/ScriptActorRecord.h"
#include "cmn/anim/ScriptConstraint.h"
#include "cmn/anim/ScriptCurve.h"
#include "cmn/anim/ScriptRecord.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/StdTypes.h"

#include <cmath>

namespace {

using animdb::Body;
using animdb::ScriptObjectFields;
using animdb::ScriptSegmentData;

// The library number names the module built in the actor-type test and is also packed into
// kActorPropertiesType.
constexpr std::uint32_t kActorLibrary = 91;
// Packs 8 into the top byte, the library number from bit 13 and 1 at the bottom: 134217728 + (91
// << 13 = 745472) + 1 = 134963201. The module registers its Actor structure under this id, and the
// ranged object's properties name it.
constexpr std::uint32_t kActorPropertiesType = (8u << 24) | (kActorLibrary << 13) | 1;

// Returns the four bytes of value in host byte order, the form that property blobs and appended
// fields take in these tests.
animdb::Bytes IntBytes(std::int32_t value)
{
    animdb::Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Reads a curve block from the body; the chain is destroyed at the end.
struct CurveBlock {
    // The body's bytes are copied into a member first because the stream is opened over that
    // storage. Since bytes is declared before stream and chain, it is built before the constructor
    // body runs and outlives the stream. ReadChain fills chain and returns the curve count, which
    // the tests expect to be 0 for an empty block and -1 for a cut one.
    explicit CurveBlock(const Body& body) : bytes(body.bytes())
    {
        stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        count = Dravo::ScriptCurve::ReadChain(stream, &chain);
    }
    // DestroyChain runs in the destructor body, before the members go, so the curves the read
    // linked are released even when an ASSERT leaves the test early.
    ~CurveBlock() { Dravo::ScriptCurve::DestroyChain(chain); }

    animdb::Bytes bytes;
    Dravo::MemoryStream stream;
    Dravo::ScriptCurve* chain = nullptr;
    std::int32_t count = 0;
};

} // namespace

TEST(ScriptCurves, SegmentsEvaluateByTheirType)
{
    // The nine segment fields are given in the order type, t0, v0, t1a, v1a, t1, v1, t2a, v2a, the
    // order in which the loop copies them into a ScriptSegment.
    struct Case {
        const char* what;
        ScriptSegmentData segment;
        float t;
        float expected;
    };
    // A linear segment from (0,0) to (10,5) gives 2.5 at 5, and one whose t0 and t1 are both 4 is
    // expected to give its start value 3. The Hermite segment from (0,0) to (10,8) passes 0, 4 and
    // 8. A first handle at the start time and the unknown type 7 both yield v0. The type-2 line
    // from (0,1) to (10,11) is 3 at t 2; with a fifth field of 5 the expectation adds 4·sin(0.5),
    // and with it equal to v0 the bare 3 remains.
    const Case cases[] = {
        {"linear half way", animdb::LinearSegment(0, 0, 10, 5), 5, 2.5f},
        {"linear without a span", {0, 4, 3, 4, 3, 4, 9, 4, 9}, 5, 3},
        {"Hermite start", {1, 0, 0, 3, 0, 10, 8, 7, 8}, 0, 0},
        {"Hermite middle", {1, 0, 0, 3, 0, 10, 8, 7, 8}, 5, 4},
        {"Hermite end", {1, 0, 0, 3, 0, 10, 8, 7, 8}, 10, 8},
        {"Hermite handle at its start", {1, 0, 2, 0, 2, 10, 8, 7, 8}, 5, 2},
        {"line with a sine", {2, 0, 1, 2, 5, 10, 11, 0, 0}, 2, 3 + 4 * std::sin(0.5f)},
        {"line without a wave", {2, 0, 1, 2, 1, 10, 11, 0, 0}, 2, 3},
        {"unknown type", {7, 0, 6, 0, 0, 10, 8, 0, 0}, 5, 6},
    };
    for (const Case& c : cases) {
        const Dravo::ScriptSegment segment{c.segment.type, c.segment.t0,  c.segment.v0, c.segment.t1a, c.segment.v1a,
                                           c.segment.t1,   c.segment.v1,  c.segment.t2a, c.segment.v2a};
        EXPECT_NEAR(Dravo::EvaluateScriptSegment(segment, c.t), c.expected, 1e-5f) << c.what;
    }
    // Flat handles ease in and out.
    const Dravo::ScriptSegment eased{1, 0, 0, 3, 0, 10, 8, 7, 8};
    // Flat ends keep the value within 1e-3 of 0 and 8 at 0.01 from either end, where a straight
    // line would already be 8 · 0.01 / 10 = 0.008 away.
    EXPECT_LT(Dravo::EvaluateScriptSegment(eased, 0.01f), 1e-3f);
    EXPECT_GT(Dravo::EvaluateScriptSegment(eased, 9.99f), 8 - 1e-3f);
}

TEST(ScriptCurves, ACurveFindsItsSegmentEitherWayAndUsesTheEndOnesOutsideThem)
{
    Body body;
    // One curve of two linear segments, (0,0) to (10,10) and (10,10) to (20,30).
    animdb::ScriptCurveBlock(body, {{animdb::LinearSegment(0, 0, 10, 10), animdb::LinearSegment(10, 10, 20, 30)}});
    const CurveBlock block(body);
    ASSERT_EQ(block.count, 1);
    const Dravo::ScriptCurve& curve = *block.chain;
    EXPECT_EQ(curve.GetSegmentCount(), 2);
    // 15 falls in the second segment: 10 + (15 - 10) · 2 = 20. Evaluating 5 next makes the lookup
    // walk back from the segment the previous call left cached.
    EXPECT_FLOAT_EQ(curve.Evaluate(15), 20);
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 5) << "back before the cached segment";
    // Outside the segments the end ones are extended: slope 2 past 20 gives 30 + 2 · 5 = 40, and
    // slope 1 before 0 gives -5.
    EXPECT_FLOAT_EQ(curve.Evaluate(25), 40) << "after the last segment";
    EXPECT_FLOAT_EQ(curve.Evaluate(-5), -5) << "before the first segment";
}

TEST(ScriptCurves, CurveBlocksKeepTheirSegmentsWithinTheirRoom)
{
    {
        // A count of 0 yields no chain, and the stream stops right after the count, leaving the
        // trailing 77 unread.
        const CurveBlock none(Body().Int32(0).Int32(77));
        EXPECT_EQ(none.count, 0);
        EXPECT_EQ(none.chain, nullptr);
        EXPECT_EQ(none.stream.Tell(), 4u) << "nothing read after N = 0";
    }
    {
        // Room for one segment: the second one's type is all the file holds.
        Body body = Body().Int32(2).Int32(1).Int32(0).Float(0).Float(1).Float(0).Float(1).Float(10).Float(2);
        body.Float(10).Float(2).Int32(1).Int32(animdb::kScriptSegmentEnd);
        body.Int32(0).Int32(animdb::kScriptSegmentEnd);
        const CurveBlock roomy(body);
        ASSERT_EQ(roomy.count, 2);
        EXPECT_EQ(roomy.chain->GetSegmentCount(), 1);
        // The one segment runs linearly from value 1 at time 0 to 2 at time 10, so 5 evaluates to
        // 1.5.
        EXPECT_FLOAT_EQ(roomy.chain->Evaluate(5), 1.5f);
        ASSERT_NE(roomy.chain->GetNext(), nullptr);
        // The second curve reads with no segments and evaluates to 0 at any time.
        EXPECT_EQ(roomy.chain->GetNext()->GetSegmentCount(), 0);
        EXPECT_EQ(roomy.chain->GetNext()->Evaluate(5), 0) << "a curve without segments";
        // Nothing remains in the stream, so the read consumed the whole block, end markers
        // included.
        EXPECT_EQ(roomy.stream.Remaining(), 0u);
    }
    // The three cut inputs are a segment stopping after its first float, a segment count of
    // 1000000 with nothing behind it, and a curve count of 100000. Each is expected to make
    // ReadChain return -1.
    for (const Body& cut : {Body().Int32(1).Int32(1).Int32(0).Float(0), Body().Int32(1).Int32(1000000).Int32(0),
                            Body().Int32(100000).Int32(0)}) {
        const CurveBlock broken(cut);
        EXPECT_EQ(broken.count, -1);
    }
}

TEST_F(ScriptTest, ScriptRecordsLoadAsTheirKindsAndClasses)
{
    ScriptObjectFields plain;
    plain.name = "prop";
    plain.start = 3;
    plain.end = 9;
    plain.position = {1, 2, 3};
    plain.rotation = {0.1f, 0.2f, 0.3f};
    plain.curves = {animdb::ConstantCurve(1), animdb::ConstantCurve(2)};
    ScriptObjectFields withProperties;
    withProperties.propertiesType = static_cast<std::int32_t>(animdb::kIntType);
    withProperties.properties = IntBytes(5);
    // The trailing 1 on each object record is the script's id, which GetScript later resolves.
    // ScriptBody lists the five object ids 2 to 6.
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3, 4, 5, 6})})
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(plain), 1})
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(withProperties, true, 20), 1})
                  .Add({"ScriptCameraRecord", 4, animdb::ScriptObjectBody({}), 1})
                  .Add({"Script3DObjectRecord", 5, animdb::ScriptObjectBody({}), 1})
                  .Add({"ScriptConstraintRecord", 6, animdb::ScriptConstraintBody({}, 5, 3, 4, 7), 1})
                  .Add({"ActorsInfo", 7, animdb::ActorsInfoBody({{false, {{1, 2, 3}}}, {true, {{4, 5, 6}, {7, 8, 9}}}})})
                  .Add({"ScriptCurveRecord", 8, Body()})
                  .Add({"Animation", 20, animdb::AnimationBody(0)}));
    // Kind 27 covers the script and the actors information, kind 28 the five object records, and
    // kind 29 one more record.
    EXPECT_EQ(database_.CountByKind(27, nullptr), 2) << "scripts and actors information";
    EXPECT_EQ(database_.CountByKind(28, nullptr), 5);
    EXPECT_EQ(database_.CountByKind(29, nullptr), 1);

    const Dravo::ScriptRecord* script = Dravo::ScriptRecord::Of(HandleOf(1));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetObjects().Count(), 5);
    // No Init has run yet, so no origin has been asked for and the mirror flags read 0.
    EXPECT_EQ(script->GetMirrorFlags(), 0);
    EXPECT_EQ(Dravo::ScriptRecord::Of(HandleOf(7)), nullptr) << "actors information is no script";

    // Both tables run in id order 2 to 6: plain object 4, actor 0, camera 1, 3D object 2,
    // constraint 3.
    const std::int32_t types[] = {4, 0, 1, 2, 3};
    const char* const names[] = {"ScriptObjectRecord", "ScriptActorRecord", "ScriptCameraRecord",
                                 "Script3DObjectRecord", "ScriptConstraintRecord"};
    for (std::uint32_t id = 2; id <= 6; ++id) {
        const Dravo::ScriptObject* object = Object(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->GetObjectType(), types[id - 2]);
        EXPECT_STREQ(object->GetClassName(), names[id - 2]);
        EXPECT_EQ(object->GetScript(), script) << "the header handle names the script";
    }
    const Dravo::ScriptObject* prop = Object(2);
    EXPECT_STREQ(prop->GetName(), "prop");
    // Default fields carry no properties but do carry a second value of kIntType.
    EXPECT_FALSE(prop->GetProperties().IsPresent());
    EXPECT_EQ(prop->GetSecondValue().GetTypeId(), static_cast<std::int32_t>(animdb::kIntType));
    // Frames, position, rotation and curve count come back as written: 3, 9, z 3, y 0.2 and two
    // curves.
    EXPECT_EQ(prop->GetStartFrame(), 3u);
    EXPECT_EQ(prop->GetEndFrame(), 9u);
    EXPECT_FLOAT_EQ(prop->GetPosition()[2], 3);
    EXPECT_FLOAT_EQ(prop->GetRotation()[1], 0.2f);
    EXPECT_EQ(prop->GetCurveCount(), 2);
    EXPECT_EQ(prop->GetTarget(), nullptr);

    // Actor 3 was written with its animation flag set and node 20, which also becomes its target.
    // No update has run, so its frame reads -1.
    const auto* actor = Object<Dravo::ScriptActorRecord>(3);
    EXPECT_TRUE(actor->UsesAnimation());
    EXPECT_EQ(actor->GetAnimationNode(), HandleOf(20));
    EXPECT_EQ(actor->GetTarget(), HandleOf(20)) << "the animation node is the target";
    EXPECT_EQ(actor->GetCurrentFrame(), -1);
    EXPECT_STREQ(actor->GetName(), "") << "an object with properties has no name";
    EXPECT_EQ(Dravo::ScriptActorRecord::Of(HandleOf(4)), nullptr);

    // The constraint arguments 5, 3, 4 and 7 come back as parent handle, constrained handle and
    // the two attachments; IsValid is expected false at this point.
    const auto* constraint = Dravo::ScriptConstraintRecord::Of(database_.FindRecordById(6));
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->GetParent(), HandleOf(5));
    EXPECT_EQ(constraint->GetConstrained(), HandleOf(3));
    EXPECT_EQ(constraint->GetFirstAttachment(), 4);
    EXPECT_EQ(constraint->GetSecondAttachment(), 7);
    EXPECT_FALSE(constraint->IsValid());

    // Two entries were written. The flag and point hold only the last entry's values: true and (7,
    // 8, 9).
    const auto* info = RecordAt<Dravo::ActorsInfo>(7);
    EXPECT_TRUE(info->GetLastFlag());
    EXPECT_FLOAT_EQ(info->GetLastPoint()[0], 7) << "only the last values read remain";
}

TEST_F(ScriptTest, AnObjectWithoutASecondValueOrOfAnUnknownTypeFailsItsRead)
{
    // Record 2 writes its second value as absent and record 3 names the unregistered type 12345.
    // Both reads fail, yet record 4, which follows them, still loads.
    ScriptObjectFields noSecond;
    noSecond.secondType = animdb::kNoScriptValue;
    ScriptObjectFields unknown;
    unknown.propertiesType = 12345;
    ScriptObjectFields good;
    good.start = 4;
    LoadGraph(Graph()
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(noSecond)})
                  .Add({"ScriptObjectRecord", 3, animdb::ScriptObjectBody(unknown)})
                  .Add({"ScriptObjectRecord", 4, animdb::ScriptObjectBody(good)})
                  .Add({"ScriptRecord", 5, animdb::ScriptBody({4}, animdb::kNoScriptValue)})
                  .Add({"ScriptRecord", 6, Body().HandleList({4}).Int32(12345)}));
    // The start frame stays 0 because the read gave up at the second value, before reaching the
    // frames.
    EXPECT_FALSE(Object(2)->GetSecondValue().IsPresent());
    EXPECT_EQ(Object(2)->GetStartFrame(), 0u) << "the read stopped at the second value";
    EXPECT_FALSE(Object(3)->GetProperties().IsPresent());
    EXPECT_EQ(Object(4)->GetStartFrame(), 4u) << "the records after them load";
    // Script 5 writes its properties as absent, and script 6 writes a bare 12345 after its handle
    // list. Neither keeps properties, Init still succeeds, and neither sends an origin request.
    for (std::uint32_t id : {5u, 6u}) {
        Dravo::ScriptRecord* script = Dravo::ScriptRecord::Of(HandleOf(id));
        ASSERT_NE(script, nullptr);
        EXPECT_FALSE(script->GetProperties().IsPresent());
        EXPECT_TRUE(script->Init(FakeScriptCallback));
    }
    EXPECT_TRUE(scripter_.requests.empty()) << "a script without properties is not asked for its origin";
}

TEST_F(ScriptTest, ObjectsAnswerFrameFractionsCurvesAndActorTypes)
{
    // The module registers a structure under kActorPropertiesType with two int fields, Kind then
    // ActorType, so the eight property bytes below read as Kind 3 and ActorType 6.
    const animdb::Bytes module = YOM::ModuleWriter(kActorLibrary, "ScriptActors")
                                     .Struct("Actor", kActorPropertiesType, 0,
                                             {{YOM::kTypeInt, "Kind"}, {YOM::kTypeInt, "ActorType"}})
                                     .Build();
    ScriptObjectFields ranged;
    ranged.start = 10;
    ranged.end = 20;
    ranged.propertiesType = static_cast<std::int32_t>(kActorPropertiesType);
    ranged.properties = IntBytes(3);
    // Appending 6 after the 3 fills the second field, ActorType.
    const animdb::Bytes type = IntBytes(6);
    ranged.properties.insert(ranged.properties.end(), type.begin(), type.end());
    ranged.curves = {animdb::RampCurve(10, 0, 20, 100)};
    ScriptObjectFields plainInt;
    plainInt.propertiesType = static_cast<std::int32_t>(animdb::kIntType);
    plainInt.properties = IntBytes(6);
    LoadGraph(Graph()
                  .Modules({module})
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(ranged)})
                  .Add({"ScriptObjectRecord", 3, animdb::ScriptObjectBody(plainInt)})
                  .Add({"ScriptObjectRecord", 4, animdb::ScriptObjectBody({})}));
    const Dravo::ScriptObject* object = Object(2);
    // Frames 10 to 20 map onto 0 to 1 and are clamped outside that range: (15 - 10) / (20 - 10) =
    // 0.5, 5 gives 0 and 25 gives 1.
    const std::pair<std::int32_t, float> fractions[] = {{5, 0}, {10, 0}, {15, 0.5f}, {20, 1}, {25, 1}};
    for (const auto& [frame, fraction] : fractions) EXPECT_FLOAT_EQ(object->FrameFraction(frame), fraction) << frame;
    // The value starts at -1 so that a write by the first call is visible.
    float value = -1;
    // The ramp runs from 0 at frame 10 to 100 at 20, so 15 gives 50. A frame outside 10 to 20, or
    // a curve index other than 0, returns false.
    EXPECT_TRUE(object->EvaluateCurve(0, 15, &value));
    EXPECT_FLOAT_EQ(value, 50);
    EXPECT_FALSE(object->EvaluateCurve(0, 25, &value)) << "outside the range";
    EXPECT_FALSE(object->EvaluateCurve(0, 9, &value));
    EXPECT_FALSE(object->EvaluateCurve(1, 15, &value)) << "no second curve";
    EXPECT_FALSE(object->EvaluateCurve(-1, 15, &value));
    EXPECT_EQ(object->GetActorType(), 6);
    // Object 3's properties are a plain int with no ActorType field, and object 4 has no
    // properties; both give -1.
    EXPECT_EQ(Object(3)->GetActorType(), -1) << "no structure";
    EXPECT_EQ(Object(4)->GetActorType(), -1) << "no properties";
}

TEST_F(ScriptTest, AScriptsOriginIsTheScriptersAnswerMirroredByItsFlags)
{
    LoadGraph(Graph().Add({"ScriptRecord", 1, animdb::ScriptBody({})}));
    Dravo::ScriptRecord* script = Dravo::ScriptRecord::Of(HandleOf(1));
    // The scripter's answer is a rotation with the translation 10, 20, 30 in its last row.
    ZK::Math::Matrix44::Set(&scripter_.origin, 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1);
    struct Case {
        std::int32_t flags;
        float xSign;
        float zSign;
    };
    // Each pass clears the requests and sets the flags. Bit 0 negates column 2 and bit 1 negates
    // column 0, while column 1 is copied unchanged; flags 3 negates both columns.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, -1}, Case{2, -1, 1}, Case{3, -1, -1}}) {
        scripter_.requests.clear();
        scripter_.mirrorFlags = c.flags;
        EXPECT_TRUE(script->Init(FakeScriptCallback));
        ASSERT_EQ(scripter_.Codes(), std::vector<std::int32_t>{Dravo::kScriptOrigin});
        // The single origin request names the script's own id, 1.
        EXPECT_EQ(scripter_.requests[0].object, 1u);
        EXPECT_EQ(script->GetMirrorFlags(), c.flags);
        const ZK::Math::Matrix44& origin = script->GetOrigin();
        for (int row = 0; row < 4; ++row) {
            EXPECT_FLOAT_EQ(origin.m[row][0], scripter_.origin.m[row][0] * c.xSign) << c.flags << " row " << row;
            EXPECT_FLOAT_EQ(origin.m[row][1], scripter_.origin.m[row][1]);
            EXPECT_FLOAT_EQ(origin.m[row][2], scripter_.origin.m[row][2] * c.zSign) << c.flags << " row " << row;
        }
    }
}

TEST_F(ScriptTest, InitialisingAnObjectAsksForItsUpdateFunctionAndListener)
{
    // The fake scripter hands out this listener when it is asked for one.
    FakeListener listener;
    scripter_.listener = &listener;
    ScriptObjectFields targeted;
    targeted.target = 20;
    targeted.curves = {animdb::ConstantCurve(1), animdb::ConstantCurve(2)};
    ScriptObjectFields bare;
    bare.curves = {animdb::ConstantCurve(1)};
    LoadGraph(Graph()
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(targeted)})
                  .Add({"ScriptObjectRecord", 3, animdb::ScriptObjectBody(bare)})
                  .Add({"Animation", 20, animdb::AnimationBody(0)}));
    Dravo::ScriptObject* object = Object(2);
    // With a target set, Init asks for the update function first and the listener second. The
    // first request carries the actor type, -1 here because the object has no properties.
    object->Init(FakeScriptCallback);
    ASSERT_EQ(scripter_.Codes(), (std::vector<std::int32_t>{Dravo::kScriptObjectInit, Dravo::kScriptEventListener}));
    EXPECT_EQ(scripter_.requests[0].value, -1) << "the actor type";
    EXPECT_EQ(object->GetUpdateFunction(), &FakeScriptUpdate);
    ASSERT_NE(object->GetCurveValues(), nullptr);
    EXPECT_EQ(object->GetListener(), &listener);

    scripter_.requests.clear();
    // With giveUpdate false the scripter answers without an update function; object 3 then keeps
    // no curve value buffer either, and having no target it asks for no listener.
    scripter_.giveUpdate = false;
    Object(3)->Init(FakeScriptCallback);
    EXPECT_EQ(scripter_.Codes(), std::vector<std::int32_t>{Dravo::kScriptObjectInit}) << "no target, no listener";
    EXPECT_EQ(Object(3)->GetUpdateFunction(), nullptr);
    EXPECT_EQ(Object(3)->GetCurveValues(), nullptr);

    // Passing no callback unbinds: the update function, curve values and listener all return to
    // null.
    object->Init(nullptr);
    EXPECT_EQ(object->GetUpdateFunction(), nullptr) << "no callback binds nothing";
    EXPECT_EQ(object->GetCurveValues(), nullptr);
    EXPECT_EQ(object->GetListener(), nullptr);
}

TEST_F(ScriptTest, InitialisingAnActorBindsItsObjectsFlagsAndScale)
{
    ScriptObjectFields fields;
    LoadGraph(Graph()
                  .Add({"ScriptActorRecord", 3, animdb::ScriptActorBody(fields, true, 20)})
                  .Add({"ScriptActorRecord", 4, animdb::ScriptActorBody(fields, false, 0)})
                  .Add({"Animation", 20, animdb::AnimationBody(0)}));
    // placed is the actor that the animation object currently shows; own is the actor the scripter
    // hands back for actors 3 and 4.
    FakeActorObject placed;
    placed.SetScale(3);
    FakeAnimationObject animation;
    animation.current = &placed;
    FakeActorObject own;
    own.SetScale(5);
    // The fake maps record ids to objects. flagsToGive makes it set both flags of actor 3, and
    // scaleFactor multiplies the scale it reports.
    scripter_.actors = {{3, &own}, {4, &own}};
    scripter_.animations = {{3, &animation}};
    scripter_.flagsToGive = {{3, true}};
    scripter_.scaleFactor = 2;

    auto* actor = Object<Dravo::ScriptActorRecord>(3);
    actor->Init(FakeScriptCallback);
    // An animated actor asks for its actor, its animation object and its scale, then makes the
    // object init and listener requests of a targeted object.
    ASSERT_EQ(scripter_.Codes(),
              (std::vector<std::int32_t>{Dravo::kScriptActor, Dravo::kScriptAnimationObject, Dravo::kScriptScale,
                                         Dravo::kScriptObjectInit, Dravo::kScriptEventListener}));
    // The requests carry the flags as loaded, 0, while the actor keeps the values the scripter
    // wrote back.
    EXPECT_EQ(scripter_.requests[0].value, 0) << "the first flag as it was";
    EXPECT_EQ(scripter_.requests[1].inOut, 0) << "the second flag as it was";
    EXPECT_TRUE(actor->GetFirstFlag()) << "the flags are what the scripter left";
    EXPECT_TRUE(actor->GetSecondFlag());
    EXPECT_EQ(actor->GetActorObject(), &own);
    EXPECT_EQ(actor->GetAnimationObject(), &animation);
    // The scale comes from the animation's current actor: 3 · 2 = 6. The still actor below takes
    // its own actor object's 5 · 2 = 10.
    EXPECT_FLOAT_EQ(actor->GetScale()[1], 6) << "the animated character's scale, adjusted";

    scripter_.requests.clear();
    auto* still = Object<Dravo::ScriptActorRecord>(4);
    still->Init(FakeScriptCallback);
    // Without the animation flag or a target, actor 4 skips the animation object and listener
    // requests.
    EXPECT_EQ(scripter_.Codes(),
              (std::vector<std::int32_t>{Dravo::kScriptActor, Dravo::kScriptScale, Dravo::kScriptObjectInit}));
    EXPECT_FLOAT_EQ(still->GetScale()[0], 10) << "the actor object's scale, adjusted";
    EXPECT_EQ(still->GetAnimationObject(), nullptr);

    // Init without a callback drops the actor object.
    still->Init(nullptr);
    EXPECT_EQ(still->GetActorObject(), nullptr);
}

TEST_F(ScriptTest, UpdatesEvaluateTheCurvesWithinTheRangeAndFireTheTargetsEvents)
{
    FakeListener listener;
    scripter_.listener = &listener;
    ScriptObjectFields curved;
    curved.start = 10;
    curved.end = 20;
    curved.target = 20;
    // The first curve ramps from 0 at frame 10 to 10 at 20 and the second stays at 7. Object 3 has
    // the same range and target but no curves.
    curved.curves = {animdb::RampCurve(10, 0, 20, 10), animdb::ConstantCurve(7)};
    ScriptObjectFields still;
    still.start = 10;
    still.end = 20;
    still.target = 20;
    // The two events sit at fractions 0.25 (payload 1) and 0.75 (payload 2) of the animation that
    // is both objects' target.
    LoadGraph(Graph()
                  .Add({"Event", 30, animdb::EventBody(0.25f, animdb::kIntType, 1)})
                  .Add({"Event", 31, animdb::EventBody(0.75f, animdb::kIntType, 2)})
                  .Add({"Animation", 20, animdb::AnimationBody(0, 0, 1, 1, {31, 30})})
                  .Add({"ScriptObjectRecord", 2, animdb::ScriptObjectBody(curved)})
                  .Add({"ScriptObjectRecord", 3, animdb::ScriptObjectBody(still)}));
    Dravo::ScriptObject* object = Object(2);
    object->Init(FakeScriptCallback);
    // Update from 10 to 15 evaluates the curves at 15, giving ramp 5 and constant 7 in one update
    // for object 2. The fraction span 0 to 0.5 covers only the 0.25 event.
    object->Update(10, 15);
    ASSERT_EQ(scripter_.updates.size(), 1u);
    EXPECT_EQ(scripter_.updates[0].object, 2u);
    EXPECT_EQ(scripter_.updates[0].values, (std::vector<float>{5, 7}));
    EXPECT_EQ(listener.payloads, std::vector<std::uint32_t>{1}) << "fractions 0 to 0.5";
    // Frame 25 lies past the end frame 20, so neither the curves nor the events run.
    object->Update(15, 25);
    EXPECT_EQ(scripter_.updates.size(), 1u) << "outside the range the curves do not evaluate";
    EXPECT_EQ(listener.payloads.size(), 1u) << "and the events do not fire";

    Dravo::ScriptObject* without = Object(3);
    without->Init(FakeScriptCallback);
    // Without curves the object still fires events over 15 to 25, which clamps to 0.5 to 1 and so
    // fires the 0.75 event; no update reaches the scripter.
    without->Update(15, 25);
    EXPECT_EQ(listener.payloads, (std::vector<std::uint32_t>{1, 2})) << "an object without curves always fires";
    EXPECT_EQ(scripter_.updates.size(), 1u);
}

TEST_F(ScriptTest, CamerasTakeTheirEightCurvesThroughTheMirroredOrigin)
{
    ScriptObjectFields camera;
    // Eight constant curves: two triples, then 45 and 10.
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 45.0f, 10.0f})
        camera.curves.push_back(animdb::ConstantCurve(value));
    // short7 drops the last curve, leaving a camera with seven.
    ScriptObjectFields short7 = camera;
    short7.curves.pop_back();
    LoadGraph(Graph()
                  .Add({"ScriptRecord", 1, animdb::ScriptBody({2, 3})})
                  .Add({"ScriptCameraRecord", 2, animdb::ScriptObjectBody(camera), 1})
                  .Add({"ScriptCameraRecord", 3, animdb::ScriptObjectBody(short7), 1}));
    // Flag bit 0 negates column 2 of the origin, which here is the identity moved 100 along x.
    scripter_.mirrorFlags = 1;
    ZK::Math::Matrix44::Set(&scripter_.origin, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1);
    Dravo::ScriptRecord::Of(HandleOf(1))->Init(FakeScriptCallback);
    auto* mirrored = Object<Dravo::ScriptCameraRecord>(2);
    mirrored->Update(0, 5);
    const float* values = mirrored->GetCameraValues();
    // Both triples pass through the mirrored origin: (1, 2, 3) becomes (101, 2, -3) and (4, 5, 6)
    // becomes (104, 5, -6). The values 45 and 10 pass through unchanged.
    const float expected[8] = {101, 2, -3, 104, 5, -6, 45, 10};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(values[i], expected[i]) << i;

    auto* lacking = Object<Dravo::ScriptCameraRecord>(3);
    lacking->Update(0, 5);
    EXPECT_FLOAT_EQ(lacking->GetCameraValues()[0], 0) << "a camera with seven curves takes nothing";
}
