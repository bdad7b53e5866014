// The body-part layers: set-up of the head and hand layers, their updates,
// and hanging their rigs from the body's world matrices.
#include "cmn/anim/BodyPartAnimLayers.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimRig.h"
#include "cmn/core/math/Matrix.h"

#include <cmath>
#include <initializer_list>

namespace {

// The order must match the AttachPoint enum, since attachBones_ is indexed by it.
constexpr const char* kAttachBoneNames[] = {"UpperSpine", "Neck", "Head", "LHand", "RHand"};

// The right hand plays the hand rig mirrored: scaled by (-1, 1, 1), then
// turned half about the vertical axis, in the hand's own frame.
ZK::Math::Matrix44 MirroredHandFrame()
{
    const ZK::Math::Vector3 flip{-1.0f, 1.0f, 1.0f};
    ZK::Math::Matrix44 scale, turn, frame;
    ZK::Math::Matrix44::MakeScale(&flip, &scale);
    ZK::Math::Matrix44::RotationY(3.1415927f, &turn);
    // The frame is the product of the (-1, 1, 1) scale and the half turn about Y, multiplied in
    // that order.
    ZK::Math::Matrix44::Mul(&scale, &turn, &frame);
    return frame;
}

} // namespace

BodyPartAnimLayers::BodyPartAnimLayers(const AnimRig& bodyRig)
{
    for (Layer& layer : layers_) {
        layer.active = layer.owned = false;
        layer.controller = nullptr;
        // Both anchors start as (0, 0, 0, 1).
        for (float* v : {layer.anchorPosition, layer.anchorRotation}) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
    }
    // Each bone index is narrowed to int16, and a bone the body rig lacks keeps -1.
    for (int point = 0; point < kAttachPoints; ++point)
        attachBones_[point] = static_cast<std::int16_t>(bodyRig.GetBoneIndex(kAttachBoneNames[point]));
}

BodyPartAnimLayers::~BodyPartAnimLayers()
{
    // Only controllers the layers made are deleted; the owner's body controller is left alone.
    for (Layer& layer : layers_) ReleaseOwned(layer);
}

void BodyPartAnimLayers::ReleaseOwned(Layer& layer)
{
    if (layer.owned && layer.controller) {
        // Slots are released before the controller is deleted.
        layer.controller->ReleaseAllSlots();
        delete layer.controller;
    }
    // A controller the layer did not make stays set here; only one the layer owned is cleared.
    if (layer.owned) layer.controller = nullptr;
    layer.owned = false;
}

void BodyPartAnimLayers::SetupLayers(const LayerSetup& head, const LayerSetup& leftHand, const LayerSetup& rightHand)
{
    SetupLayer(kHeadLayer, head);
    SetupLayer(kLeftHandLayer, leftHand);
    SetupLayer(kRightHandLayer, rightHand);
}

void BodyPartAnimLayers::SetupLayer(int index, const LayerSetup& setup)
{
    Layer& layer = layers_[index];
    // Without a rig, the layer becomes active but keeps any controller given to it from outside,
    // and Update skips it because the layer owns none.
    ReleaseOwned(layer);
    layer.player.Reset();
    layer.active = true;
    if (!setup.rig) return;
    layer.controller = new AnimAnchorController;
    if (!layer.controller) return;
    // The layer is marked owned before binding, so the destructor and ReleaseOwned delete this
    // controller.
    layer.owned = true;
    layer.controller->Bind(setup.rig, setup.matrices);
    layer.controller->SetAnchorSource(layer.anchorPosition, layer.anchorRotation);
    layer.player.SetBlendOutput(layer.controller);
    // A null listener leaves the player's current listener in place.
    if (setup.listener) layer.player.SetListener(setup.listener);
    layer.player.SetVariables(setup.variables);
}

void BodyPartAnimLayers::SetLayerController(int index, AnimAnchorController* controller)
{
    Layer& layer = layers_[index];
    ReleaseOwned(layer);
    layer.controller = controller;
    layer.player.SetBlendOutput(controller);
}

void BodyPartAnimLayers::Update(float dt)
{
    // The body layer is skipped, along with any layer without its own controller. Each player runs
    // before its controller, so the controller reads the blend output of this same update.
    for (int i = kHeadLayer; i < kLayerCount; ++i) {
        Layer& layer = layers_[i];
        if (!layer.owned) continue;
        layer.player.Update(dt);
        layer.controller->Update(AnimAnchorController::kManageSlots);
    }
}

void BodyPartAnimLayers::Attach(int mode)
{
    AnimAnchorController* body = layers_[kBodyLayer].controller;
    // Attach needs a body controller that has matrices; otherwise no layer is touched.
    if (!body || !body->GetMatrices()) return;
    // The body's current row is switched to world mode before its matrices are read.
    body->SetAnchorMode(body->GetCurrentRowIndex(), AnimAnchorController::kRowWorld);
    const ZK::Math::Matrix44* world = body->GetMatrices();
    static constexpr AttachPoint kHeadPoints[] = {kUpperSpine, kNeck, kHead};
    static constexpr AttachPoint kLeftPoints[] = {kLeftHand};
    static constexpr AttachPoint kRightPoints[] = {kRightHand};
    // The head takes three body matrices and is masked; each hand takes one, and only the right
    // hand is mirrored.
    HangFromBody(layers_[kHeadLayer], world, kHeadPoints, 3, false, true, mode);
    HangFromBody(layers_[kLeftHandLayer], world, kLeftPoints, 1, false, false, mode);
    HangFromBody(layers_[kRightHandLayer], world, kRightPoints, 1, true, false, mode);
}

void BodyPartAnimLayers::HangFromBody(Layer& layer, const ZK::Math::Matrix44* body, const AttachPoint* points, int count,
                                      bool mirrored, bool masked, int mode)
{
    AnimAnchorController* controller = layer.controller;
    ZK::Math::Matrix44* matrices = controller ? controller->GetMatrices() : nullptr;
    // A layer with no controller, no matrices or no rig is left as it is.
    if (!matrices || !controller->GetRig()) return;
    const int row = controller->GetCurrentRowIndex();
    controller->SetAnchorMode(row, AnimAnchorController::kRowLocal);
    for (int i = 0; i < count; ++i) {
        // A body without the bone leaves the rig's own matrix.
        const int bone = attachBones_[points[i]];
        // Layer matrix i takes the body's world matrix for point i.
        if (bone >= 0) matrices[i] = body[bone];
    }
    // The right hand overwrites the plain copy in matrix 0 with the mirrored frame times the
    // body's hand matrix.
    if (mirrored && attachBones_[points[0]] >= 0) {
        // The mirrored frame is built once, on first use.
        static const ZK::Math::Matrix44 kMirroredHand = MirroredHandFrame();
        ZK::Math::Matrix44::Mul(&kMirroredHand, &body[attachBones_[points[0]]], &matrices[0]);
    }
    AnimRig& rig = *controller->GetRig();
    if (masked) {
        // The world pass runs with the bone mask on. The mask is then turned off before any
        // world-to-skinning pass, so that pass covers every bone.
        rig.SetBoneMask(true);
        rig.SkeletonMatrices(matrices, kAttachWorld);
        rig.SetBoneMask(false);
        if (mode == kAttachSkinned) rig.SkeletonMatrices(matrices, kWorldToSkinning);
    } else {
        // An unmasked layer does its whole conversion in one pass of the given mode.
        rig.SkeletonMatrices(matrices, mode);
    }
    // The matrices no longer hold the row's local conversion, so the next
    // attach converts the row again instead of passing world matrices on.
    controller->SetRowMode(row, mode == kAttachSkinned ? AnimAnchorController::kRowSkinning
                                                        : AnimAnchorController::kRowWorld);
}

void BodyPartAnimLayers::CopyBlendedPoses()
{
    // The body layer is skipped; its controller belongs to the owner.
    for (int i = kHeadLayer; i < kLayerCount; ++i)
        if (layers_[i].controller) layers_[i].controller->CopyBlendedPoseToRow();
}

void BodyPartAnimLayers::ReleaseAllSlots()
{
    // This covers all four layers, the body included.
    for (Layer& layer : layers_)
        if (layer.controller) layer.controller->ReleaseAllSlots();
}

void BodyPartAnimLayers::ResetPlayers()
{
    // Only the head and hand players are reset; the body layer's player is not touched.
    for (int i = kHeadLayer; i < kLayerCount; ++i) layers_[i].player.Reset();
}
