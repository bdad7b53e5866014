// tCoach: one of the two bench coaches, slots 42 (home) and 43 (away). It
// thinks and plays animations but never skates; it keeps the two nets of its
// team, which its players' net queries return.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"

class ArchiveMemberTable;

class tCoach : public tThinkingBiped {
public:
    explicit tCoach(std::uint8_t slot);

    // The tag "tCoach" over the thinking part and the two nets.
    void Archive(DebugArchive* archive) override;
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();

    bool HandTest() const override { return false; }
    tNet* GetAttackedNet() const override { return nets_.attackNet; }
    tNet* GetOwnNet() const override { return nets_.defendNet; }
    // Attacking the positive end: the net at positive z (net 1) is attacked
    // and the one at negative z (net 0) defended; otherwise the reverse.
    void SetNets(bool attacksPositiveEnd);

private:
    struct ArchivedNets {
        tNet* attackNet;
        tNet* defendNet;
    };

    static ArchiveMemberTable& ArchiveTable();

    ArchivedNets nets_{};
};
