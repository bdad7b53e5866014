// The match's render update: the layer switches and the render updates of
// each member's frame.
#include "cmn/app/shell/QorRenderUpdateObject.h"

#include "cmn/app/shell/MatchViewportSystem.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <cstring>

namespace {

// Indexed by Layer, so the order must match the enum. The static_assert checks only the count.
constexpr const char* kLayerPaths[] = {
    "primary/playerLayer_offplay/enable",
    "primary/stadium_offplay/enable",
    "primary/stadium_offplay_jumbotron/enable",
    "primary/z_billboards/enable",
    "primary/onPlay_actors/enable",
    "primary_postProcess/postProcess/enable",
    "primary_backBuffer/backBufferLayer/enable",
    "primary/ice0_reflectionsx/enable",
};

// Shared by every instance. A constructor sets it to 60, and each Notify on any instance counts it
// down once.
std::int32_t g_backBufferCountdown = 0;

// The broadcast camera's off-play shots.
bool IsOffPlayShot(int cameraState)
{
    return cameraState >= 1 && cameraState <= 3;
}

} // namespace

void SetBackBufferCountdown(std::int32_t frames)
{
    g_backBufferCountdown = frames;
}

QorRenderUpdateObject::QorRenderUpdateObject(SYSTEM::System& parent, QorSystem& game)
    : ListenerObject(parent, "QorRenderUpdateObject", kPriority), game_(game)
{
    static_assert(sizeof kLayerPaths / sizeof kLayerPaths[0] == kLayerCount);
    // An entry may stay null when creation fails. Set and the destructor both check for that.
    for (int i = 0; i < kLayerCount; ++i) YOM::CreateDataObject(&layers_[i], YOM::kTypeBool, kLayerPaths[i]);
    g_backBufferCountdown = kBackBufferFrames;
}

QorRenderUpdateObject::~QorRenderUpdateObject()
{
    for (YOM::RegisteredDataObject* layer : layers_) {
        if (layer) YOM::ReleaseDataObject(layer);
    }
}

void QorRenderUpdateObject::Set(Layer layer, bool value)
{
    YOM::RegisteredDataObject* object = layers_[layer];
    if (!object || !object->Value()) return;
    const std::int32_t wanted = value ? 1 : 0;
    std::int32_t current;
    // The stored value is copied out as a 32-bit integer, not read through a cast pointer.
    std::memcpy(&current, object->Value(), sizeof current);
    // Written only on a change, so a frame that keeps a layer as it is makes no write.
    if (current != wanted) object->SetValue(&wanted);
}

void QorRenderUpdateObject::Notify(SYSTEM::RenderMember& member)
{
    const SessionServices& services = game_.GetSessionServices();
    MatchViewportSystem* match = game_.GetMatchSystem();
    // Watching the replay counts as off-play whatever the broadcast camera shows.
    const bool replayViewing = match && match->GetMainReplayViewport().IsEnabled();
    const bool offPlay = IsOffPlayShot(services.getBroadcastCameraState()) || replayViewing;
    for (Layer layer : {kPlayerLayerOffPlay, kStadiumOffPlay, kJumbotronOffPlay, kBillboards}) Set(layer, offPlay);
    Set(kOnPlayActors, !offPlay);
    // Post-process is on off-play, while play is stopped, or in the skills mini-game.
    Set(kPostProcess, offPlay || services.isPlayStopped() || game_.IsSkillsMiniGame());
    Set(kIceReflections, true);
    // With the countdown at 60, the layer is on for the next 60 Notify calls, whose counts run 60
    // down to 1, and off from the 61st. The count is per Notify call, not per displayed frame.
    Set(kBackBufferLayer, g_backBufferCountdown > 0);
    if (g_backBufferCountdown > 0) --g_backBufferCountdown;
    // The render updates run after every layer has been set for this member.
    services.updateMemberView(member);
    services.renderWorldUpdate();
    services.renderPlayersUpdate();
    services.renderArenaUpdate();
}
