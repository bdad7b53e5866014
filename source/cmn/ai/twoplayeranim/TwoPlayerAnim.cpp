// Two-player animations.
#include "cmn/ai/twoplayeranim/TwoPlayerAnim.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/states/IdleRestart.h"
#include "cmn/anim/PlayerAnimationInterface.h"

namespace {

// Starts, ends and times a move that two actors play together, through the global pair manager.
// BeginTwoPlayerAnim stores the entry on both actors, pairs them and sets each actor's animation.
// The queries fetch that entry back through the actor's pair record and compare the animation
// controller's current frame with the entry's length or marks. EndTwoPlayerAnim releases the
// pairing and then finishes both actors' moves.
const TwoPlayerAnimEntry* EntryOf(const tThinkingBiped* actor)
{
    return g_pairManager ? g_pairManager->GetPairData(actor) : nullptr;
}

// The member pointer chooses mark A or mark B. The test passes only while the controller plays the
// entry's second animation.
bool HasReachedTwoPlayerMark(const tThinkingBiped* actor, float TwoPlayerAnimEntry::*mark)
{
    const TwoPlayerAnimEntry* entry = EntryOf(actor);
    const PlayerAnimationInterface* controller = actor->GetAnimationController();
    if (!entry || !controller) return false;
    return controller->GetListNumber() == entry->secondAnimation &&
           static_cast<float>(controller->GetCurrentFrameIndex()) >= entry->*mark;
}

}  // namespace

bool BeginTwoPlayerAnim(tCanSkate* first, tCanSkate* second, std::int32_t kind, const TwoPlayerAnimEntry* entry)
{
    first->GetInteractionRecord()->twoPlayerEntry = entry;
    second->GetInteractionRecord()->twoPlayerEntry = entry;
    // Pair's result is only returned: the animations are still set when no pair record was free.
    const bool paired = g_pairManager->Pair(first, second, kind, true, entry);
    g_pairManager->SetFirstAnimation(first, entry->firstAnimation);
    g_pairManager->SetSecondAnimation(second, entry->secondAnimation);
    return paired;
}

void EndTwoPlayerAnim(tThinkingBiped* first, tThinkingBiped* second)
{
    // Only the first actor is released; both moves are finished even when there is no pair
    // manager.
    if (g_pairManager) g_pairManager->ReleaseActor(first, false);
    FinishActorMove(first);
    FinishActorMove(second);
}

bool IsBeforeTwoPlayerAnimEnd(const tThinkingBiped* actor)
{
    const TwoPlayerAnimEntry* entry = EntryOf(actor);
    const PlayerAnimationInterface* controller = actor->GetAnimationController();
    // With a length of 30, this holds up to frame 28 and fails from frame 29 on.
    return entry && controller && static_cast<float>(controller->GetCurrentFrameIndex()) < entry->length - 1.0f;
}

bool HasReachedTwoPlayerMarkA(const tThinkingBiped* actor)
{
    return HasReachedTwoPlayerMark(actor, &TwoPlayerAnimEntry::markA);
}

bool HasReachedTwoPlayerMarkB(const tThinkingBiped* actor)
{
    return HasReachedTwoPlayerMark(actor, &TwoPlayerAnimEntry::markB);
}
