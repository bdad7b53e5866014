// The body-part layers: head and hand rigs hung from the body's world
// matrices (the right hand mirrored, the head's own bones by its mask), again
// correctly when skinned right after, a body without one of the bones, a
// layer without a rig, and the head and hand layers playing their own states.
#include "AnimControllerFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/BodyPartAnimLayers.h"
#include "cmn/anim/zkgl/Pose.h"

#include <memory>

namespace {

using Vec3 = std::array<float, 3>;

// Body bone indices used below: RTAnchor 0, UpperSpine 1, Neck 2, Head 3, LHand 4, RHand 5. The
// first test expects face bone 2 to attach to body bone 3 (Head) through these names.
const std::vector<std::string> kLayeredBodyBones = {"RTAnchor", "UpperSpine", "Neck", "Head", "LHand", "RHand"};

class BodyPartLayers : public AnimControllerFixture {
protected:
    void TearDown() override
    {
        // The layers are destroyed before the body controller is unbound and the rigs are
        // released, because the layers were given pointers to all of them in MakeBody.
        layers_.reset();
        body_.Bind(nullptr, nullptr);
        face_.Release();
        leftHand_.Release();
        rightHand_.Release();
        AnimControllerFixture::TearDown();
    }

    // A body chain whose bones stand one up from the last, the hands one to
    // either side; a face rig whose jaw alone is its own (its mask), with
    // the clip "smile"; a hand rig of a wrist and a finger.
    void MakeBody(const std::vector<std::string>& bodyBones)
    {
        blocks_.push_back(std::make_unique<zkgltest::AnimBlock>());
        zkgltest::AnimBlock& block = *blocks_.back();
        // One block holds three rigs: the body, a face rig and a hand rig. Both hand layers later
        // create their rigs from the same "Hand" definition.
        rigasset::AddRig(arena_, block, {.name = "Body", .bones = bodyBones}, held_);
        // maskFirst 3 with maskCount 1 marks only Jaw, face bone 3, as the face rig's own bone.
        // The head layer's jaw offset is set on that bone.
        rigasset::AddRig(arena_, block,
                         {.name = "Face", .bones = {"FaceSpine", "FaceNeck", "FaceHead", "Jaw"}, .boneMask = true,
                          .maskFirst = 3, .maskCount = 1},
                         held_);
        rigasset::AddRig(arena_, block, {.name = "Hand", .bones = {"Wrist", "Finger"}}, held_);
        // The still pose moves only bone 3 (the jaw) by (0,2,0). The third test reads this
        // translation back from the head layer's controller.
        zkgltest::AddRaw(arena_, block, "smile", rigasset::StillPose({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0}}));
        ASSERT_TRUE(block.Link());
        // The record chain runs State 30, then Animation 13, then RawAnimation 5, which the
        // dictionary names "smile". The test plays the face clip through database_.FindHandle(30).
        ASSERT_TRUE(Load(animdb::DatabaseWriter()
                             .Dictionary({{5, "smile"}})
                             .Add({"RawAnimation", 5, animdb::RawAnimationBody(31, 30, {{0, 0, 0}, {0, 0, 0}})})
                             .Add({"Animation", 13, animdb::AnimationBody(5)})
                             .Add({"State", 30, animdb::StateBody(true, 13)})
                             .Build()));

        rig_.Create(Symbols(), "Body", 1, 1);
        // The three layer rigs are constructed first and created afterwards. rig_ itself is
        // created without a Construct call here.
        for (AnimRig* rig : {&face_, &leftHand_, &rightHand_}) rig->Construct();
        face_.Create(Symbols(), "Face", 1, 1);
        leftHand_.Create(Symbols(), "Hand", 1, 1);
        rightHand_.Create(Symbols(), "Hand", 1, 1);
        // Binding the body controller to rig_'s pose matrices gives the layers the body's world
        // matrices to attach to.
        body_.Bind(&rig_, rig_.GetPoseMatrices());
        // The offsets chain up through the bones. UpperSpine lands at (0,1,0), Neck at (0,2,0) and
        // Head at (0,3,0), and each hand sits one unit to the side of the head. The left hand's
        // wrist is at (1,3,0).
        const std::vector<Vec3> offsets = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
        for (int bone = 0; bone < static_cast<int>(offsets.size()); ++bone)
            body_.GetCurrentRow()->SetBoneTranslation(bone, offsets[bone].data());

        // SetBodyController must run before SetupLayers. Each layer entry gives a rig and its pose
        // matrices, with null in the first and last fields.
        layers_ = std::make_unique<BodyPartAnimLayers>(rig_);
        layers_->SetBodyController(&body_);
        layers_->SetupLayers({nullptr, &face_, face_.GetPoseMatrices(), nullptr},
                             {nullptr, &leftHand_, leftHand_.GetPoseMatrices(), nullptr},
                             {nullptr, &rightHand_, rightHand_.GetPoseMatrices(), nullptr});
        // The jaw and finger sit one unit along +z from their parents. For example, the left
        // finger is at (1,3,0) + (0,0,1) = (1,3,1).
        const Vec3 jaw{0, 0, 1};
        const Vec3 finger{0, 0, 1};
        layers_->GetLayer1Controller()->GetCurrentRow()->SetBoneTranslation(3, jaw.data());
        layers_->GetLayer2Controller()->GetCurrentRow()->SetBoneTranslation(1, finger.data());
        layers_->GetLayer3Controller()->GetCurrentRow()->SetBoneTranslation(1, finger.data());
    }
    // Reads the world translation of one bone, which is the last row of its pose matrix.
    static Vec3 At(const AnimRig& rig, int bone)
    {
        const ZK::Math::Matrix44& m = rig.GetPoseMatrices()[bone];
        return {m.m[3][0], m.m[3][1], m.m[3][2]};
    }

    // Drives rig_, the body. The layers get their attach matrices from this controller.
    AnimAnchorController body_;
    AnimRig face_;
    AnimRig leftHand_;
    AnimRig rightHand_;
    std::unique_ptr<BodyPartAnimLayers> layers_;
};

} // namespace

TEST_F(BodyPartLayers, TheHeadAndHandRigsHangFromTheBodysWorldMatrices)
{
    MakeBody(kLayeredBodyBones);
    // Face bone 2 (FaceHead) attaches to body bone 3 (Head).
    EXPECT_EQ(layers_->GetAttachBone(2), 3);
    layers_->AttachToBody();
    // Face bones 0 to 2 copy the body's UpperSpine, Neck and Head positions. The jaw is Head
    // (0,3,0) plus its own (0,0,1).
    EXPECT_EQ(At(face_, 0), (Vec3{0, 1, 0})) << "the body's upper spine";
    EXPECT_EQ(At(face_, 1), (Vec3{0, 2, 0})) << "the body's neck";
    EXPECT_EQ(At(face_, 2), (Vec3{0, 3, 0})) << "the body's head";
    EXPECT_EQ(At(face_, 3), (Vec3{0, 3, 1})) << "the jaw on the head";
    EXPECT_EQ(At(leftHand_, 1), (Vec3{1, 3, 1}));
    const Vec3 mirrored = At(rightHand_, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mirrored[i], (Vec3{0, 3, -1})[i], 1e-6f) << "the mirrored hand points back";

    // Skinning right after starts from the layers' local matrices again.
    layers_->AttachToBodySkinned();
    EXPECT_EQ(At(leftHand_, 1), (Vec3{1, 3, 1}));
    EXPECT_EQ(At(face_, 3), (Vec3{0, 3, 1}));
    EXPECT_EQ(layers_->GetLayer2Controller()->GetRowMode(1), AnimAnchorController::kRowSkinning);
}

TEST_F(BodyPartLayers, ABoneTheBodyLacksIsNotCopied)
{
    // With "Chest" in place of "Neck", face bone 1 finds no matching body bone, so GetAttachBone
    // reports -1.
    MakeBody({"RTAnchor", "UpperSpine", "Chest", "Head", "LHand", "RHand"});
    EXPECT_EQ(layers_->GetAttachBone(1), -1);
    layers_->AttachToBody();
    // Face bone 1 keeps the face rig's own unposed matrix at the origin. Bone 2 still copies the
    // body's Head at (0,3,0).
    EXPECT_EQ(At(face_, 1), (Vec3{0, 0, 0})) << "the face rig's own neck";
    EXPECT_EQ(At(face_, 2), (Vec3{0, 3, 0}));
}

TEST_F(BodyPartLayers, LayersPlayTheirOwnStatesAndALayerWithoutARigIsSkipped)
{
    MakeBody(kLayeredBodyBones);
    // Clearing the right-hand layer's rig leaves the layer marked active but removes its
    // controller. The body layer is never active.
    layers_->SetupLayer(BodyPartAnimLayers::kRightHandLayer, {nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(layers_->IsLayerActive(BodyPartAnimLayers::kRightHandLayer));
    EXPECT_EQ(layers_->GetLayer3Controller(), nullptr);
    EXPECT_FALSE(layers_->IsLayerActive(BodyPartAnimLayers::kBodyLayer));

    ASSERT_TRUE(layers_->GetLayer1Player()->PlayImmediately(database_.FindHandle(30), 0.0f));
    // After one second of "smile" on the head layer, its controller has one playing layer. The jaw
    // row carries the clip's (0,2,0) in place of the (0,0,1) set in MakeBody.
    layers_->Update(1.0f);
    AnimAnchorController& head = *layers_->GetLayer1Controller();
    EXPECT_EQ(head.GetLayerCount(), 1);
    EXPECT_EQ(Translation(head.GetCurrentRow(), 3), (Vec3{0, 2, 0})) << "the smile's jaw";
    EXPECT_EQ(layers_->GetLayer2Controller()->GetLayerCount(), 0) << "the left hand plays nothing";
    layers_->AttachToBody();
    // Attaching puts the jaw at Head (0,3,0) plus the smile's (0,2,0), which is (0,5,0).
    EXPECT_EQ(At(face_, 3), (Vec3{0, 5, 0}));

    // ResetPlayers clears the players' instances. ReleaseAllSlots then leaves the head controller
    // with no slots in use.
    layers_->ResetPlayers();
    EXPECT_EQ(layers_->GetLayer1Player()->GetInstanceCount(), 0);
    layers_->ReleaseAllSlots();
    EXPECT_EQ(head.GetSlotsInUse(), 0);
}
