// The player animation object over a small rig: the pose evaluated once per
// tick and served to the bone tables by character slot, the actor it
// attaches to, the pose handed on after the actors moved, the events its
// layers hear, its reset, and the head and grip bytes of its replay frames.
#include "cmn/anim/AnimControllerFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/anim/PlayerAnimationStub.h"
#include "cmn/anim/SkeletonFixups.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/anim/player/PlayerAnimationLink.h"
#include "cmn/anim/player/PlayerAnimationPoses.h"
#include "cmn/app/framework/PlaybackState.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/present/ScriptsManager.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A request queue whose only observable effect is counting Reset calls. The reset test expects
// exactly one after the object's Reset.
class CountingQueue final : public PlayerRequestQueue {
public:
    void Reset() override { ++resets; }
    bool CanRequestFirstMotion() const override { return true; }
    void RequestChild(std::int32_t) override {}
    void Update() override {}

    // This is a fixture member, so each test starts it at zero.
    int resets = 0;
};

// Ignores every notification. It exists only so StandingActors has a listener whose address it can
// hand out.
class HeardEvents final : public YOM::Listener {
public:
    int OnNotify(void*) override { return 0; }
};

// One actor of a kind, standing at a root.
class StandingActors final : public PlayerAnimationActors {
public:
    // Tests switch this field between the skater kind, the goalie kind and 2. The kind decides
    // which listeners attaching adds and how PostUpdate poses stances.
    std::int32_t GetKind(void*) override { return kind; }
    YOM::Listener* GetListener(void*) override { return &listener; }
    // A fixed root at (10, 5, -20) with heading 0. The attach test reads x = 10 and z = -20 back
    // from the object's root after Update.
    void GetRoot(void*, float* position, float* heading) override
    {
        position[0] = 10.0f;
        position[1] = 5.0f;
        position[2] = -20.0f;
        *heading = 0.0f;
    }
    bool IsMirrored(void*) override { return false; }
    bool TakesBodyFixups(void*) override { return false; }
    std::int32_t GetSide(void*) override { return 0; }
    // The tick test sets 1.25 and expects it on all three scale components of the controller.
    float GetScale(void*) override { return scale; }
    float GetThickness(void*) override { return 1.0f; }
    // The stance test sets kSpecialStanceSide to bring on the special stance and then 2 to turn it
    // off.
    std::int32_t GetSideFlags(void*) override { return sideFlags; }
    bool GetPairAnimation(void*, std::int32_t*) override { return false; }
    void ReleasePairing(void*) override {}
    std::int32_t ForwardToView(void*) override { return 0; }

    std::int32_t kind = PlayerAnimation::kSkaterKind;
    float scale = 1.0f;
    std::int32_t sideFlags = 0;
    // Returned by address from GetListener, so it lives exactly as long as the actors object.
    HeardEvents listener;
};

// The interface as the object's PostUpdate uses it: a list number that the
// test sets, and the list animations posed at a frame.
class PosingInterface final : public PlayerAnimationStub {
public:
    // -1 is what the tests use while nothing is played. The stance test sets 303 to show a played
    // animation.
    std::int32_t GetListNumber() const override { return number; }
    // Keeps every posed list number and the last frame, so a test can count the poses and check
    // which list was posed.
    void PoseAtFrame(std::int32_t posedNumber, float frame, bool) override
    {
        posed.push_back(posedNumber);
        posedFrame = frame;
    }

    std::int32_t number = -1;
    std::vector<std::int32_t> posed;
    float posedFrame = -1.0f;
};

// Set by TrackFeet so the foot-tracking test can see which object the hook ran on. The test clears
// it before checking.
PlayerAnimation* g_trackedFeet = nullptr;
// Installed through SetPlayerFootTracking. It marks foot track 1 as emitting so the test can also
// see that track 0 was left alone.
void TrackFeet(PlayerAnimation& object)
{
    g_trackedFeet = &object;
    object.GetFootTrack(1).emitting = true;
}

// Each test gets an anchor controller bound to the fixture's rig, a PlayerAnimation over it, and
// one standing leaf in the blend output.
class PlayerAnimationPose : public AnimControllerFixture {
protected:
    void SetUp() override
    {
        AnimControllerFixture::SetUp();
        // The listener node pool must exist before any object registers a listener. ASSERT ends
        // the test if the pool cannot be made.
        ASSERT_TRUE(YOM::InitListenerNodes(8));
        // MakeCharacter runs before Bind, which takes rig_ and its pose matrices.
        MakeCharacter();
        controller_ = std::make_unique<AnimAnchorController>();
        controller_->Bind(&rig_, rig_.GetPoseMatrices());
        // The object keeps the controller, player_ and queue_. TearDown destroys it before the
        // controller.
        object_ = std::make_unique<PlayerAnimation>(*controller_, player_, queue_);
        stand_ = Leaf(10, 1.0f, 0.0f, 0.25f);
        // stand_ is a member, so the node address appended here stays valid for the whole test.
        controller_->GetBlendOutput().nodes.Append(&stand_);
    }
    // The steps run in reverse of SetUp. The global actors hook is cleared first, so nothing
    // reaches a test's local actors after the test ends. The object goes before the controller it
    // uses.
    void TearDown() override
    {
        SetPlayerAnimationActors(nullptr);
        object_.reset();
        controller_.reset();
        DestroySkeletonFixups();
        YOM::ShutdownListenerNodes();
        AnimControllerFixture::TearDown();
    }

    // The 64-byte buffer is filled with 0xEB so unwritten bytes stand out. It also caps what the
    // writer can write. The result is trimmed to Written(), which the replay test expects to equal
    // kTrajectorySampleSize + kReplayExtraBytes.
    std::vector<std::uint8_t> RecordFrame()
    {
        std::vector<std::uint8_t> frame(64, 0xEB);
        REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
        object_->RecordReplay(writer);
        frame.resize(static_cast<std::size_t>(writer.Written()));
        return frame;
    }

    AnimStatePlayer player_;
    CountingQueue queue_;
    // A null link is the attached interface in most tests.
    PlayerAnimationLink link_{nullptr};
    AnimNodeRecord stand_{};
    std::unique_ptr<AnimAnchorController> controller_;
    std::unique_ptr<PlayerAnimation> object_;
};

TEST_F(PlayerAnimationPose, ThePoseIsEvaluatedOncePerTickWhateverAsksForIt)
{
    object_->AttachActor(&link_, nullptr);
    object_->Update();
    // This swap count is the baseline. Each further evaluation adds one swap, as the invalidation
    // check below shows.
    const int afterUpdate = controller_->GetSwapCount();
    EXPECT_TRUE(object_->IsEvaluated());

    const ZK::Math::Matrix44* first = object_->GetPoseMatrices();
    EXPECT_EQ(object_->GetPoseMatrices(), first);
    EXPECT_EQ(controller_->GetSwapCount(), afterUpdate);
    EXPECT_TRUE(object_->IsPoseReady());
    EXPECT_EQ(controller_->GetRowMode(controller_->GetCurrentRowIndex()), AnimAnchorController::kRowWorld);

    // The bone tables reach it by its slot; an invalidated pose evaluates again.
    SetPlayerAnimationForSlot(3, object_.get());
    // The bone tables find the object through slot 3, which is set just before this. Slot 4 was
    // never set, so it yields null.
    InstallPlayerAnimationPoses();
    EXPECT_EQ(GetCharacterPoseMatrices(3), first);
    EXPECT_EQ(controller_->GetSwapCount(), afterUpdate);
    // Invalidating clears the evaluated flag. The next slot lookup then evaluates once more (one
    // extra swap) but returns the same matrix buffer.
    InvalidateCharacterPose(3);
    EXPECT_FALSE(object_->IsEvaluated());
    EXPECT_EQ(GetCharacterPoseMatrices(3), first);
    EXPECT_EQ(controller_->GetSwapCount(), afterUpdate + 1);
    EXPECT_EQ(GetCharacterPoseMatrices(4), nullptr);

    // Destroying the object forgets slot 3, so the lookup returns null before the poses are
    // uninstalled.
    object_.reset();  // its slot is forgotten with it
    EXPECT_EQ(GetCharacterPoseMatrices(3), nullptr);
    UninstallPlayerAnimationPoses();
}

TEST_F(PlayerAnimationPose, AfterTheActorsMovedThePoseIsSkinnedAtTheObjectsOwnRoot)
{
    object_->AttachActor(&link_, nullptr);
    object_->Update();
    const float node[4] = {5.0f, 0.0f, 6.0f, 1.0f};
    const float turned[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    // FollowPose supplies the anchor: the node position (x = 5) and the turned rotation (y = 1),
    // which the controller shows after PostUpdate.
    object_->FollowPose(node, turned);
    ZK::Math::Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    ZK::Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};

    // PostUpdate returns the rotation pointer it was given. It switches the row to skinning and
    // leaves the pose neither evaluated nor ready.
    EXPECT_EQ(object_->PostUpdate(&position, &rotation), &rotation);
    EXPECT_EQ(controller_->GetRowMode(controller_->GetCurrentRowIndex()), AnimAnchorController::kRowSkinning);
    EXPECT_EQ(controller_->GetAnchorPosition()[0], 5.0f);
    EXPECT_EQ(controller_->GetAnchorRotation()[1], 1.0f);
    EXPECT_FALSE(object_->IsEvaluated());
    EXPECT_FALSE(object_->IsPoseReady());
    // Outside a replay, the position passed to PostUpdate is not taken, so root x stays 0.
    EXPECT_EQ(object_->GetRootPosition()[0], 0.0f);  // outside a replay the root stays

    // A replay takes the given root as the controller's.
    SYSTEM::SetGameViewMode(3);
    // View mode 3 is treated as a replay here. The mode goes back to 0 at once so later checks and
    // tests see normal play.
    object_->PostUpdate(&position, &rotation);
    SYSTEM::SetGameViewMode(0);
    EXPECT_EQ(object_->GetRootPosition()[0], 1.0f);
    EXPECT_EQ(object_->GetRootPosition()[2], 3.0f);
}

TEST_F(PlayerAnimationPose, EachTickHandsTheGameValuesToTheManagerAndController)
{
    // Before any tick, every root value in the blend output is -1.
    for (float value : controller_->GetBlendOutput().rootValues) EXPECT_EQ(value, -1.0f);

    StandingActors actors;
    actors.scale = 1.25f;
    SetPlayerAnimationActors(&actors);
    int actor = 0;
    SetPlayerWeightThreshold(0.05f);
    // With no interface attached, Update hands nothing on. The threshold stays at the default and
    // the scale at 1, although 0.05 and 1.25 are pending.
    object_->Update();  // no interface: nothing
    EXPECT_EQ(GetAnimManager()->GetWeightThreshold(), AnimManager::kDefaultWeightThreshold);
    EXPECT_EQ(controller_->GetScale()[0], 1.0f);

    // With an interface and an actor attached, Update pushes the pending threshold 0.05 to the
    // manager and the actor's scale to the controller. The threshold is reset straight after so it
    // does not leak into other tests.
    object_->AttachActor(&link_, &actor);
    object_->Update();
    SetPlayerWeightThreshold(AnimManager::kDefaultWeightThreshold);
    EXPECT_EQ(GetAnimManager()->GetWeightThreshold(), 0.05f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(controller_->GetScale()[i], 1.25f);
}

TEST_F(PlayerAnimationPose, StancesAreTakenOnlyWhereTheyShowNoPlayedAnimation)
{
    StandingActors actors;
    SetPlayerAnimationActors(&actors);
    int actor = 0;
    PosingInterface posing;
    object_->AttachActor(&posing, &actor);
    // Headings 0.5 and 2.5 give quaternions about y at half the heading. For 2.5 that is y =
    // sin(1.25) and w = cos(1.25); for 0.5 it is y = sin(0.25).
    SYSTEM::SetStanceHeadings(0.5f, 2.5f);
    ZK::Math::Vector4 position{-30.0f, 0.0f, 40.0f, 1.0f};
    ZK::Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};

    // A goalie stands in his stance while he plays nothing; what the AI
    // plays on him is not posed over, nor is any goalie in the view without
    // fix-ups.
    actors.kind = PlayerAnimation::kGoalieKind;
    // A goalie playing nothing (number -1) is posed in list 1 at frame 0. His root takes the given
    // x of -30.
    object_->PostUpdate(&position, &rotation);
    EXPECT_EQ(posing.posed, std::vector<std::int32_t>{1});
    EXPECT_EQ(posing.posedFrame, 0.0f);
    EXPECT_EQ(object_->GetRootPosition()[0], -30.0f);
    // While a list is played (303), no stance is posed. None is posed in the no-fixups view mode
    // either, so the count stays at 1.
    posing.number = 303;
    object_->PostUpdate(&position, &rotation);
    posing.number = -1;
    SYSTEM::SetGameViewMode(SYSTEM::kViewModeNoFixups);
    object_->PostUpdate(&position, &rotation);
    EXPECT_EQ(posing.posed.size(), 1u);

    // The special stance: only in the replays, for the side flags' value,
    // at the second heading on the negative-x side and the first elsewhere.
    actors.kind = PlayerAnimation::kSkaterKind;
    actors.sideFlags = PlayerAnimation::kSpecialStanceSide;
    SYSTEM::SetGameViewMode(0);
    // A skater with the special side flags gets no pose in normal play. Once the replay playback
    // flag is set, list 573 is posed.
    object_->PostUpdate(&position, &rotation);
    EXPECT_EQ(posing.posed.size(), 1u);
    SYSTEM::SetReplayPlaybackFlag(true);
    object_->PostUpdate(&position, &rotation);
    // At x = -30 (the negative-x side) the second heading, 2.5, is used. The quaternion is written
    // back into the caller's rotation and the object's root.
    EXPECT_EQ(posing.posed.back(), 573);
    EXPECT_NEAR(rotation.y, std::sin(1.25f), 1e-6f);
    EXPECT_NEAR(rotation.w, std::cos(1.25f), 1e-6f);
    EXPECT_NEAR(object_->GetRootRotation()[1], std::sin(1.25f), 1e-6f);
    // Moving to x = 30 switches to the first heading, 0.5, so y becomes sin(0.25).
    position.x = 30.0f;
    object_->PostUpdate(&position, &rotation);
    EXPECT_NEAR(rotation.y, std::sin(0.25f), 1e-6f);
    // Side flags of 2 are not the special value, so no pose is added. The total of 3 is the goalie
    // stance plus the two special stances.
    actors.sideFlags = 2;
    object_->PostUpdate(&position, &rotation);
    SYSTEM::SetReplayPlaybackFlag(false);
    SYSTEM::SetStanceHeadings(0.0f, 0.0f);
    EXPECT_EQ(posing.posed.size(), 3u);
    // The object refers to the local posing interface, so it is destroyed before that interface
    // leaves scope.
    object_.reset();  // before the interface it leaves
}

TEST_F(PlayerAnimationPose, TheRenderersFootTrackingRunsOnTheObjectWhenSwitchedOn)
{
    object_->AttachActor(&link_, nullptr);
    ZK::Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    ZK::Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    g_trackedFeet = nullptr;
    // With no hook installed, PostUpdate leaves g_trackedFeet null.
    object_->PostUpdate(&position, &rotation);
    EXPECT_EQ(g_trackedFeet, nullptr);
    // The hook is live for one PostUpdate only and is removed before the checks, so later tests
    // never call TrackFeet.
    SetPlayerFootTracking(&TrackFeet);
    object_->PostUpdate(&position, &rotation);
    SetPlayerFootTracking(nullptr);
    EXPECT_EQ(g_trackedFeet, object_.get());
    EXPECT_TRUE(object_->GetFootTrack(1).emitting);
    EXPECT_FALSE(object_->GetFootTrack(0).emitting);
}

TEST_F(PlayerAnimationPose, AttachingAnActorTakesItsRootAndLetsPlayersHearEvents)
{
    StandingActors actors;
    SetPlayerAnimationActors(&actors);
    int actor = 0;
    object_->AttachActor(&link_, &actor);
    // Attaching copies the controller's layer count to the link. A skater actor adds one listener
    // and leaves the head look's second flag off.
    EXPECT_EQ(link_.GetLayerCount(), controller_->GetLayerCount());
    EXPECT_EQ(object_->GetListeners().Count(), 1);
    EXPECT_FALSE(object_->GetHeadLook().GetSecondFlag());

    // The root is read from the actors' GetRoot during Update, not at attach time.
    object_->Update();
    EXPECT_EQ(object_->GetRootPosition()[0], 10.0f);
    EXPECT_EQ(object_->GetRootPosition()[2], -20.0f);

    // A coach's events are not heard; a goalie's head look is marked.
    PlayerAnimation coach(*controller_, player_, queue_);
    // Both extra objects share the fixture's controller, player and queue. Kind 2 adds no
    // listener.
    actors.kind = 2;
    coach.AttachActor(&link_, &actor);
    EXPECT_EQ(coach.GetListeners().Count(), 0);
    PlayerAnimation goalie(*controller_, player_, queue_);
    actors.kind = PlayerAnimation::kGoalieKind;
    // A goalie gets a listener like the skater and also has the head look's second flag set.
    goalie.AttachActor(&link_, &actor);
    EXPECT_TRUE(goalie.GetHeadLook().GetSecondFlag());
    EXPECT_EQ(goalie.GetListeners().Count(), 1);
}

TEST_F(PlayerAnimationPose, TheLayersHearTheCutSceneEventAndChangeThePlayersRecord)
{
    const PlayerLayerRigs rigs = {{&rig_, nullptr}, {}, {}, nullptr, {nullptr, nullptr, nullptr}};
    // Passing rigs gives the object layers and one listener. The fixture's object, made without
    // rigs, has null layers.
    PlayerAnimation layered(*controller_, player_, queue_, &rigs);
    ASSERT_NE(layered.GetLayers(), nullptr);
    EXPECT_EQ(layered.GetListeners().Count(), 1);
    EXPECT_EQ(object_->GetLayers(), nullptr);

    // Both singletons exist only for this test and are destroyed in reverse order at its end.
    ActorTable::Create();
    ScriptsManager::Create();
    // Registers the layers' listener as the player view for actor record 7, the record the checks
    // then read.
    ScriptsManager::Instance()->AddPlayerView(layered.GetLayers()->GetListener(), 7);
    const ActorRecord& record = *ActorTable::GetActor(7);
    std::int32_t value = 2;  // names no change
    // The event points at value, so each change to value alters what the next Notify carries.
    YOM::TypedValue event = {PlayerBodyLayers::kCutSceneRecordEvent, &value};
    layered.GetListeners().Notify(&event);
    EXPECT_EQ(record.GetSimulationFlags() & (kActorStickShown | kActorShown), kActorStickShown | kActorShown);

    // Value 1 clears the stick-shown flag, keeps the shown flag and disables entry 0 of the
    // record.
    value = 1;
    layered.GetListeners().Notify(&event);
    EXPECT_EQ(record.GetSimulationFlags() & kActorStickShown, 0);
    EXPECT_NE(record.GetSimulationFlags() & kActorShown, 0);
    EXPECT_FALSE(record.IsEnabled(0));

    value = 0;
    // Value 0 re-enables entries 0 and 1, zeroes both flag bytes and clears the shown flag.
    layered.GetListeners().Notify(&event);
    EXPECT_TRUE(record.IsEnabled(0));
    EXPECT_TRUE(record.IsEnabled(1));
    EXPECT_EQ(record.GetFlagByte(0), 0);
    EXPECT_EQ(record.GetFlagByte(1), 0);
    EXPECT_EQ(record.GetSimulationFlags() & kActorShown, 0);
    // Another record is untouched: the manager finds the player by its layers.
    EXPECT_EQ(ActorTable::GetActor(6)->GetFlagByte(0), 1);

    ScriptsManager::Destroy();
    ActorTable::Destroy();
}

TEST_F(PlayerAnimationPose, ResetClearsTheRootAndThePose)
{
    object_->AttachActor(&link_, nullptr);
    // A root and a fetched pose are set up first so Reset has something to clear.
    object_->SetRootPose(std::array<float, 3>{1.0f, 2.0f, 3.0f}.data(), 1.0f);
    object_->Update();
    object_->GetPoseMatrices();
    // Reset resets the queue once and zeroes the root position, including its fourth value. It
    // sets the root rotation to (0, 0, 0, 1) and every bone matrix of the rig to identity.
    object_->Reset();
    EXPECT_EQ(queue_.resets, 1);
    const float* p = object_->GetRootPosition();
    const float* r = object_->GetRootRotation();
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_EQ(r[1], 0.0f);
    EXPECT_EQ(r[3], 1.0f);
    for (int bone = 0; bone < rig_.GetBoneCount(); ++bone) {
        const ZK::Math::Matrix44& m = rig_.GetPoseMatrices()[bone];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
    }
}

TEST_F(PlayerAnimationPose, AReplayFrameCarriesTheHeadAndGripAfterTheSample)
{
    // With head turning off, the head is recorded as identity. The setting is restored after both
    // recordings so other tests see the default.
    GetSkeletonFixupSettings().headTurning = false;  // the head is recorded as (0, 0, 0, 1)
    object_->AttachActor(&link_, nullptr);
    const std::vector<std::uint8_t> a = RecordFrame();
    // Grip is turned on between the two recordings, so the last byte of a is 0 and the last byte
    // of b is 1.
    object_->SetGripActive(true);
    const std::vector<std::uint8_t> b = RecordFrame();
    GetSkeletonFixupSettings().headTurning = true;

    // A frame is the trajectory sample followed by the extra bytes. The head words start right
    // after the sample.
    ASSERT_EQ(a.size(), static_cast<std::size_t>(ANIM::kTrajectorySampleSize + PlayerAnimation::kReplayExtraBytes));
    // x, y and z of the identity as 32767, little-endian, then a zero word
    // and the grip byte.
    const std::uint8_t head[] = {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), a.begin() + ANIM::kTrajectorySampleSize));
    EXPECT_EQ(a.back(), 0);
    EXPECT_EQ(b.back(), 1);

    REPLAY::StreamReader readerA(a.data(), a.data() + a.size());
    REPLAY::StreamReader readerB(b.data(), b.data() + b.size());
    ZK::Math::Vector4 position;
    ZK::Math::Quaternion rotation;
    // Playing between the two frames at 0.5 reads each frame to its end. The grip comes out set,
    // although only b has it.
    object_->PlayReplay(readerA, readerB, 0.5f, &position, &rotation);
    EXPECT_TRUE(object_->GetReplayGrip());
    EXPECT_NEAR(object_->GetReplayHeadRotation().x, -0.0000153f, 1e-6f);
    EXPECT_NEAR(object_->GetReplayHeadRotation().w, 1.0f, 1e-6f);
    EXPECT_EQ(readerA.Consumed(), static_cast<int>(a.size()));
    EXPECT_EQ(readerB.Consumed(), static_cast<int>(b.size()));

    REPLAY::StreamReader skipped(a.data(), a.data() + a.size());
    // Skipping reads exactly one frame's bytes and stays within the buffer.
    object_->SkipReplay(skipped);
    EXPECT_EQ(skipped.Consumed(), static_cast<int>(a.size()));
    EXPECT_FALSE(skipped.Overran());
}

} // namespace
