// SYSTEM::InputFrameSource: the supplier of queued input frames that the
// main loop turns into simulation steps, and the process-wide pointer to it.
// The controller-state table registers itself here when it is created.
#pragma once

namespace SYSTEM {

class InputFrameSource {
public:
    virtual           ~InputFrameSource() = default;

    // Turns the ticks counted since the last frame into queued frames.
    virtual void      Update() = 0;
    virtual void      AfterUpdate() = 0;
    // Fixes the frames pending for this frame and applies the oldest.
    virtual void      Advance() = 0;
    virtual void      AfterSteps() = 0;
    virtual int       PendingFrames() = 0;
    // Applies the next pending frame, when there is one.
    virtual void      NextFrame() = 0;
};

InputFrameSource* GetInputFrameSource();
void SetInputFrameSource(InputFrameSource* source);

} // namespace SYSTEM
