// PlayerBodyLayers: a player's body-part layers, whose listener hears the
// events of the player's state player. The face and hand events set the
// character's face or hand animation variable and restart that layer's
// state at once; the cut-scene event changes the player's actor record
// through the cut-scene manager.
#pragma once

#include "cmn/anim/BodyPartAnimLayers.h"
#include "cmn/behaviour/ListenerList.h"

#include <cstdint>

namespace Dravo {
class Handle;
class VariableBlock;
} // namespace Dravo

namespace YOM {
struct TypedValue;
}

class PlayerBodyLayers : public BodyPartAnimLayers {
public:
    // The event type ids the layers act on, and the variables they set.
    static constexpr std::uint32_t kFaceAnimEvent = 67292583;
    static constexpr std::uint32_t kLeftHandAnimEvent = 71846958;
    static constexpr std::uint32_t kRightHandAnimEvent = 71848692;
    static constexpr std::uint32_t kCutSceneRecordEvent = 77231990;
    static constexpr std::int32_t kFaceAnimVariable = 2;
    static constexpr std::int32_t kLeftHandAnimVariable = 3;
    static constexpr std::int32_t kRightHandAnimVariable = 4;

    // The states the face, left-hand and right-hand layers play.
    struct LayerStates {
        Dravo::Handle* face;
        Dravo::Handle* leftHand;
        Dravo::Handle* rightHand;
    };

    // Over the body rig; the character's variable block (none: no variable
    // is set) and the layers' states outlive the layers.
    PlayerBodyLayers(const AnimRig& bodyRig, Dravo::VariableBlock* variables, const LayerStates& states);

    // What the player's listener list holds for the layers.
    YOM::Listener* GetListener() { return &listener_; }
    // One event's payload object: its type id and the payload, whose first
    // word is the value.
    void OnEvent(const YOM::TypedValue& payload);

private:
    class EventListener final : public YOM::Listener {
    public:
        explicit EventListener(PlayerBodyLayers& owner) : owner_(owner) {}
        int OnNotify(void* argument) override;

    private:
        PlayerBodyLayers& owner_;
    };

    void PlayLayer(std::int32_t variable, std::int32_t value, AnimStatePlayer* player, Dravo::Handle* state);

    Dravo::VariableBlock* variables_;
    LayerStates states_;
    EventListener listener_{*this};
};
