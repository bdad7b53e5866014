// The pad actions: update frames from the device slots, and the pads' button
// profiles.
#include "cmn/app/input/PadActions.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/Controller.h"
#include "cmn/app/input/ControllerProfile.h"
#include "cmn/app/input/ControllerServices.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/core/Print.h"

#include <algorithm>
#include <new>

namespace INPUT {

namespace {

// The only instance, made by Create.
CPadActions* g_padActions = nullptr;

bool IsPad(int pad)
{
    return pad >= 0 && pad < kPadProfileCount;
}

bool IsSampleButton(int button)
{
    return button >= 0 && button < kSampleButtonCount;
}

// A stick axis as a byte from the raw controls of its two directions.
std::int8_t StickByte(const RawFrame& raw, int negative, int positive)
{
    // The axis is half the difference of its two direction controls: positive 100 and negative 20
    // give 40.
    return static_cast<std::int8_t>((raw.controls[positive] - raw.controls[negative]) / 2);
}

// A stick axis back onto the raw controls of its two directions.
void SpreadStick(std::int8_t value, int negative, int positive, float* controls)
{
    // Only one direction is written, and the other keeps its value. -127 sets the negative control
    // to 1.0; 64 sets the positive one to about 0.504; 0 writes 0 to the positive one.
    if (value < 0)
        controls[negative] = -static_cast<float>(value) / 127.0f;
    else
        controls[positive] = static_cast<float>(value) / 127.0f;
}

} // namespace

void CPadActions::Create()
{
    // A second call does nothing. A failed allocation leaves Instance null.
    if (!g_padActions) g_padActions = new (std::nothrow) CPadActions();
}

CPadActions* CPadActions::Instance()
{
    return g_padActions;
}

void CPadActions::Destroy()
{
    delete g_padActions;
    g_padActions = nullptr;
}

CPadActions::CPadActions()
{
    // By default, button k reads control k with kPressThreshold and maps to its default bit.
    // ResetProfiles(-1) then copies these default bits into every pad's profile.
    for (int k = 0; k < kSampleButtonCount; ++k) {
        thresholds_[k] = kPressThreshold;
        sources_[k] = k;
        defaultBits_[k] = kDefaultButtonBits[k];
    }
    ResetProfiles(-1);
    // The result of AddListener is ignored, so a refused listener gets no device changes.
    if (InputSystem* input = InputSystem::Instance()) input->AddListener(this);
    if (CButtonStates* states = CButtonStates::Instance()) {
        // The frame queue is handed to the controller-state table and emptied together with its
        // requests and pending state.
        states->SetQueue(&queue_);
        queue_.Reset();
        states->ClearRequests();
        states->ClearPending();
    }
}

CPadActions::~CPadActions()
{
    if (InputSystem* input = InputSystem::Instance()) input->RemoveListener(this);
    CButtonStates* states = CButtonStates::Instance();
    // The queue is cleared only while the table still holds this object's queue.
    if (states && states->GetQueue() == &queue_) states->SetQueue(nullptr);
}

int CPadActions::OnNotify(void* argument)
{
    return HandleEvent(*static_cast<const ListenerEvent*>(argument));
}

int CPadActions::HandleEvent(const ListenerEvent& event)
{
    if (event.id == kDeviceChangeEventId) OnDeviceEvent(*static_cast<const DeviceChange*>(event.data));
    return 0;
}

void CPadActions::OnDeviceEvent(const DeviceChange& change)
{
    CButtonStates* states = CButtonStates::Instance();
    if (change.change == kDeviceAdded) {
        if (states) states->MarkConnected(change.slot);
        // On arrival, the slot gets the profile found for its device name and slot number.
        if (InputSystem* input = InputSystem::Instance())
            input->SetSlotProfile(change.slot, FindControllerProfile(input->GetSlotName(change.slot), change.slot));
    } else if (change.change == kDeviceRemoved) {
        if (states) states->MarkDisconnected(change.slot);
    }
}

void CPadActions::DrainTicks()
{
    InputSystem* input = InputSystem::Instance();
    if (!input) return;
    // One frame is built and pushed per pending tick. The tick count is lowered even when the push
    // fails, so the loop always ends. Only the first lost frame is reported.
    while (input->GetTickCount() > 0) {
        BuildFrame();
        if (!queue_.Push(frame_) && !dropReported_) {
            PrintToChannel(kPrintChDebug, "INPUT: the update queue is full; input frames are lost\n");
            dropReported_ = true;
        }
        input->LowerTickCount();
    }
}

void CPadActions::BuildFrame()
{
    if (!MatchTeamDataExists()) return;
    frame_.usedLength = kFrameUsedLength;
    std::fill(std::begin(frame_.zero), std::end(frame_.zero), 0);
    frame_.presentMask = 0;
    frame_.zero2 = 0;
    // Player k of the frame is side * kFramePlayersPerSide + player, and bit k of presentMask
    // marks it present.
    for (int side = 0; side < kFrameSides; ++side) {
        for (int player = 0; player < kFramePlayersPerSide; ++player) {
            const std::int32_t code = ControllerOfPlayer(side, player);
            // The low byte of the code is the slot. A skipped player keeps its old sample but has
            // no present bit.
            if (code == -1 || !IsLocalCode(code) || (code & 0xFF) >= kInputSlotCount) continue;
            const int k = side * kFramePlayersPerSide + player;
            BuildSample(code & 0xFF, &frame_.samples[k]);
            frame_.presentMask = static_cast<std::uint16_t>(frame_.presentMask | (1u << k));
        }
    }
}

void CPadActions::BuildSample(int slot, ControlSample* sample) const
{
    *sample = {};
    if (const InputSystem* input = InputSystem::Instance()) ReadDevice(input->GetRawFrame(slot), sample);
    sample->heading = CameraHeadingByte();
    std::uint32_t remapped = 0;
    // For each default bit that is pressed, the slot's profile bit for that button is ORed in.
    // Slots outside the profiles get no buttons.
    for (int k = 0; k < kSampleButtonCount && IsPad(slot); ++k) {
        if (sample->buttons & defaultBits_[k]) remapped |= profiles_[slot][k];
    }
    sample->buttons = static_cast<std::uint16_t>(remapped);
    // When disabled, the whole sample, heading included, is zeroed. The connected flag is added
    // afterwards, so it survives.
    if (!enabled_) *sample = {};
    const CButtonStates* states = CButtonStates::Instance();
    const ControllerRecord* record = states ? states->RecordOf(slot) : nullptr;
    if (record && (record->flags & kRecordConnected)) sample->buttons |= kSampleConnected;
}

void CPadActions::ReadDevice(const RawFrame& raw, ControlSample* sample) const
{
    sample->buttons = 0;
    sample->pad = 0;
    sample->leftX = sample->leftY = sample->rightX = sample->rightY = 0;
    if (!enabled_) return;
    std::uint32_t buttons = 0;
    for (int k = 0; k < kSampleButtonCount; ++k) {
        // A control counts as pressed only when it is strictly above its threshold.
        if (raw.controls[sources_[k]] > thresholds_[k]) buttons |= defaultBits_[k];
    }
    sample->buttons = static_cast<std::uint16_t>(buttons);
    for (int i = 0; i < 4; ++i) {
        if (raw.controls[padSources_[i]] > kPressThreshold) sample->pad = static_cast<std::uint8_t>(sample->pad | padBits_[i]);
    }
    sample->leftX = StickByte(raw, kControlLeftStickLeft, kControlLeftStickRight);
    sample->leftY = StickByte(raw, kControlLeftStickDown, kControlLeftStickUp);
    sample->rightX = StickByte(raw, kControlRightStickLeft, kControlRightStickRight);
    sample->rightY = StickByte(raw, kControlRightStickDown, kControlRightStickUp);
}

void CPadActions::ToActions(const ControlSample& sample, float* controls) const
{
    // The controls are cleared first, because SpreadStick writes only one direction per axis. Each
    // button and pad source is set to 1.0 or 0.0.
    std::fill(controls, controls + kActionControlCount, 0.0f);
    for (int k = 0; k < kSampleButtonCount; ++k) controls[sources_[k]] = sample.buttons & defaultBits_[k] ? 1.0f : 0.0f;
    for (int i = 0; i < 4; ++i) controls[padSources_[i]] = sample.pad & padBits_[i] ? 1.0f : 0.0f;
    SpreadStick(sample.leftX, kControlLeftStickLeft, kControlLeftStickRight, controls);
    SpreadStick(sample.leftY, kControlLeftStickDown, kControlLeftStickUp, controls);
    SpreadStick(sample.rightX, kControlRightStickLeft, kControlRightStickRight, controls);
    SpreadStick(sample.rightY, kControlRightStickDown, kControlRightStickUp, controls);
}

const std::uint32_t* CPadActions::GetProfile(int pad) const
{
    return IsPad(pad) ? profiles_[pad] : nullptr;
}

std::uint32_t* CPadActions::GetProfile(int pad)
{
    return IsPad(pad) ? profiles_[pad] : nullptr;
}

void CPadActions::SetProfileBit(int pad, int button, std::uint32_t bit)
{
    // An out-of-range pad or button is ignored.
    if (IsPad(pad) && IsSampleButton(button)) profiles_[pad][button] = bit;
}

void CPadActions::SwapProfileBits(int pad, int button1, int button2)
{
    if (IsPad(pad) && IsSampleButton(button1) && IsSampleButton(button2))
        std::swap(profiles_[pad][button1], profiles_[pad][button2]);
}

void CPadActions::ResetProfiles(int pad)
{
    // A negative pad resets every profile. A pad at or beyond kPadProfileCount resets none.
    for (int p = 0; p < kPadProfileCount; ++p) {
        if (pad >= 0 && p != pad) continue;
        std::copy(std::begin(defaultBits_), std::end(defaultBits_), profiles_[p]);
    }
}

} // namespace INPUT
