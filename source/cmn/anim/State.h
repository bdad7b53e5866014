// The state graph: Dravo::State ("State", kind 11), what a character's state
// player asks for by name, with its root animation node and the connections
// that leave it; Dravo::Connection ("Connection", kind 15), the way to
// another state, through intermediate states, with the transitions that may
// carry the player there; and Dravo::Transition ("Transition", kind 12),
// the event that triggers it, its blend time and where in the target's cycle
// to start.
#pragma once

#include "cmn/anim/Curve.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"

namespace Dravo {

class Conductor;
class Connection;

class State final : public Record {
public:
    State(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "State"; }
    // The first flag, the loop flag, the root node and the connections.
    bool Read(DataStream& stream, Database& database) override;

    // Numbers the choosers under a Conductor root from bit 0 and collects
    // the bits of those of mode 2. The loader runs it once all records are
    // read.
    void PostLoad();
    // The last connection whose target is the state, or null.
    const Connection* FindConnectionTo(const State* state) const;

    bool IsFirst() const { return first_; }
    bool Loops() const { return loop_; }
    void ClearLoop() { loop_ = false; }
    Handle* GetRootNode() const { return rootNode_; }
    const HandleList& GetConnections() const { return connections_; }
    std::int32_t GetChooserMask() const { return chooserMask_; }
    void AddToChooserMask(std::int32_t mask) { chooserMask_ |= mask; }
    const Curve& GetWeightCurve() const { return weightCurve_; }

    // The handle's record when it is a State, else null.
    static State* Of(const Handle* handle);

private:
    bool first_ = true;  // read, not used
    bool loop_ = false;
    Handle* rootNode_ = nullptr;
    HandleList connections_;
    std::int32_t chooserMask_ = 0;
    Curve weightCurve_;
};

class Connection final : public Record {
public:
    Connection(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "Connection"; }
    // The first handle, the target, the transitions and the intermediate
    // states.
    bool Read(DataStream& stream, Database& database) override;

    Handle* GetFirst() const { return first_; }
    Handle* GetTarget() const { return target_; }
    const HandleList& GetIntermediateStates() const { return intermediates_; }
    const HandleList& GetTransitions() const { return transitions_; }

    static const Connection* Of(const Handle* handle);

private:
    Handle* first_ = nullptr;  // read, not used
    Handle* target_ = nullptr;
    HandleList intermediates_;
    HandleList transitions_;
};

class Transition final : public Record {
public:
    Transition(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "Transition"; }
    // The blend time, phase offset, trigger mode, a value not used, the
    // trigger event id and the anchor.
    bool Read(DataStream& stream, Database& database) override;

    std::uint32_t GetTriggerEventId() const { return triggerEventId_; }
    // The "Start", "End" or "Phase" engine event, or an event type of the
    // target's first node.
    std::uint32_t GetAnchor() const { return anchor_; }
    // Seconds of the state player's clock.
    float GetBlendTime() const { return blendTime_; }
    float GetPhaseOffset() const { return phaseOffset_; }
    // 1 fires on any matching event; 0 only on an event whose window opened
    // in this update.
    std::int32_t GetTriggerMode() const { return triggerMode_; }
    std::int32_t GetFurtherValue() const { return furtherValue_; }

    static const Transition* Of(const Handle* handle);

private:
    std::uint32_t triggerEventId_ = 0;
    std::uint32_t anchor_ = 0;
    float blendTime_ = 0.0f;
    float phaseOffset_ = 0.0f;
    std::int32_t triggerMode_ = 0;
    std::int32_t furtherValue_ = 0;  // read, not used
};

// Numbers the chooser of the conductor and, depth first in child order, of
// every conductor under it, from bit firstBit on; adds the bits of the
// choosers of mode 2 to the state's chooser mask. Returns the next free
// number. Numbering stops 16 levels down, so a graph that loops through
// its conductors ends.
std::int32_t AssignChooserBits(State& state, const Conductor& conductor, std::int32_t firstBit);

} // namespace Dravo
