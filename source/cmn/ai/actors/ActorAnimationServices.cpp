// The AI's actors as the player animation reaches them. The animation hands
// back the actors the AI gave it, so each void* is a CAIObject.
#include "cmn/ai/actors/ActorAnimationServices.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/anim/player/PlayerAnimationLink.h"
#include "cmn/render/actortable/ActorRecord.h"

namespace {

// The pair record kinds whose first and second animation a Play may end.
constexpr std::int32_t kFirstAnimationPairKind = 2;
constexpr std::int32_t kSecondAnimationPairKind = 3;

CAIObject* ActorOf(void* actor) { return static_cast<CAIObject*>(actor); }

const tThinkingBiped* BipedOf(void* actor) { return dynamic_cast<const tThinkingBiped*>(ActorOf(actor)); }

class ActorAnimationServices final : public PlayerAnimationActors {
public:
    std::int32_t GetKind(void* actor) override { return ActorOf(actor)->GetKind(); }
    // The actors hear no animation events of their own.
    YOM::Listener* GetListener(void*) override { return nullptr; }
    void GetRoot(void* actor, float* position, float* heading) override
    {
        const CTrajectory* body = ActorOf(actor)->GetBody();
        const ZK::Math::Vector3 at = body ? body->GetPosition() : ZK::Math::Vector3{};
        position[0] = at.x;
        position[1] = at.y;
        position[2] = at.z;
        *heading = body ? body->GetFacing().Value() : 0.0f;
    }
    // The mirrored bone set is the one the hand test picks.
    bool IsMirrored(void* actor) override
    {
        const tThinkingBiped* biped = BipedOf(actor);
        return biped && biped->HandTest();
    }
    bool TakesBodyFixups(void* actor) override
    {
        const auto* player = dynamic_cast<const tCanSkate*>(ActorOf(actor));
        return player && player->IsPlayer() && player->GetOnIceRecord();
    }
    std::int32_t GetSide(void* actor) override
    {
        const auto* player = dynamic_cast<const tCanSkate*>(ActorOf(actor));
        return player ? player->GetRole() : 0;
    }
    float GetScale(void* actor) override
    {
        const ActorRecord* record = ActorOf(actor)->GetRenderRecord();
        return record ? record->GetHeightScale() : 1.0f;
    }
    // No actor is built thicker or stands in the special stance.
    float GetThickness(void*) override { return 1.0f; }
    std::int32_t GetSideFlags(void*) override { return 0; }

    bool GetPairAnimation(void* actor, std::int32_t* number) override
    {
        const CPairRecord* record = g_pairManager ? g_pairManager->GetRecord(ActorOf(actor)) : nullptr;
        if (!record) return false;
        if (record->GetKind() == kFirstAnimationPairKind) *number = record->GetFirstAnimation();
        else if (record->GetKind() == kSecondAnimationPairKind) *number = record->GetSecondAnimation();
        else return false;
        return true;
    }
    void ReleasePairing(void* actor) override
    {
        if (g_pairManager) g_pairManager->ReleaseActor(ActorOf(actor), false);
    }
    // The view objects are the renderer's; they answer nothing yet.
    std::int32_t ForwardToView(void*) override { return 0; }
};

ActorAnimationServices g_actorAnimationServices;

} // namespace

void InstallActorAnimationServices() { SetPlayerAnimationActors(&g_actorAnimationServices); }

void UninstallActorAnimationServices() { SetPlayerAnimationActors(nullptr); }
