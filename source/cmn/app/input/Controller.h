// INPUT::ControlState, INPUT::ControllerRecord and INPUT::CController: what
// gameplay reads of one controller code. A code (bank << 8 | slot) has a
// record of flags and action masks; while it is active it has a controller
// object with the state queued from update frames and the state read live
// from its device slot.
#pragma once

#include <cstdint>

namespace INPUT {

struct ControlSample;

struct ControlState {
    std::uint16_t     buttons;
    std::uint8_t      pad;
    std::int8_t       leftX, leftY, rightX, rightY;
    std::uint8_t      heading;
    // 0 straight up, growing clockwise, 255 a turn.
    std::uint8_t      leftAngle, rightAngle;
    // 255 for a stick pushed all the way.
    std::uint8_t      leftMagnitude, rightMagnitude;
};

// Record flags.
constexpr std::uint8_t kRecordConnected = 1;
constexpr std::uint8_t kRecordForcedActive = 2;
constexpr std::uint8_t kRecordBlocked = 4;
constexpr std::uint8_t kRecordNotify = 8;      // post game events
constexpr std::uint8_t kRecordAssigned = 16;   // a player of the match has the code
constexpr std::uint8_t kRecordVibration = 32;

constexpr int kActionMaskCount = 24;

struct ControllerRecord {
    std::uint8_t      flags = kRecordNotify | kRecordVibration;
    std::uint16_t     actionMasks[kActionMaskCount] = {256, 8,  16, 16, 1,  1,   64, 128, 260, 64, 128, 32,
                                                       16,  32, 4,  32, 128, 36, 20, 2,   64,  68, 2,   132};
};

// Controller codes: bank 0 (0-7) are the input system's device slots; bank 1
// (256-263) controllers without a local device, known only from frames.
constexpr int kControllerBankSize = 8;
constexpr std::int32_t kRemoteBank = 1;
constexpr std::int32_t ControllerCode(std::int32_t bank, std::int32_t slot) { return (bank << 8) | slot; }
constexpr bool IsLocalCode(std::int32_t code) { return (code >> 8) == 0; }

// Angle and magnitude bytes of a stick from its bytes.
std::uint8_t StickAngle(std::int8_t x, std::int8_t y);
std::uint8_t StickMagnitude(std::int8_t x, std::int8_t y);

class CController {
public:
                      CController(ControllerRecord& record, std::int32_t code) : record_(&record), code_(code) {}
    virtual           ~CController() = default;
                      CController(const CController&) = delete;
    CController&      operator=(const CController&) = delete;

    // Queues the sample's state and makes it the current one.
    virtual void      SetSample(const ControlSample& sample);
    // Zeroes every state.
    virtual void      Clear();
    // Reads the device slot of a bank-0 code and makes that the current state.
    virtual void      UpdateFromDevice();
    // Takes only the connection bit from the sample; the queued state is current.
    void              SetConnection(const ControlSample& sample);

    const ControlState& Current() const { return selector_ == 0 ? queued_ : live_; }
    const ControlState& Queued() const { return queued_; }
    const ControlState& Live() const { return live_; }
    const ControlState& PreviousQueued() const { return previousQueued_; }
    const ControlState& PreviousLive() const { return previousLive_; }
    // 0: the queued state is current, 1: the live one (as made).
    std::int32_t      GetSourceSelector() const { return selector_; }
    std::int8_t       RightStickX() const { return Current().rightX; }
    std::int8_t       RightStickY() const { return Current().rightY; }
    std::int32_t      GetCode() const { return code_; }
    const ControllerRecord& GetRecord() const { return *record_; }
    CController*      Next() const { return next_; }
    CController*      Previous() const { return previous_; }

private:
    friend class CButtonStates;

    CController*      next_ = nullptr;
    CController*      previous_ = nullptr;
    ControllerRecord* record_;
    std::int32_t      selector_ = 1;
    ControlState      queued_ = {};
    ControlState      live_ = {};
    ControlState      previousQueued_ = {};
    ControlState      previousLive_ = {};
    std::int32_t      code_;
};

} // namespace INPUT
