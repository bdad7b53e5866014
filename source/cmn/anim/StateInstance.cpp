// A playing state: its node tree and leaves, phase, events, transitions and
// blend.
#include "cmn/anim/StateInstance.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/EngineLibrary.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/GroupChooser.h"
#include "cmn/anim/State.h"
#include "cmn/anim/VariableContext.h"
#include "cmn/anim/Warper.h"

#include "cmn/behaviour/ListenerList.h"

#include <cmath>

namespace Dravo {
namespace {

// Cycles shorter than this do not move the phase.
constexpr float kLeastCycleLength = 0.0000152587890625f;
// Added to every start phase that StartPhaseFor returns, before it wraps or clamps.
constexpr float kStartPhaseBias = 0.001f;
// A handedness at or above this mirrors every leaf, which flips an animation already marked
// mirrored back.
constexpr float kMirrorHandedness = 0.5f;
// How far a sibling chain's combined weights may sum away from 1 in CheckTreeWeights.
constexpr float kTreeWeightTolerance = 0.001f;
// The expansion nests no deeper.
constexpr int kMaxTreeDepth = 17;

// A record whose chooser keeps its choice stays with the chooser cache, so the instance never
// queues it for freeing.
bool KeptByChooser(const AnimNodeRecord* node) { return node->chooser && node->chooser->KeepsChoice(); }

bool IsConductorNode(const AnimNodeRecord* node)
{
    const AnimNode* played = AnimNode::Of(node->animation);
    return played && played->GetSubkind() == kNodeConductor;
}

const Conductor* ConductorOf(const Handle* handle)
{
    const AnimNode* node = AnimNode::Of(handle);
    return node && node->GetSubkind() == kNodeConductor ? static_cast<const Conductor*>(node) : nullptr;
}

// A built-in variable's slot of the block, or null while the context has
// declared nothing.
VariableSlot* BuiltinSlotOf(VariableBlock* variables, int builtin)
{
    // A block with no declarations has no built-in slots, so callers skip the read or write.
    if (!variables || VariableContext::DeclarationCount() == 0) return nullptr;
    return variables->Slot(VariableContext::BuiltinSlot(builtin));
}

AnimNodeRecord* MakeRootNode(Handle* animation)
{
    // Null both for a missing animation and for an empty manager pool; BuildTree then refreshes
    // with no root, which drops every leaf.
    AnimNodeRecord* root = animation ? GetAnimManager()->AllocNode() : nullptr;
    if (!root) return nullptr;
    root->chooser = nullptr;
    root->animation = animation;
    root->mirror = false;
    root->weight = root->combinedWeight = 1.0f;
    root->timeFraction = root->parameterFraction = 0.0f;
    return root;
}

// The last Event of the node's list, or null.
const Event* LastEventOf(const AnimNode& node)
{
    const Event* last = nullptr;
    for (const Handle* entry : node.GetEvents())
        if (const Event* event = Event::Of(entry)) last = event;
    return last;
}

// Counts each node of the sibling chain plus its subtree; nodes 17 or more levels down are not
// counted.
std::int32_t CountTreeNodesAt(const AnimNodeRecord* node, int depth)
{
    std::int32_t count = 0;
    for (; node && depth < kMaxTreeDepth; node = node->next) count += 1 + CountTreeNodesAt(node->firstChild, depth + 1);
    return count;
}

bool CheckTreeWeightsAt(const AnimNodeRecord* node, int depth)
{
    if (!node || depth >= kMaxTreeDepth) return true;
    float sum = 0.0f;
    for (const AnimNodeRecord* sibling = node; sibling; sibling = sibling->next) sum += sibling->combinedWeight;
    // Sums the whole sibling chain, then descends only through the first sibling's children.
    // Example: combined weights 0.6 and 0.3995 give 0.9995, which is inside the tolerance.
    return std::fabs(sum - 1.0f) <= kTreeWeightTolerance && CheckTreeWeightsAt(node->firstChild, depth + 1);
}

} // namespace

StateInstance::StateInstance() = default;

StateInstance::~StateInstance() { ReleaseNodes(); }

// Only the bound state, weight and phase are set; status, nodes and transition fields keep what
// Reset or earlier use left.
void StateInstance::Bind(Handle* state)
{
    state_ = state;
    weight_ = 1.0f;
    transitioning_ = false;
    rootAnimation_ = nullptr;
    phase_ = previousPhase_ = 0.0f;
}

void StateInstance::Reset()
{
    ReleaseNodes();
    state_ = nullptr;
    status_ = kIdle;
    weight_ = 0.0f;
    eventCount_ = 0;
    choices_.evaluated = 0;
    rootAnimation_ = nullptr;
    for (float& value : rootValues_) value = 0.0f;
    phase_ = previousPhase_ = cycleLength_ = cycleSteps_ = 0.0f;
    rate_ = baseRate_ = 1.0f;
    transitioning_ = false;
    connection_ = nullptr;
    transition_ = nullptr;
    // A negative blend time means none has been chosen yet, so StartTransition takes it from the
    // transition.
    blendTime_ = -1.0f;
    blendTimer_ = 0.0f;
    enteringEventId_ = 0;
    looped_ = false;
    // restart_ lets the entering event be collected again; it starts true so that the first entry
    // collects it.
    restart_ = true;
    keepRestart_ = false;
    firstUpdate_ = true;
}

// True while the instance still holds any node record: a leaf, one waiting in the release queue,
// or a chooser cache slot.
bool StateInstance::HoldsNodes() const
{
    if (leafCount_ > 0 || releaseCount_ > 0) return true;
    for (const ChooserCacheSlot& slot : choices_.slots)
        if (slot.count > 0) return true;
    return false;
}

const State* StateInstance::GetStateRecord() const { return State::Of(state_); }

void StateInstance::Advance(AnimAnchorController* output, VariableBlock* variables, float step)
{
    Update(output, variables, step, false);
}

void StateInstance::AdvanceInitial(AnimAnchorController* output, VariableBlock* variables, float step)
{
    Update(output, variables, step, true);
}

void StateInstance::Update(AnimAnchorController* output, VariableBlock* variables, float step, bool initial)
{
    output_ = output;
    choices_.variables = variables;
    // Only the current and the leaving instance play; any other status just drops its weight to
    // zero.
    if (status_ != kLeaving && status_ != kCurrent) {
        weight_ = 0.0f;
        return;
    }
    GetAnimManager()->SetBranchId(static_cast<std::int32_t>(enteringEventId_));
    // The event queue starts empty on each update, so DispatchEvents only sees this update's
    // events.
    eventCount_ = 0;
    BuildTree();

    rate_ = baseRate_;
    // Each warper of a Conductor root multiplies the base rate by its time scale at the current
    // phase; scales of 2 and 0.5 leave the rate unchanged.
    if (const Conductor* root = ConductorOf(rootAnimation_)) {
        SetCurrentBlock(variables);
        for (const Handle* entry : root->GetWarpers())
            if (const auto* warper = static_cast<const Warper*>(entry ? entry->GetOfKind(kKindWarper) : nullptr)) {
                warper->SetVariables(variables);
                rate_ *= warper->GetTimeScale(weighted_, phase_);
            }
    }
    const float scaledStep = rate_ * step;
    // The first update and an empty tree keep the phase where StartPhaseFor or Bind put it.
    if (!firstUpdate_ && leafCount_ > 0) AdvancePhase(scaledStep);
    for (std::int32_t i = 0; i < leafCount_; ++i) {
        Leaf& leaf = leaves_[i];
        // timeFraction gets the phase from before this update's advance and parameterFraction the
        // phase after it, the window CollectEvents searches. A new leaf, or any leaf on a first
        // update, gets an empty window at the current phase.
        leaf.node->timeFraction = firstUpdate_ || !leaf.hasFraction ? phase_ : leaf.fraction;
        leaf.node->parameterFraction = phase_;
        leaf.fraction = phase_;
        leaf.hasFraction = true;
    }
    // The call from StartTransition stops here: the next instance gets its tree and leaves but no
    // events and no transition, and firstUpdate_ stays set.
    if (initial) return;
    CollectEvents();
    UpdateTransition(scaledStep);
    firstUpdate_ = false;
}

void StateInstance::BuildTree()
{
    // After a loop, the choosers of mode 2 choose again, except while the state is leaving.
    if (looped_ && status_ != kLeaving) ForgetLoopedChoices();
    const State* state = GetStateRecord();
    Handle* rootHandle = state ? state->GetRootNode() : nullptr;
    const Conductor* conductor = ConductorOf(rootHandle);
    const Chooser* chooser = conductor ? conductor->GetChooser() : nullptr;
    if (chooser && chooser->IsGroup()) {
        // One layer: the first member's tree, with "character:time" at the
        // layer's phase while it is expanded.
        const auto& members = static_cast<const GroupChooser*>(chooser)->GetMembers();
        // Only member 0 is played; no other member is expanded here.
        rootHandle = members.Count() > 0 ? members.At(0)->member : nullptr;
        VariableSlot* time = BuiltinSlotOf(choices_.variables, VariableContext::kBuiltinTime);
        if (rootHandle && time && time->writable) time->Write(phase_);
    }
    AnimNodeRecord* root = MakeRootNode(rootHandle);
    if (root) ExpandNodes(choices_, root);
    // This also runs with a null root, so a failed allocation releases every leaf.
    RefreshLeaves(root);
}

void StateInstance::ForgetLoopedChoices()
{
    looped_ = false;
    const State* state = GetStateRecord();
    // The state's mask holds the bits of its mode 2 choosers, so clearing them makes each one
    // choose again on the next expansion.
    if (state) choices_.evaluated &= ~state->GetChooserMask();
    for (std::int32_t s = 0; s < kChooserCacheSlots; ++s) {
        ChooserCacheSlot& slot = choices_.slots[s];
        // The first node's chooser decides the mode for the whole slot.
        if (slot.count == 0 || slot.nodes[0]->chooser->GetMode() != 2) continue;
        // The leaves of these choices keep their phase by animation only.
        for (std::int32_t i = 0; i < slot.count; ++i)
            for (std::int32_t l = 0; l < leafCount_; ++l)
                if (leaves_[l].node == slot.nodes[i]) leaves_[l].released = true;
        // Leaves marked released are never freed by this instance afterwards.
        choices_.ReleaseSlot(s);
    }
}

void StateInstance::Release(AnimNodeRecord* node)
{
    // Freeing waits until AddRootValues or ReleaseNodes empties the queue; once the queue is full,
    // a record is freed at once.
    if (releaseCount_ < kLeafTableSize)
        releases_[releaseCount_++] = node;
    else
        GetAnimManager()->FreeNode(node);
}

void StateInstance::RefreshLeaves(AnimNodeRecord* root)
{
    rootAnimation_ = root ? root->animation : nullptr;
    // Every leaf starts unvisited, and VisitTree marks those the new tree still plays.
    for (std::int32_t i = 0; i < leafCount_; ++i) leaves_[i].visited = false;
    VisitTree(root, 0);
    // Walking backwards lets the last entry fill a removed slot, because that entry has already
    // been checked and was kept.
    for (std::int32_t i = leafCount_ - 1; i >= 0; --i) {
        Leaf& leaf = leaves_[i];
        if (leaf.visited) continue;
        // A kept choice's record stays with the chooser's cache.
        if (!leaf.released && !KeptByChooser(leaf.node)) Release(leaf.node);
        leaf = leaves_[--leafCount_];
    }

    const VariableSlot* handedness = BuiltinSlotOf(choices_.variables, VariableContext::kBuiltinHandedness);
    const bool mirrored = handedness && handedness->AsFloat() >= kMirrorHandedness;
    weighted_.count = 0;
    cycleLength_ = 0.0f;
    for (std::int32_t i = 0; i < leafCount_; ++i) {
        AnimNodeRecord* node = leaves_[i].node;
        const AnimNode* played = AnimNode::Of(leaves_[i].animation);
        // Mirroring is the exclusive or of the handedness and the animation's own flag; without
        // the slot, only animations marked mirrored are mirrored.
        node->mirror = mirrored != (played && played->IsMirrored());
        weighted_.Append(node);
        // The cycle is the weight-mixed duration. Example: weights 0.75 and 0.25 on durations 1.0
        // and 2.0 give 1.25.
        cycleLength_ += node->combinedWeight * (played ? played->GetDuration() : 0.0f);
    }
    cycleSteps_ = cycleLength_ * GetAnimManager()->GetTimeScale();
}

void StateInstance::VisitTree(AnimNodeRecord* first, int depth)
{
    for (AnimNodeRecord* q = first; q && depth < kMaxTreeDepth; q = q->next) {
        if (!IsConductorNode(q)) {
            VisitLeaf(q);
            continue;
        }
        // A conductor record is not a leaf, so it goes to the release queue unless its chooser
        // keeps it; its children are still visited in this update.
        if (!KeptByChooser(q)) Release(q);
        VisitTree(q->firstChild, depth + 1);
    }
}

void StateInstance::VisitLeaf(AnimNodeRecord* node)
{
    // First it looks for the same record, already held by an unreleased leaf.
    for (std::int32_t i = 0; i < leafCount_; ++i)
        if (leaves_[i].node == node && !leaves_[i].released) {
            leaves_[i].visited = true;
            return;
        }
    // Next, an unvisited leaf that plays the same animation takes the new record and keeps its
    // fraction.
    for (std::int32_t i = 0; i < leafCount_; ++i) {
        Leaf& leaf = leaves_[i];
        if (leaf.visited || leaf.animation != node->animation) continue;
        // The new record plays on from the old one's phase.
        if (!leaf.released && !KeptByChooser(leaf.node)) Release(leaf.node);
        leaf.node = node;
        leaf.released = false;
        leaf.visited = true;
        return;
    }
    // Otherwise the record becomes a new leaf with no fraction yet; when the table is full the
    // record is dropped unless its chooser keeps it.
    if (leafCount_ < kLeafTableSize)
        leaves_[leafCount_++] = Leaf{node, node->animation, 0.0f, false, true, false};
    else if (!KeptByChooser(node))
        Release(node);
}

void StateInstance::AdvancePhase(float scaledStep)
{
    const float old = phase_;
    // Example: a 2.0 cycle and a scaled step of 0.5 move the phase by 0.25.
    if (cycleLength_ > kLeastCycleLength) phase_ += scaledStep / cycleLength_;
    if (phase_ >= 1.0f) {
        const State* state = GetStateRecord();
        if (state && state->Loops()) {
            // restart_ lets the entering event be queued again in the new cycle.
            looped_ = restart_ = true;
            const AnimNode* first = weighted_.count > 0 ? AnimNode::Of(weighted_.nodes[0]->animation) : nullptr;
            // The wrap queues the last event of the first weighted node's animation as newly
            // opened.
            if (const Event* last = first ? LastEventOf(*first) : nullptr) QueueEvent(last, false);
            // Only the fraction is kept, so 1.3 becomes 0.3.
            phase_ -= std::floor(phase_);
        } else {
            // A state that does not loop holds at its end and starts its connection's first
            // transition.
            phase_ = 1.0f;
            StartDefaultTransition();
        }
    }
    previousPhase_ = old;
}

void StateInstance::QueueEvent(const Event* event, bool alreadyOpen)
{
    // Events beyond the queue size are dropped.
    if (eventCount_ < kEventQueueSize) events_[eventCount_++] = QueuedEvent{event, alreadyOpen};
}

void StateInstance::CollectEvents()
{
    for (std::int32_t i = 0; i < leafCount_; ++i) {
        const AnimNode* played = AnimNode::Of(leaves_[i].animation);
        if (!played) continue;
        const float f = leaves_[i].node->parameterFraction;
        float p = leaves_[i].node->timeFraction;
        // A window that wrapped past 1 starts below zero. Example: p 0.9 and f 0.1 give a window
        // from -0.1 to 0.1, so an event at 0.05 is caught.
        if (f < p) p -= 1.0f;
        for (const Handle* entry : played->GetEvents()) {
            const Event* event = Event::Of(entry);
            // The event that brought the state in is skipped unless the state restarted.
            if (!event || (!restart_ && event->GetTypeId() == enteringEventId_)) continue;
            // An event whose span overlaps the window is queued, and it is marked already open
            // when it began before the window.
            if (event->GetTime() + event->GetDuration() > p && event->GetTime() <= f)
                QueueEvent(event, event->GetTime() < p);
        }
    }
}

void StateInstance::UpdateTransition(float scaledStep)
{
    if (!transitioning_) {
        // With no blend under way, the next instance plays no part.
        if (next) next->weight_ = 0.0f;
        if (connection_) {
            for (const Handle* entry : connection_->GetTransitions()) {
                const Transition* transition = Transition::Of(entry);
                if (!transition) continue;
                const QueuedEvent* match = nullptr;
                for (std::int32_t i = 0; i < eventCount_ && !match; ++i) {
                    const QueuedEvent& queued = events_[i];
                    // Mode 1 accepts any matching event, mode 0 only one that opened in this
                    // update, and any other mode accepts none.
                    const bool allowed = transition->GetTriggerMode() == 1 ||
                                         (transition->GetTriggerMode() == 0 && !queued.alreadyOpen);
                    if (queued.event->GetTypeId() == transition->GetTriggerEventId() && allowed) match = &queued;
                }
                // Transitions are tried in list order, and the first one with a matching event
                // wins.
                if (match) {
                    StartTransition(transition, match->event->GetTypeId());
                    break;
                }
            }
        }
        // A transition started just now begins blending in this same update.
        if (!transitioning_) return;
    }
    // The scaled step is converted by the manager's time scale before it counts against the blend
    // time.
    blendTimer_ += scaledStep * GetAnimManager()->GetTimeScale();
    // A zero blend time ends at once, before any division by it.
    if (blendTimer_ >= blendTime_) {
        transitioning_ = false;
        // This instance and every older one finish, and next becomes the only current instance, at
        // full weight.
        for (StateInstance* left = this; left; left = left->older) left->status_ = kFinished;
        if (next) {
            next->status_ = kCurrent;
            next->weight_ = 1.0f;
        }
        return;
    }
    const float d = blendTimer_ / blendTime_;
    // Leaving weights are multiplied by 1 - d on every update, so they fall faster than d rises.
    // Example: blend time 0.2 and timer 0.05 give d 0.25, so next weighs 0.25 and this weight is
    // scaled by 0.75.
    for (StateInstance* left = this; left; left = left->older) left->weight_ *= 1.0f - d;
    if (next) next->weight_ = d;
}

void StateInstance::StartTransition(const Transition* transition, std::uint32_t eventId)
{
    // The request is ignored while a blend is already under way or when there is no next instance.
    if (transitioning_ || !next) return;
    transition_ = transition;
    status_ = kLeaving;
    next->status_ = kCurrent;
    next->enteringEventId_ = eventId;
    const bool otherState = State::Of(next->state_) != GetStateRecord();
    // The next instance restarts when it is another state, when the End event triggered it, or
    // when it was set to restart and keepRestart_ holds that.
    next->restart_ = otherState || (eventId != 0 && eventId == EndEventId()) || (next->restart_ && next->keepRestart_);
    // Builds the next instance's tree now, with no step, so that StartPhaseFor can look up events
    // in its first weighted animation.
    next->AdvanceInitial(output_, choices_.variables, 0.0f);
    // A blend time set beforehand is kept; only a negative one is filled in.
    if (blendTime_ < 0.0f) blendTime_ = transition ? transition->GetBlendTime() : kDefaultBlendTime;
    blendTimer_ = 0.0f;
    transitioning_ = true;
    const float start = next->StartPhaseFor(*this, transition);
    // With firstUpdate_ set, the next instance's first Update keeps this start phase instead of
    // advancing it.
    next->firstUpdate_ = true;
    next->phase_ = next->previousPhase_ = start;
}

void StateInstance::StartDefaultTransition()
{
    // Uses the connection's first transition, or the default blend time when there is none,
    // triggered as the Start event.
    const Transition* first = connection_ ? Transition::Of(connection_->GetTransitions().Get(0)) : nullptr;
    StartTransition(first, StartEventId());
}

float StateInstance::StartPhaseFor(const StateInstance& source, const Transition* transition) const
{
    if (!transition) return 0.0f;
    float start = 0.0f;
    // A next instance already past phase 0 carries on from its own phase.
    if (phase_ > 0.0f) {
        start = phase_;
    } else {
        const std::uint32_t anchor = transition->GetAnchor();
        float value = 0.0f;
        if (anchor != 0 && anchor == PhaseEventId()) {
            // The Phase anchor takes the leaving instance's phase, which keeps the two in step; a
            // zero anchor never counts as an engine event.
            value = source.phase_;
        } else if (anchor != 0 && (anchor == StartEventId() || anchor == EndEventId())) {
            value = 0.0f;
        } else if (weighted_.count > 0) {
            const AnimNode* first = AnimNode::Of(weighted_.nodes[0]->animation);
            // Any other anchor is the time of the event with that key in the first weighted
            // animation, or 0 when no such event exists.
            const Event* event = first ? first->GetEvents().FindByKey(anchor) : nullptr;
            value = event ? event->GetTime() : 0.0f;
        }
        start = value + transition->GetPhaseOffset();
    }
    // Example: a Phase anchor, source phase 0.4 and offset 0.1 give a start of 0.501.
    start += kStartPhaseBias;
    const State* state = GetStateRecord();
    // A looping state wraps the start by one cycle, so 1.051 becomes 0.051; a state that does not
    // loop clamps the start to the range 0 to 1.
    if (state && state->Loops()) {
        if (start < 0.0f)
            start += 1.0f;
        else if (start > 1.0f)
            start -= 1.0f;
    } else {
        start = start < 0.0f ? 0.0f : start > 1.0f ? 1.0f : start;
    }
    return start;
}

void StateInstance::DispatchEvents(YOM::Listener* listener) const
{
    if (!listener) return;
    // Only events that opened in this update notify, so an event that spans several updates
    // reaches the listener once.
    for (std::int32_t i = 0; i < eventCount_; ++i)
        if (!events_[i].alreadyOpen && events_[i].event->GetPayloadObject())
            listener->OnNotify(events_[i].event->GetPayloadObject());
}

void StateInstance::AddRootValues(AnimAnchorController* output)
{
    output_ = output;
    float position[3] = {};
    float rotation[3] = {};
    const Conductor* root = ConductorOf(rootAnimation_);
    if (root && output) {
        for (const Handle* entry : root->GetWarpers())
            if (const auto* warper = static_cast<const Warper*>(entry ? entry->GetOfKind(kKindWarper) : nullptr)) {
                warper->SetVariables(choices_.variables);
                // Each warper adds its offset into the shared position and rotation sums.
                warper->ApplyRootOffset(*output, position, rotation);
            }
    }
    // Position goes to values 0 to 2 and rotation to values 3 to 5; with no Conductor root or no
    // output, both are zero.
    for (int i = 0; i < 3; ++i) {
        rootValues_[i] = position[i];
        rootValues_[3 + i] = rotation[i];
    }
    // The release queue that has filled since the last call is freed here, after the update has
    // used the tree.
    for (std::int32_t i = 0; i < releaseCount_; ++i) GetAnimManager()->FreeNode(releases_[i]);
    releaseCount_ = 0;
}

void StateInstance::ReleaseNodes()
{
    AnimManager* manager = GetAnimManager();
    for (std::int32_t i = 0; i < leafCount_; ++i)
        if (!leaves_[i].released) manager->FreeNode(leaves_[i].node);
    leafCount_ = 0;
    for (std::int32_t i = 0; i < releaseCount_; ++i) manager->FreeNode(releases_[i]);
    releaseCount_ = 0;
    choices_.ReleaseAll();
    weighted_.count = 0;
}

// Counts from depth 0, under the same depth cap.
std::int32_t CountTreeNodes(const AnimNodeRecord* node) { return CountTreeNodesAt(node, 0); }

bool CheckTreeWeights(const AnimNodeRecord* node) { return CheckTreeWeightsAt(node, 0); }

} // namespace Dravo
