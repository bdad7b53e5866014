// INPUT::CButtonStates: the controller-state table and the main loop's input
// frame source. Each frame it drains the counted ticks into queued update
// frames and reads every controller's device; it fixes how many frames the
// frame's simulation steps get and applies them one a step to the
// controllers of the match's players. A controller code has a record of
// flags; its controller object exists while the flags make it active.
#pragma once

#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/input/Controller.h"
#include "cmn/app/input/UpdateFrame.h"

#include <cstdint>

class KeyboardTextEntry;

namespace INPUT {

class CUpdateQueue;

class CButtonStates : public SYSTEM::InputFrameSource {
public:
    // Makes the one instance and registers it as the frame source.
    static void       Create();
    static CButtonStates* Instance();
    // Deletes every controller.
                      ~CButtonStates() override;

    // The pad actions' ticks into frames; every controller read from its
    // device (and cleared while suspended).
    void              Update() override;
    void              AfterUpdate() override {}
    // While enabled: the frames pending are those queued (none while
    // suspended), and the oldest is applied.
    void              Advance() override;
    void              AfterSteps() override {}
    // Disable and Enable empty the queue.
    virtual void      Disable();
    virtual void      Enable();
    virtual void      ResetQueue();
    int               PendingFrames() override { return pending_; }
    // With a frame pending: that frame is done with, and the next is applied.
    void              NextFrame() override;
    virtual void      Suspend() { suspended_ = 1; }
    virtual void      Resume() { suspended_ = 0; }

    // The queue's count while enabled and not suspended, else 0.
    int               QueuedFrames() const;
    bool              IsEnabled() const { return enabled_ != 0; }
    bool              IsSuspended() const { return suspended_ != 0; }

    // Sets or clears flags of a code's record. Forcing active (2) and
    // blocking (4) exclude each other; a change of 1, 2 or 4 makes or deletes
    // the controller, and a change of 1 is posted when the record notifies.
    void              SetState(std::int32_t code, std::uint8_t bits, bool on);
    void              MarkConnected(int slot) { SetState(slot, kRecordConnected, true); }
    void              MarkDisconnected(int slot) { SetState(slot, kRecordConnected, false); }
    // Every record back to its connection: notifying, neither forced nor
    // blocked nor assigned.
    void              ResetAll();

    CController*      FindListener(std::int32_t code) const;
    CController*      FirstListener() const { return first_; }
    int               ControllerCount() const { return count_; }
    // Of bank 0: the controller of the lowest slot.
    CController*      LowestSlotController() const;
    // The controller of the lowest bank-0 slot assigned to a player of the
    // match; null when none is.
    CController*      FirstAssignedController() const;
    // Null for a code of neither bank.
    ControllerRecord* RecordOf(std::int32_t code);
    const ControllerRecord* RecordOf(std::int32_t code) const;

    // The pad actions hand their queue over.
    void              SetQueue(CUpdateQueue* queue) { queue_ = queue; }
    CUpdateQueue*     GetQueue() const { return queue_; }
    // The request table of the last applied frame.
    const std::uint8_t* GetRequests() const { return requests_; }
    void              ClearRequests();
    void              ClearPending() { pending_ = 0; }

    // The keyboard text entry sets itself while it exists.
    void              SetTextReceiver(KeyboardTextEntry* receiver) { textReceiver_ = receiver; }
    KeyboardTextEntry* GetTextReceiver() const { return textReceiver_; }

private:
                      CButtonStates() = default;

    // The frame at the queue's read position to the players' controllers.
    void              ApplyFrame();
    void              RefreshController(std::int32_t code);

    std::uint8_t      suspended_ = 0;
    std::uint8_t      enabled_ = 1;
    std::int32_t      pending_ = 0;
    int               count_ = 0;
    CController*      first_ = nullptr;
    CController*      last_ = nullptr;
    CUpdateQueue*     queue_ = nullptr;
    std::uint8_t      requests_[kKeyMapSize] = {};
    KeyboardTextEntry* textReceiver_ = nullptr;
    ControllerRecord  local_[kControllerBankSize];
    ControllerRecord  remote_[kControllerBankSize];
};

// Destroys the pad actions, clears the frame source and deletes the button
// states, when they exist.
void DestroyControllerLayer();

} // namespace INPUT
