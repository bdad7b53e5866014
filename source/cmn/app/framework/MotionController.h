// ANIM::MotionController: drives one character's motions. Each motion is
// asked for by a request, taken from the controller's pool of 3 blocks: the
// request whose motion is playing (the previous one), the one asked for
// (the current one) and one in hand. The controller's state player plays
// the motions (states of the motion set's database) over the character's
// motion instance, whose variables the requests set.
#pragma once

#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/app/framework/BlockPool.h"

#include <cstdint>

namespace Dravo {
class State;
class VariableBlock;
} // namespace Dravo

namespace ANIM {

class MotionController;
class MotionSet;

// A request for the motion of one kind of the set; kinds derive their own
// with the values they apply.
class MotionRequest {
public:
    static constexpr int kParameterBytes = 32;

    // No motion: index -1, the parameters zero.
                      MotionRequest() = default;
                      MotionRequest(const MotionRequest&) = delete;
    MotionRequest&    operator=(const MotionRequest&) = delete;

    // The virtual operations, in their slot order.
    virtual           ~MotionRequest() = default;
    // Runs when the request becomes the controller's current one.
    virtual void      Apply(MotionController&) {}

    std::int32_t      index = -1;
    std::uint8_t      parameters[kParameterBytes] = {};
};

class MotionController {
public:
    // Requests one kind's motion again even while it is the current one,
    // restarting it.
    static constexpr std::uint32_t kRestart = 1;
    static constexpr int kRequestBlocks = 3;

    // Takes the set's next motion instance and plays the set's "Idle"
    // motion at once, or its first resolved motion when it has no "Idle".
    // Requests are blocks of requestSize bytes; the owner is the state
    // player's.
                      MotionController(MotionSet& set, void* owner, int requestSize);
                      MotionController(const MotionController&) = delete;
    MotionController& operator=(const MotionController&) = delete;

    // The virtual operations, in their slot order.
    // Gives the requests back and destroys the motion instance.
    virtual           ~MotionController();
    // One animation update. Once the player plays the current request's
    // motion, that request becomes the previous one (the old previous goes
    // back to the pool) and no request is current.
    virtual void      Update();
    virtual void      Reset();
    // A request of the kind in a block of the pool, its index the kind;
    // null when all three blocks are out.
    virtual MotionRequest* CreateRequest(int kind) = 0;

    // Asks for the request's motion, blended in. A request for the kind
    // already current (without kRestart) is only swapped in. A motion the
    // set lacks, or one the player refuses, sends the request back to the
    // pool and answers 0; otherwise the current request goes back, the new
    // one is current and applied, and the player's answer is returned.
    int               RequestMotion(MotionRequest* request, std::uint32_t flags);
    // The same, always starting the motion at once.
    int               StartMotion(MotionRequest* request);
    // Whether the kind's motion exists and a transition leads to it from
    // the motion the player is going to (or plays).
    bool              HasMotion(int index) const;
    // The kind of the motion playing, or of the one asked for; -1 for none.
    int               CurrentMotionIndex() const;
    int               NextMotionIndex() const;

    MotionSet&        GetMotionSet() const { return set_; }
    Dravo::VariableBlock* GetMotionInstance() const { return instance_; }
    AnimStatePlayer&  GetMotionPlayer() { return player_; }
    // The null request (index -1) when there is none.
    const MotionRequest& GetCurrentRequest() const { return *current_; }
    const MotionRequest& GetPreviousRequest() const { return *previous_; }
    int               FreeRequestBlocks() const { return pool_.FreeCount(); }

protected:
    // A block for a request of the derived kind; null when all are out.
    void*             TakeRequestBlock() { return pool_.Take(); }

private:
    int               Answer(MotionRequest* request, bool start, std::uint32_t flags);
    // Destroys a request and returns its block; the null request stays.
    void              GiveBack(MotionRequest* request);
    int               IndexOf(const Dravo::State* state) const;

    AnimStatePlayer   player_;
    Dravo::VariableBlock* instance_;
    MotionSet&        set_;
    SYSTEM::BlockPool pool_;
    MotionRequest     nullRequest_;
    MotionRequest*    previous_ = &nullRequest_;
    MotionRequest*    current_ = &nullRequest_;
};

} // namespace ANIM
