// Controller objects and the shapes of their sticks.
#include "cmn/app/input/Controller.h"

#include "cmn/app/input/ControllerServices.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/input/UpdateFrame.h"
#include "cmn/core/math/Angle.h"

#include <cmath>

namespace INPUT {

namespace {

// Copies the raw bytes and derives the angle and magnitude bytes from them. The heading is left to
// the caller, which sets it either from the sample or from the camera.
void SetSticks(ControlState& state, const ControlSample& sample)
{
    state.buttons = sample.buttons;
    state.pad = sample.pad;
    state.leftX = sample.leftX;
    state.leftY = sample.leftY;
    state.rightX = sample.rightX;
    state.rightY = sample.rightY;
    state.leftAngle = StickAngle(sample.leftX, sample.leftY);
    state.rightAngle = StickAngle(sample.rightX, sample.rightY);
    state.leftMagnitude = StickMagnitude(sample.leftX, sample.leftY);
    state.rightMagnitude = StickMagnitude(sample.rightX, sample.rightY);
}

} // namespace

std::uint8_t StickAngle(std::int8_t x, std::int8_t y)
{
    // Dividing both arguments by 127 leaves atan2 unchanged. With x passed first, it measures from
    // the y axis toward x: (0, 127) gives 0, and (127, 0) gives a quarter turn before the scale to
    // 255.
    const float angle = WrapAngle(std::atan2(static_cast<float>(x) / 127.0f, static_cast<float>(y) / 127.0f));
    return static_cast<std::uint8_t>(angle / ZK::Math::kTwoPi * 255.0f);
}

std::uint8_t StickMagnitude(std::int8_t x, std::int8_t y)
{
    const float fx = static_cast<float>(x) / 127.0f;
    const float fy = static_cast<float>(y) / 127.0f;
    const float length = std::sqrt(fx * fx + fy * fy);
    // The clamp keeps corners and -128 in range. (127, 127) has a length of about 1.41 and (-128,
    // 0) one of 1.008, so both give 255. (64, 0) has a length of 0.504, which gives 128.
    return length > 1.0f ? 255 : static_cast<std::uint8_t>(length * 255.0f);
}

void CController::SetSample(const ControlSample& sample)
{
    selector_ = 0;
    // The old queued state is saved before it is overwritten, so PreviousQueued holds the frame
    // before this one.
    previousQueued_ = queued_;
    SetSticks(queued_, sample);
    queued_.heading = sample.heading;
}

void CController::SetConnection(const ControlSample& sample)
{
    selector_ = 0;
    // Only the connection bit is replaced. The other queued buttons, the sticks and the previous
    // queued state stay as they were.
    queued_.buttons = static_cast<std::uint16_t>((queued_.buttons & ~kSampleConnected) | (sample.buttons & kSampleConnected));
}

void CController::Clear()
{
    queued_ = live_ = previousQueued_ = previousLive_ = ControlState{};
}

void CController::UpdateFromDevice()
{
    if (!IsLocalCode(code_)) return;
    // The selector is set before the checks. So even without pad actions or an input system,
    // Current() reads the live state, which is then zeroed.
    selector_ = 1;
    previousLive_ = live_;
    const CPadActions* pads = CPadActions::Instance();
    const InputSystem* input = InputSystem::Instance();
    if (!pads || !pads->IsEnabled() || !input) {
        live_ = ControlState{};
        return;
    }
    ControlSample sample = {};
    // The low byte of the code is the device slot.
    pads->ReadDevice(input->GetRawFrame(code_ & 0xFF), &sample);
    SetSticks(live_, sample);
    live_.heading = CameraHeadingByte();
}

} // namespace INPUT
