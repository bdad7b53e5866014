// The multi-actor motion set and the players' requests.
#include "cmn/app/framework/PlayerMotion.h"

#include "cmn/anim/Variables.h"
#include "cmn/app/framework/MotionSet.h"

#include <iterator>
#include <new>

namespace ANIM {

namespace {

// The set is made lazily by GetPlayerMultiActorMotion and shared by every caller until
// DestroyPlayerMultiActorMotion deletes it.
MotionSet* g_playerMultiActorMotion = nullptr;

// The order fixes the variable indices: "Player:IntVar" is index 1, the kPlayerIntVariable a
// "State" request writes.
constexpr const char* kPlayerVariables[] = {"Multiactor:gVictimAngle", "Player:IntVar", "Face:FaceAnimID",
                                            "Hand:LeftHandAnim", "Hand:RightHandAnim"};
// The kinds are listed in PlayerMotionKind order, so kind 0 resolves "State" and kind 1 resolves
// "MultiPlayer".
constexpr const char* kPlayerMotionKinds[] = {"State", "MultiPlayer"};

class StateRequest final : public PlayerMotionRequest {
public:
    void Apply(MotionController& controller) override
    {
        // With no motion instance, the request has no effect.
        if (Dravo::VariableBlock* instance = controller.GetMotionInstance())
            instance->SetInt(kPlayerIntVariable, value);
    }
};

} // namespace

// Every kind's request fits the blocks of the base's size.
static_assert(sizeof(StateRequest) == sizeof(PlayerMotionRequest));

PlayerMotionController::PlayerMotionController(MotionSet& set, void* owner)
    : MotionController(set, owner, static_cast<int>(sizeof(PlayerMotionRequest)))
{
}

PlayerMotionRequest* PlayerMotionController::CreateRequest(int kind)
{
    // Requests are constructed in place in this block, which is why each request class must fit
    // the size given to the base.
    void* block = TakeRequestBlock();
    if (!block) return nullptr;
    PlayerMotionRequest* request =
        kind == kPlayerMotionState ? new (block) StateRequest() : new (block) PlayerMotionRequest();
    // The kind is stored after construction so that both request classes carry it.
    request->index = kind;
    return request;
}

MotionSet* GetPlayerMultiActorMotion()
{
    // Only a call that finds the pointer null builds the set; later calls return the same object.
    if (!g_playerMultiActorMotion)
        g_playerMultiActorMotion =
            new MotionSet(kPlayerVariables, static_cast<int>(std::size(kPlayerVariables)), kPlayerMotionKinds,
                          static_cast<int>(std::size(kPlayerMotionKinds)), "multiActor", "Player",
                          kPlayerMotionLocalSlots);
    return g_playerMultiActorMotion;
}

void DestroyPlayerMultiActorMotion()
{
    delete g_playerMultiActorMotion;
    // Clearing the pointer lets the next GetPlayerMultiActorMotion build a fresh set.
    g_playerMultiActorMotion = nullptr;
}

} // namespace ANIM
