// A player's body-part layers and the events they hear.
#include "cmn/anim/player/PlayerBodyLayers.h"

#include "cmn/anim/Variables.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/present/ScriptsManager.h"

#include <cstring>

namespace {

// The cut-scene event's values.
constexpr std::int32_t kCutSceneEnableRecord = 0;
// The values compared with the cut-scene event's first word; any other value does nothing.
constexpr std::int32_t kCutSceneHideStick = 1;

} // namespace

PlayerBodyLayers::PlayerBodyLayers(const AnimRig& bodyRig, Dravo::VariableBlock* variables, const LayerStates& states)
    : BodyPartAnimLayers(bodyRig), variables_(variables), states_(states)
{
}

// The argument is taken as the event's YOM::TypedValue; a null argument is ignored, and the result
// is 0 either way.
int PlayerBodyLayers::EventListener::OnNotify(void* argument)
{
    if (argument) owner_.OnEvent(*static_cast<const YOM::TypedValue*>(argument));
    return 0;
}

void PlayerBodyLayers::OnEvent(const YOM::TypedValue& payload)
{
    // A payload with no value pointer is dropped before its first word is read.
    if (!payload.value) return;
    std::int32_t value = 0;
    // Copying the four bytes out makes no demand on the payload's alignment.
    std::memcpy(&value, payload.value, sizeof value);
    switch (payload.type) {
    // Layers 1, 2 and 3 are the face, left hand and right hand, each paired with its own variable
    // and state.
    case kFaceAnimEvent: PlayLayer(kFaceAnimVariable, value, GetLayer1Player(), states_.face); break;
    case kLeftHandAnimEvent: PlayLayer(kLeftHandAnimVariable, value, GetLayer2Player(), states_.leftHand); break;
    case kRightHandAnimEvent: PlayLayer(kRightHandAnimVariable, value, GetLayer3Player(), states_.rightHand); break;
    case kCutSceneRecordEvent:
        // With no cut-scene manager the event is ignored; the layers' own listener is what
        // identifies the player to it.
        if (ScriptsManager* scripts = ScriptsManager::Instance()) {
            if (value == kCutSceneHideStick) scripts->HidePlayerStick(&listener_);
            if (value == kCutSceneEnableRecord) scripts->EnablePlayerRecord(&listener_);
        }
        break;
    default: break;
    }
}

void PlayerBodyLayers::PlayLayer(std::int32_t variable, std::int32_t value, AnimStatePlayer* player,
                                 Dravo::Handle* state)
{
    // The variable is set before the restart below, so the state replayed from time 0 can read the
    // new value.
    if (variables_) variables_->SetInt(variable, value);
    player->Reset();
    player->PlayImmediately(state, 0.0f);
}
