// The pair manager: linking one or two slots into a free record, the roles
// and partners it answers, unlinking and detaching, running out of records,
// the participants' own removal rule, pairing two actors with a kind and
// data, and releasing an actor.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/twoplayeranim/TwoPlayerAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The match's manager of 47 entries and 12 records.
class PairManagerTest : public ::testing::Test {
protected:
    // Built with the manager's own sizes, the valid slots run from 0 to 46, and all 12 records can
    // be used up.
    CPairManager pairs{CPairManager::kEntryCount, CPairManager::kRecordCount};

    // A record counts as free when it holds no participant.
    std::int32_t FreeRecords()
    {
        std::int32_t free = 0;
        for (std::int32_t i = 0; i < pairs.GetRecordCount(); ++i)
            if (pairs.GetRecordAt(i)->Count() == 0) ++free;
        return free;
    }
};

}  // namespace

TEST_F(PairManagerTest, APairLinksBothSlotsToOneRecord)
{
    // Each skater's number is its slot, and the manager answers actor queries by that slot, so
    // loner at 7 is found nowhere.
    AITest::Skater first(3), second(24), loner(7);
    // On a fresh manager, LinkPair takes record 0 and puts slot 3 first and slot 24 second.
    CPairRecord* record = pairs.LinkPair(3, 24);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, pairs.GetRecordAt(0));
    EXPECT_EQ(pairs.GetRecord(&first), record);
    EXPECT_EQ(pairs.GetRecord(&second), record);
    EXPECT_TRUE(pairs.HasEntry(&first));
    EXPECT_TRUE(pairs.HasEntryAt(24));
    EXPECT_FALSE(pairs.HasEntry(&loner));
    EXPECT_EQ(pairs.GetPartnerSlot(3), 24);
    EXPECT_EQ(pairs.GetPartnerSlot(24), 3);
    EXPECT_EQ(pairs.GetPartnerSlot(7), -1);
    EXPECT_EQ(pairs.GetRecordForRole(&first, kPairRoleFirst), record);
    EXPECT_EQ(pairs.GetRecordForRole(&second, kPairRoleSecond), record);
    // Asking for a role the actor does not hold answers null.
    EXPECT_EQ(pairs.GetRecordForRole(&second, kPairRoleFirst), nullptr);
    EXPECT_EQ(record->GetFirstAnimation(), CPairRecord::kNoAnimation);
    EXPECT_EQ(record->GetSecondAnimation(), CPairRecord::kNoAnimation);
}

TEST_F(PairManagerTest, ALinkedSlotCannotBeLinkedAgain)
{
    CPairRecord* record = pairs.LinkPair(3, 24);
    // None of these refused links leaves anything behind: slot 10 has no entry, the pair 3-24 is
    // whole, and only one record is in use.
    EXPECT_EQ(pairs.LinkPair(3, 10), nullptr);
    EXPECT_EQ(pairs.LinkPair(10, 24), nullptr);
    EXPECT_EQ(pairs.LinkSingle(24), nullptr);
    EXPECT_EQ(pairs.LinkPair(10, 10), nullptr);  // a slot with itself
    EXPECT_EQ(pairs.LinkPair(10, 47), nullptr);  // outside the entries
    EXPECT_FALSE(pairs.HasEntryAt(10));
    EXPECT_EQ(pairs.GetPartnerSlot(3), 24);
    EXPECT_EQ(record->Count(), 2);
    EXPECT_EQ(FreeRecords(), CPairManager::kRecordCount - 1);
}

TEST_F(PairManagerTest, UnlinkingEitherParticipantFreesBothAndTheRecord)
{
    // The same pair is made and broken once through each slot, because unlinking through either
    // one must end the same way.
    for (std::int32_t which : {3, 24}) {
        SCOPED_TRACE(which);
        CPairRecord* record = pairs.LinkPair(3, 24);
        ASSERT_NE(record, nullptr);
        // Active, kind and animation are set first so the test can show that Unlink clears them as
        // it frees the record.
        record->SetActive(true);
        record->SetKind(2);
        record->SetFirstAnimation(310);
        EXPECT_TRUE(pairs.Unlink(which));
        EXPECT_FALSE(pairs.HasEntryAt(3));
        EXPECT_FALSE(pairs.HasEntryAt(24));
        EXPECT_EQ(record->Count(), 0);
        EXPECT_FALSE(record->IsActive());
        EXPECT_EQ(record->GetKind(), 0);
        EXPECT_EQ(record->GetFirstAnimation(), CPairRecord::kNoAnimation);
        EXPECT_EQ(FreeRecords(), CPairManager::kRecordCount);
    }
    // After the loop nothing is linked, so unlinking slot 3 fails, as does slot 99 outside the
    // entries.
    EXPECT_FALSE(pairs.Unlink(3));  // no record left
    EXPECT_FALSE(pairs.Unlink(99));
}

TEST_F(PairManagerTest, ASingleLinkAndItsRole)
{
    AITest::Skater alone(9);
    // A single link holds one participant, with the role only and no partner.
    CPairRecord* record = pairs.LinkSingle(9);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(pairs.GetRecordForRole(&alone, kPairRoleOnly), record);
    EXPECT_EQ(pairs.GetPartnerSlot(9), -1);
    EXPECT_EQ(pairs.LinkSingle(9), nullptr);
    EXPECT_TRUE(pairs.Unlink(9));
    EXPECT_EQ(record->Count(), 0);
}

TEST_F(PairManagerTest, ANullActorIsAnsweredForSlotZero)
{
    // A null actor is looked up as slot 0. It is not found until slot 0 is linked, and then it
    // answers slot 0's record.
    EXPECT_FALSE(pairs.HasEntry(nullptr));
    CPairRecord* record = pairs.LinkSingle(0);
    EXPECT_TRUE(pairs.HasEntry(nullptr));
    EXPECT_EQ(pairs.GetRecord(nullptr), record);
}

TEST_F(PairManagerTest, DetachLeavesTheLinksAndTheRecord)
{
    CPairRecord* record = pairs.LinkPair(3, 24);
    // Unlike Unlink, Detach takes the slot out of its record but keeps the entry's link flag. The
    // record is left holding slot 24 alone, as its first.
    EXPECT_TRUE(pairs.Detach(3));
    EXPECT_TRUE(pairs.HasEntryAt(3));  // its link stays
    EXPECT_EQ(record->Count(), 1);
    EXPECT_EQ(record->GetFirst(), pairs.GetEntry(24));  // the second moved up
    EXPECT_EQ(pairs.GetPartnerSlot(24), -1);
    EXPECT_FALSE(pairs.Detach(5));
}

TEST_F(PairManagerTest, TheTwelveRecordsRunOutAndResetAllGivesThemBack)
{
    // Twelve pairs use slots 0 to 23 and fill every record.
    for (std::int32_t i = 0; i < CPairManager::kRecordCount; ++i) ASSERT_NE(pairs.LinkPair(2 * i, 2 * i + 1), nullptr);
    EXPECT_EQ(pairs.FindFreeRecord(), nullptr);
    // The failed single link sets no entry at 30, so a slot is marked linked only when a record
    // takes it.
    EXPECT_EQ(pairs.LinkSingle(30), nullptr);
    EXPECT_FALSE(pairs.HasEntryAt(30));
    pairs.ResetAll();
    EXPECT_EQ(FreeRecords(), CPairManager::kRecordCount);
    for (std::int32_t slot = 0; slot < CPairManager::kEntryCount; ++slot) {
        EXPECT_FALSE(pairs.HasEntryAt(slot));
        // After ResetAll, every entry is unlinked and carries its own index as its slot again.
        EXPECT_EQ(pairs.GetEntry(slot)->slot, slot);
    }
    // Index 12 is one past the last record and answers null.
    EXPECT_EQ(pairs.GetRecordAt(CPairManager::kRecordCount), nullptr);
}

TEST_F(PairManagerTest, ResetRebuildsTheRecordsAndDropsEveryLink)
{
    pairs.LinkPair(3, 24);
    // Reset builds the records again at the count the manager was made with, dropping the 3-24
    // link.
    pairs.Reset();
    EXPECT_EQ(pairs.GetRecordCount(), CPairManager::kRecordCount);
    EXPECT_FALSE(pairs.HasEntryAt(3));
    EXPECT_FALSE(pairs.HasEntryAt(24));
    EXPECT_EQ(FreeRecords(), CPairManager::kRecordCount);
}

TEST(CPairParticipants, RemovalMovesTheSecondUp)
{
    CPairEntry a{1, nullptr}, b{2, nullptr}, c{3, nullptr};
    CPairParticipants pair;
    pair.Set(&a, &b);
    EXPECT_EQ(pair.RoleOf(&a), kPairRoleFirst);
    EXPECT_EQ(pair.RoleOf(&b), kPairRoleSecond);
    EXPECT_EQ(pair.RoleOf(&c), kPairRoleNone);
    EXPECT_EQ(pair.PartnerOf(&b), &a);
    EXPECT_EQ(pair.PartnerOf(&c), nullptr);
    EXPECT_FALSE(pair.Remove(&c));
    // Removing the first participant moves the second into first place with the role only, and the
    // count falls to 1.
    EXPECT_TRUE(pair.Remove(&a));
    EXPECT_EQ(pair.GetFirst(), &b);
    EXPECT_EQ(pair.GetSecond(), nullptr);
    EXPECT_EQ(pair.RoleOf(&b), kPairRoleOnly);
    EXPECT_EQ(pair.Count(), 1);
    EXPECT_TRUE(pair.Remove(&b));
    EXPECT_EQ(pair.Count(), 0);
    // Null is never a participant: removing it fails and its role is none.
    EXPECT_FALSE(pair.Remove(nullptr));
    EXPECT_EQ(pair.RoleOf(nullptr), kPairRoleNone);
    pair.Set(&c);
    // Reset is expected to answer 0 and to leave the count at 0, even with one participant set.
    EXPECT_EQ(pair.Reset(), 0);
    EXPECT_EQ(pair.Count(), 0);
}

TEST_F(PairManagerTest, PairingRenewsAnExistingPairOnlyWhenActive)
{
    AITest::Skater first(3), second(24), other(7);
    const TwoPlayerAnimEntry entry{300, 301, 40.0f, 0.0f, 10.0f, 20.0f};
    const TwoPlayerAnimEntry* data = &entry;
    // The first pairing makes a record that is not active, of kind 1, holding the animation data,
    // and both actors answer that data.
    EXPECT_TRUE(pairs.Pair(&first, &second, 1, false, data));
    CPairRecord* record = pairs.GetRecord(&first);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsActive());
    EXPECT_EQ(record->GetKind(), 1);
    EXPECT_EQ(pairs.GetPairData(&second), data);
    // With data set, the first actor leads and the second does not. After the renewal with null
    // data, the first no longer leads.
    EXPECT_TRUE(pairs.IsLeadingPair(&first));
    EXPECT_FALSE(pairs.IsLeadingPair(&second));

    // A pair that already exists is renewed only by an active call. The inactive call still
    // returns true but keeps kind 1.
    EXPECT_TRUE(pairs.Pair(&first, &second, 2, false, nullptr));  // not active: nothing changes
    EXPECT_EQ(record->GetKind(), 1);
    EXPECT_TRUE(pairs.Pair(&first, &second, 2, true, nullptr));
    EXPECT_EQ(pairs.GetRecord(&first), record);
    EXPECT_TRUE(record->IsActive());
    EXPECT_EQ(record->GetKind(), 2);
    EXPECT_EQ(pairs.GetPairData(&first), nullptr);
    EXPECT_FALSE(pairs.IsLeadingPair(&first));

    // first is already paired with second, so pairing first with other fails and other gets no
    // data.
    EXPECT_FALSE(pairs.Pair(&first, &other, 1, true, nullptr));  // paired elsewhere
    EXPECT_EQ(pairs.GetPairData(&other), nullptr);
    pairs.SetFirstAnimation(&other, 500);  // no record: nothing
    // The animation setters work through the actor's record, so setting through second reaches the
    // record it shares with first.
    pairs.SetSecondAnimation(&second, 501);
    EXPECT_EQ(record->GetSecondAnimation(), 501);
}

TEST_F(PairManagerTest, ReleasingAnActiveActorMayBeRefused)
{
    AITest::Skater first(3), second(24);
    pairs.Pair(&first, &second, 1, true, nullptr);
    // With true, releasing an actor in an active pair is refused. With false the release goes
    // ahead and frees the partner too.
    EXPECT_FALSE(pairs.ReleaseActor(&second, true));
    EXPECT_TRUE(pairs.HasEntry(&second));
    EXPECT_TRUE(pairs.ReleaseActor(&second, false));
    EXPECT_FALSE(pairs.HasEntry(&first));
    EXPECT_FALSE(pairs.ReleaseActor(&first, false));  // nothing left

    // An inactive pair is released even with true, and every record is free again.
    pairs.Pair(&first, &second, 1, false, nullptr);
    EXPECT_TRUE(pairs.ReleaseActor(&first, true));
    EXPECT_EQ(FreeRecords(), CPairManager::kRecordCount);
}
