// Dravo::StateInstance: one playing activation of a State for one character.
// Each update it expands its state's node tree through the choosers,
// refreshes its weighted leaf nodes, advances its phase through the state's
// cycle, collects the events its leaves passed, fires the transition that a
// queued event triggers, and blends itself out while the next instance
// blends in. Instances come from the animation manager's pool; the
// character's state player keeps them in a list, oldest first, linked
// through older and next.
#pragma once

#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/Chooser.h"

#include <cstdint>

class AnimAnchorController;

namespace YOM {
class Listener;
}

namespace Dravo {

class Connection;
class Event;
class Handle;
class State;
class Transition;
class VariableBlock;

class StateInstance {
public:
    // An instance advances while leaving (1) or current (2); one entering
    // through a transition (4) waits until the transition starts it, and a
    // finished one (5) waits to be released.
    enum Status : std::int32_t { kIdle = 0, kLeaving = 1, kCurrent = 2, kEntering = 4, kFinished = 5 };

    static constexpr std::int32_t kEventQueueSize = 32;
    static constexpr std::int32_t kLeafTableSize = 16;
    static constexpr float kDefaultBlendTime = 3.0f;

    struct QueuedEvent {
        const Event* event;
        bool alreadyOpen;  // its window opened before this update
    };

    // Construct: everything cleared, rates and weight 1.0.
    StateInstance();
    StateInstance(const StateInstance&) = delete;
    StateInstance& operator=(const StateInstance&) = delete;
    // Destroy: gives its node records back.
    ~StateInstance();

    // Plays the state from phase 0 at weight 1.0.
    void Bind(Handle* state);
    // Gives the node records back and clears the binding: no state, idle,
    // weight 0, rates 1.0, restart and first-update flags set, no blend time.
    void Reset();
    // One update by step seconds of the player's clock.
    void Advance(AnimAnchorController* output, VariableBlock* variables, float step);
    // The same update up to the phase bookkeeping, when a transition starts
    // the instance.
    void AdvanceInitial(AnimAnchorController* output, VariableBlock* variables, float step);
    // Hands the listener the payload object of every queued event whose
    // window opened in this update, in queue order.
    void DispatchEvents(YOM::Listener* listener) const;
    // Lets the warpers of a Conductor root compute the six root values
    // against the output, then gives the tree's inner nodes back.
    void AddRootValues(AnimAnchorController* output);
    // Gives back every node record the instance holds.
    void ReleaseNodes();

    // Starts blending into the next instance (once, and only when there is
    // one): this one leaves, the next becomes current at its start phase.
    void StartTransition(const Transition* transition, std::uint32_t eventId);
    // The connection's first transition on the "Start" event, or none.
    void StartDefaultTransition();

    Handle* GetState() const { return state_; }
    std::int32_t GetStatus() const { return status_; }
    void SetStatus(std::int32_t status) { status_ = status; }
    float GetWeight() const { return weight_; }
    void SetWeight(float weight) { weight_ = weight; }
    float GetRate() const { return rate_; }
    float GetBaseRate() const { return baseRate_; }
    void SetBaseRate(float rate) { baseRate_ = rate; }
    float GetPhase() const { return phase_; }
    float GetPreviousPhase() const { return previousPhase_; }
    void SetPhase(float phase) { phase_ = previousPhase_ = phase; }
    // Seconds: the leaves' durations weighted by their combined weights.
    float GetCycleLength() const { return cycleLength_; }
    float GetCycleSteps() const { return cycleSteps_; }
    const AnimNodeTable& GetNodes() const { return weighted_; }
    const float* GetRootValues() const { return rootValues_; }
    bool HasLooped() const { return looped_; }
    bool IsTransitioning() const { return transitioning_; }
    const Transition* GetTransition() const { return transition_; }
    const Connection* GetConnection() const { return connection_; }
    void SetConnection(const Connection* connection) { connection_ = connection; }
    float GetBlendTime() const { return blendTime_; }
    // A preset blend time stays in force for the transition that leaves
    // this instance.
    void SetBlendTime(float seconds) { blendTime_ = seconds; }
    float GetBlendTimer() const { return blendTimer_; }
    std::uint32_t GetEnteringEventId() const { return enteringEventId_; }
    bool GetRestart() const { return restart_; }
    void SetRestart(bool restart) { restart_ = restart; }
    void SetKeepRestart(bool keep) { keepRestart_ = keep; }
    std::int32_t GetEventCount() const { return eventCount_; }
    const QueuedEvent& GetEvent(std::int32_t i) const { return events_[i]; }
    std::int32_t GetActiveChooserMask() const { return choices_.evaluated; }
    // True while the instance holds node records: leaves, inner nodes or
    // kept choices.
    bool HoldsNodes() const;

    StateInstance* older = nullptr;  // the instance before this one in the player's list
    StateInstance* next = nullptr;   // the instance entered from this one

private:
    struct Leaf {
        AnimNodeRecord* node;
        Handle* animation;
        float fraction;    // the fraction of the last update
        bool hasFraction;
        bool visited;
        bool released;     // its record went back with a kept choice
    };

    void Update(AnimAnchorController* output, VariableBlock* variables, float step, bool initial);
    void BuildTree();
    void ForgetLoopedChoices();
    void RefreshLeaves(AnimNodeRecord* root);
    void VisitTree(AnimNodeRecord* first, int depth);
    void VisitLeaf(AnimNodeRecord* node);
    void Release(AnimNodeRecord* node);
    void AdvancePhase(float scaledStep);
    void CollectEvents();
    void QueueEvent(const Event* event, bool alreadyOpen);
    void UpdateTransition(float scaledStep);
    float StartPhaseFor(const StateInstance& source, const Transition* transition) const;
    const State* GetStateRecord() const;

    Handle* state_ = nullptr;
    std::int32_t status_ = kIdle;
    ChooserMemory choices_ = {};
    QueuedEvent events_[kEventQueueSize] = {};
    std::int32_t eventCount_ = 0;
    // The layer: its root's record, the leaves, the tree's inner nodes to
    // give back, the warpers' root values, the phase and the cycle.
    Handle* rootAnimation_ = nullptr;
    Leaf leaves_[kLeafTableSize] = {};
    std::int32_t leafCount_ = 0;
    AnimNodeRecord* releases_[kLeafTableSize] = {};
    std::int32_t releaseCount_ = 0;
    float rootValues_[6] = {};
    float previousPhase_ = 0.0f;
    float phase_ = 0.0f;
    float cycleLength_ = 0.0f;
    AnimNodeTable weighted_ = {};
    float cycleSteps_ = 0.0f;
    float weight_ = 1.0f;
    float rate_ = 1.0f;
    float baseRate_ = 1.0f;
    bool transitioning_ = false;
    const Connection* connection_ = nullptr;
    const Transition* transition_ = nullptr;
    float blendTime_ = -1.0f;
    float blendTimer_ = 0.0f;
    std::uint32_t enteringEventId_ = 0;
    AnimAnchorController* output_ = nullptr;
    bool looped_ = false;
    bool restart_ = true;
    bool keepRestart_ = false;
    bool firstUpdate_ = true;
};

// The node records of a tree: the node, its siblings and all below them.
std::int32_t CountTreeNodes(const AnimNodeRecord* node);
// True when the combined weights of the node's sibling chain sum to 1
// within 0.001, and so on down its first child's chain.
bool CheckTreeWeights(const AnimNodeRecord* node);

} // namespace Dravo
