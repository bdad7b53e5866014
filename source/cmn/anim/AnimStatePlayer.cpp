// The state player's instance list, requests and update.
#include "cmn/anim/AnimStatePlayer.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/State.h"
#include "cmn/anim/StateInstance.h"

namespace {

// Blends whose weights sum to this or less are left as they are.
constexpr float kLeastBlendTotal = 0.001f;
// Flag bit that forces the entered instance to restart. It also stops RequestState from ignoring a
// request for the state that is already current.
constexpr std::uint32_t kRequestRestart = 1;

} // namespace

using Dravo::StateInstance;

// Every instance still in the list goes back to the anim manager.
AnimStatePlayer::~AnimStatePlayer() { Reset(); }

// Instances form a doubly linked list, oldest at head_ and newest at tail_. `older` points toward
// the head.
void AnimStatePlayer::Append(StateInstance* instance)
{
    instance->older = tail_;
    instance->next = nullptr;
    if (tail_)
        tail_->next = instance;
    else
        head_ = instance;
    tail_ = instance;
    ++count_;
}

// Fixes head_ and tail_ when the instance is at either end. It clears the links so a freed
// instance carries no stale neighbours.
void AnimStatePlayer::Unlink(StateInstance* instance)
{
    if (instance->older)
        instance->older->next = instance->next;
    else
        head_ = instance->next;
    if (instance->next)
        instance->next->older = instance->older;
    else
        tail_ = instance->older;
    instance->older = instance->next = nullptr;
    --count_;
}

// Clears pending_.instance and current_ before freeing, so neither is left pointing at a freed
// instance.
void AnimStatePlayer::Release(StateInstance* instance)
{
    Unlink(instance);
    if (pending_.instance == instance) pending_.instance = nullptr;
    if (current_ == instance) current_ = nullptr;
    instance->Reset();
    GetAnimManager()->FreeInstance(instance);
}

void AnimStatePlayer::Reset()
{
    while (head_) Release(head_);
    pending_ = {};
    current_ = nullptr;
    playing_ = false;
}

// A null state just stops playback and counts as success. Otherwise every older instance leaves:
// those holding nodes are marked finished so Update dispatches their events before releasing them,
// and the rest are freed now.
bool AnimStatePlayer::PlayImmediately(Dravo::Handle* state, float startTime)
{
    pending_ = {};
    if (!state) {
        playing_ = false;
        return true;
    }
    playing_ = true;
    current_ = nullptr;
    for (StateInstance* instance = head_; instance;) {
        StateInstance* following = instance->next;
        if (instance->HoldsNodes())
            instance->SetStatus(StateInstance::kFinished);
        else
            Release(instance);
        instance = following;
    }
    StateInstance* instance = GetAnimManager()->AllocInstance();
    // Allocation failure returns false with playing_ set and no current instance.
    if (!instance) return false;
    instance->Reset();
    instance->Bind(state);
    instance->SetStatus(StateInstance::kCurrent);
    instance->SetRestart(true);
    instance->SetPhase(startTime);
    Append(instance);
    current_ = instance;
    return true;
}

// An instance still entering from an earlier request is reset and reused, not allocated, so each
// pending entry uses at most one instance. With no current instance, the new one becomes current
// at once and nothing stays pending.
bool AnimStatePlayer::Enter(Dravo::Handle* state, std::uint32_t flags)
{
    StateInstance* instance =
        pending_.instance && pending_.instance->GetStatus() == StateInstance::kEntering ? pending_.instance : nullptr;
    if (instance) {
        instance->Reset();
    } else {
        instance = GetAnimManager()->AllocInstance();
        if (!instance) return false;
        instance->Reset();
        Append(instance);
    }
    instance->Bind(state);
    instance->SetRestart((flags & kRequestRestart) != 0);
    playing_ = true;
    if (!current_) {
        instance->SetStatus(StateInstance::kCurrent);
        current_ = instance;
        pending_ = {};
        return true;
    }
    instance->SetStatus(StateInstance::kEntering);
    pending_.entered = state;
    pending_.instance = instance;
    return true;
}

// Without a current instance the state is entered directly. A repeat of the current state is a
// no-op unless the restart flag is set. A request with no connection from the current state fails.
bool AnimStatePlayer::RequestState(Dravo::Handle* state, std::uint32_t flags)
{
    if (!current_) return Enter(state, flags);
    if ((flags & kRequestRestart) == 0 && current_->GetState() == state) return true;
    const Dravo::State* from = Dravo::State::Of(current_->GetState());
    const Dravo::Connection* connection = from ? from->FindConnectionTo(Dravo::State::Of(state)) : nullptr;
    if (!connection) return false;
    const Dravo::HandleList& intermediates = connection->GetIntermediateStates();
    // With intermediates, the first one is entered first. For intermediates [A, B] and target C: A
    // is entered now with nextIntermediate 1, then ContinuePendingTransition enters B and then C.
    Dravo::Handle* target = intermediates.Count() > 0 ? intermediates.Get(0) : state;
    const Dravo::Connection* first = target == state ? connection : from->FindConnectionTo(Dravo::State::Of(target));
    if (!Enter(target, flags)) return false;
    pending_.requested = state;
    pending_.connection = connection;
    pending_.nextIntermediate = target == state ? 0 : 1;
    // current_ is still the outgoing instance here, since Enter only makes the new one current
    // when none existed.
    current_->SetConnection(first ? first : connection);
    return true;
}

bool AnimStatePlayer::RequestStateWithValue(Dravo::Handle* state, float blendTime, std::uint32_t flags)
{
    if (!RequestState(state, flags)) return false;
    // The blend time goes to tail_, the newest instance in the list.
    if (tail_) tail_->SetBlendTime(blendTime);
    return true;
}

void AnimStatePlayer::ContinuePendingTransition()
{
    // Acts only once the last entered state has become current. When that state is the requested
    // one, the transition is complete.
    if (!pending_.connection || !current_ || current_->GetState() != pending_.entered) return;
    if (pending_.entered == pending_.requested) {
        pending_ = {};
        return;
    }
    // On to the next intermediate state, and from the last to the target.
    const Dravo::HandleList& intermediates = pending_.connection->GetIntermediateStates();
    const std::int32_t k = pending_.nextIntermediate;
    // Once k passes the last intermediate, the requested state itself is entered.
    Dravo::Handle* target = k < intermediates.Count() ? intermediates.Get(k) : pending_.requested;
    const Dravo::State* from = Dravo::State::Of(current_->GetState());
    const Dravo::Connection* connection = from ? from->FindConnectionTo(Dravo::State::Of(target)) : nullptr;
    if (!Enter(target, 0)) return;
    pending_.nextIntermediate = k + 1;
    current_->SetConnection(connection ? connection : pending_.connection);
}

void AnimStatePlayer::Update(float dt)
{
    AnimManager* manager = GetAnimManager();
    const float scaledStep = manager->GetTimeScale() * dt;
    const float threshold = manager->GetWeightThreshold();
    AnimBlendOutput* output = output_ ? &output_->GetBlendOutput() : nullptr;
    // The oldest instance always blends at full weight.
    if (head_) head_->SetWeight(1.0f);
    if (output) {
        output->nodes.count = 0;
        for (float& value : output->rootValues) value = 0.0f;
    }

    // current_ ends up as the last instance in list order whose status is current after advancing.
    current_ = nullptr;
    for (StateInstance* instance = head_; instance; instance = instance->next) {
        instance->Advance(output_, variables_, scaledStep);
        if (instance->GetStatus() == StateInstance::kCurrent) current_ = instance;
    }

    float total = 0.0f;
    for (StateInstance* instance = head_; instance;) {
        StateInstance* following = instance->next;
        // Events are dispatched before a finished instance is released, so its last events still
        // reach the listener.
        instance->DispatchEvents(listener_);
        if (instance->GetStatus() == StateInstance::kFinished) {
            Release(instance);
        } else if (output && instance->GetWeight() >= threshold) {
            if (instance == current_) {
                output->currentTime = instance->GetPhase();
                output->currentStep = scaledStep * instance->GetRate();
            }
            const AnimNodeTable& nodes = instance->GetNodes();
            for (std::int32_t i = 0; i < nodes.count; ++i) {
                AnimNodeRecord* node = nodes.nodes[i];
                // The node's weight is overwritten with its weight times the instance's weight, so
                // what the output holds is the effective weight.
                const float effective = node->combinedWeight * instance->GetWeight();
                if (effective < threshold) continue;
                // The table holds 16; what does not fit is left out of the blend.
                if (!output->nodes.Append(node)) break;
                node->combinedWeight = effective;
                total += effective;
            }
        }
        instance = following;
    }
    // Normalises the effective weights to sum to 1: totals of 0.6 and 0.2 become 0.75 and 0.25.
    if (output && total > kLeastBlendTotal)
        for (std::int32_t i = 0; i < output->nodes.count; ++i) output->nodes.nodes[i]->combinedWeight *= 1.0f / total;

    // Runs after current_ is refreshed, so a state that became current this frame can move the
    // transition on.
    ContinuePendingTransition();

    for (StateInstance* instance = head_; instance; instance = instance->next) {
        instance->AddRootValues(output_);
        if (!output) continue;
        // All six root values are summed, weighted by each instance's weight.
        for (int k = 0; k < 6; ++k) output->rootValues[k] += instance->GetWeight() * instance->GetRootValues()[k];
    }
}

const Dravo::State* AnimStatePlayer::GetCurrentStateRecord() const
{
    return current_ ? Dravo::State::Of(current_->GetState()) : nullptr;
}

const Dravo::State* AnimStatePlayer::GetRequestedStateRecord() const { return Dravo::State::Of(pending_.requested); }

const Dravo::State* AnimStatePlayer::GetEnteredStateRecord() const { return Dravo::State::Of(pending_.entered); }

// Uses the events of the current instance's first node. For phase 0.3 and events at 0.25 and 0.5,
// the result is (0.5 - 0.3) times the rate. With no event later than the phase, it wraps past 1 to
// the earliest: phase 0.8 and first event 0.25 give 0.45 times the rate.
float AnimStatePlayer::GetTimeToNextPhase() const
{
    if (!current_ || current_->GetNodes().count == 0) return 0.0f;
    const Dravo::AnimNode* node = Dravo::AnimNode::Of(current_->GetNodes().nodes[0]->animation);
    if (!node) return 0.0f;
    const float now = current_->GetPhase();
    const Dravo::Event* nextMarker = nullptr;
    const Dravo::Event* firstMarker = nullptr;
    for (const Dravo::Handle* entry : node->GetEvents()) {
        const Dravo::Event* event = Dravo::Event::Of(entry);
        if (!event) continue;
        if (!firstMarker || event->GetTime() < firstMarker->GetTime()) firstMarker = event;
        if (event->GetTime() > now && (!nextMarker || event->GetTime() < nextMarker->GetTime())) nextMarker = event;
    }
    if (nextMarker) return (nextMarker->GetTime() - now) * current_->GetRate();
    if (firstMarker) return (1.0f - now + firstMarker->GetTime()) * current_->GetRate();
    return 0.0f;
}

// Returns the event with the key that has the smallest time across all nodes. On equal times the
// first one found is kept, and empty records are skipped.
const Dravo::Event* AnimStatePlayer::FindEarliestEntry(const AnimNodeTable& nodes, std::uint32_t key)
{
    const Dravo::Event* earliest = nullptr;
    for (std::int32_t i = 0; i < nodes.count; ++i) {
        const Dravo::AnimNode* node = nodes.nodes[i] ? Dravo::AnimNode::Of(nodes.nodes[i]->animation) : nullptr;
        const Dravo::Event* event = node ? node->GetEvents().FindByKey(key) : nullptr;
        if (event && (!earliest || event->GetTime() < earliest->GetTime())) earliest = event;
    }
    return earliest;
}
