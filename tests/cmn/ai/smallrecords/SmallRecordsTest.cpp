// The small records' operations: heading records, flag bits, pending values,
// the active count, forwarding, the latched tri-state, and
// the request to the behaviour engine.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/smallrecords/SmallRecords.h"
#include "cmn/behaviour/BehaviourObject.h"

#include <gtest/gtest.h>

namespace {

// Gives a result that differs from the input 7, so the test can tell a forwarded call from the
// null-target path, which returns 7 unchanged.
class Doubler final : public ForwardTarget {
public:
    std::int32_t Forward(std::int32_t value, std::int32_t flag) override { return 2 * value + flag; }
};

class Answer final : public TriStateRecord {
public:
    // Reports answer, default 1, which the latch test changes between calls.
    std::int32_t QueryTriState() const override { return answer; }
    std::int32_t answer = 1;
};

class RequestTaker final : public YOM::BehaviourObject {
public:
    // Records the id and argument it receives and returns 17. The test can then check that
    // PostRequestToBehaviour passes both through and returns the object's answer.
    std::int32_t Request(std::uint32_t id, void* argument) override
    {
        lastId = id;
        lastArgument = argument;
        return 17;
    }
    std::uint32_t lastId = 0;
    void* lastArgument = nullptr;
};

}  // namespace

TEST(SmallRecords, HeadingFlagAndPendingRecords)
{
    HeadingRecord heading{5, 6, {CAngle(1.0f), CAngle(2.0f), CAngle(3.0f)}};
    // Sets first to 9 and clears second and all three headings. The plain InitHeadingRecord then
    // sets first to 0.
    InitHeadingRecordWith(&heading, 9);
    EXPECT_EQ(heading.first, 9);
    EXPECT_EQ(heading.second, 0);
    for (const CAngle& h : heading.headings) EXPECT_EQ(h.Value(), 0.0f);
    InitHeadingRecord(&heading);
    EXPECT_EQ(heading.first, 0);

    // Starting at 0xF0 shows that the bit helpers touch only bits 0 and 1: setting both gives
    // 0xF3, and clearing bit 0 gives 0xF2.
    FlagWordRecord flags{0xF0u};
    SetRecordFlagBit0(&flags, true);
    SetRecordFlagBit1(&flags, true);
    EXPECT_EQ(flags.flags, 0xF3u);
    SetRecordFlagBit0(&flags, false);
    EXPECT_EQ(flags.flags, 0xF2u);
    // Copies bit 0 of the source: 0x7 has it set (0xF3), while 0x6 has it clear (0xF2).
    CopyFlagBit0(&flags, 0x7u);
    EXPECT_EQ(flags.flags, 0xF3u);
    CopyFlagBit0(&flags, 0x6u);
    EXPECT_EQ(flags.flags, 0xF2u);

    PendingValueRecord pending{0, 0, 0};
    // Stores low -4 and high 12 as given and raises the pending flag to 1.
    SetPendingValue(&pending, -4, 12);
    EXPECT_EQ(pending.pending, 1);
    EXPECT_EQ(pending.low, -4);
    EXPECT_EQ(pending.high, 12);
}

TEST(SmallRecords, CountingAndForwarding)
{
    AITest::KeepGlobal<std::int32_t> count(g_activeRecordCount);
    g_activeRecordCount = 0;
    // idle, with -1 in its first field, is left alone. active, with 3, has its counter raised from
    // 4 to 5 and adds 1 to g_activeRecordCount.
    CountedRecord idle{-1, 0}, active{3, 4};
    CountIfActive(&idle);
    CountIfActive(&active);
    EXPECT_EQ(idle.counter, 0);
    EXPECT_EQ(active.counter, 5);
    EXPECT_EQ(g_activeRecordCount, 1);

    Doubler doubler;
    // A null target returns the first value, 7, unchanged.
    EXPECT_EQ(ForwardIfPresent(7, 20, ForwardRecord{nullptr}), 7);
    EXPECT_EQ(ForwardIfPresent(7, 20, ForwardRecord{&doubler}), 41);
}

TEST(SmallRecords, TheTriStateLatchesOnlyWhilePlayIsLive)
{
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    AITest::KeepGlobal<RefereeCallRecord> call(g_refereeCallRecord);
    g_refereeCallRecord.stop = 0;
    Answer record;
    g_matchRecord.whistle = 0;
    // While play is live, answer 1 on a clear latch gives false, answer 2 sets the latch (true),
    // and 1 then keeps it true. With the whistle set, the call returns false but the latch stays.
    // Answer 0 after play resumes clears it, so 1 again gives false.
    EXPECT_FALSE(LatchTriState(&record));  // 1: the latch, clear
    record.answer = 2;
    EXPECT_TRUE(LatchTriState(&record));
    record.answer = 1;
    EXPECT_TRUE(LatchTriState(&record));
    g_matchRecord.whistle = 1;
    EXPECT_FALSE(LatchTriState(&record));
    EXPECT_TRUE(record.latch);  // kept while stopped
    g_matchRecord.whistle = 0;
    record.answer = 0;
    EXPECT_FALSE(LatchTriState(&record));
    record.answer = 1;
    EXPECT_FALSE(LatchTriState(&record));
}

TEST(SmallRecords, TheBehaviourEngineGetsTheWakeRequest)
{
    RequestTaker object;
    int argument = 0;
    EXPECT_EQ(PostRequestToBehaviour(&object, &argument), 17);
    // The request id must match this constant, and the argument pointer must arrive unchanged.
    EXPECT_EQ(object.lastId, 0x04B65AF5u);
    EXPECT_EQ(object.lastArgument, &argument);
}
