// The trajectory sample of the animation evaluators: its 8 bytes, what reads
// back from them, and playback blended between two samples.
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/replay/TrajectoryEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// PostUpdate hands back the orientation unchanged. Place sets w to 1 and builds a turn of heading
// radians about the y axis from its half angle.
class Evaluator : public ANIM::TrajectoryEvaluator {
public:
    void Update() override {}
    const ZK::Math::Quaternion* PostUpdate(ZK::Math::Vector4*, ZK::Math::Quaternion*) override { return &orientation_; }
    void Place(float x, float y, float z, float heading)
    {
        position_ = {x, y, z, 1.0f};
        orientation_ = {0.0f, std::sin(heading / 2), 0.0f, std::cos(heading / 2)};
    }
};

std::vector<std::uint8_t> Sample(Evaluator& evaluator)
{
    // The buffer holds 12 bytes of filler, more than one 8-byte sample, and is trimmed to what
    // RecordReplay wrote. The size check then proves the sample stays within 8 bytes.
    std::vector<std::uint8_t> frame(12, 0xEB);
    REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
    evaluator.RecordReplay(writer);
    frame.resize(static_cast<std::size_t>(writer.Written()));
    return frame;
}

TEST(TrajectorySample, HoldsXAndZInQuarterUnitsAndTheHeadingsW)
{
    Evaluator evaluator;
    evaluator.Place(100.3f, 55.0f, -20.0f, 1.0f);
    const std::vector<std::uint8_t> bytes = Sample(evaluator);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(ANIM::kTrajectorySampleSize));
    std::int16_t words[4];
    // The sample is four int16 words: x and z in quarter units, the orientation's w scaled by
    // 32767, and a zero pad. For example 100.3 * 4 = 401.2 gives 401, and -20 * 4 gives -80.
    std::memcpy(words, bytes.data(), sizeof words);
    EXPECT_EQ(words[0], 401);   // 100.3 x 4, rounded
    EXPECT_EQ(words[1], -80);
    EXPECT_EQ(words[2], static_cast<std::int16_t>(std::nearbyint(std::cos(0.5f) * 32767.0f)));
    EXPECT_EQ(words[3], 0) << "padding";

    REPLAY::StreamReader reader(bytes.data(), bytes.data() + bytes.size());
    ZK::Math::Vector4 position;
    ZK::Math::Quaternion orientation;
    ANIM::ReadTrajectorySample(reader, &position, &orientation);
    // 401 quarters read back as 100.25, so a quarter unit is the resolution.
    EXPECT_FLOAT_EQ(position.x, 100.25f);
    EXPECT_EQ(position.y, 0.0f) << "the height is not kept";
    EXPECT_FLOAT_EQ(position.z, -20.0f);
    EXPECT_EQ(position.w, 1.0f);
    EXPECT_NEAR(orientation.y, std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(orientation.w, std::cos(0.5f), 1e-4f);

    // 4e6 and -4e6 quarter units are beyond int16, so they clamp to 32767 and -32768.
    evaluator.Place(1e6f, 0.0f, -1e6f, 0.0f);
    std::memcpy(words, Sample(evaluator).data(), sizeof words);
    EXPECT_EQ(words[0], 32767) << "out of range stops at the ends";
    EXPECT_EQ(words[1], -32768);
}

TEST(TrajectorySample, PlaybackBlendsPositionsLinearlyAndHeadingsSpherically)
{
    Evaluator evaluator;
    evaluator.Place(0.0f, 0.0f, 8.0f, 0.0f);
    const std::vector<std::uint8_t> a = Sample(evaluator);
    evaluator.Place(40.0f, 0.0f, 8.0f, 2.0f);
    const std::vector<std::uint8_t> b = Sample(evaluator);

    REPLAY::StreamReader readerA(a.data(), a.data() + a.size());
    REPLAY::StreamReader readerB(b.data(), b.data() + b.size());
    ZK::Math::Vector4 position;
    ZK::Math::Quaternion orientation;
    // A quarter of the way from x 0 to 40 is 10. Headings 0 to 2 blend to 0.5, whose half angle
    // 0.25 gives the expected y and w. Each reader advances by one sample.
    evaluator.PlayReplay(readerA, readerB, 0.25f, &position, &orientation);
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.z, 8.0f);
    EXPECT_EQ(position.w, 1.0f);
    EXPECT_NEAR(orientation.y, std::sin(0.25f), 1e-3f);   // a quarter of the way to heading 2
    EXPECT_NEAR(orientation.w, std::cos(0.25f), 1e-3f);
    EXPECT_EQ(readerA.Consumed(), 8);
    EXPECT_EQ(readerB.Consumed(), 8);

    REPLAY::StreamReader skipped(a.data(), a.data() + a.size());
    // SkipReplay moves past one sample without producing a position.
    evaluator.SkipReplay(skipped);
    EXPECT_EQ(skipped.Consumed(), ANIM::kTrajectorySampleSize);

    // Reset returns to the origin with w 1 and the identity orientation.
    evaluator.Reset();
    EXPECT_EQ(evaluator.GetPosition().x, 0.0f);
    EXPECT_EQ(evaluator.GetPosition().w, 1.0f);
    EXPECT_EQ(evaluator.GetOrientation().w, 1.0f);
}

} // namespace
