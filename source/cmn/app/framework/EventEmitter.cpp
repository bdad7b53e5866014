// The global event emitter's list and its device commands, and the player
// pose objects' binding to the registry.
#include "cmn/app/framework/EventEmitter.h"

#include "cmn/app/framework/LayerServices.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/Print.h"

#include <cstdio>
#include <new>

namespace SYSTEM {

namespace {

// The one emitter that CreateEventEmitter makes and DestroyEventEmitter deletes; it is null before
// creation, after destruction, or when the allocation failed.
YOM::ListenerList* g_eventEmitter = nullptr;
// Raised by the first post without an emitter, so the warning prints once; nothing lowers it, so
// later posts without an emitter stay silent.
bool g_postWithoutEmitterTold = false;

// Limit of every joined registry path, terminator included; a longer path is refused rather than
// cut short.
constexpr int kPlayerPathSize = 256;
constexpr const char* kEnableSuffix = "/player/enable";
constexpr const char* kPoseMatricesSuffix = "/poseMatrices";

// The two texts joined into the buffer; false when they do not fit.
bool JoinPlayerPath(char (&buffer)[kPlayerPathSize], const char* path, const char* suffix)
{
    // snprintf returns the length the whole text needs, so 256 or more means the buffer holds a
    // cut path: a 250-character path plus "/poseMatrices" (13) needs 263, and the join fails.
    const int length = std::snprintf(buffer, sizeof buffer, "%s%s", path, suffix);
    return length >= 0 && length < kPlayerPathSize;
}

} // namespace

void CreateEventEmitter()
{
    // A second call keeps the existing emitter and does not add the listener again.
    if (g_eventEmitter) return;
    // With nothrow a failed allocation leaves the emitter null, and every post is then dropped.
    g_eventEmitter = new (std::nothrow) YOM::ListenerList();
    const InputServices& input = GetInputServices();
    // The input stack may have no listener routine installed, or its routine may return null while
    // no input system exists.
    YOM::Listener* listener = input.eventListener ? input.eventListener() : nullptr;
    if (g_eventEmitter && listener) g_eventEmitter->AddListener(listener, 0);
}

void DestroyEventEmitter()
{
    // Deleting null does nothing, so destroying before creation or twice has no effect.
    delete g_eventEmitter;
    g_eventEmitter = nullptr;
}

YOM::ListenerList* GetEventEmitter()
{
    return g_eventEmitter;
}

void PostDeviceCommand(std::int32_t slot, std::int32_t value1, std::int32_t value2, std::int32_t value3)
{
    if (!g_eventEmitter) {
        if (!g_postWithoutEmitterTold)
            PrintToChannel(kPrintChSystem, "PostDeviceCommand: no event emitter, the command to slot %d is dropped\n",
                           static_cast<int>(slot));
        g_postWithoutEmitterTold = true;
        return;
    }
    // The arguments live on this stack frame, so listeners can reach them only during Notify.
    std::int32_t arguments[4] = {slot, value1, value2, value3};
    ListenerEvent event = {kDeviceCommandEventId, arguments};
    g_eventEmitter->Notify(&event);
}

EventEmitter::~EventEmitter()
{
    // The enable value is only released when EnsureEnable created one.
    if (enable_) YOM::ReleaseDataObject(enable_);
    enable_ = nullptr;
}

void EventEmitter::Bind(const char* format, int index)
{
    char path[kPlayerPathSize];
    // The format gets the index as its one argument; a path that does not fit leaves the object
    // unbound, with no enable value and null pose matrices.
    const int length = std::snprintf(path, sizeof path, format, index);
    if (length < 0 || length >= kPlayerPathSize) return;
    EnsureEnable(path);
    // Looked up after EnsureEnable, so the player is already hidden when the matrices are found.
    YOM::RegisteredDataObject* matrices = FindPlayerObject(path, kPoseMatricesSuffix);
    poseMatrices_ = matrices ? matrices->Value() : nullptr;
}

void EventEmitter::EnsureEnable(const char* path)
{
    char enablePath[kPlayerPathSize];
    // The value is created only once, and only when the registry already holds the joined path; a
    // failed join or lookup leaves enable_ null.
    if (!enable_ && JoinPlayerPath(enablePath, path, kEnableSuffix) && FindPlayerObject(path, kEnableSuffix))
        YOM::CreateDataObject(&enable_, YOM::kTypeBool, enablePath);
    if (!enable_) return;
    // Every call writes 0, even when the value already existed, so calling again hides the player
    // again.
    const std::int32_t hidden = 0;
    enable_->SetValue(&hidden);
}

void EventEmitter::SetVisible(int mode)
{
    if (!enable_) return;
    // Only kHidden (1) hides; mode 0, 2 or any other value writes 1.
    const std::int32_t shown = mode == kHidden ? 0 : 1;
    enable_->SetValue(&shown);
}

bool EventEmitter::IsEnabled() const
{
    // Covers both a missing object and an object with no storage behind it.
    if (!enable_ || !enable_->Value()) return false;
    // Read as a 32-bit integer, the width that SetVisible and EnsureEnable write.
    return *static_cast<const std::int32_t*>(enable_->Value()) != 0;
}

YOM::RegisteredDataObject* EventEmitter::FindPlayerObject(const char* path, const char* suffix)
{
    char joined[kPlayerPathSize];
    YOM::RegistryFolder* registry = YOM::GetRegistry();
    // Null when there is no registry, when the joined path does not fit, or when the registry
    // lacks it.
    return registry && JoinPlayerPath(joined, path, suffix) ? registry->Find(joined) : nullptr;
}

} // namespace SYSTEM
