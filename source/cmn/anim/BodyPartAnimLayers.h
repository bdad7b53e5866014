// BodyPartAnimLayers: a character whose head and hands have rigs of their
// own, animated as four layers. Layer 0 is the body, driven by a controller
// that the owner supplies; layers 1 to 3 (head, left hand, right hand) each
// play their own states through a state player and a controller made here.
// After the body is evaluated, the body's world matrices of "UpperSpine",
// "Neck" and "Head" become the first three matrices of the head rig and
// those of "LHand" and "RHand" the first of the hand rigs, so that those
// rigs hang from the body; the right hand uses the hand rig mirrored.
#pragma once

#include "cmn/anim/AnimStatePlayer.h"

#include <cstdint>

class AnimAnchorController;
class AnimRig;

namespace ZK::Math {
struct Matrix44;
}

class BodyPartAnimLayers {
public:
    static constexpr int kLayerCount = 4;
    enum LayerIndex : int { kBodyLayer = 0, kHeadLayer = 1, kLeftHandLayer = 2, kRightHandLayer = 3 };

    // What a head or hand layer is set up with: the character's variable
    // block its states are evaluated through, its rig (none: the layer has
    // no controller) and the matrices the rig's rows convert into, and the
    // listener of its state player (none: the player keeps its own).
    struct LayerSetup {
        Dravo::VariableBlock* variables;
        AnimRig* rig;
        ZK::Math::Matrix44* matrices;
        YOM::Listener* listener;
    };

    // Construct: four empty layers, and the five attach bones looked up in
    // the body rig (-1 for one it lacks).
    explicit BodyPartAnimLayers(const AnimRig& bodyRig);
    BodyPartAnimLayers(const BodyPartAnimLayers&) = delete;
    BodyPartAnimLayers& operator=(const BodyPartAnimLayers&) = delete;
    // Deletes the controllers the layers made.
    virtual ~BodyPartAnimLayers();

    // SetupLayer of the head, the left hand and the right hand.
    void SetupLayers(const LayerSetup& head, const LayerSetup& leftHand, const LayerSetup& rightHand);
    // Releases the layer's own controller and resets its player; the layer
    // becomes active; with a rig a new controller is bound to it, anchored
    // at the layer's anchor, and becomes the player's blend output.
    void SetupLayer(int layer, const LayerSetup& setup);
    // The owner's controller for the layer (not deleted here), which also
    // becomes the blend output of the layer's player.
    void SetBodyController(AnimAnchorController* controller) { SetLayerController(kBodyLayer, controller); }
    void SetLayer1Controller(AnimAnchorController* controller) { SetLayerController(kHeadLayer, controller); }
    void SetLayer2Controller(AnimAnchorController* controller) { SetLayerController(kLeftHandLayer, controller); }
    void SetLayer3Controller(AnimAnchorController* controller) { SetLayerController(kRightHandLayer, controller); }
    AnimAnchorController* GetBodyController() const { return layers_[kBodyLayer].controller; }
    AnimAnchorController* GetLayer1Controller() const { return layers_[kHeadLayer].controller; }
    AnimAnchorController* GetLayer2Controller() const { return layers_[kLeftHandLayer].controller; }
    AnimAnchorController* GetLayer3Controller() const { return layers_[kRightHandLayer].controller; }
    AnimStatePlayer* GetLayer1Player() { return &layers_[kHeadLayer].player; }
    AnimStatePlayer* GetLayer2Player() { return &layers_[kLeftHandLayer].player; }
    AnimStatePlayer* GetLayer3Player() { return &layers_[kRightHandLayer].player; }
    bool IsLayerActive(int layer) const { return layers_[layer].active; }

    // For each head and hand layer with its own controller: its player's
    // update, then its controller's (slots kept, no root motion).
    void Update(float dt);
    // After the body has been evaluated: the head and hands take the body's
    // world matrices and become world matrices, or skinning matrices.
    void AttachToBody() { Attach(kAttachWorld); }
    void AttachToBodySkinned() { Attach(kAttachSkinned); }
    void SetViewFlag(bool on) { viewFlag_ = on; }
    bool GetViewFlag() const { return viewFlag_; }
    // The rig's blended pose into the current row of each head and hand
    // controller.
    void CopyBlendedPoses();
    void ReleaseAllSlots();
    // Resets the head and hand players.
    void ResetPlayers();

    // The body rig's bone of each attach point, -1 when it lacks it.
    int GetAttachBone(int point) const { return attachBones_[point]; }

private:
    enum AttachPoint : int { kUpperSpine, kNeck, kHead, kLeftHand, kRightHand, kAttachPoints };
    // Skeleton-matrices passes: local to world, world to skinning, both.
    static constexpr int kAttachWorld = 0;
    static constexpr int kWorldToSkinning = 1;
    static constexpr int kAttachSkinned = 2;

    struct Layer {
        bool active;
        bool owned;
        AnimAnchorController* controller;
        AnimStatePlayer player;
        float anchorPosition[4];
        float anchorRotation[4];
    };

    void SetLayerController(int layer, AnimAnchorController* controller);
    // Deletes the layer's controller when the layer made it.
    void ReleaseOwned(Layer& layer);
    void Attach(int mode);
    // The layer's local matrices with the body's world matrix of each point
    // from the first on, then the skeleton pass in the mode, with the rig's
    // bone mask on when masked; the row then holds what the pass made.
    void HangFromBody(Layer& layer, const ZK::Math::Matrix44* body, const AttachPoint* points, int count, bool mirrored,
                      bool masked, int mode);

    Layer layers_[kLayerCount];
    std::int16_t attachBones_[kAttachPoints];
    bool viewFlag_ = false;
};
