// tCrowdGuy: the crowd member of slot 41, an animated figure that thinks
// but takes no part in play; both its net queries answer the net of slot 44.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"

class tCrowdGuy : public tThinkingBiped {
public:
    explicit tCrowdGuy(std::uint8_t slot);

    // The tag "tCrowdGuy" over the thinking part.
    void Archive(DebugArchive* archive) override;
    // The thinking layer's reset, then state code 0.
    void Reset() override;

    bool HandTest() const override { return false; }
    tNet* GetAttackedNet() const override;
    tNet* GetOwnNet() const override { return GetAttackedNet(); }
};
