// PlayerAnimation: a hockey player's animation object, the player's pose
// object in the replay's evaluator sense. It plays the player's numbered
// animations through its controller and state player, evaluates the pose
// once per tick, keeps the root motion the AI reads, turns the head towards
// a look target and records the head and grip in the replay. The interface
// of its actor speaks to it in list numbers; the request queue of its pose
// object asks the player motion set's "State" motion for a child to play.
#pragma once

#include "cmn/anim/PlayerAnimState.h"
#include "cmn/anim/PlayerRootMotion.h"
#include "cmn/anim/player/PlayerBodyLayers.h"
#include "cmn/app/replay/TrajectoryEvaluator.h"
#include "cmn/behaviour/ListenerList.h"

#include <cstdint>

class AnimAnchorController;
class AnimStatePlayer;
class PlayerAnimationInterface;

namespace Dravo {
class AnimNode;
class Animation;
class Event;
class StateInstance;
} // namespace Dravo

namespace ZK::Math {
struct Matrix44;
}

// The pose object's request queue as the animation object drives it.
class PlayerRequestQueue {
public:
    virtual void Reset() = 0;
    // Whether the state player has no current state, or a transition leads
    // from it to the motion set's first motion.
    virtual bool CanRequestFirstMotion() const = 0;
    // Asks for motion 0 playing the child of that index.
    virtual void RequestChild(std::int32_t child) = 0;
    virtual void Update() = 0;

protected:
    ~PlayerRequestQueue() = default;
};

// What a player's body-part layers are made of: the face and hand rigs they
// hang from the body, each with the player's own matrices it writes (none:
// the rig's own; no face rig: no layers), the character's variable block and
// the layers' states ("FaceAnim", "LeftHand", "RightHand").
struct PlayerLayerRigs {
    struct Layer {
        AnimRig* rig;
        ZK::Math::Matrix44* matrices;
    };
    Layer face;
    Layer leftHand;
    Layer rightHand;
    Dravo::VariableBlock* variables;
    PlayerBodyLayers::LayerStates states;
};

// What the renderer's foot tracking keeps of one foot of a player.
struct PlayerFootTrack {
    float position[3];
    float velocity[3];
    bool emitting;
};

class PlayerAnimation;
// The renderer's per-player foot tracking, run on each object after its
// scaling in PostUpdate; none while the renderer has it switched off.
using PlayerFootTracking = void (*)(PlayerAnimation& object);
void SetPlayerFootTracking(PlayerFootTracking tracking);

// The animation manager's weight threshold as the game has it now; each
// Update hands it to the manager.
void SetPlayerWeightThreshold(float threshold);
float GetPlayerWeightThreshold();

class PlayerAnimation : public ANIM::TrajectoryEvaluator {
public:
    // Actor kinds that hear the state player's events and whose head look
    // starts marked (goalies).
    static constexpr std::int32_t kSkaterKind = 0;
    static constexpr std::int32_t kGoalieKind = 1;
    // The side flags' value that stands a player in the replay's special
    // stance.
    static constexpr std::int32_t kSpecialStanceSide = 1;
    // Bytes a replay frame holds after the base's trajectory sample.
    static constexpr int kReplayExtraBytes = kHeadReplayBytes;

    // Over the pose object's controller, state player and request queue,
    // which outlive it; the head look works on the pose matrices' head and
    // neck bones (none when the controller has no rig). No interface, no
    // child requested, the controller's six root values -1.0, the state
    // player's events reach the listener list.
    // With layer rigs and a body rig, the body-part layers are made over
    // them and hear the events too.
    PlayerAnimation(AnimAnchorController& controller, AnimStatePlayer& player, PlayerRequestQueue& requests,
                    const PlayerLayerRigs* layerRigs = nullptr);
    // Takes the actor's and the layers' listeners out of the listener list
    // and destroys the layers.
    ~PlayerAnimation() override;

    // Stores the interface and makes this its animation object; the actor
    // of kind 0 or 1 hears the state player's events, and a goalie's head
    // look is marked.
    void AttachActor(PlayerAnimationInterface* interface, void* actor);
    PlayerAnimationInterface* GetInterface() const { return interface_; }
    void* GetActor() const { return actor_; }

    // One animation tick: nothing without an interface; the game's weight
    // threshold to the manager, the player's scale and mirror to the
    // controller, the root from the actor's body, the request queue (unless
    // held), the pose evaluated and the root motion measured.
    void Update() override;
    // After the actors moved: the pose at the given root converted for the
    // renderer (a goalie that plays nothing stands in its stance; in the
    // replays a player whose side flags ask for it stands in the special
    // stance at its side's heading), the foot tracking, then the evaluated
    // and ready flags cleared. Answers the rotation.
    const ZK::Math::Quaternion* PostUpdate(ZK::Math::Vector4* position, ZK::Math::Quaternion* rotation) override;
    // The request queue reset, every pose matrix the identity, the root
    // copies (0, 0, 0, 0) and (0, 0, 0, 1).
    void Reset() override;
    // The trajectory sample, then the head rotation and the grip (9 bytes).
    void RecordReplay(REPLAY::StreamWriter& writer) override;
    // Both frames' heads slerped into the playback head rotation; answers
    // frame b's grip through GetReplayGrip.
    void PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                    ZK::Math::Vector4* position, ZK::Math::Quaternion* rotation) override;
    void SkipReplay(REPLAY::StreamReader& reader) override;

    // The world matrices of this tick's pose, evaluated once per tick.
    const ZK::Math::Matrix44* GetPoseMatrices();
    void InvalidatePose();
    void ResetStatePlayer();

    // Asks for the child when the state player can go to the first motion;
    // clears the interface's end-reached bit.
    void RequestChild(std::int32_t child);
    // RequestChild, blended over one step, then warm-up + 1 updates (for an
    // integral warm-up) from the origin.
    void PlayChild(std::int32_t child, float warmUp);
    // The first instance at the frame of the current animation, resynchronised.
    void SetInstanceTime(float frame);
    // At the end of the animation: end reached, a restart or a hold as the
    // flag word asks; answers the interface's notification or flag word, -1
    // while no list number plays.
    std::int32_t Advance();
    // The newest instance's blend time becomes x + 1.
    void PresetBlendTime(float x);
    void SetRootPose(const float* position, float heading);
    // The object's own position (x, y, z, w) and rotation (x, y, z, w), which
    // PostUpdate hands back to the controller: its scene node's.
    void FollowPose(const float* position, const float* rotation);
    // One node at frame / its frame count, into the controller's current
    // row as world matrices.
    void PoseAtFrame(const Dravo::AnimNode* node, float frame, bool mirror);
    // Whether one of the first three layers plays a raw animation of that
    // list number.
    bool IsPlayingListNumber(std::int32_t number) const;
    // Over the layers' animations in order, the first event of the type id.
    const Dravo::Event* FindEventByKey(std::uint32_t key) const;
    // What the newest active instance's animation moved the root by.
    void MeasureRootMotion();

    AnimAnchorController& GetController() const { return controller_; }
    AnimStatePlayer& GetStatePlayer() const { return player_; }
    YOM::ListenerList& GetListeners() { return listeners_; }
    // Null without layers.
    PlayerBodyLayers* GetLayers() const { return layers_; }
    PlayerAnimState& GetHeadLook() { return headLook_; }
    const ZK::Math::Quaternion& GetReplayHeadRotation() const { return replayHead_; }
    bool GetReplayGrip() const { return gripValid_; }
    void SetGripActive(bool active) { gripActive_ = active; }
    bool IsGripActive() const { return gripActive_; }
    const PlayerRootMotion& GetRootMotion() const { return rootMotion_; }
    const float* GetRootPosition() const { return rootPosition_; }
    const float* GetRootRotation() const { return rootRotation_; }
    std::int32_t GetRequestedChild() const { return requestedChild_; }
    bool IsRequestPending() const { return requestPending_; }
    void MarkRequestPending() { requestPending_ = true; }
    bool IsEvaluated() const { return evaluated_; }
    bool IsPoseReady() const { return poseReady_; }
    // Foot 0 left, 1 right.
    PlayerFootTrack& GetFootTrack(std::int32_t foot) { return feet_[foot == 1 ? 1 : 0]; }
    // The first instance when it is playing or leaving, else null.
    Dravo::StateInstance* GetActiveFirstInstance() const;
    // Layers 0 to 2 of the last update: the raw animation's id (0 for none)
    // and the range of the animation node.
    std::uint32_t GetLayerRawId(std::int32_t layer) const;
    float GetLayerStart(std::int32_t layer) const;
    float GetLayerEnd(std::int32_t layer) const;
    bool UsedLayers() const;

private:
    const Dravo::Animation* QueriedLayerNode(std::int32_t layer) const;
    // The controller's update from its blend output at the root copies,
    // rotations renormalised; marks the pose evaluated, not ready.
    void EvaluatePose();
    bool HasHeardActor() const;
    // The given root becomes the copies the controller is anchored at.
    void TakeRoot(const ZK::Math::Vector4& position, const ZK::Math::Quaternion& rotation);
    // One list animation at frame 0 at the given root, as skinning matrices.
    void StandInStance(std::int32_t number, const ZK::Math::Vector4& position, const ZK::Math::Quaternion& rotation);
    // Thickness and big head on the body pose, big head on the face rig.
    void ApplyScaling(ZK::Math::Matrix44* pose) const;

    AnimAnchorController& controller_;
    AnimStatePlayer& player_;
    PlayerRequestQueue& requests_;
    PlayerAnimationInterface* interface_ = nullptr;
    void* actor_ = nullptr;
    float rootPosition_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float rootRotation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PlayerRootMotion rootMotion_ = {};
    YOM::ListenerList listeners_;
    PlayerBodyLayers* layers_ = nullptr;
    AnimRig* faceRig_ = nullptr;
    ZK::Math::Matrix44* faceMatrices_ = nullptr;
    std::int32_t requestedChild_ = -1;
    bool evaluated_ = false;
    bool poseReady_ = false;
    bool requestPending_ = false;
    PlayerAnimState headLook_;
    // The stick grip: active, two hands (1) or one (0), the list animation
    // that holds it (-1 none) and whether this frame's grip is valid.
    bool gripActive_ = false;
    std::int32_t gripMode_ = 1;
    std::int32_t gripAnimation_ = -1;
    bool gripValid_ = false;
    ZK::Math::Quaternion replayHead_{0.0f, 0.0f, 0.0f, 1.0f};
    PlayerFootTrack feet_[2] = {};
};
