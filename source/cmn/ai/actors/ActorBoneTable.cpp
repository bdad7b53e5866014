// Bone tables of the players on the ice.
#include "cmn/ai/actors/ActorBoneTable.h"

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/render/actortable/ActorRecord.h"

namespace {

// These are the render mode bits for a player on the ice.
constexpr std::int32_t kOnIceRenderMode = 2;
// A benched player's per-play bytes are 255; SetActorBoneTable puts 0 in both.
constexpr std::uint8_t kBenchPerPlayByte = 255;

} // namespace

void SetActorBoneTable(tThinkingBiped* actor)
{
    if (ActorRecord* record = actor->GetRenderRecord()) record->SetModeBits(kOnIceRenderMode);
    actor->SetPerPlayBytes(0, 0);
    // An existing table is kept, so calling this twice for one slot creates no second table.
    if (!BoneTable::Get(actor->GetSlot())) BoneTable::Create(actor->GetSlot());
    actor->ResetAnimationNode();
}

void ReleaseActorBoneTable(tThinkingBiped* actor)
{
    actor->SetPerPlayBytes(kBenchPerPlayByte, kBenchPerPlayByte);
    // The slot's table is destroyed without checking whether one exists.
    BoneTable::Destroy(actor->GetSlot());
}
