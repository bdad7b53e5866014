// The player animation interface: list numbers and frames over a player's
// animation object and the match's name list.
#include "cmn/anim/player/PlayerAnimationLink.h"
#include "cmn/anim/AnimNode.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/anim/StateInstance.h"
#include "cmn/anim/player/PlayerAnimation.h"

#include <algorithm>
#include <new>

namespace {

// The actors installed through SetPlayerAnimationActors. While this is null, Play releases no
// pairing and ForwardToView answers 0.
PlayerAnimationActors* g_playerAnimationActors = nullptr;

} // namespace

void SetPlayerAnimationActors(PlayerAnimationActors* actors) { g_playerAnimationActors = actors; }

PlayerAnimationActors* GetPlayerAnimationActors() { return g_playerAnimationActors; }

PlayerAnimationInterface* CreatePlayerAnimationInterface(std::int32_t type, void* actor)
{
    // Only type 1 makes a link. The nothrow new answers null instead of throwing when memory runs
    // out.
    if (type != kPlayerAnimationInterfaceType) return nullptr;
    return new (std::nothrow) PlayerAnimationLink(actor);
}

std::int32_t PlayerAnimationLink::Notify(std::int32_t bits)
{
    // The callback runs with userData_ only when one of the asked bits is set in flags_ and a
    // callback is stored. Otherwise the flag word itself comes back. For example, with flags_ = 2,
    // NotifyIfFlag3 tests 2 & 3 = 2 and calls the callback, while NotifyIfFlag1 tests 2 & 1 = 0
    // and answers 2.
    return (flags_ & bits) && callback_ ? callback_(userData_) : flags_;
}

std::int32_t PlayerAnimationLink::Advance() { return object_ ? object_->Advance() : -1; }

void PlayerAnimationLink::Play(const PlayerAnimationRequest& request)
{
    // Number, flags and callback are stored even without an object or list. previous_ is updated
    // only at the end, so the pairing test compares against the number of the play before this
    // one.
    number_ = request.number;
    flags_ = request.flags;
    callback_ = request.callback;
    if (object_ && list_) {
        std::int32_t paired = 0;
        // The actor's pairing is released when its pair animation value is the list number played
        // last. Because previous_ starts at INT32_MIN, the first play never matches.
        if (g_playerAnimationActors && g_playerAnimationActors->GetPairAnimation(actor_, &paired) &&
            paired == previous_) {
            g_playerAnimationActors->ReleasePairing(actor_);
        }
        // The name list maps the list number to the State motion's child index. The request is
        // then marked pending and given its blend time. A start frame of exactly 0 leaves the
        // instance time untouched.
        object_->RequestChild(list_->GetChildIndex(number_));
        object_->MarkRequestPending();
        object_->PresetBlendTime(request.blend);
        if (request.startFrame != 0.0f) object_->SetInstanceTime(request.startFrame);
    }
    previous_ = request.number;
}

std::int32_t PlayerAnimationLink::ForwardToView()
{
    return g_playerAnimationActors ? g_playerAnimationActors->ForwardToView(actor_) : 0;
}

const Dravo::Event* PlayerAnimationLink::FindEventByKey(std::uint32_t key) const
{
    return object_ ? object_->FindEventByKey(key) : nullptr;
}

bool PlayerAnimationLink::IsBlending() const { return object_ && object_->UsedLayers(); }

std::int32_t PlayerAnimationLink::GetLayerCount() const
{
    return object_ ? object_->GetController().GetLayerCount() : -1;
}

std::int32_t PlayerAnimationLink::GetLayerListNumber(std::int32_t layer) const
{
    if (!object_ || !list_) return -1;
    const std::uint32_t id = object_->GetLayerRawId(layer);
    // Raw id 0 means the layer plays no raw animation. Ids at or above kAnimListRawIds lie outside
    // the list's table, so both cases answer -1.
    if (id == 0 || id >= static_cast<std::uint32_t>(kAnimListRawIds)) return -1;
    return list_->GetListNumber(static_cast<std::int32_t>(id));
}

float PlayerAnimationLink::GetLayerStart(std::int32_t layer) const
{
    return object_ ? object_->GetLayerStart(layer) : -1.0f;
}

float PlayerAnimationLink::GetLayerEnd(std::int32_t layer) const
{
    return object_ ? object_->GetLayerEnd(layer) : -1.0f;
}

// The name list answers -1.0 for a number outside it, -1 included.
float PlayerAnimationLink::GetCurrentDuration() const { return list_ ? list_->GetDuration(number_) : -1.0f; }

float PlayerAnimationLink::GetFrameCount(std::int32_t number) const
{
    if (!list_) return -1.0f;
    const float duration = list_->GetDuration(number);
    // A duration of 59 gives 60 frames. A negative duration, which the list gives for a number
    // outside it, stays -1.
    return duration < 0.0f ? -1.0f : duration + 1.0f;
}

float PlayerAnimationLink::FramesOf(float fraction) const
{
    // object_ is used unchecked, so callers must have an object. The duration comes from the
    // object's interface, falling back to this link's own duration when that interface is null.
    const PlayerAnimationInterface* owner = object_->GetInterface();
    return fraction * (owner ? owner->GetCurrentDuration() : GetCurrentDuration());
}

float PlayerAnimationLink::GetCurrentFrame() const
{
    const Dravo::StateInstance* first = object_ ? object_->GetActiveFirstInstance() : nullptr;
    return first ? FramesOf(first->GetPhase()) : 0.0f;
}

float PlayerAnimationLink::GetPrimaryStartFrame() const
{
    const Dravo::StateInstance* first = object_ ? object_->GetActiveFirstInstance() : nullptr;
    // Without nodes the start is frame 0. Otherwise it is the first node's time fraction turned
    // into frames.
    if (!first || first->GetNodes().count == 0) return 0.0f;
    return FramesOf(first->GetNodes().nodes[0]->timeFraction);
}

float PlayerAnimationLink::GetDisplayFrame() const
{
    if (!object_) return 0.0f;
    const float b = GetCurrentFrame();
    const float a = GetPrimaryStartFrame();
    // Adds how far the current frame is past the primary start, clamped to [0, 1]. For example,
    // current 10.4 and start 10 give 10.8, current 12 and start 10 give 13, and a current frame
    // before the start adds nothing.
    return b + std::clamp(b - a, 0.0f, 1.0f);
}

void PlayerAnimationLink::SetRate(float rate)
{
    if (!object_) return;
    // Only the newest instance takes the rate, and without one nothing changes.
    if (Dravo::StateInstance* newest = object_->GetStatePlayer().GetNewestInstance()) newest->SetBaseRate(rate);
}

float PlayerAnimationLink::GetRate() const
{
    const Dravo::StateInstance* newest = object_ ? object_->GetStatePlayer().GetNewestInstance() : nullptr;
    return newest ? newest->GetBaseRate() : 1.0f;
}

const float* PlayerAnimationLink::GetHeadingChangeRef() const
{
    // The pointer aims into the object's root motion, so it follows each MeasureRootMotion.
    // Without an object it aims at noStatistic_, which reads 0.
    return object_ ? &object_->GetRootMotion().headingChange : &noStatistic_;
}

const float* PlayerAnimationLink::GetDirectionChangeRef() const
{
    return object_ ? &object_->GetRootMotion().directionChange : &noStatistic_;
}

const float* PlayerAnimationLink::GetRelativeDirectionRef() const
{
    return object_ ? &object_->GetRootMotion().relativeDirection : &noStatistic_;
}

const float* PlayerAnimationLink::GetDistanceRef() const
{
    return object_ ? &object_->GetRootMotion().distance : &noStatistic_;
}

void PlayerAnimationLink::SetRootPose(const ZK::Math::Vector3& position, float heading)
{
    if (!object_) return;
    const float xyz[3] = {position.x, position.y, position.z};
    object_->SetRootPose(xyz, heading);
}

void PlayerAnimationLink::GetBoneAtFrame(std::int32_t number, float frame, std::int32_t gameBone,
                                         std::int32_t variant, float* scale, float* rotation, float* translation)
{
    // The frame divided by the current duration of the object's interface becomes the evaluation
    // fraction, which is why an interface is required. The variant picks one of the game bone's
    // two bones.
    if (!object_ || !list_ || !object_->GetInterface()) return;
    const Dravo::AnimNode* node = list_->GetNode(number);
    if (!node || variant < 0 || variant > 1) return;
    object_->GetController().EvaluateAndGetBone(node, frame / object_->GetInterface()->GetCurrentDuration(),
                                                GetGameBone(gameBone).bone[variant], scale, rotation, translation);
}

void PlayerAnimationLink::PoseAtFrame(std::int32_t number, float frame, bool mirror)
{
    if (!object_ || !list_) return;
    if (const Dravo::AnimNode* node = list_->GetNode(number)) object_->PoseAtFrame(node, frame, mirror);
}

void PlayerAnimationLink::PlayListNumber(std::int32_t number, float warmUp)
{
    number_ = number;
    // Only number_ changes here. Unlike Play, flags, callback, pairing and previous_ stay as they
    // were.
    if (object_ && list_) object_->PlayChild(list_->GetChildIndex(number), warmUp);
}
