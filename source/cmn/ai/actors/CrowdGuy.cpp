// The crowd member.
#include "cmn/ai/actors/CrowdGuy.h"

#include "cmn/ai/tables/ActorTables.h"
#include "cmn/core/archive/XmlDump.h"

tCrowdGuy::tCrowdGuy(std::uint8_t slot) : tThinkingBiped(slot) { kind_ = kActorKindCrowd; }

void tCrowdGuy::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tCrowdGuy", this);
    tThinkingBiped::Archive(archive);
    XmlDump::CloseTag(archive);
}

void tCrowdGuy::Reset()
{
    tThinkingBiped::Reset();
    // Set after the base reset, so the crowd member always ends a reset with state code 0.
    stateCode_ = 0;
}

// Always net 0; GetOwnNet forwards here, so both queries give the same net.
tNet* tCrowdGuy::GetAttackedNet() const { return GetNet(0); }
