// A player's head look: the yaw held to the neck's reach and let go far to
// the side, the pitch narrowing with the yaw, low targets raised, the first
// update snapping and later ones turning at most 0.2 radians, following the
// animation's head; and the replay form of the head rotation.
#include "cmn/anim/PlayerAnimState.h"

#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using ZK::Math::kDegreesToRadians;
using ZK::Math::Matrix44;
using ZK::Math::Quaternion;
using ZK::Math::Vector3;

// A head at the targets' height on a neck turned so that its second row
// points along z (yaw 0 looks along z), tilted up by the neck's angle.
class HeadLook : public testing::Test {
protected:
    void SetUp() override
    {
        Matrix44::SetIdentity(&head_);
        head_.m[3][1] = 192.0f;
        Matrix44::SetIdentity(&neck_);
        TiltNeck(0.0f);
        look_.Bind(&head_, &neck_);
    }
    void TiltNeck(float degrees)
    {
        const float a = degrees * kDegreesToRadians;
        neck_.m[1][0] = 0.0f, neck_.m[1][1] = std::sin(a), neck_.m[1][2] = std::cos(a);
        neck_.m[2][0] = 0.0f, neck_.m[2][1] = -std::cos(a), neck_.m[2][2] = std::sin(a);
    }
    // A target far away, the degrees to the side of straight ahead.
    static Vector3 Aside(float degrees, float height = 192.0f)
    {
        const float a = degrees * kDegreesToRadians;
        return Vector3{10000.0f * std::sin(a), height, 10000.0f * std::cos(a)};
    }
    static float AngleBetween(const Quaternion& a, const Quaternion& b)
    {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::min(dot, 1.0f));
    }

    Matrix44 head_;
    Matrix44 neck_;
    PlayerAnimState look_;
};

} // namespace

TEST_F(HeadLook, TheYawIsHeldToTheNecksReachAndLetGoFarToTheSide)
{
    struct Case {
        float aside;
        float yaw;
    };
    for (const Case& c : {Case{30, 30}, Case{-90, -40}, Case{150, 20}, Case{-150, -20}, Case{179.9f, 0.0667f}}) {
        look_.Reset();
        look_.LookAt(Aside(c.aside));
        look_.Update(1.0f);
        EXPECT_NEAR(look_.GetYaw() / kDegreesToRadians, c.yaw, 1e-3f) << c.aside;
    }
}

TEST_F(HeadLook, ThePitchNarrowsAsTheYawGrowsAndLowTargetsAreRaised)
{
    look_.LookAt(Vector3{0.0f, 100.0f, 500.0f});
    EXPECT_EQ(look_.GetLookTarget().y, 192.0f);

    TiltNeck(45.0f);  // the neck looks up 45 degrees above a level target
    for (const std::array<float, 2>& c : {std::array<float, 2>{0, 30}, {20, 15}, {40, 0}}) {
        look_.LookAt(Aside(c[0]));
        look_.Update(1.0f);
        EXPECT_NEAR(look_.GetPitch() / kDegreesToRadians, c[1], 1e-3f) << "yaw " << c[0];
    }
    TiltNeck(-80.0f);
    look_.LookAt(Aside(0));
    look_.Update(2.0f);
    EXPECT_NEAR(look_.GetPitch() / kDegreesToRadians, -50.0f, 1e-3f);
}

TEST_F(HeadLook, TheFirstUpdateSnapsAndLaterOnesTurnAtMostAFifthOfARadian)
{
    look_.LookAt(Aside(30));
    look_.Update(0.0f);
    const Quaternion first = look_.GetRotation();
    EXPECT_NEAR(AngleBetween(first, Quaternion{0, 0, 0, 1}), 30 * kDegreesToRadians, 1e-4f) << "no last time: snapped";

    look_.LookAt(Aside(-30));
    look_.Update(1.0f);
    EXPECT_NEAR(AngleBetween(look_.GetRotation(), first), 0.2f, 1e-4f);
    look_.Update(0.5f);  // back in time: snaps
    EXPECT_NEAR(AngleBetween(look_.GetRotation(), first), 60 * kDegreesToRadians, 1e-4f);

    // Following the animation turns towards the head's turn against the neck.
    const float half = std::sqrt(0.5f);
    const Quaternion quarter{0, half, 0, half};
    Quaternion::ToMatrix44(&quarter, &head_);
    Matrix44::SetIdentity(&neck_);
    const Quaternion before = look_.GetRotation();
    look_.FollowAnimation();
    look_.Update(0.6f);
    EXPECT_NEAR(AngleBetween(look_.GetRotation(), quarter), AngleBetween(before, quarter) - 0.2f, 1e-4f);
    look_.Reset();
    look_.Update(0.0f);
    EXPECT_NEAR(AngleBetween(look_.GetRotation(), quarter), 0.0f, 1e-4f) << "off: the head's own rotation";
}

TEST(HeadReplay, TheRotationAndGripRoundTripInNineBytes)
{
    std::array<std::uint8_t, kHeadReplayBytes> bytes{};
    PackHeadReplay(Quaternion{0, 0, 0, 1}, true, bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, kHeadReplayBytes>{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 1}));
    Quaternion q;
    bool grip = false;
    UnpackHeadReplay(bytes.data(), &q, &grip);
    EXPECT_TRUE(grip);
    EXPECT_NEAR(q.x, -0.0000153f, 1e-7f);
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);

    const float half = std::sqrt(0.5f);
    PackHeadReplay(Quaternion{half, 0, 0, half}, false, bytes.data());
    UnpackHeadReplay(bytes.data(), &q, &grip);
    EXPECT_FALSE(grip);
    EXPECT_NEAR(q.x, half, 1e-4f);
    EXPECT_NEAR(q.w, half, 1e-3f);

    PackHeadReplay(Quaternion{1, 1, 0, 0}, false, bytes.data());
    UnpackHeadReplay(bytes.data(), &q, &grip);
    EXPECT_EQ(q.w, 0.0f) << "a length of 1 or more leaves no w";
}
