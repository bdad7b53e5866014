// The global event emitter and the player pose objects. The emitter is one
// listener list through which game code sends events, such as device
// commands, to whoever listens; the front end and every viewport system make
// it for their lifetime. SYSTEM::EventEmitter is the base of the player pose
// objects: it binds one player's character to the registry, owning the
// player's "/player/enable" value, which shows or hides the player's model,
// and finding its "/poseMatrices" data, which the renderer reads. The render
// side derives the concrete pose objects.
#pragma once

#include <cstdint>

namespace YOM {
class ListenerList;
class RegisteredDataObject;
} // namespace YOM

namespace SYSTEM {

// What a listener of the emitter (or of the input system) is told: the
// event's id and a pointer to its payload.
struct ListenerEvent {
    std::uint32_t     id;
    void*             data;
};

// The payload: four 32-bit arguments, the first the device slot.
constexpr std::uint32_t kDeviceCommandEventId = 0x10FCA97B;

// Nothing when the emitter exists; it stays null when memory cannot be had.
// The input stack's listener, when there is one, hears it.
void CreateEventEmitter();
void DestroyEventEmitter();
// The emitter, or null.
YOM::ListenerList* GetEventEmitter();
// Tells the emitter's listeners the device command {slot, the three values}.
// Without an emitter nothing is sent, and the first such post says so.
void PostDeviceCommand(std::int32_t slot, std::int32_t value1, std::int32_t value2, std::int32_t value3);

class EventEmitter {
public:
    // The enable value's mode that hides the player; any other shows it.
    static constexpr int kHidden = 1;

    // Not bound: no pose matrices, no enable value, the node at the origin
    // with no rotation.
                      EventEmitter() = default;
                      EventEmitter(const EventEmitter&) = delete;
    EventEmitter&     operator=(const EventEmitter&) = delete;

    // The virtual operations, in their slot order (the render side adds
    // its own after them).
    // Releases the enable value.
    virtual           ~EventEmitter();
    // Once, after construction: the player's path is the format (a registry
    // folder format with one %d) of the index. Takes the player's enable
    // value when the registry has one, which hides the player, and the data
    // of its "/poseMatrices" object.
    virtual void      Bind(const char* format, int index);
    // The pose update of the render side's objects.
    virtual void      Update() {}
    // Whether the enable value is non-zero; false without one.
    virtual bool      IsEnabled() const;

    // kHidden writes 0 to the enable value, any other mode 1; nothing
    // without one.
    void              SetVisible(int mode);
    // The player's enable value ("%s/player/enable" of the path), taken
    // when the registry has it; the player starts hidden.
    void              EnsureEnable(const char* path);
    // The registry's object at the path followed by the suffix, or null.
    static YOM::RegisteredDataObject* FindPlayerObject(const char* path, const char* suffix);

    // Null until bound, or when the registry has no "/poseMatrices" for it.
    void*             GetPoseMatrices() const { return poseMatrices_; }
    bool              HasEnable() const { return enable_ != nullptr; }
    // The player's scene node: its position (x, y, z, 1) and its rotation
    // (x, y, z, w), which the character follows.
    const float*      GetNodePosition() const { return nodePosition_; }
    const float*      GetNodeRotation() const { return nodeRotation_; }

private:
    void*             poseMatrices_ = nullptr;
    YOM::RegisteredDataObject* enable_ = nullptr;
    float             nodePosition_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float             nodeRotation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace SYSTEM
