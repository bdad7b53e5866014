// Two-player animations.
#include "cmn/ai/twoplayeranim/TwoPlayerAnim.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/pairs/PairManager.h"

bool BeginTwoPlayerAnim(tCanSkate* first, tCanSkate* second, std::int32_t kind, const TwoPlayerAnimEntry* entry)
{
    first->GetInteractionRecord()->twoPlayerEntry = entry;
    second->GetInteractionRecord()->twoPlayerEntry = entry;
    const bool paired = g_pairManager->Pair(first, second, kind, true, entry);
    g_pairManager->SetFirstAnimation(first, entry->firstAnimation);
    g_pairManager->SetSecondAnimation(second, entry->secondAnimation);
    return paired;
}
