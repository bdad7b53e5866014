// The device manager: its devices, its Update and its life.
#include "cmn/app/input/DeviceManager.h"

#include "cmn/app/input/Device.h"
#include "cmn/app/input/Effect.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/Print.h"

#include <new>

namespace INPUT {

namespace {

DeviceManager* g_deviceManager = nullptr;

// Joysticks, game pads, driving and flight controllers and the like.
bool IsControllerType(int type)
{
    constexpr int kLastControllerType = 0x18;
    return type >= platform::kInputTypeJoystick && type <= kLastControllerType;
}

} // namespace

DeviceManager* StartDeviceManager(const DeviceManagerConfig& config)
{
    // A second start hands back the running manager with one more reference; its configuration is
    // not used.
    if (g_deviceManager) {
        g_deviceManager->AddRef();
        return g_deviceManager;
    }
    // The allocator is set before the manager is made and cleared again when no manager results.
    SetLayerAllocator(config.allocator);
    g_deviceManager = new DeviceManager(config);
    if (!g_deviceManager) SetLayerAllocator(nullptr);
    return g_deviceManager;
}

DeviceManager* GetDeviceManager()
{
    return g_deviceManager;
}

DeviceManager::DeviceManager(const DeviceManagerConfig& config) : config_(config)
{
    // The ring is made whether or not the device system starts, so PushEvent and NextEvent work
    // either way.
    ring_ = new EventRing(config.eventRingSize);
    if (config.effectSlots > 0) {
        void* block = LayerAlloc(sizeof(Effect) * static_cast<std::size_t>(config.effectSlots), "INPUT::Effect");
        if (block) {
            effects_ = static_cast<Effect*>(block);
            // effectCount_ counts the slots built; when the block cannot be allocated it stays 0
            // and FreeEffect always returns null.
            for (effectCount_ = 0; effectCount_ < config.effectSlots; ++effectCount_) ::new (&effects_[effectCount_]) Effect();
        }
    }
    platform::InputDeviceSystem& system = platform::GetInputDeviceSystem();
    // When the system does not start, system_ stays null: no devices are taken on, and Update only
    // empties the ring.
    if (!system.Start()) return;
    system_ = &system;
    // Devices present at start are taken on here, before the first Update.
    TakeOnArrivals(system_->ListDevices(listed_, kMaxDevices));
}

// Each device's destructor unregisters it and lowers deviceCount_, which is what ends the delete
// loop below.
DeviceManager::~DeviceManager()
{
    // Devices go first: each takes its effect off the device system.
    while (deviceCount_ > 0) delete devices_[deviceCount_ - 1];
    // Effects sit in a raw block, so each one built is destroyed by hand before the block is
    // freed.
    for (int i = 0; i < effectCount_; ++i) effects_[i].~Effect();
    LayerFree(effects_);
    delete ring_;
    // The device system stops last, after every device has released its platform device.
    if (system_) system_->Stop();
}

int DeviceManager::AddRef()
{
    return ++references_;
}

int DeviceManager::Release()
{
    if (--references_ > 0) return references_;
    if (g_deviceManager == this) g_deviceManager = nullptr;
    delete this;
    // The layer's allocator is cleared only after the manager and everything it owns are deleted.
    SetLayerAllocator(nullptr);
    return 0;
}

void DeviceManager::Update()
{
    // Events of the previous Update are gone from here on, whether read or not.
    if (ring_) ring_->Empty();
    // A device is deleted one Update after its removal event, so a reader of that event still
    // finds its device pointer valid.
    DeleteDeparted();
    if (system_) {
        // Removals go into the emptied ring before anything else, so that
        // none is lost.
        const int listed = system_->ListDevices(listed_, kMaxDevices);
        ReportDepartures(listed);
        TakeOnArrivals(listed);
    }
    for (int i = 0; i < deviceCount_; ++i) {
        bool departed = false;
        // Devices reported removed in this Update stay in the list until the next one but are not
        // polled.
        for (int d = 0; d < departedCount_; ++d) departed = departed || departed_[d] == devices_[i];
        if (!departed) devices_[i]->Poll();
    }
}

bool DeviceManager::Holds(std::uint32_t instance) const
{
    for (int i = 0; i < deviceCount_; ++i) {
        if (devices_[i]->GetInstance() == instance) return true;
    }
    return false;
}

void DeviceManager::ReportDepartures(int listed)
{
    for (int i = 0; i < deviceCount_; ++i) {
        Device* device = devices_[i];
        bool present = false;
        // departed_ was emptied by DeleteDeparted just before, so each missing device is reported
        // once.
        for (int l = 0; l < listed; ++l) present = present || listed_[l].instance == device->GetInstance();
        if (present || departedCount_ == kMaxDevices) continue;
        departed_[departedCount_++] = device;
        DeviceEvent event;
        event.device = device;
        event.state = kEventRemoved;
        // Removal events carry only device and state; type, index and time stay 0.
        PushEvent(event);
    }
}

void DeviceManager::DeleteDeparted()
{
    while (departedCount_ > 0) delete departed_[--departedCount_];
}

void DeviceManager::TakeOnArrivals(int listed)
{
    for (int l = 0; l < listed; ++l) {
        // Holds matches by instance, so a held device, even one just reported removed, is never
        // taken on twice.
        if (!Holds(listed_[l].instance)) TakeOn(listed_[l]);
    }
}

void DeviceManager::TakeOn(const platform::InputDeviceInfo& info)
{
    // Only the low byte of the type is compared.
    const int type = info.type & 0xFF;
    if (type == platform::kInputTypeKeyboard && keyboard_) return;
    if (type != platform::kInputTypeKeyboard && type != platform::kInputTypeMouse && !IsControllerType(type)) return;
    if (deviceCount_ == kMaxDevices) {
        PrintToChannel(kPrintChInput, "INPUT: no room for a device beyond %d\n", kMaxDevices);
        return;
    }
    // The last of each kind made is kept; the references are set once the
    // device is whole.
    Device* device = nullptr;
    if (type == platform::kInputTypeMouse) {
        // A new mouse replaces the mouse_ reference; an earlier one stays in the list.
        if (Mouse* mouse = new Mouse(*this, info.instance)) device = mouse_ = mouse;
    } else if (type == platform::kInputTypeKeyboard) {
        if (Keyboard* keyboard = new Keyboard(*this, info.instance)) device = keyboard_ = keyboard;
    } else if (GameController* controller = new GameController(*this, info.instance, nextControllerNumber_++)) {
        device = lastController_ = controller;
    }
    if (!device) return;
    // Acquire's result is not checked; Poll tries again on a failed read.
    device->Acquire();
    // A refused device is deleted at once; its destructor unregisters it and clears the reference
    // just set, leaving null rather than the earlier device of that kind.
    if (config_.accept && !config_.accept(*device, config_.userData, config_)) delete device;
}

GameController* DeviceManager::LastController() const
{
    return static_cast<GameController*>(lastController_);
}

Mouse* DeviceManager::GetMouse() const
{
    return static_cast<Mouse*>(mouse_);
}

Keyboard* DeviceManager::GetKeyboard() const
{
    return static_cast<Keyboard*>(keyboard_);
}

bool DeviceManager::Register(Device& device)
{
    if (deviceCount_ == kMaxDevices) return false;
    devices_[deviceCount_++] = &device;
    return true;
}

void DeviceManager::Unregister(Device& device)
{
    for (int i = 0; i < deviceCount_; ++i) {
        if (devices_[i] != &device) continue;
        // Swap-remove: removing index 1 of 4 moves the device at 3 to 1, so order is not kept.
        devices_[i] = devices_[--deviceCount_];
        devices_[deviceCount_] = nullptr;
        break;
    }
    // Clearing these keeps GetMouse, GetKeyboard and LastController from returning a deleted
    // device.
    if (keyboard_ == &device) keyboard_ = nullptr;
    if (mouse_ == &device) mouse_ = nullptr;
    if (lastController_ == &device) lastController_ = nullptr;
}

Effect* DeviceManager::FreeEffect() const
{
    for (int i = 0; i < effectCount_; ++i) {
        // Slots are handed out in array order, the lowest free one first.
        if (!effects_[i].IsInUse()) return &effects_[i];
    }
    return nullptr;
}

} // namespace INPUT
