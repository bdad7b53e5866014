// A player's animation object: list-number play through the state player,
// the end-of-animation step and the per-tick root motion.
#include "cmn/anim/player/PlayerAnimation.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimBank.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/StateInstance.h"

#include <cmath>

namespace {

constexpr std::int32_t kQueriedLayers = 3;

bool IsActive(const Dravo::StateInstance* instance)
{
    return instance && (instance->GetStatus() == Dravo::StateInstance::kCurrent ||
                        instance->GetStatus() == Dravo::StateInstance::kLeaving);
}


} // namespace

PlayerAnimation::PlayerAnimation(AnimAnchorController& controller, AnimStatePlayer& player,
                                 PlayerRequestQueue& requests)
    : controller_(controller), player_(player), requests_(requests)
{
}

void PlayerAnimation::AttachInterface(PlayerAnimationInterface* interface)
{
    interface_ = interface;
    if (interface_) interface_->SetAnimationObject(this);
}

void PlayerAnimation::RequestChild(std::int32_t child)
{
    requestedChild_ = child;
    if (requests_.CanRequestFirstMotion()) requests_.RequestChild(child);
    if (interface_) interface_->ClearFlags(PlayerAnimationInterface::kFlagEndReached);
}

void PlayerAnimation::PlayChild(std::int32_t child, float warmUp)
{
    requestedChild_ = child;
    RequestChild(child);
    requestPending_ = true;
    // A preset blend time replaces the transition's: the change blends over
    // one step.
    if (Dravo::StateInstance* newest = player_.GetNewestInstance()) newest->SetBlendTime(1.0f);
    if (controller_.GetLayerCount() > 0) {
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
}

void PlayerAnimation::SetInstanceTime(float frame)
{
    if (controller_.GetLayerCount() <= 0 || !interface_) return;
    Dravo::StateInstance* first = player_.GetFirstInstance();
    if (!first) return;
    first->SetPhase(frame / interface_->GetCurrentDuration());
    first->SetRestart(true);
}

std::int32_t PlayerAnimation::Advance()
{
    if (!interface_ || interface_->GetListNumber() == -1) return -1;
    const float length = interface_->GetCurrentDuration();
    const Dravo::StateInstance* first = GetActiveFirstInstance();
    const float frame = first ? first->GetPhase() * length : 0.0f;
    if (static_cast<std::int32_t>(frame) < static_cast<std::int32_t>(length)) return interface_->NotifyIfFlag1();
    interface_->SetFlags(PlayerAnimationInterface::kFlagEndReached);
    interface_->NotifyIfFlag3();
    const std::int32_t flags = interface_->GetFlags();
    if (flags & PlayerAnimationInterface::kFlagRestartAtEnd) {
        interface_->ClearFlags(PlayerAnimationInterface::kFlagEndReached);
        SetInstanceTime(0.0f);
    }
    if (flags & PlayerAnimationInterface::kFlagHoldAtEnd) {
        interface_->SetFlags(PlayerAnimationInterface::kFlagHoldRequests);
    }
    return interface_->GetFlags();
}

void PlayerAnimation::PresetBlendTime(float x)
{
    if (Dravo::StateInstance* newest = player_.GetNewestInstance()) newest->SetBlendTime(x + 1.0f);
}

void PlayerAnimation::SetRootPose(const float* position, float heading)
{
    position_[0] = position[0];
    position_[1] = position[1];
    position_[2] = position[2];
    position_[3] = 1.0f;
    rotation_[0] = 0.0f;
    rotation_[1] = std::sin(heading * 0.5f);
    rotation_[2] = 0.0f;
    rotation_[3] = std::cos(heading * 0.5f);
    controller_.SetAnchorSource(position_, rotation_);
}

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
        if (id != 0 && list->GetListNumber(static_cast<std::int32_t>(id)) == number) return true;
    }
    return false;
}

const Dravo::Event* PlayerAnimation::FindEventByKey(std::uint32_t key) const
{
    for (std::int32_t layer = 0; layer < controller_.GetLayerCount(); ++layer) {
        const Dravo::Animation* node = controller_.GetLayerNode(layer);
        if (!node) continue;
        if (const Dravo::Event* event = node->GetEvents().FindByKey(key)) return event;
    }
    return nullptr;
}

void PlayerAnimation::Update()
{
    if (!interface_) return;
    controller_.SetAnchorSource(position_, rotation_);
    if (!(interface_->GetFlags() & PlayerAnimationInterface::kFlagHoldRequests)) requests_.Update();
    controller_.UpdateFromBlendOutput(controller_.GetBlendOutput(), position_, rotation_, nullptr, nullptr,
                                      AnimAnchorController::kManageSlots);
    MeasureRootMotion();
}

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
    return raw ? raw->GetId() : 0;
}

const Dravo::Animation* PlayerAnimation::QueriedLayerNode(std::int32_t layer) const
{
    return layer >= 0 && layer < kQueriedLayers && layer < controller_.GetLayerCount() ? controller_.GetLayerNode(layer)
                                                                                        : nullptr;
}

float PlayerAnimation::GetLayerStart(std::int32_t layer) const
{
    const Dravo::Animation* node = QueriedLayerNode(layer);
    return node ? node->GetRangeStart() : -1.0f;
}

float PlayerAnimation::GetLayerEnd(std::int32_t layer) const
{
    const Dravo::Animation* node = QueriedLayerNode(layer);
    return node ? node->GetRangeEnd() : -1.0f;
}

bool PlayerAnimation::UsedLayers() const { return controller_.GetLayerCount() > 1; }
