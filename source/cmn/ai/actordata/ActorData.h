// ActorData: the AI's actor data record (archive tag "AD"): five clearable
// data blocks, two lists, a count, three 16-bit words and an index, two
// parts that other code fills and clears through their own reset, the two
// per-frame indices (ADFRAME) and the match-wide part (ACTOR_GLOB). The
// match keeps one, g_actorData, reset at match set-up.
#pragma once

#include "cmn/ai/actordata/ActorGlobal.h"
#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/core/VorList.h"

#include <cstdint>

// The per-frame part of the actor data: two indices, -1 for none, archived
// under the tag "ADFRAME" through a table of their own.
class ADFRAME {
public:
    // Builds the table on first use and registers it.
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();
    // The tag "ADFRAME" over the two indices; nothing while not registered.
    void Archive(DebugArchive* archive);

    std::int32_t first = -1;
    std::int32_t second = -1;

private:
    static ArchiveMemberTable& ArchiveTable();
};

// A part of the record whose contents belong to other code: the record
// clears it through the reset that code installs.
struct ActorDataPart {
    void (*reset)(ActorDataPart* part) = nullptr;
};

class ActorData {
public:
    static constexpr int kBlockCount = 5;
    static constexpr int kBlockSizes[kBlockCount] = {36, 24, 160, 8, 288};

    // In the state ResetActorFrameData leaves; the archive tables are not
    // registered.
    ActorData();
    ActorData(const ActorData&) = delete;
    ActorData& operator=(const ActorData&) = delete;

    // Registers the record's table and the match-wide part's.
    void RegisterArchiveTables();
    // The tag "AD" over the record's members (while its table is
    // registered), with the match-wide part's "ACTOR_GLOB" nested inside
    // when that part's table exists.
    void Archive(DebugArchive* archive);
    // Gives both tables up.
    void ReleaseArchiveTables();

    // Block i of 36, 24, 160, 8 and 288 bytes.
    std::uint8_t* GetBlock(int i);
    VorList* GetList(int i) { return &lists_[i]; }
    std::int32_t GetCount() const { return count_; }
    void SetCount(std::int32_t count) { count_ = count; }
    std::int16_t GetWord(int i) const { return words_[i]; }
    void SetWord(int i, std::int16_t value) { words_[i] = value; }
    std::int32_t GetIndex() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }
    ActorDataPart* GetPart(int i) { return &parts_[i]; }
    ADFRAME* GetFrame() { return &frame_; }
    ACTOR_GLOB* GetGlobal() { return &global_; }

private:
    friend void ResetActorFrameData(ActorData* record);
    static ArchiveField* ArchiveEntries();

    std::uint8_t block36_[kBlockSizes[0]];
    std::uint8_t block24_[kBlockSizes[1]];
    std::uint8_t block160_[kBlockSizes[2]];
    std::uint8_t block8_[kBlockSizes[3]];
    std::uint8_t block288_[kBlockSizes[4]];
    VorList lists_[2];
    std::int32_t count_;
    std::int16_t words_[3];
    std::int32_t index_;
    ActorDataPart parts_[2];
    ADFRAME frame_;
    ArchiveMemberTable archiveTable_;
    ACTOR_GLOB global_;
};

// Clears the five blocks, empties both lists, count 0, the three words -1,
// 0, 0, index -1, both parts reset and both per-frame indices -1.
void ResetActorFrameData(ActorData* record);

// The match's record. Its lists link through 32-bit slots, so records live
// in static or heap memory only.
extern ActorData g_actorData;
