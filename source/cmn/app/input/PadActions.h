// INPUT::CPadActions: once per elapsed 60 Hz tick, packs the controls of the
// players of the current match into one update frame and queues it for the
// controller-state table. It listens for devices that arrive, to give their
// slots a controller profile, and keeps each pad's button profile: which
// button bit each source button gives.
#pragma once

#include "cmn/app/input/InputEvents.h"
#include "cmn/app/input/UpdateFrame.h"
#include "cmn/app/input/UpdateQueue.h"
#include "cmn/behaviour/ListenerList.h"

#include <cstdint>

namespace INPUT {

struct RawFrame;

constexpr int kPadProfileCount = 8;
constexpr int kActionControlCount = 32;

class CPadActions final : public YOM::Listener {
public:
    static constexpr int kQueueCapacity = 10;
    static constexpr std::uint8_t kPressThreshold = 25;

    // The one instance: made once, after the input system and the
    // controller-state table; it joins the input system's listeners and
    // hands its queue to the table.
    static void       Create();
    static CPadActions* Instance();
    static void       Destroy();

    int               OnNotify(void* argument) override;
    // Device changes go to OnDeviceEvent.
    int               HandleEvent(const ListenerEvent& event);
    // An arrival marks the slot's code connected and gives the slot the
    // profile of its device's name; a departure marks it disconnected.
    void              OnDeviceEvent(const DeviceChange& change);

    // Turns every tick the input system counted into a queued frame; a frame
    // that finds the queue full is lost (reported once a session).
    void              DrainTicks();
    // Rebuilt only while the match's team data exists; otherwise the last
    // frame goes out again.
    void              BuildFrame();
    void              BuildSample(int slot, ControlSample* sample) const;
    // Buttons (the default bits), d-pad bits and stick bytes of a raw frame;
    // all zero while disabled.
    void              ReadDevice(const RawFrame& raw, ControlSample* sample) const;
    // The inverse of ReadDevice: a sample as 32 control values.
    void              ToActions(const ControlSample& sample, float* controls) const;

    // The pad's 12 button bits, by source button.
    const std::uint32_t* GetProfile(int pad) const;
    std::uint32_t*    GetProfile(int pad);
    void              SetProfileBit(int pad, int button, std::uint32_t bit);
    void              SwapProfileBits(int pad, int button1, int button2);
    // A negative pad resets all eight.
    void              ResetProfiles(int pad);

    bool              IsEnabled() const { return enabled_ != 0; }
    void              SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    const UpdateFrame& GetFrame() const { return frame_; }
    // The request table of the frame under construction, for gameplay to
    // bind its requests in (KeyMap).
    std::uint8_t*     GetRequestTable() { return frame_.keyMap; }
    CUpdateQueue&     GetQueue() { return queue_; }
    // The next lost frame is reported again.
    void              RearmDropReport() { dropReported_ = false; }

private:
                      CPadActions();
                      ~CPadActions();
                      CPadActions(const CPadActions&) = delete;
    CPadActions&      operator=(const CPadActions&) = delete;

    std::uint8_t      thresholds_[kSampleButtonCount];
    std::int32_t      sources_[kSampleButtonCount];
    std::uint32_t     defaultBits_[kSampleButtonCount];
    std::int32_t      padSources_[4] = {12, 13, 14, 15};
    std::uint32_t     padBits_[4] = {kPadLeft, kPadRight, kPadUp, kPadDown};
    std::uint32_t     profiles_[kPadProfileCount][kSampleButtonCount];
    std::uint8_t      enabled_ = 1;
    UpdateFrame       frame_ = {};
    CUpdateQueue      queue_{kQueueCapacity, 1};
    bool              dropReported_ = false;
};

} // namespace INPUT
