// The match players' replay record: its bytes for bench and full players,
// the end word, and playback that pairs two frames player by player.
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/framework/System.h"
#include "cmn/app/replay/AiReplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A player whose character record is its 16-bit pose value, padded to 4.
class FakeActor : public REPLAY::ReplayActor {
public:
    // The low two bits of the kind decide what is recorded: 0 records nothing, 1 records a bench
    // placement, and 2 or 3 call Record (7 behaves as 3).
    int ReplayKind() const override { return kind; }
    float BenchSide() const override { return side; }
    float BenchPosition() const override { return place; }
    // Each call is logged as "bench;" so tests can see whether it came before or after a Playback
    // call.
    void SetBenchPlacement(float newSide, float newPlace) override
    {
        side = newSide;
        place = newPlace;
        log += "bench;";
    }
    // The character record is the 2 bytes of pose and then Align, so pose 0x1234 is written as
    // 0x34, 0x12, 0, 0.
    void Record(REPLAY::StreamWriter& writer) override
    {
        writer.Write(&pose, 2);
        writer.Align();
    }
    void Playback(REPLAY::StreamReader& a, REPLAY::StreamReader& b, float blend) override
    {
        const std::uint16_t poseA = Read(a);
        const std::uint16_t poseB = Read(b);
        log += "both " + std::to_string(poseA) + "," + std::to_string(poseB) + "@" + std::to_string(blend) + ";";
    }
    void Playback(REPLAY::StreamReader& frame) override { log += "alone " + std::to_string(Read(frame)) + ";"; }

    int kind = 0;
    float side = 0.0f;
    float place = 0.0f;
    std::uint16_t pose = 0;
    std::string log;

private:
    // Mirrors Record: 2 bytes and then Align, so each reader moves on 4 bytes per character
    // record.
    static std::uint16_t Read(REPLAY::StreamReader& reader)
    {
        std::uint16_t value = 0;
        reader.Read(&value, 2);
        reader.Align();
        return value;
    }
};

// Eight players. BenchDistance is 2594 when rinkLayout is 2 and 2234 otherwise, so a test can tell
// which distance playback scaled by.
class FakePlayers : public REPLAY::ReplayActorList {
public:
    int PlayerCount() const override { return static_cast<int>(actors.size()); }
    REPLAY::ReplayActor* Player(int index) const override
    {
        // Player is a const method but hands out a mutable actor, so the const is cast away.
        return const_cast<FakeActor*>(&actors[static_cast<std::size_t>(index)]);
    }
    float BenchDistance() const override { return rinkLayout == 2 ? 2594.0f : 2234.0f; }

    std::vector<FakeActor> actors = std::vector<FakeActor>(8);
    int rinkLayout = 1;
};

class AiReplayTest : public ::testing::Test {
protected:
    Bytes Record()
    {
        // The 0xEB fill would show up in the result if the writer skipped a byte; the frame is
        // then cut back to what was written.
        Bytes frame(256, 0xEB);
        REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
        replay.Record(writer);
        frame.resize(static_cast<std::size_t>(writer.Written()));
        return frame;
    }

    // Plays two frames and answers where both readers stopped.
    std::pair<int, int> Play(const Bytes& a, const Bytes& b, float blend)
    {
        REPLAY::StreamReader readerA(a.data(), a.data() + a.size());
        REPLAY::StreamReader readerB(b.data(), b.data() + b.size());
        // Returns both readers' Consumed counts, so a test can check that playback read each frame
        // exactly to its end.
        replay.Playback(readerA, readerB, blend);
        return {readerA.Consumed(), readerB.Consumed()};
    }

    FakeActor& Actor(int i) { return players.actors[static_cast<std::size_t>(i)]; }

    SYSTEM::System system{"Match", SYSTEM::SystemDescription{}};
    FakePlayers players;
    // Constructing the replay with the system adds it to that system's replay record list, as the
    // next test checks.
    REPLAY::AiReplay replay{system, players};
};

TEST_F(AiReplayTest, IsTheMatchSystemsRecorderQorAiReplay)
{
    EXPECT_STREQ(replay.GetName(), "QorAiReplay");
    EXPECT_EQ(system.GetReplayRecordList().First(), &replay);
}

TEST_F(AiReplayTest, WritesAHeaderPerRecordedPlayerAndTheEndWord)
{
    // A header byte packs the kind in its top two bits above the player index (1 << 6 | 2 is
    // player 2 on the bench), so 63 is kind 0 with all six index bits set.
    EXPECT_EQ(Record(), (Bytes{63, 0, 0, 0})) << "no player recorded: the end word alone";

    Actor(2).kind = 1;           // on the bench, the far side
    Actor(2).side = -3.0f;
    Actor(2).place = 402.7f;     // 100 bench units
    Actor(5).kind = 1;           // the near side, a negative place
    Actor(5).side = 10.0f;
    Actor(5).place = -403.0f;    // -100 units: 0x7F9C in 15 bits
    Actor(6).kind = 3;
    Actor(6).pose = 0x1234;
    Actor(7).kind = 7;           // only the two kind bits count
    Actor(7).pose = 0x0A0B;
    // The bench word has the far side (negative side) in bit 0 and the units in the 15 bits above.
    // 100 << 1 | 1 = 201; -100 in 15 bits is 0x7F9C, which shifted up is 0xFF38 and is written low
    // byte first as 0x38, 0xFF.
    EXPECT_EQ(Record(), (Bytes{1 << 6 | 2, 0, 0, 0, 201, 0, 0, 0,
                               1 << 6 | 5, 0, 0, 0, 0x38, 0xFF, 0, 0,
                               3 << 6 | 6, 0, 0, 0, 0x34, 0x12, 0, 0,
                               3 << 6 | 7, 0, 0, 0, 0x0B, 0x0A, 0, 0,
                               63, 0, 0, 0}));
}

TEST_F(AiReplayTest, PlaybackPairsTheTwoFramesPlayerByPlayer)
{
    Actor(1).kind = 1;   // on the bench in both frames
    Actor(1).side = -1.0f;
    Actor(1).place = 80.0f;
    Actor(2).kind = 2;   // on the ice in both
    Actor(2).pose = 10;
    Actor(3).kind = 2;   // in frame A only
    Actor(3).pose = 30;
    Actor(4).kind = 1;   // goes onto the ice between the frames
    Actor(4).place = -8.0f;
    Actor(4).side = 1.0f;
    // Frame A is taken before the changes below, and frame B after them.
    const Bytes a = Record();
    Actor(1).place = 96.0f;
    Actor(2).pose = 20;
    Actor(3).kind = 0;
    Actor(4).kind = 2;
    Actor(4).pose = 44;
    Actor(6).kind = 3;   // in frame B only
    Actor(6).pose = 66;
    const Bytes b = Record();

    for (FakeActor& actor : players.actors) {
        // Side, place and logs are cleared so that only what playback itself sets is checked.
        actor.side = actor.place = 0.0f;
        actor.log.clear();
    }
    // Playback scales the recorded side by the bench distance of this call, not of the recording:
    // side -1 becomes -2594 here.
    players.rinkLayout = 2;
    EXPECT_EQ(Play(a, b, 0.25f), std::make_pair(static_cast<int>(a.size()), static_cast<int>(b.size())));
    // A player on the bench in both frames is placed once, at frame A's place (80, not 96).
    EXPECT_EQ(Actor(1).log, "bench;");
    EXPECT_EQ(Actor(1).side, -2594.0f);
    EXPECT_EQ(Actor(1).place, 80.0f) << "frame A's place";
    // A player on the ice in both frames gets the two-frame Playback together with the blend.
    EXPECT_EQ(Actor(2).log, "both 10,20@0.250000;");
    // A player in only one frame is played alone from that frame: player 3 from A and player 6
    // from B.
    EXPECT_EQ(Actor(3).log, "alone 30;");
    // Player 4 is on the bench in A and on the ice in B: B's pose is played alone first, and A's
    // bench placement follows.
    EXPECT_EQ(Actor(4).log, "alone 44;bench;") << "frame A's bench place holds";
    EXPECT_EQ(Actor(4).side, 2594.0f);
    EXPECT_EQ(Actor(4).place, -8.0f);
    EXPECT_EQ(Actor(6).log, "alone 66;");
    // A player recorded in neither frame is not touched.
    EXPECT_EQ(Actor(0).log, "");

    players.rinkLayout = 1;
    // Playing the same frame as both A and B with rinkLayout 1 scales the side by 2234.
    Play(a, a, 0.0f);
    EXPECT_EQ(Actor(1).side, -2234.0f);
}

} // namespace
