// SYSTEM::PoseListener: a listener object that keeps a copy of a pose up to
// date. Each time its system brings a render member up to date it asks its
// source for the pose, two blocks of four 32-bit words (a position and a
// rotation), and stores them in its target. Enabling and disabling it
// switches the source on and off.
#pragma once

#include "cmn/app/framework/UpdateObject.h"

namespace SYSTEM {

// What a pose listener reads.
class PoseSource {
public:
    virtual           ~PoseSource() = default;

    // Four floats into each block.
    virtual void      GetPose(float* first, float* second) = 0;
    virtual void      SetPoseEnabled(bool enabled) = 0;
};

class PoseListener : public ListenerObject {
public:
    // The target is eight floats, the first block then the second; it and
    // the source outlive the listener. Joins the system's listener list at
    // priority 0, not enabled, leaving the source as it is.
                      PoseListener(System& parent, const char* name, PoseSource& source, float* target);

    void              Notify(RenderMember& member) override;

    void              Enable();
    void              Disable();
    bool              IsEnabled() const { return enabled_; }

private:
    PoseSource&       source_;
    float*            target_;
    bool              enabled_ = false;
};

} // namespace SYSTEM
