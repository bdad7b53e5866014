// The actor data record's reset and the archive tags of the AI's records:
// the actor data with its match-wide and per-frame parts, the actors'
// predictions (their actor references kept as slot ids) and tacticians,
// written and read back, and nothing written for a released table.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/actordata/ActorData.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/core/archive/XmlDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A skater whose prediction the test sets.
class PredictingSkater : public AITest::Skater {
public:
    using AITest::Skater::Skater;
    // A writable reference to the inherited prediction, so a test can set its target, flag and
    // angles, or replace it whole, before archiving.
    CAIPrediction& Prediction() { return prediction_; }
};

// The bytes of the record's table: the five blocks, the count, three
// 16-bit words and the index.
constexpr int kActorDataBytes = 36 + 24 + 160 + 8 + 288 + 4 + 3 * 2 + 4;
// The match-wide part is written as its words at four bytes each, and only while that part's
// archive is open.
constexpr int kActorGlobBytes = ACTOR_GLOB::kWordCount * 4;
// A prediction is written as its target reference at pointer width, one byte and three 4-byte
// values: 8 + 1 + 12 = 21 bytes with 64-bit pointers, packed with no padding.
constexpr int kPredictionBytes = static_cast<int>(sizeof(CAIObject*)) + 1 + 3 * 4;
// The stopped count, the two points, the distance, the mode, the speed
// scale and the idle word.
constexpr int kTacticianBytes = 4 + 2 * 12 + 4 + 4 + 4 + 4;

// Actor references go into the archive as slot ids, as the match's
// snapshots convert them.
std::uint64_t ActorToSlotId(std::uint64_t address)
{
    // The int from ActorSlotOrNone goes through int64 first, so a negative result keeps its sign
    // in all 64 bits; the second skater's address goes out as 24.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(ActorSlotOrNone(reinterpret_cast<CAIObject*>(address))));
}

// The reverse converter, used on read: the id is cut to 32 bits and looked up in the slot table,
// where the fixture put the two skaters at slots 3 and 24.
std::uint64_t SlotIdToActor(std::uint64_t slot)
{
    return reinterpret_cast<std::uint64_t>(GetActorBySlot(static_cast<std::int32_t>(slot)));
}

// Each test gets a fresh XML dump with the converter pair, the two skaters entered in the global
// slot table and its own archive; the destructor undoes all of it.
class RecordArchiveTest : public ::testing::Test {
protected:
    RecordArchiveTest()
    {
        XmlDump::Create();
        // Actor references of the actor kind go out through ActorToSlotId, and the kind sixteen
        // above it is paired with SlotIdToActor, so pointers leave as slot ids and return as
        // pointers.
        XmlDump::Instance()->SetConverter(kArchiveKindActor, ActorToSlotId, kArchiveKindActor + 16, SlotIdToActor);
        // The whole global table is saved before the skaters are entered, so the destructor can
        // restore it in one copy.
        std::memcpy(savedSlots_, g_aiActorSlotTable, sizeof savedSlots_);
        g_aiActorSlotTable[first_.GetSlot()] = &first_;
        g_aiActorSlotTable[second_.GetSlot()] = &second_;
    }
    ~RecordArchiveTest() override
    {
        // Every table is released, even when a test registered only some of them, before the slot
        // table is restored and the dump destroyed.
        record_->ReleaseArchiveTables();
        ADFRAME::ReleaseArchiveTable();
        CAIPrediction::ReleaseArchiveTable();
        CTactician::ReleaseArchiveTable();
        std::memcpy(g_aiActorSlotTable, savedSlots_, sizeof savedSlots_);
        XmlDump::Destroy();
    }

    // Reads in the order the tests write: the record, its frame, then the first and second skater.
    void ReadBack()
    {
        archive_.SetMode(DebugArchive::kModeRead, nullptr);
        record_->Archive(&archive_);
        record_->GetFrame()->Archive(&archive_);
        first_.Archive(&archive_);
        second_.Archive(&archive_);
    }

    // Its lists link through 32-bit slots: on the heap.
    std::unique_ptr<ActorData> record_ = std::make_unique<ActorData>();
    // Slot 3 falls in team 0 and slot 24 in team 1; 24 is the id the prediction test expects for
    // the second skater.
    PredictingSkater first_{3};
    PredictingSkater second_{24};
    DebugArchive archive_{2048, 0};
    CAIObject* savedSlots_[kActorSlotCount];
};

// The parts reset, in order.
int g_actorDataPartResets[2];

// Reset hooks with one counter per part, so the reset test can check that each part is reset
// exactly once.
void CountFirstPartReset(ActorDataPart*) { ++g_actorDataPartResets[0]; }
void CountSecondPartReset(ActorDataPart*) { ++g_actorDataPartResets[1]; }

}  // namespace

// Fills every block with 0x5A, links one element and sets each scalar away from its reset value,
// so every expectation shows a change made by the reset.
TEST(ActorData, ResetClearsTheBlocksEmptiesTheListsAndResetsThePartsAndIndices)
{
    auto record = std::make_unique<ActorData>();
    for (int i = 0; i < ActorData::kBlockCount; ++i) std::memset(record->GetBlock(i), 0x5A, ActorData::kBlockSizes[i]);
    // Static, so the element outlives the record whose list links it.
    static std::uint32_t element[2];
    record->GetList(0)->PushBack(element);
    record->SetCount(7);
    record->SetWord(0, 3);
    record->SetWord(2, 9);
    record->SetIndex(12);
    record->GetFrame()->first = 4;
    record->GetFrame()->second = 5;
    record->GetPart(0)->reset = CountFirstPartReset;
    record->GetPart(1)->reset = CountSecondPartReset;
    g_actorDataPartResets[0] = g_actorDataPartResets[1] = 0;

    ResetActorFrameData(record.get());
    for (int i = 0; i < ActorData::kBlockCount; ++i)
        for (int b = 0; b < ActorData::kBlockSizes[i]; ++b) ASSERT_EQ(record->GetBlock(i)[b], 0) << i << ":" << b;
    EXPECT_TRUE(record->GetList(0)->IsEmpty());
    EXPECT_TRUE(record->GetList(1)->IsEmpty());
    EXPECT_EQ(record->GetCount(), 0);
    // Word 0 resets to -1 and the others to 0; setting words 0 and 2 catches either reset value
    // being wrong.
    EXPECT_EQ(record->GetWord(0), -1);
    EXPECT_EQ(record->GetWord(1), 0);
    EXPECT_EQ(record->GetWord(2), 0);
    EXPECT_EQ(record->GetIndex(), -1);
    EXPECT_EQ(record->GetFrame()->first, -1);
    EXPECT_EQ(record->GetFrame()->second, -1);
    EXPECT_EQ(g_actorDataPartResets[0], 1);
    EXPECT_EQ(g_actorDataPartResets[1], 1);
}

// Closed, one call writes 36 + 24 + 160 + 8 + 288 + 4 + 6 + 4 = 530 bytes; once opened, the second
// call adds the match-wide words, so the total is 2 × 530 plus those words.
TEST_F(RecordArchiveTest, WithoutItsMatchWidePartTheRecordWritesOnlyItsOwnBlock)
{
    record_->RegisterArchiveTables();
    record_->GetGlobal()->CloseArchive();
    record_->Archive(&archive_);
    EXPECT_EQ(archive_.Used(), kActorDataBytes);
    EXPECT_EQ(archive_.TagDepth(), 0);

    record_->GetGlobal()->OpenArchive();
    record_->Archive(&archive_);
    EXPECT_EQ(archive_.Used(), 2 * kActorDataBytes + kActorGlobBytes);
    EXPECT_EQ(archive_.TagDepth(), 0);
}

TEST_F(RecordArchiveTest, ASmallActorSetIsWrittenAndReadBack)
{
    record_->RegisterArchiveTables();
    ADFRAME::RegisterArchiveTable();
    CAIPrediction::RegisterArchiveTable();
    CTactician::RegisterArchiveTable();
    // Byte 159 is the last of block 2's 160 bytes, so the edge of the block is checked.
    record_->GetBlock(2)[159] = 0x77;
    record_->SetCount(3);
    record_->SetWord(1, -300);
    record_->SetIndex(11);
    record_->GetGlobal()->SetWord(7, 0x12345678);
    record_->GetFrame()->first = 6;
    record_->GetFrame()->second = 8;
    first_.Prediction().target = &second_;
    first_.Prediction().flag = 1;
    first_.Prediction().angles[2] = 1.5f;
    second_.Prediction().target = &first_;
    first_.GetTactician()->SetTarget(10.0f, 0.0f, -20.0f, true);
    first_.GetTactician()->SetArrivalMode(3);
    first_.GetTactician()->SetSpeedScale(0.5f);
    first_.GetTactician()->SetStoppedCount(2);
    // The distance is not set directly but follows from SetTarget, so it is taken here and
    // compared after the read.
    const float distance = first_.GetTactician()->GetDistance();

    record_->Archive(&archive_);
    record_->GetFrame()->Archive(&archive_);
    first_.Archive(&archive_);
    second_.Archive(&archive_);
    EXPECT_EQ(archive_.TagDepth(), 0);

    // Each value set above is cleared here, so every expectation below can hold only if the read
    // restored it.
    ResetActorFrameData(record_.get());
    record_->SetCount(0);
    record_->GetGlobal()->SetWord(7, 0);
    first_.Prediction() = CAIPrediction{};
    // Only the target is cleared on the second skater, the one field the test set on it.
    second_.Prediction().target = nullptr;
    first_.GetTactician()->SetTarget(0.0f, 0.0f, 0.0f, true);
    first_.GetTactician()->SetArrivalMode(0);
    first_.GetTactician()->SetSpeedScale(1.0f);
    first_.GetTactician()->SetStoppedCount(0);
    ReadBack();

    EXPECT_EQ(record_->GetBlock(2)[159], 0x77);
    EXPECT_EQ(record_->GetCount(), 3);
    EXPECT_EQ(record_->GetWord(0), -1);
    EXPECT_EQ(record_->GetWord(1), -300);
    EXPECT_EQ(record_->GetIndex(), 11);
    EXPECT_EQ(record_->GetGlobal()->GetWord(7), 0x12345678);
    EXPECT_EQ(record_->GetFrame()->first, 6);
    EXPECT_EQ(record_->GetFrame()->second, 8);
    // The targets come back as the same addresses because the ids 24 and 3 are looked up in the
    // slot table the fixture filled.
    EXPECT_EQ(first_.GetPrediction().target, &second_);
    EXPECT_EQ(first_.GetPrediction().flag, 1);
    EXPECT_EQ(first_.GetPrediction().angles[2], 1.5f);
    EXPECT_EQ(second_.GetPrediction().target, &first_);
    EXPECT_EQ(first_.GetTactician()->GetTarget().z, -20.0f);
    EXPECT_EQ(first_.GetTactician()->GetRequestedTarget().x, 10.0f);
    EXPECT_EQ(first_.GetTactician()->GetDistance(), distance);
    EXPECT_EQ(first_.GetTactician()->GetArrivalMode(), 3);
    EXPECT_EQ(first_.GetTactician()->GetSpeedScale(), 0.5f);
    EXPECT_EQ(first_.GetTactician()->GetStoppedCount(), 2);
}

// With only the prediction table registered, the first skater writes its prediction alone, and its
// first pointer-sized bytes hold slot id 24 instead of an address.
TEST_F(RecordArchiveTest, APredictionsActorReferenceIsArchivedAsTheActorsSlotId)
{
    CAIPrediction::RegisterArchiveTable();
    first_.Prediction().target = &second_;
    first_.Archive(&archive_);
    ASSERT_EQ(archive_.Used(), kPredictionBytes);
    CAIObject* stored = nullptr;
    // Copied out rather than cast, as the archive's bytes need not be aligned for a pointer.
    std::memcpy(&stored, archive_.Bytes(), sizeof stored);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stored), 24u);
}

TEST_F(RecordArchiveTest, ReleasedOrClearedTablesWriteNothing)
{
    record_->RegisterArchiveTables();
    ADFRAME::RegisterArchiveTable();
    CAIPrediction::RegisterArchiveTable();
    CTactician::RegisterArchiveTable();

    // With its prediction's handle cleared, the first skater writes only its tactician; the second
    // writes both, so with 64-bit pointers the total is 2 × 44 + 21 = 109 bytes.
    first_.Prediction().ClearArchiveHandle();
    first_.Archive(&archive_);  // the tactician alone
    second_.Archive(&archive_);
    EXPECT_EQ(archive_.Used(), 2 * kTacticianBytes + kPredictionBytes);

    record_->ReleaseArchiveTables();
    ADFRAME::ReleaseArchiveTable();
    CAIPrediction::ReleaseArchiveTable();
    CTactician::ReleaseArchiveTable();
    // After release, the four Archive calls must add nothing to this count and leave no tag open.
    const int before = archive_.Used();
    record_->Archive(&archive_);
    record_->GetFrame()->Archive(&archive_);
    first_.Archive(&archive_);
    second_.Archive(&archive_);
    EXPECT_EQ(archive_.Used(), before);
    EXPECT_EQ(archive_.TagDepth(), 0);
}
