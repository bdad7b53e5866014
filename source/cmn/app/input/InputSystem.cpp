// The input system: its set-up, its slots and its listeners.
#include "cmn/app/input/InputSystem.h"

#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/input/Device.h"
#include "cmn/app/input/DeviceManager.h"
#include "cmn/app/input/DeviceSlot.h"
#include "cmn/app/input/WindowPointer.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/Print.h"

#include <cstring>
#include <new>

namespace INPUT {

namespace {

// Set by Create and cleared by Destroy; AcceptDevice and TickInstance reach the system only
// through it.
InputSystem* g_inputSystem = nullptr;
// Which slots hold a device.
std::int32_t g_slotPresent[kInputSlotCount] = {};

// Passed to the device manager as its event ring size.
constexpr int kInputEventRingSize = 32;

bool IsSlot(int slot)
{
    return slot >= 0 && slot < kInputSlotCount;
}

void TickInstance()
{
    // Ticks are dropped while there is no system.
    if (g_inputSystem) g_inputSystem->Tick();
}

void CreateInputStack(SYSTEM::System& context)
{
    // The window pointer is made after the input system and destroyed before it.
    InputSystem::Create(context);
    WindowPointer::Create();
}

void DestroyInputStack()
{
    WindowPointer::Destroy();
    InputSystem::Destroy();
}

} // namespace

InputSystem::InputUpdate::InputUpdate(SYSTEM::System& parent, InputSystem& input)
    : UpdateObject(parent, "InputSystem", 0), input_(input)
{
}

void InputSystem::InputUpdate::Update(TimeValue frameTime)
{
    input_.Update(frameTime);
}

void InputSystem::Create(SYSTEM::System& system)
{
    if (g_inputSystem) return;
    // Slot presence is cleared before the system exists, since the destructor and every slot
    // lookup check it.
    std::memset(g_slotPresent, 0, sizeof g_slotPresent);
    g_inputSystem = new (std::nothrow) InputSystem(system);
    // SetUp runs only after the global is set, because AcceptDevice, the device manager's accept
    // callback, finds the system through it.
    if (g_inputSystem) g_inputSystem->SetUp();
}

void InputSystem::Destroy()
{
    delete g_inputSystem;
    g_inputSystem = nullptr;
}

InputSystem* InputSystem::Instance()
{
    return g_inputSystem;
}

InputSystem::InputSystem(SYSTEM::System& system) : update_(system, *this)
{
    slotFactory_ = DeviceSlotFactory::CreateInstance();
    // One block holds every slot, SlotSize bytes apart; without a factory or the block, OccupySlot
    // refuses every device.
    if (slotFactory_)
        slotMemory_ = new (std::nothrow) unsigned char[static_cast<std::size_t>(kInputSlotCount * slotFactory_->SlotSize())];
}

void InputSystem::SetUp()
{
    allocator_ = new (std::nothrow) ForwardingAllocator(&heap_, "INPUT::InputSystem");
    // The allocator is reference counted and this reference is given back in the destructor;
    // without it the device manager is never started and DrainDeviceEvents does nothing.
    if (allocator_) allocator_->AddRef();
    DeviceManagerConfig config;
    config.allocator = allocator_;
    config.accept = &InputSystem::AcceptDevice;
    config.eventRingSize = kInputEventRingSize;
    // No effect slots are asked for.
    config.effectSlots = 0;
    if (allocator_) deviceManager_ = StartDeviceManager(config);
}

InputSystem::~InputSystem()
{
    for (int i = 0; i < kInputSlotCount; ++i) {
        // Slots are destroyed in place before their shared block is freed below.
        if (g_slotPresent[i] && slots_[i]) slotFactory_->Destroy(slots_[i]);
        slots_[i] = nullptr;
        g_slotPresent[i] = 0;
    }
    delete[] slotMemory_;
    if (deviceManager_) deviceManager_->Release();
    if (allocator_) allocator_->Release();
    DeviceSlotFactory::DestroyInstance();
}

int InputSystem::AcceptDevice(Device& device, void*, const DeviceManagerConfig&)
{
    InputSystem* input = g_inputSystem;
    // Keyboards and mice are let go, given a new cooperative level and acquired again before
    // anything else, even when the device is then refused.
    if (device.GetKind() == kDeviceKeyboard || device.GetKind() == kDeviceMouse) {
        if (platform::InputDevice* platformDevice = device.GetPlatformDevice()) {
            platformDevice->Unacquire();
            platformDevice->SetCooperativeLevel(false, true);
        }
        device.Acquire();
    }
    // Refused when there is no system or the slot count is reached; accepted devices other than
    // keyboards get no slot here.
    if (!input || input->deviceCount_ >= kInputSlotCount) return 0;
    if (device.GetKind() == kDeviceKeyboard) input->AddDevice(device);
    return 1;
}

bool InputSystem::OccupySlot(Device& device)
{
    if (!slotFactory_ || !slotMemory_) return false;
    const int index = slotFactory_->FirstFreeSlot();
    // Example: with a SlotSize of 128, index 2 is built 256 bytes into the block; Create picks
    // that same first free index itself.
    DeviceSlot* slot = slotFactory_->Create(device, slotMemory_ + index * slotFactory_->SlotSize());
    // A device of another kind gets no slot and the count stays.
    if (!slot) return false;
    slots_[index] = slot;
    g_slotPresent[index] = 1;
    ++deviceCount_;
    return true;
}

void InputSystem::AddDevice(Device& device)
{
    // Whether a slot was taken is not reported.
    OccupySlot(device);
}

DeviceChange InputSystem::ChangeOf(int slot, DeviceChangeKind change) const
{
    DeviceChange event = {};
    event.slot = slot;
    event.change = change;
    const DeviceSlot* deviceSlot = slots_[slot];
    // The event is zeroed and at most 31 characters are copied, so the name always ends in a
    // terminator and longer names are cut.
    std::strncpy(event.name, deviceSlot->Name(), kDeviceChangeNameSize - 1);
    // Removal events leave isPad and the counts at 0; any non-keyboard device counts as a pad.
    if (change == kDeviceAdded) {
        event.isPad = deviceSlot->GetDevice()->GetKind() != kDeviceKeyboard;
        event.buttonCount = deviceSlot->GetDevice()->GetButtonCount();
        event.hatCount = deviceSlot->GetDevice()->GetHatCount();
    }
    return event;
}

void InputSystem::Notify(YOM::ListenerList& listeners, DeviceChange& change)
{
    // The payload lives on the caller's stack, so listeners may only read it during the call.
    ListenerEvent event = {kDeviceChangeEventId, &change};
    listeners.Notify(&event);
}

void InputSystem::DrainDeviceEvents()
{
    if (!deviceManager_) return;
    // The manager is updated first so this drain sees its latest events.
    deviceManager_->Update();
    while (DeviceEvent* event = deviceManager_->NextEvent()) {
        if (event->state == kEventConnected) {
            // With every slot taken the arrival is dropped, not queued.
            if (deviceCount_ >= kInputSlotCount) continue;
            // Read before OccupySlot, so it names the slot about to be filled.
            const int index = slotFactory_ ? slotFactory_->FirstFreeSlot() : 0;
            if (!OccupySlot(*event->device)) continue;
            PrintToChannel(kPrintChDebug, "Input device \"%s\" arrived in slot %d\n", slots_[index]->Name(), index);
            DeviceChange change = ChangeOf(index, kDeviceAdded);
            Notify(listeners_, change);
        } else if (event->state == kEventRemoved) {
            for (int i = 0; i < kInputSlotCount; ++i) {
                // The first slot holding the device is cleared; ChangeOf runs before Destroy
                // because it reads the slot's name and device.
                if (!g_slotPresent[i] || slots_[i]->GetDevice() != event->device) continue;
                PrintToChannel(kPrintChDebug, "Input device \"%s\" left slot %d\n", slots_[i]->Name(), i);
                DeviceChange change = ChangeOf(i, kDeviceRemoved);
                Notify(listeners_, change);
                slotFactory_->Destroy(slots_[i]);
                slots_[i] = nullptr;
                --deviceCount_;
                g_slotPresent[i] = 0;
                break;
            }
        }
    }
}

void InputSystem::Update(TimeValue)
{
    DrainDeviceEvents();
    if (pendingCount_ == 0) return;
    // Listeners added since the last update get a temporary list of their own, so only they hear
    // every present slot announced as added; listeners already in place are not told again.
    YOM::ListenerList welcome;
    for (int p = 0; p < pendingCount_; ++p) welcome.AddListener(pending_[p], 0);
    for (int i = 0; i < kInputSlotCount; ++i) {
        if (!g_slotPresent[i]) continue;
        DeviceChange change = ChangeOf(i, kDeviceAdded);
        Notify(welcome, change);
    }
    for (int p = 0; p < pendingCount_; ++p) {
        welcome.RemoveListener(pending_[p]);
        // They join the main list only after this update's drained events, which the announcements
        // above already covered for them.
        listeners_.AddListener(pending_[p], 0);
        pending_[p] = nullptr;
    }
    pendingCount_ = 0;
}

void InputSystem::Tick()
{
    // The count stops at kMaxTicks.
    if (tickCount_ < kMaxTicks) ++tickCount_;
    for (int i = 0; i < kInputSlotCount; ++i) {
        if (!g_slotPresent[i]) continue;
        // Each present slot is updated with a stamp of 0 and its frame copied; absent slots keep
        // the last frame copied for them.
        slots_[i]->Update(0);
        rawFrames_[i] = slots_[i]->TakeRawFrame();
    }
}

void InputSystem::LowerTickCount()
{
    // Never goes below 0.
    if (tickCount_ > 0) --tickCount_;
}

bool InputSystem::AddListener(YOM::Listener* listener)
{
    // At most kMaxPendingListeners may wait for the next update.
    if (pendingCount_ >= kMaxPendingListeners) {
        PrintToChannel(kPrintChInput, "INPUT: a third listener before the next update is refused\n");
        return false;
    }
    pending_[pendingCount_++] = listener;
    return true;
}

void InputSystem::RemoveListener(YOM::Listener* listener)
{
    listeners_.RemoveListener(listener);
    for (int p = 0; p < pendingCount_; ++p) {
        if (pending_[p] != listener) continue;
        // The last pending listener fills the hole, so pending order is not kept.
        pending_[p] = pending_[--pendingCount_];
        pending_[pendingCount_] = nullptr;
        break;
    }
}

const RawFrame& InputSystem::GetRawFrame(int slot) const
{
    // Out-of-range slots read slot 0's frame.
    return rawFrames_[IsSlot(slot) ? slot : 0];
}

bool InputSystem::IsSlotPresent(int slot) const
{
    return IsSlot(slot) && g_slotPresent[slot];
}

DeviceSlot* InputSystem::GetSlot(int slot) const
{
    return IsSlotPresent(slot) ? slots_[slot] : nullptr;
}

const char* InputSystem::GetSlotName(int slot) const
{
    const DeviceSlot* deviceSlot = GetSlot(slot);
    // An empty slot reads as the empty string.
    return deviceSlot ? deviceSlot->Name() : "";
}

bool InputSystem::HasForceFeedback(int slot) const
{
    const DeviceSlot* deviceSlot = GetSlot(slot);
    return deviceSlot && (deviceSlot->GetDevice()->GetCapabilityFlags() & kDeviceForceFeedback);
}

bool InputSystem::IsPadSlot(int slot) const
{
    const DeviceSlot* deviceSlot = GetSlot(slot);
    return deviceSlot && deviceSlot->IsPad();
}

void InputSystem::SetSlotProfile(int slot, const ControllerProfile* profile)
{
    // Only the pointer is kept, so the profile must outlive its use by the slot; empty slots
    // ignore it.
    if (DeviceSlot* deviceSlot = GetSlot(slot)) deviceSlot->SetProfile(profile);
}

int InputSystem::HandleEvent(const ListenerEvent& event)
{
    // Other event ids are ignored with 0.
    if (event.id != kDeviceCommandEventId) return 0;
    return SendDeviceCommand(static_cast<const std::int32_t*>(event.data));
}

int InputSystem::SendDeviceCommand(const std::int32_t* arguments)
{
    // The first argument is the slot index; an empty slot answers 0.
    DeviceSlot* deviceSlot = GetSlot(arguments[0]);
    return deviceSlot ? deviceSlot->SendCommand(arguments) : 0;
}

int InputSystem::OnNotify(void* argument)
{
    // The argument must point at a ListenerEvent.
    return HandleEvent(*static_cast<const ListenerEvent*>(argument));
}

void InstallInputServices()
{
    // The listener getter returns the live system, or null before Create and after Destroy.
    SYSTEM::SetInputServices({&CreateInputStack, &TickInstance, &DestroyInputStack,
                              []() -> YOM::Listener* { return InputSystem::Instance(); }});
}

} // namespace INPUT
