// Trajectories of the four kinds read from "#TJS" blocks: quantisation,
// sampling at and between the ends, keyed search, the three answers of each
// kind, mirroring in the project's plane, and bad blocks.
#include "AnimDatabaseFixture.h"

#include "cmn/anim/MemoryStream.h"
#include "cmn/anim/Trajectory.h"

#include <cmath>
#include <memory>

namespace {

using animdb::Body;

constexpr float kTrajectoryTestPi = 3.1415927f;
constexpr float kTrajectoryTestTwoPi = 6.2831855f;
// One heading step is 2π split into 32767 steps, and the expected headings below are written in
// these steps.
constexpr float kHeadingStep = 6.2831855f / 32767.0f;

// The tests take ownership of what ReadTrajectory returns and release it with delete.
struct TrajectoryDeleter {
    void operator()(Dravo::Trajectory* trajectory) const { delete trajectory; }
};
using TrajectoryPointer = std::unique_ptr<Dravo::Trajectory, TrajectoryDeleter>;

class Trajectories : public AnimDatabaseTest {
protected:
    TrajectoryPointer Read(const Body& body)
    {
        // A zero byte is appended after the block. The check that exactly one byte remains then
        // shows the read stopped at the block's end marker.
        bytes_ = Body(body).Byte(0).bytes();
        Dravo::MemoryStream stream;
        stream.Open(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
        TrajectoryPointer trajectory(Dravo::ReadTrajectory(stream));
        if (trajectory) {
            // Only checked when a trajectory was read.
            EXPECT_EQ(stream.Remaining(), 1u) << "the block is read up to its end marker";
        }
        return trajectory;
    }
    // A project whose mirror normal is (sin yaw, cos yaw).
    void LoadProject(float yaw)
    {
        // The global objects are registered on the database before the project record is loaded.
        Dravo::Database::RegisterGlobalObjects(database_);
        ASSERT_TRUE(Load(animdb::DatabaseWriter().Add({"Project", 1, Body().Float(1).Float(yaw)}).Build()));
    }

    animdb::Bytes bytes_;
};

struct Sample2D {
    float x, z, heading;
};

// Sample2D fills x, z and heading through pointers. Mirroring is off unless asked for.
Sample2D At(const Dravo::Trajectory& trajectory, float time, bool mirror = false)
{
    Sample2D sample{};
    trajectory.Sample2D(time, &sample.x, &sample.z, &sample.heading, mirror);
    return sample;
}

} // namespace

// With a z range of 50, -25 rounds to a nearby step, hence the looser 1e-3 tolerance.
TEST_F(Trajectories, QuantisedSamplesReadBackInStepsOfTheirScale)
{
    // x range 100: one step is 100 / 32767, and 50 is 16383.5 steps, rounded
    // to the even 16384.
    const TrajectoryPointer trajectory = Read(Body().Quantised2DTrajectory(
        0, 2, 1, 100, 50, {{50.0f, -25.0f, kTrajectoryTestTwoPi}, {0, 0, 6.2f}, {0, 0, 0.1f}}));
    ASSERT_NE(trajectory, nullptr);
    EXPECT_EQ(trajectory->GetKind(), 1);
    EXPECT_EQ(trajectory->GetSampleCount(), 3);
    // Here the frame count equals the sample count.
    EXPECT_EQ(trajectory->GetFrameCount(), 3);
    const Sample2D first = At(*trajectory, 0);
    EXPECT_FLOAT_EQ(first.x, 16384 * (100.0f * 0.000030518509f));
    EXPECT_NEAR(first.x, 50.0015f, 1e-4f);
    EXPECT_NEAR(first.z, -25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first.heading, 32767 * kHeadingStep) << "2 pi is the last step";
    // From 6.2 to 0.1 the heading goes on through 2 pi, not back through pi.
    const Sample2D between = At(*trajectory, 1.5f);
    // Time 1.5 lies halfway between the samples at 1 and 2. Adding 2π to the difference keeps the
    // heading moving forward.
    EXPECT_NEAR(between.heading, 6.2f + 0.5f * (0.1f - 6.2f + kTrajectoryTestTwoPi), 1e-3f);
}

TEST_F(Trajectories, UniformKindsTakeTheirEndSamplesAtAndBeyondTheirTimes)
{
    const TrajectoryPointer trajectory =
        Read(Body().EulerTrajectory(1, 3, 1, {{0, 0, 0, 0, 0, 0}, {2, 4, 6, 0, 1, 0}, {4, 8, 12, 0, 2, 0}}));
    ASSERT_NE(trajectory, nullptr);
    struct Case {
        float time;
        float x, y, heading;
    };
    // Samples start at time 1, one unit apart. Times up to 1 give sample 0. At 2.75, three
    // quarters of the way from sample 1 to sample 2, x is 2 + 0.75 × 2 = 3.5. At 3 and beyond, the
    // last sample is used.
    const Case cases[] = {
        {0.0f, 0, 0, 0}, {1.0f, 0, 0, 0}, {1.5f, 1, 2, 0.5f}, {2.75f, 3.5f, 7, 1.75f}, {3.0f, 4, 8, 2}, {9.0f, 4, 8, 2},
    };
    for (const Case& c : cases) {
        float position[3];
        float angles[3];
        trajectory->SampleEuler(c.time, position, angles, false);
        EXPECT_FLOAT_EQ(position[0], c.x) << c.time;
        EXPECT_FLOAT_EQ(position[1], c.y) << c.time;
        EXPECT_FLOAT_EQ(angles[1], c.heading) << c.time;
        // For this kind, the 2D heading is taken from the Euler y angle.
        EXPECT_FLOAT_EQ(At(*trajectory, c.time).heading, c.heading) << "the 2D heading is Euler y";
    }
}

TEST_F(Trajectories, TimesBeyondTheSamplesTakeTheLastOne)
{
    // The times span ten intervals, the samples only two.
    const TrajectoryPointer trajectory =
        Read(Body().Quantised2DTrajectory(0, 10, 1, 100, 100, {{0, 0, 0}, {10, 20, 0}}));
    ASSERT_NE(trajectory, nullptr);
    // The only two samples sit at times 0 and 1, so time 5 gets the second one (x 10) and time 0.5
    // lies halfway between them.
    EXPECT_NEAR(At(*trajectory, 5).x, 10.0f, 1e-2f);
    EXPECT_NEAR(At(*trajectory, 0.5f).x, 5.0f, 1e-2f);
    // With an interval of 0.001 or less every time between samples sample 0.
    const TrajectoryPointer still =
        Read(Body().Quantised2DTrajectory(0, 10, 0.001f, 100, 100, {{1, 0, 0}, {10, 20, 0}}));
    ASSERT_NE(still, nullptr);
    EXPECT_NEAR(At(*still, 5).x, 1.0f, 1e-2f);
    // Values beyond the range saturate; a scale of 1e-6 or less stores 0.
    const TrajectoryPointer saturated =
        Read(Body().Quantised2DTrajectory(0, 1, 1, 1, 0.00001f, {{5, 3, 100}, {-5, 3, -100}}));
    ASSERT_NE(saturated, nullptr);
    // A range of 1 gives a step of 1 / 32767. An x of 5 saturates at 32767 steps and -5 at -32768.
    EXPECT_FLOAT_EQ(At(*saturated, 0).x, 32767 * 0.000030518509f);
    EXPECT_FLOAT_EQ(At(*saturated, 1).x, -32768 * 0.000030518509f);
    // A z range of 0.00001 gives a step near 3e-10, below the 1e-6 limit, so z is stored as 0.
    EXPECT_EQ(At(*saturated, 0).z, 0.0f);
}

TEST_F(Trajectories, KeyedSamplesAreFoundByTheirKeys)
{
    const TrajectoryPointer trajectory = Read(Body().Keyed2DTrajectory(
        0.5f, 0.25f, 40, {{0, 0, 0, 0}, {16384, 100, 200, 1000}, {32767, 300, 400, 2000}}));
    ASSERT_NE(trajectory, nullptr);
    EXPECT_EQ(trajectory->GetKind(), 3);
    // The frame count of 40 is read separately from the three samples.
    EXPECT_EQ(trajectory->GetFrameCount(), 40) << "read apart from the samples";
    EXPECT_EQ(trajectory->GetSampleCount(), 3);
    struct Case {
        float time;
        float x, z, heading;
    };
    const Case cases[] = {
        {-1.0f, 0, 0, 0},                                 // before the clip
        {0.25f, 25, 25, 500 * kHeadingStep},              // key 8192: halfway through segment 0
        {0.75f, 50 + 0.5f * 100, 50 + 0.5f * 50, 1500 * kHeadingStep},  // key 24575: halfway through segment 1
        {1.0f, 150, 100, 2000 * kHeadingStep},            // the last sample
    };
    for (const Case& c : cases) {
        const Sample2D sample = At(*trajectory, c.time);
        EXPECT_NEAR(sample.x, c.x, 0.01f) << c.time;
        EXPECT_NEAR(sample.z, c.z, 0.01f) << c.time;
        EXPECT_NEAR(sample.heading, c.heading, 1e-4f) << c.time;
    }
    float position[3];
    float rotation[4];
    // A 2D kind poses with y at 0 and turns about y only. The quaternion holds half the heading:
    // the last sample's heading is 2000 steps, so its sine and cosine are of 1000 steps.
    trajectory->SamplePose(1.0f, position, rotation, false);
    EXPECT_EQ(position[1], 0.0f);
    EXPECT_NEAR(rotation[1], std::sin(1000 * kHeadingStep), 1e-5f);
    EXPECT_NEAR(rotation[3], std::cos(1000 * kHeadingStep), 1e-5f);
    // With a single sample, every time returns it.
    const TrajectoryPointer single = Read(Body().Keyed2DTrajectory(1, 1, 1, {{0, 7, 8, 0}}));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(At(*single, 0.5f).x, 7.0f) << "one sample is the whole clip";
}

// The second rotation, (0, sin 0.25, 0, cos 0.25), is a turn of 0.5 radians about y, which is the
// heading expected at time 1.
TEST_F(Trajectories, QuaternionSamplesGiveTheSizeOfTheirRotationAsHeading)
{
    const float s = std::sin(0.25f);
    const float c = std::cos(0.25f);
    const TrajectoryPointer trajectory =
        Read(Body().QuaternionTrajectory(0, 1, 1, {{0, 0, 0, 0, 0, 0, 1}, {2, 4, 6, 0, s, 0, c}}));
    ASSERT_NE(trajectory, nullptr);
    float position[3];
    float rotation[4];
    trajectory->SamplePose(1, position, rotation, false);
    EXPECT_EQ(position[2], 6.0f);
    EXPECT_FLOAT_EQ(rotation[1], s);
    EXPECT_NEAR(At(*trajectory, 1).heading, 0.5f, 1e-5f);
    EXPECT_NEAR(At(*trajectory, 0.5f).heading, 0.25f, 1e-4f) << "rotations interpolate along the arc";
    float angles[3];
    trajectory->SampleEuler(1, position, angles, false);
    // Only the size of the Euler y angle is checked, not its sign.
    EXPECT_NEAR(std::fabs(angles[1]), 0.5f, 1e-5f);
    EXPECT_NEAR(angles[0], 0.0f, 1e-5f);
    trajectory->SamplePose(1, position, rotation, true);
    EXPECT_FLOAT_EQ(rotation[1], -s) << "mirroring negates y and z";
}

TEST_F(Trajectories, MirroringReflectsInTheProjectsPlane)
{
    const TrajectoryPointer flat = Read(Body().Quantised2DTrajectory(0, 1, 1, 100, 100, {{30, 40, 1}, {30, 40, 1}}));
    // The Euler sample holds position (30, 1, 40) and angles (0.1, 1, 0.2).
    const TrajectoryPointer euler = Read(Body().EulerTrajectory(0, 1, 1, {{30, 1, 40, 0.1f, 1, 0.2f}}));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(euler, nullptr);
    // Without a project nothing is reflected.
    EXPECT_NEAR(At(*flat, 0, true).x, 30.0f, 1e-2f);
    // Even without a project, mirroring turns the heading of 1 into 2π − 1.
    EXPECT_NEAR(At(*flat, 0, true).heading, kTrajectoryTestTwoPi - 1.0f, 1e-3f);
    // Yaw pi / 2: the mirror normal (1, 0).
    LoadProject(kTrajectoryTestPi / 2);
    // A yaw of π/2 gives the normal (1, 0), so x is negated and z kept.
    const Sample2D mirrored = At(*flat, 0, true);
    EXPECT_NEAR(mirrored.x, -30.0f, 1e-2f);
    EXPECT_NEAR(mirrored.z, 40.0f, 1e-2f);
    EXPECT_NEAR(mirrored.heading, kTrajectoryTestTwoPi - 1.0f, 1e-3f);
    float position[3];
    float angles[3];
    euler->SampleEuler(0, position, angles, true);
    EXPECT_NEAR(position[0], -30.0f, 1e-4f);
    EXPECT_EQ(position[1], 1.0f);
    EXPECT_NEAR(angles[1], kTrajectoryTestTwoPi - 1.0f, 1e-5f);
    // The Euler y position and x angle are unchanged by the mirror.
    EXPECT_EQ(angles[0], 0.1f);
    // Yaw 0: the normal (0, 1) reflects z.
    LoadProject(0);
    // With yaw 0 it is z that flips, from 40 to -40.
    EXPECT_NEAR(At(*flat, 0, true).z, -40.0f, 1e-2f);
}

TEST_F(Trajectories, BadBlocksYieldNoTrajectory)
{
    // A complete one-sample Euler block, used only to build the cut-short case.
    const animdb::Bytes whole = Body().EulerTrajectory(0, 1, 1, {{0, 0, 0, 0, 0, 0}}).bytes();
    struct Case {
        const char* what;
        Body block;
    };
    // Each block breaks exactly one rule and must give a null trajectory. In the last case the
    // stream is empty.
    const Case cases[] = {
        {"another opening marker", Body().String("#TJX").Int32(1)},
        {"a kind other than 0 to 3", Body().String("#TJS").Int32(7).Float(0)},
        {"more samples than the stream holds", Body().String("#TJS").Int32(0).Float(0).Float(1).Float(1).Int32(1000)},
        {"a negative count", Body().String("#TJS").Int32(2).Float(0).Float(1).Float(1).Int32(-1)},
        {"a block cut short", Body().Raw(animdb::Bytes(whole.begin(), whole.end() - 3))},
        {"another closing marker",
         Body().String("#TJS").Int32(3).Float(1).Float(1).Int32(2).Int32(1).Int16(0).Int16(0).Int16(0).Int16(0)
             .String("#TJX")},
        {"nothing", Body()},
    };
    for (const Case& c : cases) {
        bytes_ = c.block.bytes();
        Dravo::MemoryStream stream;
        stream.Open(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
        // The result is wrapped at once, so anything read is still freed.
        EXPECT_EQ(TrajectoryPointer(Dravo::ReadTrajectory(stream)), nullptr) << c.what;
    }
}

TEST(AngleLerp, GoesTheShorterWayRound)
{
    EXPECT_FLOAT_EQ(Dravo::AngleLerp(0.5f, 1.5f, 0.5f), 1.0f);
    // From 0.1 to 6.2 the difference 6.1 is more than π, so 2π is taken off and the angle moves
    // back through 0.
    EXPECT_FLOAT_EQ(Dravo::AngleLerp(0.1f, 6.2f, 0.5f), 0.1f + 0.5f * (6.1f - 6.2831855f));
    // From 6.2 to 0.1 the difference -6.1 gets 2π added, so the angle moves forward toward 2π.
    EXPECT_FLOAT_EQ(Dravo::AngleLerp(6.2f, 0.1f, 0.25f), 6.2f + 0.25f * (-6.1f + 6.2831855f));
}
