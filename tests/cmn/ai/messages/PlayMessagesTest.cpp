// The actors' AI message classes: their categories and logical sizes, clones
// of the recorded form only, the history's byte accounting by those sizes,
// and the header copy that keeps the target's class.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/messages/PlayMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// Clones come from Clone() and are returned through CAIMessage::FreeClone rather than delete, so
// every ClonePtr frees its clone the same way it was made.
struct CloneDeleter {
    void operator()(CAIMessage* clone) const { CAIMessage::FreeClone(clone); }
};
using ClonePtr = std::unique_ptr<CAIMessage, CloneDeleter>;

// The clone test reads these payloads back: kPairWords[1] is 12, kFourBytes[3] is 4 and
// kFourBytes[0] is 1, which the header-copy test checks stays in the target.
constexpr std::int32_t kPairWords[2] = {11, 12};
constexpr std::uint8_t kFourBytes[4] = {1, 2, 3, 4};
constexpr std::int32_t kThreeWords[3] = {7, 8, 9};

// A history of its own over the match record, restored after.
class PlayMessagesHistoryTest : public ::testing::Test {
protected:
    // The frame counter is set before Add, so the entry takes that tick; the header test reads
    // tick 321 back from an entry added this way.
    void AddAt(std::int32_t tick, const CAIMessage& message)
    {
        g_matchRecord.frameCounter = tick;
        history.Add(message);
    }

    // Keeps g_matchRecord and puts it back after each test, because AddAt overwrites frameCounter
    // and one test sets clockSeconds.
    AITest::KeepGlobal<MatchRecord> keepMatch{g_matchRecord};
    GameEventHistory history;
};

}  // namespace

// Each posting form answers the same kind, category and logical size as its recorded form, so the
// history accounts for both alike.
TEST(PlayMessagesTest, EachKindAnswersItsCategoryAndLogicalSize)
{
    struct Case {
        const char* name;
        ClonePtr message;
        std::int32_t kind, category, size;
    };
    // Takes ownership of a raw clone so the table owns every message and frees each through
    // CloneDeleter.
    auto own = [](CAIMessage* clone) { return ClonePtr(clone); };
    Case cases[] = {
        {"3", own(CAIMessage3().Clone()), 3, 0, 28},
        {"3 posting", own(CAIMessage3Posting(1, 2, 3, 4, 5, 6).Clone()), 3, 0, 28},
        {"16", own(CAIMessage16(kPairWords, 5).Clone()), 16, 3, 40},
        {"16 posting", own(CAIMessage16Posting(kPairWords, 5).Clone()), 16, 3, 40},
        {"19", own(CAIMessage19(4).Clone()), 19, 2, 32},
        {"19 posting", own(CAIMessage19Posting(4, 5).Clone()), 19, 2, 32},
        {"25", own(CAIMessage25(1, 2, true, 1).Clone()), 25, 3, 32},
        {"52", own(CAIMessage52(kFourBytes).Clone()), 52, 4, 32},
        {"52 posting", own(CAIMessage52Posting(kFourBytes, kThreeWords).Clone()), 52, 4, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT stops this test before the dereferences below if Clone returned null.
        ASSERT_NE(c.message, nullptr);
        EXPECT_EQ(c.message->GetKind(), c.kind);
        EXPECT_EQ(c.message->GetCategory(), c.category);
        EXPECT_EQ(c.message->GetSize(), c.size);
    }
}

TEST(PlayMessagesTest, ASecondFormClonesIntoItsRecordedFormWithTheRecordedFields)
{
    const ClonePtr clone19(CAIMessage19Posting(41, 42).Clone());
    const CAIMessage& cloned19 = *clone19;
    // typeid is taken on the referenced object, not on the smart pointer, so it compares the class
    // the clone was built as with the recorded form.
    EXPECT_EQ(typeid(cloned19), typeid(CAIMessage19));
    // The static_cast is meaningful only because the typeid check above passed; GetWord answers
    // 41, the posting's first argument.
    EXPECT_EQ(static_cast<CAIMessage19&>(*clone19).GetWord(), 41);

    const ClonePtr clone52(CAIMessage52Posting(kFourBytes, kThreeWords).Clone());
    const CAIMessage& cloned52 = *clone52;
    EXPECT_EQ(typeid(cloned52), typeid(CAIMessage52));
    EXPECT_EQ(static_cast<CAIMessage52&>(*clone52).GetByte(3), 4);

    const ClonePtr clone16(CAIMessage16Posting(kPairWords, -7).Clone());
    const CAIMessage& cloned16 = *clone16;
    EXPECT_EQ(typeid(cloned16), typeid(CAIMessage16));
    EXPECT_EQ(static_cast<CAIMessage16&>(*clone16).GetPairWord(1), 12);
    // The pair words and the separate value both survive the clone, including a negative value.
    EXPECT_EQ(static_cast<CAIMessage16&>(*clone16).GetValue(), -7);
}

TEST(PlayMessagesTest, TheKind25ByteIsPackedFromItsThreeFields)
{
    // Worked: 3 fills the two-bit field, 0x1F the five-bit field and true the one flag bit, so all
    // eight bits are set; the fourth argument 9 does not show in the packed byte.
    const CAIMessage25 message(3, 0x1F, true, 9);
    EXPECT_EQ(message.GetPacked(), 0xFF);
    const CAIMessage25 masked(6, 0x21, false, 0);  // values wider than their fields are cut
    // 6 is binary 110, cut to two bits it is 10, that is 2; 0x21 is binary 100001, cut to five
    // bits it is 1.
    EXPECT_EQ(masked.GetTwoBits(), 2);
    EXPECT_EQ(masked.GetFiveBits(), 1);
    EXPECT_FALSE(masked.GetFlag());
}

TEST_F(PlayMessagesHistoryTest, TheHistoryCountsLogicalSizesAndThinsAboveItsBudget)
{
    AddAt(0, CAIMessage3Posting(1, 2, 3, 4, 5, 6));  // category 0: not recorded
    EXPECT_EQ(history.Count(), 0);

    // 1024 second-form messages of 32 logical bytes fill the budget exactly.
    for (std::int32_t tick = 0; tick < 1024; ++tick) AddAt(tick, CAIMessage19Posting(tick, -1));
    // 1024 entries of 32 bytes come to 32768, which the test expects to equal kSizeLimit, with
    // every entry still kept.
    EXPECT_EQ(history.TotalSize(), GameEventHistory::kSizeLimit);
    EXPECT_EQ(history.Count(), 1024);

    // One more passes it: the old category-2 entries are thinned away.
    AddAt(4000, CAIMessage16(kPairWords, 1));
    // The added 40 bytes take the total past the limit; only the new category-3 entry remains, so
    // all 1024 category-2 entries were removed, not just enough to fit.
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.TotalSize(), 40);
    // Thinning keeps the history enabled.
    EXPECT_TRUE(history.IsEnabled());
}

TEST_F(PlayMessagesHistoryTest, CopyMessageHeaderTakesTheHeaderAndKeepsTheTargetsClass)
{
    g_matchRecord.clockSeconds = 77;
    AddAt(321, CAIMessage19(5));
    // The only entry, recorded with tick 321 and clock seconds 77 from the match record.
    const CAIMessage& source = *history.Head();

    CAIMessage52 target(kFourBytes);
    CopyMessageHeader(target, source);
    EXPECT_EQ(target.GetKind(), 19);
    EXPECT_EQ(target.GetTick(), 321);
    EXPECT_EQ(target.GetClockSeconds(), 77);
    // Category and payload still come from the target's own class: 4 for kind 52 and byte 0 still
    // 1, even though kind, tick and clock seconds were copied from a kind-19 entry.
    EXPECT_EQ(target.GetCategory(), 4);
    EXPECT_EQ(target.GetByte(0), 1);
}
