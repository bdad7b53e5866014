// Beginning a two-player animation: the entry in both interaction records,
// the pair with its kind and data, and the two animation values, also when
// no pair record is left.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/twoplayeranim/TwoPlayerAnim.h"

#include <gtest/gtest.h>

namespace {

// The fixture points g_pairManager at its own manager. pointer_ is declared first, so it takes the
// old pointer before the constructor body replaces it.
class TwoPlayerAnimTest : public ::testing::Test {
protected:
    TwoPlayerAnimTest() { g_pairManager = &pairs_; }

    AITest::KeepGlobal<CPairManager*> pointer_{g_pairManager};
    CPairManager pairs_{CPairManager::kEntryCount, CPairManager::kRecordCount};
    // Animation 310 is for the first actor and 311 for the second, with a length of 45. The later
    // tests find mark A at frame 12.
    const TwoPlayerAnimEntry entry_{310, 311, 45.0f, 0.0f, 12.0f, 20.0f};
    AITest::Skater checker_{3};
    AITest::Skater victim_{24};
};

}  // namespace

TEST_F(TwoPlayerAnimTest, BothActorsShareTheEntryAndTheirAnimations)
{
    // Kind 2 goes to the pair record that both actors share. The entry becomes the pair's data and
    // gives the record its two animations.
    ASSERT_TRUE(BeginTwoPlayerAnim(&checker_, &victim_, 2, &entry_));
    EXPECT_EQ(checker_.GetInteractionRecord()->twoPlayerEntry, &entry_);
    EXPECT_EQ(victim_.GetInteractionRecord()->twoPlayerEntry, &entry_);
    const CPairRecord* record = pairs_.GetRecord(&checker_);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, pairs_.GetRecord(&victim_));
    EXPECT_TRUE(record->IsActive());
    EXPECT_EQ(record->GetKind(), 2);
    EXPECT_EQ(pairs_.GetPairData(&victim_), &entry_);
    EXPECT_EQ(record->GetFirstAnimation(), 310);
    EXPECT_EQ(record->GetSecondAnimation(), 311);
}

TEST_F(TwoPlayerAnimTest, WithEveryRecordInUseTheEntryIsStillStored)
{
    // This links actors 4 and 5, then 6 and 7, and so on, until every pair record is taken.
    for (std::int32_t i = 0; i < CPairManager::kRecordCount; ++i) ASSERT_NE(pairs_.LinkPair(2 * i + 4, 2 * i + 5), nullptr);
    // With no record left the call fails, yet both interaction records still take the entry.
    EXPECT_FALSE(BeginTwoPlayerAnim(&checker_, &victim_, 2, &entry_));
    EXPECT_EQ(checker_.GetInteractionRecord()->twoPlayerEntry, &entry_);
    EXPECT_EQ(victim_.GetInteractionRecord()->twoPlayerEntry, &entry_);
    EXPECT_EQ(pairs_.GetRecord(&checker_), nullptr);

    // An actor paired elsewhere takes its animation value there.
    AITest::Skater busy(5);
    // The first LinkPair linked actor 5 with 4, so its record exists and takes the first
    // animation, even though the call fails.
    EXPECT_FALSE(BeginTwoPlayerAnim(&busy, &victim_, 2, &entry_));
    EXPECT_EQ(pairs_.GetRecord(&busy)->GetFirstAnimation(), 310);
}

TEST_F(TwoPlayerAnimTest, TheMarksAndTheEndReadTheActorsAnimation)
{
    AITest::AnimationController controller;
    EXPECT_FALSE(IsBeforeTwoPlayerAnimEnd(&victim_));  // no controller, no entry
    victim_.SetAnimationController(&controller);
    EXPECT_FALSE(IsBeforeTwoPlayerAnimEnd(&victim_));  // no entry
    BeginTwoPlayerAnim(&checker_, &victim_, 2, &entry_);

    // 311 is the second actor's animation, so marks and end are measured on the victim's clip:
    // mark A from frame 12, mark B by 43, and the end at 44.
    controller.listNumber = 311;
    controller.frame = 11;
    EXPECT_TRUE(IsBeforeTwoPlayerAnimEnd(&victim_));
    EXPECT_FALSE(HasReachedTwoPlayerMarkA(&victim_));
    controller.frame = 12;
    EXPECT_TRUE(HasReachedTwoPlayerMarkA(&victim_));
    EXPECT_FALSE(HasReachedTwoPlayerMarkB(&victim_));
    controller.frame = 43;
    EXPECT_TRUE(HasReachedTwoPlayerMarkB(&victim_));
    EXPECT_TRUE(IsBeforeTwoPlayerAnimEnd(&victim_));
    controller.frame = 44;
    EXPECT_FALSE(IsBeforeTwoPlayerAnimEnd(&victim_));  // length 45 - 1
    controller.listNumber = 310;  // the first actor's animation has no marks
    EXPECT_FALSE(HasReachedTwoPlayerMarkB(&victim_));
}
