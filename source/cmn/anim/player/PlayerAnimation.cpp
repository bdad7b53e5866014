// A player's animation object: list-number play through the state player,
// the end-of-animation step, the once-per-tick pose and its root motion, the
// pose handed to the renderer, and the head and grip of the replay.
#include "cmn/anim/player/PlayerAnimation.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimBank.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/SkeletonFixups.h"
#include "cmn/anim/StateInstance.h"
#include "cmn/anim/player/PlayerAnimationLink.h"
#include "cmn/anim/player/PlayerAnimationPoses.h"
#include "cmn/app/framework/PlaybackState.h"
#include "cmn/app/framework/ReplayStream.h"

#include <cmath>
#include <new>

namespace {

// Layer queries (raw id, range start and end, list-number play) look only at the controller's
// first three layers.
constexpr std::int32_t kQueriedLayers = 3;
// The list animations a goalie stands in outside the fix-up-free view, and
// the replay's special stance.
constexpr std::int32_t kGoalieStanceAnimation = 1;
constexpr std::int32_t kSpecialStanceAnimation = 573;

// An optional hook that PostUpdate calls once per update, after body-part layers are attached;
// null skips it.
PlayerFootTracking g_playerFootTracking = nullptr;
// Pushed into the animation manager at the start of each Update, so a new threshold takes effect
// on the next update.
float g_playerWeightThreshold = AnimManager::kDefaultWeightThreshold;

using ZK::Math::Matrix44;
using ZK::Math::Quaternion;
using ZK::Math::Vector4;

// Only a current or leaving instance counts; its phase is the one Advance and SetInstanceTime work
// with.
bool IsActive(const Dravo::StateInstance* instance)
{
    return instance && (instance->GetStatus() == Dravo::StateInstance::kCurrent ||
                        instance->GetStatus() == Dravo::StateInstance::kLeaving);
}

// The rotation of a player facing the heading: a turn about y.
Quaternion HeadingRotation(float heading) { return {0.0f, std::sin(heading * 0.5f), 0.0f, std::cos(heading * 0.5f)}; }

// The services are global. Returning null for a missing actor lets one null check cover both "no
// actor" and "no services".
PlayerAnimationActors* ActorServices(void* actor) { return actor ? GetPlayerAnimationActors() : nullptr; }

// -1 without an actor or services.
std::int32_t KindOf(void* actor)
{
    PlayerAnimationActors* actors = ActorServices(actor);
    return actors ? actors->GetKind(actor) : -1;
}

} // namespace

void SetPlayerFootTracking(PlayerFootTracking tracking) { g_playerFootTracking = tracking; }

void SetPlayerWeightThreshold(float threshold) { g_playerWeightThreshold = threshold; }

float GetPlayerWeightThreshold() { return g_playerWeightThreshold; }

// Body-part layers are built only when a face rig and a body rig exist. If allocation fails,
// layers_ stays null and every later layers_ branch is skipped. The setup lambda gives a layer
// without explicit matrices its rig's pose matrices. Head look is bound only when the controller
// has matrices and both Head and Neck bones exist. The shared skeleton fix-ups are bound by the
// first instance whose controller has a rig.
PlayerAnimation::PlayerAnimation(AnimAnchorController& controller, AnimStatePlayer& player,
                                 PlayerRequestQueue& requests, const PlayerLayerRigs* layerRigs)
    : controller_(controller), player_(player), requests_(requests)
{
    player_.SetListener(&listeners_);
    for (float& value : controller_.GetBlendOutput().rootValues) value = -1.0f;
    if (layerRigs && layerRigs->face.rig && controller_.GetRig()) {
        layers_ = new (std::nothrow) PlayerBodyLayers(*controller_.GetRig(), layerRigs->variables, layerRigs->states);
        if (layers_) {
            const auto setup = [layerRigs](const PlayerLayerRigs::Layer& layer) {
                ZK::Math::Matrix44* matrices = layer.matrices || !layer.rig ? layer.matrices : layer.rig->GetPoseMatrices();
                return BodyPartAnimLayers::LayerSetup{layerRigs->variables, layer.rig, matrices, nullptr};
            };
            const BodyPartAnimLayers::LayerSetup face = setup(layerRigs->face);
            faceRig_ = face.rig;
            faceMatrices_ = face.matrices;
            layers_->SetBodyController(&controller_);
            layers_->SetupLayers(face, setup(layerRigs->leftHand), setup(layerRigs->rightHand));
            listeners_.AddListener(layers_->GetListener(), 0);
        }
    }
    const int head = controller_.GetBoneIndex("Head");
    const int neck = controller_.GetBoneIndex("Neck");
    if (controller_.GetMatrices() && head >= 0 && neck >= 0)
        headLook_.Bind(&controller_.GetMatrices()[head], &controller_.GetMatrices()[neck]);
    if (SkeletonFixups* fixups = GetSkeletonFixups(); fixups && !fixups->IsBound() && controller_.GetRig())
        fixups->Bind(*controller_.GetRig());
}

// The layers' listener is removed from the list, and the list is detached from the state player,
// before layers_ is deleted. This keeps the player from calling into a deleted listener.
PlayerAnimation::~PlayerAnimation()
{
    ForgetPlayerAnimation(this);
    if (interface_) interface_->SetAnimationObject(nullptr);
    DetachActor();
    if (layers_) listeners_.RemoveListener(layers_->GetListener());
    listeners_.Clear();
    player_.SetListener(nullptr);
    delete layers_;
}

// The same test gates adding the actor's listener in AttachActor and removing it in DetachActor.
// They stay paired as long as interface, kind and listener do not change in between.
bool PlayerAnimation::HasHeardActor() const
{
    const std::int32_t kind = KindOf(actor_);
    return interface_ && (kind == kSkaterKind || kind == kGoalieKind) && ActorServices(actor_)->GetListener(actor_);
}

// The animation object registers itself on the interface. A goalie also sets the head look's
// second flag.
void PlayerAnimation::AttachActor(PlayerAnimationInterface* interface, void* actor)
{
    interface_ = interface;
    if (interface_) interface_->SetAnimationObject(this);
    actor_ = actor;
    const std::int32_t kind = KindOf(actor_);
    if (HasHeardActor()) listeners_.AddListener(ActorServices(actor_)->GetListener(actor_), 0);
    if (kind == kGoalieKind) headLook_.SetSecondFlag(true);
}

void PlayerAnimation::DetachActor()
{
    if (HasHeardActor()) listeners_.RemoveListener(ActorServices(actor_)->GetListener(actor_));
    interface_ = nullptr;
    actor_ = nullptr;
}

void PlayerAnimation::ResetStatePlayer() { player_.Reset(); }

// Bones are set to identity, the root goes to the origin (w 0), and the rotation becomes the
// identity quaternion.
void PlayerAnimation::Reset()
{
    requests_.Reset();
    if (Matrix44* matrices = controller_.GetMatrices(); matrices && controller_.GetRig()) {
        for (int bone = 0; bone < controller_.GetRig()->GetBoneCount(); ++bone) Matrix44::SetIdentity(&matrices[bone]);
    }
    rootPosition_[0] = rootPosition_[1] = rootPosition_[2] = rootPosition_[3] = 0.0f;
    rootRotation_[0] = rootRotation_[1] = rootRotation_[2] = 0.0f;
    rootRotation_[3] = 1.0f;
}

// The queue receives the child only when it can request a first motion; otherwise the child is
// just recorded. Clearing end-reached lets Advance report the next end afresh.
void PlayerAnimation::RequestChild(std::int32_t child)
{
    requestedChild_ = child;
    if (requests_.CanRequestFirstMotion()) requests_.RequestChild(child);
    if (interface_) interface_->ClearFlags(PlayerAnimationInterface::kFlagEndReached);
    if (gripAnimation_ == -1) gripActive_ = false;
}

// The warm-up loop runs while step < warmUp + 0.5: warmUp 2 gives three updates (steps 0, 1, 2),
// and warmUp 0 gives one. Each update is posed at the origin with heading 0.
void PlayerAnimation::PlayChild(std::int32_t child, float warmUp)
{
    requestedChild_ = child;
    RequestChild(child);
    requestPending_ = true;
    // A preset blend time replaces the transition's: the change blends over
    // one step.
    if (Dravo::StateInstance* newest = player_.GetNewestInstance()) newest->SetBlendTime(1.0f);
    if (controller_.GetLayerCount() > 0) {
        // With layers, the first instance restarts from phase 0 so the new child plays from its
        // start.
        if (Dravo::StateInstance* first = player_.GetFirstInstance()) {
            first->SetPhase(0.0f);
            first->SetRestart(true);
        }
    }
    constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
    for (float step = 0.0f; step < warmUp + 0.5f; step += 1.0f) {
        SetRootPose(kOrigin, 0.0f);
        Update();
    }
    // The warm-up poses were taken at the origin, so the next GetPoseMatrices evaluates again.
    InvalidatePose();
}

void PlayerAnimation::SetInstanceTime(float frame)
{
    if (controller_.GetLayerCount() <= 0 || !interface_) return;
    Dravo::StateInstance* first = player_.GetFirstInstance();
    if (!first) return;
    // The frame becomes a phase over the interface's current duration: frame 30 of 60 gives 0.5.
    first->SetPhase(frame / interface_->GetCurrentDuration());
    first->SetRestart(true);
}

// Returns -1 without an interface or a list number. Otherwise it returns the flags after the end
// handling below, or what NotifyIfFlag1 gives before the end.
std::int32_t PlayerAnimation::Advance()
{
    if (!interface_ || interface_->GetListNumber() == -1) return -1;
    const float length = interface_->GetCurrentDuration();
    const Dravo::StateInstance* first = GetActiveFirstInstance();
    const float frame = first ? first->GetPhase() * length : 0.0f;
    // Both sides are truncated: with length 60, phase 0.99 gives frame 59.4, so 59 < 60 and the
    // end is not yet reached; phase 1 gives 60, which is the end.
    if (static_cast<std::int32_t>(frame) < static_cast<std::int32_t>(length)) return interface_->NotifyIfFlag1();
    interface_->SetFlags(PlayerAnimationInterface::kFlagEndReached);
    interface_->NotifyIfFlag3();
    const std::int32_t flags = interface_->GetFlags();
    if (flags & PlayerAnimationInterface::kFlagRestartAtEnd) {
        interface_->ClearFlags(PlayerAnimationInterface::kFlagEndReached);
        SetInstanceTime(0.0f);
    }
    // Hold-requests stops Update from advancing the request queue until the flag is cleared.
    if (flags & PlayerAnimationInterface::kFlagHoldAtEnd) {
        interface_->SetFlags(PlayerAnimationInterface::kFlagHoldRequests);
    }
    return interface_->GetFlags();
}

void PlayerAnimation::PresetBlendTime(float x)
{
    // x = 0 gives 1.0, the same one-step blend PlayChild presets.
    if (Dravo::StateInstance* newest = player_.GetNewestInstance()) newest->SetBlendTime(x + 1.0f);
}

void PlayerAnimation::SetRootPose(const float* position, float heading)
{
    // A point (w 1) with a rotation about y. Clearing poseReady_ makes GetPoseMatrices convert the
    // row to world again.
    TakeRoot({position[0], position[1], position[2], 1.0f}, HeadingRotation(heading));
    poseReady_ = false;
}

void PlayerAnimation::FollowPose(const float* position, const float* rotation)
{
    // These are the outputs EvaluatePose hands the controller, and the anchor source PostUpdate
    // installs for skinning.
    position_ = {position[0], position[1], position[2], position[3]};
    orientation_ = {rotation[0], rotation[1], rotation[2], rotation[3]};
}

// The values are copied into members because the controller keeps pointers to rootPosition_ and
// rootRotation_ as its anchor source.
void PlayerAnimation::TakeRoot(const Vector4& position, const Quaternion& rotation)
{
    rootPosition_[0] = position.x;
    rootPosition_[1] = position.y;
    rootPosition_[2] = position.z;
    rootPosition_[3] = position.w;
    rootRotation_[0] = rotation.x;
    rootRotation_[1] = rotation.y;
    rootRotation_[2] = rotation.z;
    rootRotation_[3] = rotation.w;
    controller_.SetAnchorSource(rootPosition_, rootRotation_);
}

// Only an Animation with raw data is posed. The frame is divided by the node's share of the raw
// frames: a range of 0 to 0.5 over 120 raw frames gives 60, so frame 30 becomes 0.5. A zero span
// poses at 0.
void PlayerAnimation::PoseAtFrame(const Dravo::AnimNode* node, float frame, bool mirror)
{
    const auto* animation = dynamic_cast<const Dravo::Animation*>(node);
    const Dravo::RawAnimation* raw = animation ? animation->GetRawAnimation() : nullptr;
    if (!raw) return;
    const float frames = (node->GetRangeEnd() - node->GetRangeStart()) * raw->GetFrameCount();
    controller_.EvaluateAnimation(node, frames != 0.0f ? frame / frames : 0.0f, 0.0f, mirror);
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowWorld);
}

bool PlayerAnimation::IsPlayingListNumber(std::int32_t number) const
{
    const AnimList* list = AnimList::Current();
    if (!list) return false;
    for (std::int32_t layer = 0; layer < kQueriedLayers; ++layer) {
        const std::uint32_t id = GetLayerRawId(layer);
        // Id 0 means the layer has no node or raw animation, and it is skipped.
        if (id != 0 && list->GetListNumber(static_cast<std::int32_t>(id)) == number) return true;
    }
    return false;
}

const Dravo::Event* PlayerAnimation::FindEventByKey(std::uint32_t key) const
{
    // The first layer, in layer order, that has the key wins.
    for (std::int32_t layer = 0; layer < controller_.GetLayerCount(); ++layer) {
        const Dravo::Animation* node = controller_.GetLayerNode(layer);
        if (!node) continue;
        if (const Dravo::Event* event = node->GetEvents().FindByKey(key)) return event;
    }
    return nullptr;
}

// Without an actor, the root stays wherever SetRootPose or TakeRoot last put it. The anchor source
// is reset in case PostUpdate switched it to position_ and orientation_.
void PlayerAnimation::Update()
{
    if (!interface_) return;
    if (AnimManager* manager = FindAnimManager()) manager->SetWeightThreshold(g_playerWeightThreshold);
    if (PlayerAnimationActors* actors = ActorServices(actor_)) {
        const float scale = actors->GetScale(actor_);
        const float scales[3] = {scale, scale, scale};
        controller_.SetScale(scales);
        controller_.SetMirror(actors->IsMirrored(actor_));
        float position[3];
        float heading = 0.0f;
        actors->GetRoot(actor_, position, &heading);
        SetRootPose(position, heading);
    }
    controller_.SetAnchorSource(rootPosition_, rootRotation_);
    if (!(interface_->GetFlags() & PlayerAnimationInterface::kFlagHoldRequests)) requests_.Update();
    EvaluatePose();
    MeasureRootMotion();
}

void PlayerAnimation::EvaluatePose()
{
    controller_.UpdateFromBlendOutput(controller_.GetBlendOutput(), rootPosition_, rootRotation_, &position_.x,
                                      &orientation_.x, AnimAnchorController::kManageSlots);
    SkeletonFixups* fixups = GetSkeletonFixups();
    // Renormalising follows evaluation so the fix-ups see the freshly blended rotations.
    if (fixups && fixups->IsBound() && controller_.GetCurrentRow()) fixups->RenormaliseRotations(controller_.GetCurrentRow());
    evaluated_ = true;
    poseReady_ = false;
}

// The pose is built lazily: it is evaluated only if nothing has been evaluated since the last
// InvalidatePose, and converted to world once. Later calls return the cached matrices until
// poseReady_ is cleared.
const Matrix44* PlayerAnimation::GetPoseMatrices()
{
    if (poseReady_) return controller_.GetMatrices();
    if (!evaluated_) EvaluatePose();
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowWorld);
    poseReady_ = true;
    return controller_.GetMatrices();
}

void PlayerAnimation::InvalidatePose()
{
    evaluated_ = false;
    poseReady_ = false;
}

// Callers ensure interface_ is set. The stance is posed at frame 0, unmirrored, and the row is
// left in skinning mode.
void PlayerAnimation::StandInStance(std::int32_t number, const Vector4& position, const Quaternion& rotation)
{
    interface_->PoseAtFrame(number, 0.0f, false);
    TakeRoot(position, rotation);
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowSkinning);
}

// The row is first marked not converted. During a replay the root is taken from the passed pose.
// The fix-ups work on the world row, and the result ends in skinning mode with position_ and
// orientation_ as the anchor. The returned rotation may have been replaced by the special stance's
// heading.
const Quaternion* PlayerAnimation::PostUpdate(Vector4* position, Quaternion* rotation)
{
    const int row = controller_.GetCurrentRowIndex();
    const bool fixupView = SYSTEM::GetGameViewMode() != SYSTEM::kViewModeNoFixups;
    const bool replay = SYSTEM::IsReplayViewMode();
    controller_.SetRowMode(row, AnimAnchorController::kRowNotConverted);
    if (replay) TakeRoot(*position, *rotation);
    PlayerAnimationActors* actors = ActorServices(actor_);
    // Only a goalie that plays nothing stands in the stance: posing every
    // goalie there would hide whatever the AI plays on him.
    if (KindOf(actor_) == kGoalieKind && fixupView && interface_ && interface_->GetListNumber() == -1)
        StandInStance(kGoalieStanceAnimation, *position, *rotation);
    if (replay && interface_ && actors && actors->GetSideFlags(actor_) == kSpecialStanceSide) {
        // The side of x = 0 chooses the heading: a negative x asks for stance 1, otherwise stance
        // 0.
        const float heading = SYSTEM::GetStanceHeading(position->x < 0.0f ? 1 : 0);
        *rotation = HeadingRotation(heading);
        StandInStance(kSpecialStanceAnimation, *position, *rotation);
    }
    Matrix44* pose = const_cast<Matrix44*>(GetPoseMatrices());
    const SkeletonFixupSettings& settings = GetSkeletonFixupSettings();
    SkeletonFixups* fixups = GetSkeletonFixups();
    if (pose && fixups && fixups->IsBound() && fixupView && actors && actors->TakesBodyFixups(actor_) &&
        (settings.legLift || settings.headTurning)) {
        controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowWorld);
        if (settings.legLift) {
            if (gripValid_) fixups->FixStickGrip(pose, actors->GetScale(actor_), actors->GetSide(actor_), gripMode_);
            // A grip animation no longer found in the first three layers ends the grip tracking.
            if (gripAnimation_ != -1 && !IsPlayingListNumber(gripAnimation_)) {
                gripActive_ = false;
                gripAnimation_ = -1;
            }
            fixups->ClampStickHeel(pose);
            fixups->LiftLegs(pose);
        }
        if (settings.headTurning) fixups->TurnHead(pose, headLook_.GetRotation());
    }
    // With layers, scaling falls between the two attach steps. Without them, scaling runs after
    // the foot hook, once the row is back in world space.
    if (layers_) {
        layers_->AttachToBody();
        ApplyScaling(pose);
        layers_->AttachToBodySkinned();
    }
    if (g_playerFootTracking) g_playerFootTracking(*this);
    if (!layers_) {
        controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowWorld);
        ApplyScaling(pose);
    }
    controller_.SetAnchorMode(controller_.GetCurrentRowIndex(), AnimAnchorController::kRowSkinning);
    controller_.SetAnchorSource(&position_.x, &orientation_.x);
    // The next frame must evaluate again rather than reuse this converted pose.
    InvalidatePose();
    return rotation;
}

void PlayerAnimation::ApplyScaling(Matrix44* pose) const
{
    SkeletonFixups* fixups = GetSkeletonFixups();
    if (!pose || !fixups || !fixups->IsBound()) return;
    PlayerAnimationActors* actors = ActorServices(actor_);
    // Without an actor the thickness is 1. The big head is applied to the body (bone -1) and, when
    // present, to the face rig's FaceHead bone.
    if (GetSkeletonFixupSettings().boneThickness) fixups->ApplyThickness(pose, actors ? actors->GetThickness(actor_) : 1.0f);
    fixups->ApplyBigHead(pose, -1);
    if (faceRig_ && faceMatrices_) fixups->ApplyBigHead(faceMatrices_, faceRig_->GetBoneIndex("FaceHead"));
}

void PlayerAnimation::RecordReplay(REPLAY::StreamWriter& writer)
{
    // A goalie's recorded root comes from the actor, with the height flattened to 0 and only the
    // heading kept.
    if (KindOf(actor_) == kGoalieKind) {
        float root[3];
        float heading = 0.0f;
        ActorServices(actor_)->GetRoot(actor_, root, &heading);
        position_ = {root[0], 0.0f, root[2], 1.0f};
        orientation_ = HeadingRotation(heading);
    }
    TrajectoryEvaluator::RecordReplay(writer);
    GetPoseMatrices();
    Quaternion head{0.0f, 0.0f, 0.0f, 1.0f};
    if (GetSkeletonFixupSettings().headTurning &&
        controller_.GetRowMode(controller_.GetCurrentRowIndex()) == AnimAnchorController::kRowWorld) {
        headLook_.Update(SYSTEM::GetAnimationTime());
        head = headLook_.GetRotation();
    }
    // These bytes follow the trajectory data. PlayReplay and SkipReplay read or skip the same
    // count in the same order.
    std::uint8_t bytes[kReplayExtraBytes];
    PackHeadReplay(head, gripActive_, bytes);
    writer.Write(bytes, kReplayExtraBytes);
}

void PlayerAnimation::PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                                 Vector4* position, Quaternion* rotation)
{
    TrajectoryEvaluator::PlayReplay(frameA, frameB, blend, position, rotation);
    std::uint8_t bytesA[kReplayExtraBytes];
    std::uint8_t bytesB[kReplayExtraBytes];
    frameA.Read(bytesA, kReplayExtraBytes);
    frameB.Read(bytesB, kReplayExtraBytes);
    Quaternion headA;
    Quaternion headB;
    bool gripA = false;
    UnpackHeadReplay(bytesA, &headA, &gripA);
    // The grip state comes from frame B only; frame A's grip is read and discarded. The head is
    // slerped by blend between the two frames.
    UnpackHeadReplay(bytesB, &headB, &gripValid_);
    Quaternion::Slerp(&headA, &headB, blend, &replayHead_);
    if (KindOf(actor_) == kGoalieKind) {
        float root[3];
        float heading = 0.0f;
        ActorServices(actor_)->GetRoot(actor_, root, &heading);
        // A goalie's height comes from the live actor rather than the replay.
        position->y = root[1];
    }
}

void PlayerAnimation::SkipReplay(REPLAY::StreamReader& reader)
{
    TrajectoryEvaluator::SkipReplay(reader);
    reader.Skip(kReplayExtraBytes);
}

// The tick is started, and the pending request cleared, even when nothing is measured.
void PlayerAnimation::MeasureRootMotion()
{
    rootMotion_.StartTick();
    requestPending_ = false;
    const Dravo::StateInstance* newest = player_.GetNewestInstance();
    if (!IsActive(newest) || newest->GetNodes().count == 0) return;
    const AnimNodeRecord* node = newest->GetNodes().nodes[0];
    const Dravo::AnimNode* animation = Dravo::AnimNode::Of(node->animation);
    // A node that did not move this tick, over more than one layer, is the
    // last layer's: the layer before it carries the motion.
    if (node->timeFraction == node->parameterFraction && newest->GetNodes().count > 1 &&
        animation == controller_.GetLayerNode(controller_.GetLayerCount() - 1)) {
        node = newest->GetNodes().nodes[newest->GetNodes().count - 2];
        animation = Dravo::AnimNode::Of(node->animation);
    }
    if (!animation) return;
    // A mirrored node on a mirrored controller cancels out, so the two flags are compared.
    const bool mirror = node->mirror != controller_.IsMirrored();
    rootMotion_.Measure(*animation, node->timeFraction, node->parameterFraction, mirror);
}

Dravo::StateInstance* PlayerAnimation::GetActiveFirstInstance() const
{
    Dravo::StateInstance* first = player_.GetFirstInstance();
    return IsActive(first) ? first : nullptr;
}

std::uint32_t PlayerAnimation::GetLayerRawId(std::int32_t layer) const
{
    const Dravo::Animation* node = QueriedLayerNode(layer);
    const Dravo::Handle* raw = node ? node->GetRawAnimationHandle() : nullptr;
    // 0 when there is no queried layer or no raw animation.
    return raw ? raw->GetId() : 0;
}

const Dravo::Animation* PlayerAnimation::QueriedLayerNode(std::int32_t layer) const
{
    // The layer must be below both the three queried layers and the controller's layer count.
    return layer >= 0 && layer < kQueriedLayers && layer < controller_.GetLayerCount() ? controller_.GetLayerNode(layer)
                                                                                        : nullptr;
}

float PlayerAnimation::GetLayerStart(std::int32_t layer) const
{
    const Dravo::Animation* node = QueriedLayerNode(layer);
    // -1 for a layer outside the queried range.
    return node ? node->GetRangeStart() : -1.0f;
}

float PlayerAnimation::GetLayerEnd(std::int32_t layer) const
{
    const Dravo::Animation* node = QueriedLayerNode(layer);
    return node ? node->GetRangeEnd() : -1.0f;
}

bool PlayerAnimation::UsedLayers() const { return controller_.GetLayerCount() > 1; }
