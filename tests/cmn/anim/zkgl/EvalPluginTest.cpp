// Evaluator plug-ins: the registry and its symbols, evaluator instance types,
// object templates, and the pose-level plug-ins bound through an object
// tree (pose blending, pose to matrices, skeleton matrices, reaching).
#include "EvalFixture.h"

#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Ik.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <cmath>

namespace {

using ZkglAnim::BoneDof;
using ZkglAnim::Evaluator;
using ZkglAnim::MakeRunCode;
using ZkglAnim::Pose;
using ZK::Math::Matrix44;
using ZkglCore::RegisteredName;
using zkgltest::Range;

using EvalPlugins = EvalFixture;

// Searches the type registry's symbol table under the type, with an asset name built from the
// String's handle. value starts as null, and the tests read a null as "not published".
void* LookUp(const ZkglCore::String& type, const ZkglCore::String& name)
{
    void* value = nullptr;
    ZkglCore::GetTypeRegistry()->Symbols().Lookup(type, ZkglCore::AssetName::FromValue(name.Handle()), &value);
    return value;
}

// Three bones in a chain, each with an animated rotation and translation:
// rotations at 0, 4, 8, translations at 12, 16, 20, in one run.
zkgltest::MapDescription ChainOfThree(const ZkglAnim::DofMask* defaultMask = nullptr)
{
    zkgltest::MapDescription outline;
    // Every bone gets both the rotation bit and the translation bits, so each bone animates
    // rotation and translation.
    const std::uint16_t flags = BoneDof::kRotationBit | BoneDof::kTranslationBits;
    outline.bones = {{flags, ZkglAnim::kNoPosition, 0, 12}, {flags, ZkglAnim::kNoPosition, 4, 16}, {flags, ZkglAnim::kNoPosition, 8, 20}};
    // A single run code starts at slot 0 and covers the rotation and translation of all three
    // bones.
    outline.runCodes = {MakeRunCode(0, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, 3)};
    outline.defaultMask = defaultMask;
    return outline;
}

// Returns 24 floats. Floats 0–11 are the rotations: bone 0 gets the given quaternion and bones 1
// and 2 get identity (x, y, z, w). Floats 12–23 are the translations, each ending in w = 1: bone 0
// at the origin, bone 1 at x1, bone 2 at x2.
std::vector<float> ChainPose(const float (&rotation0)[4], float x1, float x2)
{
    return {rotation0[0], rotation0[1], rotation0[2], rotation0[3], 0, 0, 0, 1, 0, 0, 0, 1,
            0, 0, 0, 1, x1, 0, 0, 1, x2, 0, 0, 1};
}

Matrix44 Translation(float x, float y, float z)
{
    const ZK::Math::Vector3 t{x, y, z};
    Matrix44 m;
    Matrix44::MakeTranslation(&t, &m);
    return m;
}

// Row 3 holds the translation of a Matrix44, so this checks where the matrix places the origin, to
// within 1e-5.
void ExpectRow3(const Matrix44& m, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(m.m[3][0], x, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][1], y, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][2], z, 1e-5f) << what;
}

// The identity quaternion, with w last.
constexpr float kNoTurn[4] = {0, 0, 0, 1};
// A quaternion of {0, 0, kHalfSqrt2, kHalfSqrt2} is a quarter turn about z.
const float kHalfSqrt2 = std::sqrt(0.5f);

} // namespace

TEST_F(EvalPlugins, TheRegistryKeepsOneEntryPerTypeNameAndPublishesDescriptorsAndEvaluateFunctions)
{
    ZkglAnim::EvalPluginRegistry* registry = ZkglAnim::GetEvalPluginRegistry();
    ASSERT_NE(registry, nullptr);
    // The count is taken before a second descriptor for the same type name is added, so the test
    // can show that the count does not grow.
    const int count = registry->Count();
    const ZkglCore::String& blend = *RegisteredName<"ZkglAnim::BlendPosesEval_0">();
    EXPECT_EQ(registry->Find(blend), &ZkglAnim::kBlendPosesEvalPlugin);
    // The descriptor is published as a symbol of type EvalPlugin_0 under its type name. Its
    // evaluate function is published as a "ptr" under the type name followed by "_Evaluate".
    EXPECT_EQ(LookUp(*RegisteredName<"ZkglAnim::EvalPlugin_0">(), blend), &ZkglAnim::kBlendPosesEvalPlugin);
    const ZkglCore::String evaluate = ZkglCore::String::Intern("ZkglAnim::BlendPosesEval_0_Evaluate");
    EXPECT_EQ(LookUp(*RegisteredName<"ptr">(), evaluate), reinterpret_cast<void*>(ZkglAnim::kBlendPosesEvalPlugin.evaluate));
    EXPECT_EQ(LookUp(*RegisteredName<"ptr">(), *RegisteredName<"ZkglAnim::Evaluator::GetExternalVariable">()),
              reinterpret_cast<void*>(&Evaluator::GetExternalVariable));

    // The copy gets another plug-in's evaluate function, so replacing the descriptor can be seen
    // through the published evaluate symbol.
    ZkglAnim::EvalPlugin* again = arena.Make(ZkglAnim::kBlendPosesEvalPlugin);
    again->evaluate = ZkglAnim::kSkelMatricesEvalPlugin.evaluate;
    ASSERT_TRUE(registry->Add(again));
    EXPECT_EQ(registry->Count(), count) << "a second descriptor of a type name replaces the first";
    EXPECT_EQ(registry->Find(blend), again);
    EXPECT_EQ(LookUp(*RegisteredName<"ptr">(), evaluate), reinterpret_cast<void*>(again->evaluate));
    // Putting the built-in descriptor back keeps the registry as later code expects it.
    ASSERT_TRUE(registry->Add(&ZkglAnim::kBlendPosesEvalPlugin));

    // Unregistering removes both symbols. Registering once more succeeds, and a second
    // registration without an unregister in between returns kResultFailed.
    ZkglAnim::UnregisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder());
    EXPECT_EQ(LookUp(*RegisteredName<"ZkglAnim::EvalPlugin_0">(), blend), nullptr);
    EXPECT_EQ(LookUp(*RegisteredName<"ptr">(), evaluate), nullptr);
    ZkglCore::String::Release(evaluate);
    EXPECT_EQ(ZkglAnim::RegisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder(), {0}), ZkglCore::kResultOk);
    EXPECT_EQ(ZkglAnim::RegisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder(), {0}), ZkglCore::kResultFailed);
}

TEST_F(EvalPlugins, DeclaredEvaluatorTypesGetADestructorThatReleasesTheirBindings)
{
    // The fixture declares the types before it registers the plug-ins.
    ZkglCore::TypeRegistry* types = ZkglCore::GetTypeRegistry();
    // Each of these evaluator types is declared with ReleaseBindings as its unlink handler and
    // with some link handler.
    for (const ZkglCore::String* name : {RegisteredName<"ZkglAnim::BlendPosesEval_0">(), RegisteredName<"ZkglAnim::SkelAnimCacheEval_0">()}) {
        const ZkglCore::TypeDescription* declared = types->Find(*name);
        ASSERT_NE(declared, nullptr);
        EXPECT_EQ(declared->UnlinkHandler(), &Evaluator::ReleaseBindings) << name->Text();
        EXPECT_NE(declared->LinkHandler(), nullptr) << name->Text();
    }
    const ZkglCore::TypeDescription* declared = types->Find(*RegisteredName<"ZkglAnim::BlendPosesEval_0">());

    Evaluator* evaluator = NewEvaluator(ZkglAnim::kBlendPosesEvalPlugin);
    float* weights = arena.Copy(std::vector<float>{0, 0});
    ZkglCore::DataObject* object = Expose(root, RegisteredName<"float">(), RegisteredName<"blendWeights">(), weights, 2);
    // External 2 of the blend-poses plug-in is its weights, as the tree tests below bind
    // "blendWeights" there.
    ASSERT_EQ(evaluator->External(2)->Attach(object, nullptr), ZkglCore::kResultOk);
    // Calling the unlink handler directly detaches the external and leaves the data object with no
    // bindings.
    declared->UnlinkHandler()(evaluator);
    EXPECT_FALSE(evaluator->External(2)->IsBound());
    EXPECT_EQ(object->BindingCount(), 0);
}

TEST_F(EvalPlugins, InstancesMadeByDataRunOnlyWithARegisteredPluginAndItsOwnExternals)
{
    // A state size of 8 enlarges the instance. The check passes at the exact InstanceSize and
    // fails one byte short.
    Evaluator* evaluator = NewEvaluator(ZkglAnim::kBlendPosesEvalPlugin, 8);
    const int size = Evaluator::InstanceSize(&ZkglAnim::kBlendPosesEvalPlugin, 8);
    EXPECT_TRUE(Evaluator::IsUsable(evaluator, static_cast<std::uint32_t>(size)));
    EXPECT_FALSE(Evaluator::IsUsable(evaluator, static_cast<std::uint32_t>(size - 1)));
    // Switching is refused when the externals differ, and the evaluator keeps its plug-in.
    EXPECT_FALSE(Evaluator::SwitchPlugin(evaluator, &ZkglAnim::kSkelMatricesEvalPlugin)) << "other externals";
    EXPECT_EQ(evaluator->Plugin(), &ZkglAnim::kBlendPosesEvalPlugin);
    // The two plug-ins differ in an external's name, which is enough for the switch to be refused.
    EXPECT_FALSE(Evaluator::SwitchPlugin(evaluator, &ZkglAnim::kBlendAnimsEvalPlugin)) << "\"numAnims\" is not \"numPoses\"";

    // A copy of a registered descriptor sits at a new address that the registry does not hold. The
    // check rejects it even with a generous 4096 bytes.
    const ZkglAnim::EvalPlugin* stranger = arena.Make(ZkglAnim::kBlendPosesEvalPlugin);
    Evaluator* foreign = NewEvaluator(*stranger);
    EXPECT_FALSE(Evaluator::IsUsable(foreign, 4096)) << "a descriptor the registry does not hold";
}

TEST_F(EvalPlugins, ObjectTemplatesCopyTheirPrototypeAndLayOutNamesListHeadsAndChildren)
{
    const ZkglCore::String name = ZkglCore::String::Intern("prototype name");
    const std::uint32_t before = name.References();
    // The child: a name and a word.
    const std::uint32_t* childPrototype = arena.Copy(std::vector<std::uint32_t>{name.Handle(), 77});
    const ZkglAnim::ObjectInfo* child = zkgltest::MakeTemplate(arena, {.instanceSize = 8, .initialData = childPrototype,
                                                                        .initialSize = 8, .strings = {0}});
    // Own area: name, word, list head, a 4-byte fill, the child's field.
    const std::uint32_t* prototype = arena.Copy(std::vector<std::uint32_t>{name.Handle(), 5, 0});
    const ZkglAnim::ObjectInfo* info = zkgltest::MakeTemplate(
        arena, {.instanceSize = 32, .initialData = prototype, .initialSize = 12, .repeatCount = 4, .repeatBlock = {0xAB},
                .strings = {0}, .selfFields = {8}, .childStart = 24, .childFields = {16}, .children = {child}});
    ASSERT_EQ(ZkglAnim::ObjectTemplate::Size(info), 32u);
    int result = 0;
    auto* object = static_cast<std::uint8_t*>(ZkglAnim::ObjectTemplate::Create(info, &result));
    ASSERT_EQ(result, ZkglCore::kResultOk);
    ASSERT_NE(object, nullptr);
    // Create adds one reference for each name field: the object's at 0 and the child's at 24.
    EXPECT_EQ(name.References(), before + 2) << "the object's and the child's name";
    // The list head at offset 8 points at itself, the form an empty list takes here.
    EXPECT_EQ(ZkglCore::Qfm::LoadAddress(object + 8), object + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(object + 12, object + 16), std::vector<std::uint8_t>(4, 0xAB));
    // The field at 16 receives the address of the child placed at childStart 24.
    EXPECT_EQ(ZkglCore::Qfm::LoadAddress(object + 16), object + 24);
    EXPECT_EQ(std::memcmp(object + 24, childPrototype, 8), 0);
    ZkglAnim::ObjectTemplate::Destroy(info, object);
    // Destroy gives back both references that Create took.
    EXPECT_EQ(name.References(), before);
    ZkglCore::String::Release(name);
}

TEST_F(EvalPlugins, TemplatesWhosePartsDoNotFitTheirObjectMakeNothing)
{
    const std::uint32_t* prototype = arena.Copy(std::vector<std::uint32_t>(4));
    // A 16-byte leaf of zeros, used as the child in the child cases.
    const ZkglAnim::ObjectInfo* leaf = zkgltest::MakeTemplate(arena, {.instanceSize = 16, .initialData = prototype, .initialSize = 16});
    struct Case {
        const char* what;
        zkgltest::TemplateDescription outline;
    };
    // Worked fits: 4 initial bytes plus 2 × 3 repeated bytes make 10, past 8. A 4-byte name at 6
    // ends at 10, past 8. A 16-byte child at 8 ends at 24, past 20. A list head at 8 lies in the
    // children's area, which starts at 8.
    const Case cases[] = {
        {"initial data past the object", {.instanceSize = 8, .initialData = prototype, .initialSize = 16}},
        {"repeated block past the object", {.instanceSize = 8, .initialData = prototype, .initialSize = 4, .repeatCount = 2, .repeatBlock = {1, 2, 3}}},
        {"a name field past the object", {.instanceSize = 8, .strings = {6}}},
        {"a name field at an odd offset", {.instanceSize = 16, .initialData = prototype, .initialSize = 16, .strings = {1}}},
        {"a list head in the children's area", {.instanceSize = 24, .selfFields = {8}, .childStart = 8, .childFields = {0xFFFF}, .children = {leaf}}},
        {"a child past the object", {.instanceSize = 20, .childStart = 8, .childFields = {0}, .children = {leaf}}},
    };
    for (const Case& c : cases) {
        int result = ZkglCore::kResultOk;
        // Each outline gets a fresh template. Create must return null and set kResultFailed.
        EXPECT_EQ(ZkglAnim::ObjectTemplate::Create(zkgltest::MakeTemplate(arena, c.outline), &result), nullptr) << c.what;
        EXPECT_EQ(result, ZkglCore::kResultFailed) << c.what;
    }
    // A template that is its own child.
    ZkglAnim::ObjectInfo* loop = zkgltest::MakeTemplate(arena, {.instanceSize = 16, .childStart = 0, .childFields = {0xFFFF}, .children = {leaf}});
    // Making the first child the template itself forms a cycle, and Create must make nothing.
    const_cast<Ptr32<const ZkglAnim::ObjectInfo>*>(loop->children.Get())[0] = loop;
    int result = ZkglCore::kResultOk;
    EXPECT_EQ(ZkglAnim::ObjectTemplate::Create(loop, &result), nullptr);
    ZkglAnim::ObjectInfo* bare = zkgltest::MakeTemplate(arena, {.instanceSize = 16});
    // Clearing flags removes what the case message calls the layout record, and Create then
    // returns null.
    bare->flags = 0;
    EXPECT_EQ(ZkglAnim::ObjectTemplate::Create(bare, &result), nullptr) << "no layout record";
}

TEST_F(EvalPlugins, BlendPosesBlendsTheBoundLayerPosesWithTheirWeights)
{
    // The default mask decides what is written: index 4 is left at 9 below, while bone 0's
    // rotation and the translation at 12 are blended.
    const ZkglAnim::DofMask* mask = zkgltest::MakeMask(arena, {{Range(0, 1)}, {Range(12, 1, ZkglAnim::kComponentsXyz)}});
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, ChainOfThree(mask));
    const float turned[4] = {0, 0, 1, 0};
    Pose* a = zkgltest::MakePose(arena, map, ChainPose(kNoTurn, 1, 1));
    Pose* b = zkgltest::MakePose(arena, map, ChainPose(turned, 1, 1));
    // Worked blend: rotations {0, 0, 0, 1} and {0, 0, 1, 0} weighted 0.25 and 0.75 give z = 0.75
    // and w = 0.25. The translations x = 4 and 8 give 0.25 × 4 + 0.75 × 8 = 7.
    a->Data()[12] = 4;
    b->Data()[12] = 8;
    Pose* target = zkgltest::MakePose(arena, map, std::vector<float>(24, 9.0f));
    Ptr32<Pose>* inputs = arena.Copy(std::vector<Ptr32<Pose>>{a, b});
    float* weights = arena.Copy(std::vector<float>{0.25f, 0.75f});
    // The expected values equal a two-input blend, so the third count is not read past the
    // two-element arrays.
    std::uint16_t* count = arena.Make<std::uint16_t>(3);  // more than the arrays hold

    Evaluator* evaluator = NewEvaluator(ZkglAnim::kBlendPosesEvalPlugin);
    Expose(root, RegisteredName<"unsigned short">(), RegisteredName<"numPoses">(), count);
    Expose(root, RegisteredName<"ZkglAnim::PoseArray_0">(), RegisteredName<"blendPoses">(), inputs, 2);
    Expose(root, RegisteredName<"float">(), RegisteredName<"blendWeights">(), weights, 2);
    Expose(root, RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">(), target);
    ExposeEvaluator(root, "PoseBlendEvaluator", evaluator);
    // Update binds the evaluator's externals to the exposed objects by name and returns the
    // variables left unbound.
    const ZkglCore::VariableSet* unresolved = ZkglCore::ObjectTree::Update(tree);
    ASSERT_EQ(unresolved->GetCount(), 1);
    // Only External 4 stays unbound, because no "boneMask" object is exposed.
    EXPECT_EQ(unresolved->GetAt(0), evaluator->External(4)) << "the bone mask is optional";
    int result = 0;
    const ZkglAnim::DofMask* bound = nullptr;
    evaluator->External(4)->GetData(result, bound);
    EXPECT_EQ(result, ZkglCore::kResultVariableNotBound);

    Evaluator::Evaluate(evaluator);
    EXPECT_FLOAT_EQ(target->Data()[2], 0.75f);
    EXPECT_FLOAT_EQ(target->Data()[3], 0.25f);
    EXPECT_FLOAT_EQ(target->Data()[12], 7.0f);
    EXPECT_FLOAT_EQ(target->Data()[15], 1.0f);
    // Index 4 is bone 1's rotation x, which lies outside the default mask, so it keeps the 9 the
    // target was filled with.
    EXPECT_EQ(target->Data()[4], 9.0f) << "outside the default mask";
}

TEST_F(EvalPlugins, BlendAnimsEvaluatesEachInputAndBlendsTheInputsOwnPoses)
{
    const ZkglAnim::DofMask* mask = zkgltest::MakeMask(arena, {{}, {Range(12, 1, ZkglAnim::kComponentsXyz)}});
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, ChainOfThree(mask));
    // Each input copies one source pose into its own pose (one input, weight 1).
    auto input = [&](float x) {
        Pose* source = zkgltest::MakePose(arena, map, ChainPose(kNoTurn, 1, 1));
        source->Data()[12] = x;
        Evaluator* copy = NewEvaluator(ZkglAnim::kBlendPosesEvalPlugin);
        copy->External(0)->SetData(arena.Make<std::uint16_t>(1));
        copy->External(1)->SetData(arena.Copy(std::vector<Ptr32<Pose>>{source}));
        copy->External(2)->SetData(arena.Make(1.0f));
        copy->External(3)->SetData(zkgltest::MakePose(arena, map, std::vector<float>(24)));
        return copy;
    };
    Evaluator* blend = NewEvaluator(ZkglAnim::kBlendAnimsEvalPlugin);
    Pose* target = zkgltest::MakePose(arena, map, std::vector<float>(24));
    blend->External(0)->SetData(arena.Make<std::uint16_t>(2));
    // Blend-anims evaluates each input first and then blends their output poses: 0.5 × 2 + 0.5 × 6
    // = 4.
    blend->External(1)->SetData(arena.Copy(std::vector<Ptr32<Evaluator>>{input(2), input(6)}));
    blend->External(2)->SetData(arena.Copy(std::vector<float>{0.5f, 0.5f}));
    blend->External(3)->SetData(target);
    Evaluator::Evaluate(blend);
    EXPECT_FLOAT_EQ(target->Data()[12], 4.0f);
}

TEST_F(EvalPlugins, PoseToMatricesGivesLocalWorldOrSkinningMatricesByMode)
{
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, ChainOfThree());
    const float quarterTurnZ[4] = {0, 0, kHalfSqrt2, kHalfSqrt2};
    // Bone 0 is turned a quarter about z, bone 1 sits at x = 2 and bone 2 at x = 0. The two lines
    // below then set bone 0's x to 1 and bone 2's z to 3.
    Pose* pose = zkgltest::MakePose(arena, map, ChainPose(quarterTurnZ, 2, 0));
    pose->Data()[12] = 1;   // bone 0 at (1, 0, 0); bone 1 at (2, 0, 0) in it
    pose->Data()[22] = 3;   // bone 2 at (0, 0, 3) in bone 1
    // Bind pose: bones at (1, 0, 0), (1, 2, 0), (1, 2, 3) without turns.
    const ZkglAnim::Skeleton* skeleton =
        zkgltest::MakeSkeleton(arena, {-1, 0, 1}, {Translation(-1, 0, 0), Translation(-1, -2, 0), Translation(-1, -2, -3)}, map);
    Matrix44* matrices = arena.Copy(std::vector<Matrix44>(3));
    // The mode lives in the arena and is exposed by address, so changing it between evaluations
    // changes the conversion.
    std::int32_t& mode = *arena.Make<std::int32_t>(0);

    Evaluator* evaluator = NewEvaluator(ZkglAnim::kPoseToMatricesEvalPlugin);
    Expose(root, RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">(), pose);
    Expose(root, RegisteredName<"ZK::Math::Matrix44">(), RegisteredName<"poseMatrices">(), matrices, 3);
    Expose(root, RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">(), const_cast<ZkglAnim::Skeleton*>(skeleton));
    Expose(root, RegisteredName<"ZkglAnim::PoseTrasformMode">(), RegisteredName<"poseTransformMode">(), &mode);
    ExposeEvaluator(root, "PoseToMatrices", evaluator);
    ZkglCore::ObjectTree::Update(tree);

    Evaluator::Evaluate(evaluator);
    ExpectRow3(matrices[1], 2, 0, 0, "mode 0: local");
    mode = 1;
    Evaluator::Evaluate(evaluator);
    // World positions: bone 1's local (2, 0, 0), turned a quarter about z, gives (0, 2, 0), and
    // adding bone 0's (1, 0, 0) gives (1, 2, 0). Bone 2 adds (0, 0, 3).
    ExpectRow3(matrices[0], 1, 0, 0, "mode 1: bone 0");
    ExpectRow3(matrices[1], 1, 2, 0, "mode 1: bone 1 turned a quarter about z by bone 0");
    ExpectRow3(matrices[2], 1, 2, 3, "mode 1: bone 2");
    mode = 2;
    Evaluator::Evaluate(evaluator);
    ExpectRow3(matrices[0], 1, -1, 0, "mode 2: a point bound at the origin turns a quarter about bone 0's place");
    // The origin moved by bone 2's inverse bind is (-1, -2, -3). Bone 2's local (0, 0, 3) and bone
    // 1's (2, 0, 0) take it to (1, -2, 0) in bone 0. The quarter turn gives (2, 1, 0), and adding
    // (1, 0, 0) gives (3, 1, 0).
    ExpectRow3(matrices[2], 3, 1, 0, "mode 2: bone 2's bind point (1, 2, 3) follows the turn to (-1, 2, 3)");

    // With a mask only the selected bones are unpacked and converted.
    const ZkglAnim::DofMask* mask = zkgltest::MakeMask(arena, {{}, {}, {}, {Range(0, 2)}, {Range(0, 2, 0)}});
    ZkglCore::DataObject* maskObject =
        Expose(root, RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"boneMask">(), const_cast<ZkglAnim::DofMask*>(mask));
    // A second Update binds the newly exposed "boneMask" to External 4, the external left unbound
    // before.
    ZkglCore::ObjectTree::Update(tree);
    ASSERT_EQ(evaluator->External(4)->GetObject(), maskObject);
    // A marker value in bone 2 shows that the masked evaluation leaves it alone.
    matrices[2] = Translation(7, 7, 7);
    mode = 1;
    Evaluator::Evaluate(evaluator);
    ExpectRow3(matrices[1], 1, 2, 0, "masked: bone 1");
    ExpectRow3(matrices[2], 7, 7, 7, "masked: bone 2 untouched");
}

TEST_F(EvalPlugins, SkelMatricesConvertsBySkeletonModeAndIgnoresUnknownModes)
{
    // The bind positions are y = 1 and y = 3, stored as inverse translations. This skeleton has no
    // map.
    const ZkglAnim::Skeleton* skeleton = zkgltest::MakeSkeleton(arena, {-1, 0}, {Translation(0, -1, 0), Translation(0, -3, 0)});
    Matrix44* matrices = arena.Copy(std::vector<Matrix44>(2));
    std::int32_t& mode = *arena.Make<std::int32_t>(0);
    Evaluator* evaluator = NewEvaluator(ZkglAnim::kSkelMatricesEvalPlugin);
    Expose(root, RegisteredName<"ZK::Math::Matrix44">(), RegisteredName<"poseMatrices">(), matrices, 2);
    Expose(root, RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">(), const_cast<ZkglAnim::Skeleton*>(skeleton));
    Expose(root, RegisteredName<"ZkglAnim::MatrixTransformMode">(), RegisteredName<"matrixTransformMode">(), &mode);
    ExposeEvaluator(root, "SkelMatrices", evaluator);
    ZkglCore::ObjectTree::Update(tree);

    struct Case {
        int mode;
        float y0, y1;
    };
    // Local bones at y 1 and 2: world 1 and 3; skinning subtracts 1 and 3.
    const Case cases[] = {{0, 1, 3}, {1, 0, -1}, {2, 0, 0}, {3, 1, 2}, {-1, 1, 2}};
    for (const Case& c : cases) {
        // Each mode converts the matrices in place, so they are reset to the local values before
        // every case.
        matrices[0] = Translation(0, 1, 0);
        matrices[1] = Translation(0, 2, 0);
        mode = c.mode;
        Evaluator::Evaluate(evaluator);
        EXPECT_NEAR(matrices[0].m[3][1], c.y0, 1e-6f) << "mode " << c.mode;
        EXPECT_NEAR(matrices[1].m[3][1], c.y1, 1e-6f) << "mode " << c.mode;
    }
}

namespace {

// The world position of each bone of the pose.
std::vector<ZK::Math::Vector3> WorldPositions(const Pose& pose, const ZkglAnim::Skeleton& skeleton)
{
    // Only three matrices fit here, so this helper serves three-bone poses only.
    Matrix44 m[3];
    pose.UnpackMatrices(m);
    skeleton.ToWorld(m, 3, nullptr);
    return {{m[0].m[3][0], m[0].m[3][1], m[0].m[3][2]}, {m[1].m[3][0], m[1].m[3][1], m[1].m[3][2]}, {m[2].m[3][0], m[2].m[3][1], m[2].m[3][2]}};
}

ZkglAnim::Ik* MakeIk(zkgltest::RecordArena& arena, const ZkglAnim::IkTwoBoneChain& twoBone, const ZkglAnim::IkOneBoneChain& oneBone)
{
    // Layout: two 16-bit counts, then the order bytes at 4 and 5, then the two-bone chain at byte
    // 8 followed directly by the one-bone chain.
    std::uint8_t* at = arena.Allocate(static_cast<std::size_t>(ZkglAnim::Ik::ByteSize(2, 1)));
    const std::uint16_t counts[2] = {2, 1};
    std::memcpy(at, counts, 4);
    at[4] = 1;  // the one-bone chain first
    at[5] = 0;
    std::memcpy(at + 8, &twoBone, sizeof twoBone);
    std::memcpy(at + 8 + sizeof twoBone, &oneBone, sizeof oneBone);
    return reinterpret_cast<ZkglAnim::Ik*>(at);
}

} // namespace

TEST_F(EvalPlugins, TwoBoneChainsReachTheirTargetAndBendTowardsTheReference)
{
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, ChainOfThree());
    const ZkglAnim::Skeleton* skeleton = zkgltest::MakeSkeleton(arena, {-1, 0, 1}, {}, map);
    Pose* pose = zkgltest::MakePose(arena, map, ChainPose(kNoTurn, 1, 1));
    // The chain runs through bones 0, 1 and 2 towards position 0, with reference direction (0, 1,
    // 0.3). The upper and lower arm are each 1 long, since bones 1 and 2 sit 1 apart along x.
    const ZkglAnim::IkTwoBoneChain arm{0, 1, 2, 0, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0.3f, 0}, 2.0f, 2.0f};
    // A one-bone chain on a bone outside the skeleton changes nothing.
    const ZkglAnim::IkOneBoneChain stray{7, 1, 1, 0};
    ZK::Math::Vector4* positions = arena.Copy(std::vector<ZK::Math::Vector4>{{1, 1, 0, 1}, {0, 3, 0, 1}});

    Evaluator* evaluator = NewEvaluator(ZkglAnim::kIkEvalPlugin);
    Expose(root, RegisteredName<"ZK::Math::Vector4">(), RegisteredName<"positions">(), positions, 2);
    Expose(root, RegisteredName<"ZkglAnim::Ik_0">(), RegisteredName<"ik">(), MakeIk(arena, arm, stray));
    Expose(root, RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">(), const_cast<ZkglAnim::Skeleton*>(skeleton));
    Expose(root, RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">(), pose);
    ExposeEvaluator(root, "Ik", evaluator);
    ZkglCore::ObjectTree::Update(tree);

    Evaluator::Evaluate(evaluator);
    std::vector<ZK::Math::Vector3> at = WorldPositions(*pose, *skeleton);
    // The target (1, 1, 0) is √2 from the root, which is within the straight arm's reach of 2, so
    // the end bone lands on it.
    EXPECT_NEAR(at[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(at[2].y, 1.0f, 1e-5f);
    EXPECT_NEAR(at[2].z, 0.0f, 1e-5f);
    // The elbow leaves the reach on the side of the reference direction.
    const ZK::Math::Vector3 axis{kHalfSqrt2, kHalfSqrt2, 0};
    // Removes the part of v that lies along the reach and normalizes the rest, which leaves the
    // direction across the reach.
    auto across = [&axis](ZK::Math::Vector3 v) {
        const float along = v.Dot(axis);
        ZK::Math::Vector3 out{v.x - along * axis.x, v.y - along * axis.y, v.z - along * axis.z};
        ZK::Math::Vector3::Normalize(&out, &out);
        return out;
    };
    // The elbow's direction across the reach matches the reference's direction across it.
    EXPECT_NEAR(across(at[1]).Dot(across({0, 1, 0.3f})), 1.0f, 1e-5f);

    // A target off the plane, nearer than the straight arm.
    positions[0] = {0.5f, 0.5f, 1.0f, 1.0f};
    Evaluator::Evaluate(evaluator);
    at = WorldPositions(*pose, *skeleton);
    EXPECT_NEAR(at[2].x, 0.5f, 1e-4f);
    EXPECT_NEAR(at[2].y, 0.5f, 1e-4f);
    EXPECT_NEAR(at[2].z, 1.0f, 1e-4f);
    // The root is at the origin, so the elbow's distance from the origin is the upper arm's
    // length, 1.
    EXPECT_NEAR(std::sqrt(at[1].LengthSquared()), 1.0f, 1e-4f) << "the upper arm keeps its length";
}

TEST_F(EvalPlugins, OneBoneChainsPointTheirChildAtTheTarget)
{
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, ChainOfThree());
    const ZkglAnim::Skeleton* skeleton = zkgltest::MakeSkeleton(arena, {-1, 0, 1}, {}, map);
    Pose* pose = zkgltest::MakePose(arena, map, ChainPose(kNoTurn, 1, 1));
    // A two-bone chain whose target lies outside the positions changes nothing.
    const ZkglAnim::IkTwoBoneChain unused{0, 1, 2, 5, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, 2.0f, 2.0f};
    // Bone 0 aims its child, bone 1, at position 0.
    const ZkglAnim::IkOneBoneChain aim{0, 1, 0, 0};
    // The target (0, −3, 0) makes bone 0 point its child straight down −y. Bone 1 lands 1 away at
    // y = −1, and bone 2 lands another 1 away at y = −2.
    ZK::Math::Vector4* positions = arena.Copy(std::vector<ZK::Math::Vector4>{{0, -3, 0, 1}});

    Evaluator* evaluator = NewEvaluator(ZkglAnim::kIkEvalPlugin);
    Expose(root, RegisteredName<"ZK::Math::Vector4">(), RegisteredName<"positions">(), positions, 1);
    Expose(root, RegisteredName<"ZkglAnim::Ik_0">(), RegisteredName<"ik">(), MakeIk(arena, unused, aim));
    Expose(root, RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">(), const_cast<ZkglAnim::Skeleton*>(skeleton));
    Expose(root, RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">(), pose);
    ExposeEvaluator(root, "Ik", evaluator);
    ZkglCore::ObjectTree::Update(tree);
    Evaluator::Evaluate(evaluator);
    const std::vector<ZK::Math::Vector3> at = WorldPositions(*pose, *skeleton);
    EXPECT_NEAR(at[1].x, 0.0f, 1e-5f);
    EXPECT_NEAR(at[1].y, -1.0f, 1e-5f);
    EXPECT_NEAR(at[2].y, -2.0f, 1e-5f) << "the rest of the chain follows";
}
