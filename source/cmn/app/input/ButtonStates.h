// INPUT::CButtonStates: the controller-state table, the main loop's input
// frame source. As yet there are no controllers: each elapsed input tick
// becomes one empty update frame, so the simulation steps once per tick. The
// queue holds at most ten frames; ticks beyond that are dropped.
#pragma once

#include "cmn/app/framework/InputFrameSource.h"

class KeyboardTextEntry;

namespace INPUT {

class CButtonStates : public SYSTEM::InputFrameSource {
public:
    // Makes the one instance and registers it as the frame source.
    static void       Create();
    static CButtonStates* Instance();

    // Drains the input system's tick count into queued frames.
    void              Update() override;
    void              AfterUpdate() override {}
    void              Advance() override;
    void              AfterSteps() override {}
    int               PendingFrames() override { return pending_; }
    void              NextFrame() override;

    static constexpr int kQueueSize = 10;

    // The keyboard text entry sets itself while it exists.
    void              SetTextReceiver(KeyboardTextEntry* receiver) { textReceiver_ = receiver; }
    KeyboardTextEntry* GetTextReceiver() const { return textReceiver_; }

private:
    KeyboardTextEntry* textReceiver_ = nullptr;
    int               queued_ = 0;
    int               pending_ = 0;
};

// Clears the frame source and deletes the button states, when they exist.
void DestroyControllerLayer();

} // namespace INPUT
