// AnimStatePlayer: plays the states of the animation database for one
// character. It keeps the state instances that play or fade, oldest first,
// advances them once per animation update, and fills the character's blend
// output with up to 16 weighted node records whose weights sum to 1, plus
// the six blended root values. All instances and node records come from the
// animation manager's pools: nothing is allocated during an update.
#pragma once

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
class StateInstance;
class VariableBlock;
} // namespace Dravo

struct AnimNodeTable;

class AnimStatePlayer {
public:
    AnimStatePlayer() = default;
    AnimStatePlayer(const AnimStatePlayer&) = delete;
    AnimStatePlayer& operator=(const AnimStatePlayer&) = delete;

    // The virtual operations, in their slot order.
    // Gives every instance back.
    virtual ~AnimStatePlayer();  // 0

    // The controller whose blend output the player fills.
    void SetBlendOutput(AnimAnchorController* controller) { output_ = controller; }
    // The character's variable block, through which its graph is evaluated.
    void SetVariables(Dravo::VariableBlock* variables) { variables_ = variables; }
    // What the instances' events are dispatched to after each update.
    void SetListener(YOM::Listener* listener) { listener_ = listener; }
    // The motion object that made the player; its creator writes it.
    void* owner = nullptr;

    // Plays the state at once from startTime, dropping every other instance
    // (those still holding node records are released by the next update). A
    // null handle makes the player idle. False only when the instance pool
    // is empty.
    bool PlayImmediately(Dravo::Handle* state, float startTime);
    // Asks for the state through a transition of the current state's
    // connection to it, passing its intermediate states in order; bit 0 of
    // flags restarts a state that already plays. False when no connection
    // leads there or the instance pool is empty.
    bool RequestState(Dravo::Handle* state, std::uint32_t flags);
    // RequestState, then presets the newest instance's blend time.
    bool RequestStateWithValue(Dravo::Handle* state, float blendTime, std::uint32_t flags);
    // One animation update; the motion object passes 1.0.
    void Update(float dt);
    // Gives every instance back and forgets the pending request.
    void Reset();

    const Dravo::State* GetCurrentStateRecord() const;
    const Dravo::State* GetRequestedStateRecord() const;
    const Dravo::State* GetEnteredStateRecord() const;
    Dravo::StateInstance* GetCurrentInstance() const { return current_; }
    Dravo::StateInstance* GetFirstInstance() const { return head_; }
    Dravo::StateInstance* GetNewestInstance() const { return tail_; }
    std::int32_t GetInstanceCount() const { return count_; }
    bool IsPlaying() const { return playing_; }

    // The current instance's time to its next event marker, times its rate;
    // past the last one, to the first of the next cycle. 0 without markers.
    float GetTimeToNextPhase() const;
    // Of the events with that type id on the nodes' timelines, the one with
    // the smallest time; null when none has it.
    static const Dravo::Event* FindEarliestEntry(const AnimNodeTable& nodes, std::uint32_t key);

private:
    struct PendingTransition {
        Dravo::Handle* requested;
        Dravo::Handle* entered;
        const Dravo::Connection* connection;
        std::int32_t nextIntermediate;
        Dravo::StateInstance* instance;
    };

    bool Enter(Dravo::Handle* state, std::uint32_t flags);
    void ContinuePendingTransition();
    void Append(Dravo::StateInstance* instance);
    void Unlink(Dravo::StateInstance* instance);
    void Release(Dravo::StateInstance* instance);

    std::int32_t count_ = 0;
    Dravo::StateInstance* head_ = nullptr;
    Dravo::StateInstance* tail_ = nullptr;
    Dravo::StateInstance* current_ = nullptr;
    AnimAnchorController* output_ = nullptr;
    Dravo::VariableBlock* variables_ = nullptr;
    YOM::Listener* listener_ = nullptr;
    PendingTransition pending_ = {};
    bool playing_ = false;
};
