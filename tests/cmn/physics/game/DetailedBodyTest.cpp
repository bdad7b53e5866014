// Tests of the players' detailed collision bodies: loans by key with the
// longest-unused body rebuilt at the actor's size, a full set of loans, the
// goalie's hands, posing from the skeleton, the puck's test against a body,
// the net's body, switched-off skates that follow the actor and end on their
// last step, and the release at match end.
#include "CollisionFixture.h"
#include "file/manager/FileManagerFixture.h"

#include "cmn/anim/BoneTable.h"
#include "cmn/physics/game/BodyParts.h"
#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CompoundShapes.h"

#include <set>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// An archive entry holding the written image of a shape under the given file name.
BigFileWriterEntry BodyEntry(const std::string& name, const GldShape& shape)
{
    return {name, WriteShapeFile(shape).bytes};
}

// One SoftPadding sphere of radius 4 at height y, used as the inner shape of the boxes and as the
// goalie's hands.
GldShape Ball(const std::string& name, float y) { return GldSpheres(name, "SoftPadding", {{0, y, 0, 4}}); }

GldShape SkaterBody()
{
    // Three bone names, with the chest box and the two skate boxes as children. Each box holds a
    // ball, so SkateOn can find the skates by name.
    return GldSkeleton("skater", {"Hips", "LFoot", "RFoot"},
                       {GldBox("_chest", "HardPadding", {0, 50, 0}, {10, 10, 6}, Ball("_chest", 50)),
                        GldBox("_lSkate", "Skate", {0, 4, 0}, {3, 4, 10}, Ball("_lSkate", 4)),
                        GldBox("_rSkate", "Skate", {0, 4, 0}, {3, 4, 10}, Ball("_rSkate", 4))});
}

GldShape Hand(const std::string& name)
{
    // A one-bone skeleton whose single ball takes the hand's name, so a test can tell which file
    // filled a goalie's hand slot.
    return GldSkeleton(name, {"Hips"}, {Ball(name, 30)});
}

std::vector<BigFileWriterEntry> Library()
{
    // A cone of radius 2 and length 50. A skater's stick radius then comes out as 2 times the
    // skater factor times the actor's size.
    const GldShape stick =
        GldSkeleton("stick", {"Hips"}, {GldCone("_stickShaft", "PStickShaft", {0, 0, 0}, {0, 1, 0}, 50, 2, 2)});
    // Entry 8 is debris.gld, which the last test erases to show that no bodies are built without
    // it. The net's crossbar runs from x -72 to 72 at height 96 with radius 2.
    return {BodyEntry("player-body.gld", SkaterBody()),
            BodyEntry("player-stick.gld", stick),
            BodyEntry("goalie-body.gld", SkaterBody()),
            BodyEntry("goalie-stick.gld", stick),
            BodyEntry("goalie-lblocker.gld", Hand("_Blocker")),
            BodyEntry("goalie-rblocker.gld", Hand("_BlockerGlove")),
            BodyEntry("goalie-ltrapper.gld", Hand("_trapPalm")),
            BodyEntry("goalie-rtrapper.gld", Hand("_trapBack")),
            BodyEntry("debris.gld", GldSpheres("debris", "test", {})),
            BodyEntry("net.gld", GldGroup("net", {GldCone("_crossbar", "NetBar", {-72, 96, 0}, {1, 0, 0}, 144, 2, 2)}))};
}

// Every character stands at (100 x slot, 0, 0), its bone matrices scaled by 2.
class StandingPoses final : public CharacterPoses {
public:
    const Matrix44* GetPoseMatrices(int slot) override
    {
        // Only slots 0 to 39 have a pose. Outside them the body gets no matrices.
        if (slot < 0 || slot >= 40) return nullptr;
        const Vector3 scale{2, 2, 2};
        const Vector3 at{100.0f * static_cast<float>(slot), 0, 0};
        // All four matrices are overwritten on each call with the slot's pose, so slot 3 stands at
        // x 300 with scale 2.
        for (Matrix44& m : matrices_) Matrix44::MakeScaleTranslation(&scale, &at, &m);
        return matrices_;
    }
    void InvalidatePose(int) override {}

private:
    Matrix44 matrices_[4];
};

class DetailedBodies : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        // The poses are set before any body is acquired and unset in TearDown before Finish.
        SetCharacterPoses(&poses_);
    }
    void TearDown() override
    {
        // Contacts go back to the pool and the sweep is deleted before Finish releases the manager
        // and counts the blocks still live.
        list.Clear();
        sweep.reset();
        SetCharacterPoses(nullptr);
        memory.Finish();
        FileManagerTest::TearDown();
    }
    void LoadLibrary(const std::vector<BigFileWriterEntry>& entries = Library())
    {
        // Writing the archive again and reloading replaces the library, which the last test uses
        // to load it without debris and then with it.
        MakeArchive("c/gamedata/geomlib.bnd", entries);
        LoadCollisionShapeLibrary(nullptr);
    }
    static SkeletonShape* Skeleton(DetailedBody* body, int instance)
    {
        return static_cast<SkeletonShape*>(body->Instance(instance));
    }
    static bool SkateOn(DetailedBody* body, const char* skate)
    {
        SkeletonShape* skeleton = Skeleton(body, kBodyInstanceBody);
        // The skate is looked up by name among the body instance's children, and its enabled flag
        // is read.
        return skeleton->Child(skeleton->FindChildByName(skate))->IsEnabled();
    }
    static float StickRadius(DetailedBody* body)
    {
        // The stick instance's first child is the shaft cone, and its point radius carries the
        // size scaling.
        return static_cast<CollisionCone*>(Skeleton(body, kBodyInstanceStick)->Child(0))->PointRadius();
    }

    CollisionMemory memory;
    StandingPoses poses_;
    std::unique_ptr<SphereSweep> sweep;
    ContactList list;
};

}  // namespace

TEST_F(DetailedBodies, TheSameActorGetsItsBodyBackUnchangedAndANewOneTheLongestUnused)
{
    LoadLibrary();
    DetailedBody* first = AcquireCollisionBody(kCollisionBodySkater, 5, false, 1.2f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, FindCollisionBody(5));
    // 2 from the file, times 3 for a skater, times the actor's size 1.2, gives 7.2.
    EXPECT_FLOAT_EQ(StickRadius(first), 2 * 3 * 1.2f) << "a skater's stick is three times as thick";
    ReleaseCollisionBody(first);
    // Key 5's body is found and lent again as it is, so the new size of 2.0 is ignored.
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 5, false, 2.0f), first);
    EXPECT_FLOAT_EQ(StickRadius(first), 2 * 3 * 1.2f) << "not rebuilt";
    ReleaseCollisionBody(first);

    // Every release ages the free bodies; the longest unused is rebound.
    DetailedBody* second = AcquireCollisionBody(kCollisionBodySkater, 6, false, 1.0f);
    DetailedBody* third = AcquireCollisionBody(kCollisionBodySkater, 7, false, 1.0f);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(FindCollisionBody(5), first) << "the free body keeps its actor";
    ReleaseCollisionBody(third);
    DetailedBody* fourth = AcquireCollisionBody(kCollisionBodySkater, 8, false, 1.0f);
    EXPECT_NE(fourth, first) << "first waited one release, fourth three";
    EXPECT_NE(fourth, third);
    // Key 9 takes first from its old actor, so key 5 no longer finds a body.
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 9, false, 1.0f), first)
        << "first has waited one release, third none";
    EXPECT_EQ(FindCollisionBody(5), nullptr);
}

TEST_F(DetailedBodies, TiesGoToTheHigherNumberAndAFullSetOfLoansGivesNone)
{
    LoadLibrary();
    std::vector<DetailedBody*> lent;
    // The four loans for keys 0 to 3 use up every skater body.
    for (int key = 0; key < 4; ++key) lent.push_back(AcquireCollisionBody(kCollisionBodySkater, key, false, 1.0f));
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 4, false, 1.0f), nullptr) << "every skater body is lent";
    EXPECT_EQ(std::set<DetailedBody*>(lent.begin(), lent.end()).size(), 4u);
    // Kind 7 is tied to body 0, so it gets nothing while that body is lent.
    EXPECT_EQ(AcquireCollisionBody(7, 4, false, 1.0f), nullptr) << "another kind asks for body 0, which is lent";
    // Fresh bodies tie at age 0 and the higher number wins: the fourth loan
    // (key 3) got body 0.
    EXPECT_EQ(AcquireCollisionBody(7, 3, false, 1.0f), nullptr);
    ReleaseCollisionBody(lent[3]);
    EXPECT_EQ(AcquireCollisionBody(7, 3, false, 1.0f), lent[3]) << "body 0 is the one lent for key 3";
    ReleaseCollisionBody(lent[3]);
    ReleaseCollisionBody(lent[1]);
    ReleaseCollisionBody(lent[2]);
    // Body 0 has waited two releases, body 2 one and body 1 none.
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 9, false, 1.0f), lent[3]);
}

TEST_F(DetailedBodies, AGoalieCatchesWithTheHandOppositeHisBlocker)
{
    LoadLibrary();
    // The true flag puts the blocker on the left. The catching hand is then the right trapper, and
    // the other two hand slots are disabled.
    DetailedBody* left = AcquireCollisionBody(kCollisionBodyGoalie, 18, true, 1.0f);
    ASSERT_NE(left, nullptr);
    // Six instances: the body, the stick and the four hand slots.
    EXPECT_EQ(left->InstanceCount(), 6);
    EXPECT_TRUE(left->Instance(kBodyInstanceLeftBlocker)->IsEnabled());
    EXPECT_TRUE(left->Instance(kBodyInstanceRightTrapper)->IsEnabled());
    EXPECT_FALSE(left->Instance(kBodyInstanceRightBlocker)->IsEnabled());
    EXPECT_FALSE(left->Instance(kBodyInstanceLeftTrapper)->IsEnabled());
    EXPECT_STREQ(left->Instance(kBodyInstanceRightTrapper)->Name(), "_trapBack");
    DetailedBody* right = AcquireCollisionBody(kCollisionBodyGoalie, 38, false, 1.0f);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(right, left);
    EXPECT_FALSE(right->Instance(kBodyInstanceLeftBlocker)->IsEnabled());
    EXPECT_TRUE(right->Instance(kBodyInstanceRightBlocker)->IsEnabled());
    EXPECT_TRUE(right->Instance(kBodyInstanceLeftTrapper)->IsEnabled());
    // Both goalie bodies are lent, so a third goalie gets none.
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodyGoalie, 19, true, 1.0f), nullptr);
}

TEST_F(DetailedBodies, ABodyIsPosedFromTheSkeletonWithoutTheBonesScale)
{
    LoadLibrary();
    DetailedBody* body = AcquireCollisionBody(kCollisionBodySkater, 3, false, 1.0f);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->UsedBoneCount(), 1) << "without a body skeleton every bone is bone 0";
    // Key 3 is posed from slot 3 at x 300. The chest's offset of 50 is not doubled, and its x row
    // stays unit length, so the bones' scale of 2 is dropped.
    body->UpdatePose();
    auto* chest = static_cast<CollisionBox*>(Skeleton(body, kBodyInstanceBody)->Child(0));
    ExpectVector(MatrixRow3(chest->WorldMatrix(), 3), 300, 50, 0);
    ExpectVector(MatrixRow3(chest->WorldMatrix(), 0), 1, 0, 0);

    sweep.reset(new (std::nothrow) SphereSweep());
    sweep->SetIdentity("puck", kNoBodyPart, FindMaterial("Puck"));
    // From y 100 down 200 with radius 5, the puck passes through the chest box at x 300.
    sweep->Set({300, 100, 0}, {0, -1, 0}, 5, 200);
    const Matrix44 identity = IdentityMatrix44();
    sweep->Update(&identity, 1, true);
    const ContactCollider puck{{300, -100, 0}, {0, -200, 0}};
    ASSERT_TRUE(body->TestShape(sweep.get(), list, &puck));
    EXPECT_EQ(list.Head()->second, chest);
    EXPECT_EQ(list.Head()->firstCollider, &puck);
    // A null shape gives no contact.
    EXPECT_FALSE(body->TestShape(nullptr, list, &puck));
}

TEST_F(DetailedBodies, SwitchedOffSkatesFollowTheActorAndComeBackOnTheirLastStep)
{
    LoadLibrary();
    // Actor 9 has its skates switched off for three steps before it holds a body.
    // AcquireCollisionBody picks the switch up.
    RegisterShapeInstance(9, kBodyPartLeftSkate, 3);
    RegisterShapeInstance(9, kBodyPartRightSkate, 3);
    DetailedBody* body = AcquireCollisionBody(kCollisionBodySkater, 9, false, 1.0f);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(SkateOn(body, "_lSkate")) << "registered before the actor had a body";
    EXPECT_FALSE(SkateOn(body, "_rSkate"));
    EXPECT_TRUE(Skeleton(body, kBodyInstanceBody)->Child(0)->IsEnabled());
    UpdateShapeInstances(1);
    UpdateShapeInstances(1);
    EXPECT_FALSE(SkateOn(body, "_lSkate"));
    // The third step is the switch's last, and on it the skates come back.
    UpdateShapeInstances(1);
    EXPECT_TRUE(SkateOn(body, "_lSkate"));
    EXPECT_TRUE(SkateOn(body, "_rSkate"));

    // The flags stay with the body: rebound to another actor it keeps a part
    // switched off for the one before until a switch of the new one ends.
    RegisterShapeInstance(9, kBodyPartLeftSkate, 1);
    ReleaseCollisionBody(body);
    // Keys 20 to 22 take the three bodies that have waited longer, so key 30 gets the body actor 9
    // just gave back.
    for (int key = 20; key < 23; ++key) AcquireCollisionBody(kCollisionBodySkater, key, false, 1.0f);
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 30, false, 1.0f), body);
    EXPECT_FALSE(SkateOn(body, "_lSkate"));
    UpdateShapeInstances(1);
    EXPECT_FALSE(SkateOn(body, "_lSkate")) << "the switch of actor 9 ended without a body of 9";
    RegisterShapeInstance(30, kBodyPartLeftSkate, 1);
    UpdateShapeInstances(1);
    EXPECT_TRUE(SkateOn(body, "_lSkate"));

    RegisterShapeInstance(30, kBodyPartCount, 5);
    UpdateShapeInstances(1);
    // kBodyPartCount is past the last body part, so the registration switches nothing, even after
    // an update.
    EXPECT_TRUE(SkateOn(body, "_lSkate")) << "not a body part: nothing is switched";
}

TEST_F(DetailedBodies, TheNetStandsWhereItsMatrixPutsIt)
{
    LoadLibrary();
    // The crossbar's bounds start at (-72 - 2, 96 - 2, -2), which this translation moves to z
    // 4164.
    const Vector3 at{0, 0, 4166};
    Matrix44 m;
    Matrix44::MakeTranslation(&at, &m);
    std::unique_ptr<NetBody> net(CreateNetBody(m));
    ASSERT_NE(net, nullptr);
    ASSERT_EQ(net->InstanceCount(), 1);
    ExpectVector(net->Instance(0)->WorldBounds().min, -74, 94, 4164);
    // Posing keeps the net's bounds where creation put them.
    net->UpdatePose();
    ExpectVector(net->Instance(0)->WorldBounds().min, -74, 94, 4164);
}

TEST_F(DetailedBodies, WithoutDebrisThereAreNoBodiesAndTheMatchEndFreesEverything)
{
    std::vector<BigFileWriterEntry> entries = Library();
    // Erases debris.gld, entry 8 of Library.
    entries.erase(entries.begin() + 8);
    LoadLibrary(entries);
    EXPECT_EQ(AcquireCollisionBody(kCollisionBodySkater, 1, false, 1.0f), nullptr);
    EXPECT_EQ(CreateNetBody(IdentityMatrix44()), nullptr);

    LoadLibrary();
    ASSERT_NE(AcquireCollisionBody(kCollisionBodySkater, 1, false, 1.0f), nullptr);
    // The switch is still running for 100 steps when the bodies are released, and it must not keep
    // any block alive.
    RegisterShapeInstance(1, kBodyPartLeftSkate, 100);
    ReleaseCollisionBodies();
    EXPECT_EQ(FindCollisionBody(1), nullptr);
    EXPECT_EQ(GetCollisionShape(kShapePlayerBody), nullptr);
    EXPECT_EQ(memory.LiveShapeBlocks(), 0);
    // The archive's own file block is freed too, not only the shape blocks.
    EXPECT_EQ(allocator_.LiveNamed("File::gamedata/geomlib.bnd"), 0);
}
