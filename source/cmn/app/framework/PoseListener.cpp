// The pose listener.
#include "cmn/app/framework/PoseListener.h"

namespace SYSTEM {

namespace {
constexpr int kPoseBlockFloats = 4;
}

PoseListener::PoseListener(System& parent, const char* name, PoseSource& source, float* target)
    : ListenerObject(parent, name, 0), source_(source), target_(target)
{
}

void PoseListener::Notify(RenderMember&)
{
    // The first four target floats receive the first block and the next four the second.
    source_.GetPose(target_, target_ + kPoseBlockFloats);
}

void PoseListener::Enable()
{
    // Enable and Disable always call the source, even when the flag already has that value.
    source_.SetPoseEnabled(true);
    enabled_ = true;
}

void PoseListener::Disable()
{
    source_.SetPoseEnabled(false);
    enabled_ = false;
}

} // namespace SYSTEM
