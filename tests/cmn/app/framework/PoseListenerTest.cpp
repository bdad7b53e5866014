// The pose listener: each bring-up of a render member copies its source's
// two pose blocks into its target, and enabling it switches the source.
#include "cmn/app/framework/PoseListener.h"
#include "cmn/app/framework/RenderMember.h"
#include "cmn/app/framework/System.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A pose that moves on at every request.
class MovingPose : public SYSTEM::PoseSource {
public:
    // Each call bumps requests first, so call n fills 10n..10n+3 into the first block and their
    // negatives into the second.
    void GetPose(float* first, float* second) override
    {
        ++requests;
        for (int i = 0; i < 4; ++i) {
            first[i] = static_cast<float>(requests * 10 + i);
            second[i] = static_cast<float>(-requests * 10 - i);
        }
    }
    // Keeps every switch in call order, so tests can check both the count and the sequence.
    void SetPoseEnabled(bool enabled) override { switches.push_back(enabled); }

    int requests = 0;
    std::vector<bool> switches;
};

// One level of each kind, so every member and listener lands in the same level.
SYSTEM::SystemDescription OneLevelEach()
{
    SYSTEM::SystemDescription d;
    d.taskLevels = d.updateLevels = d.postUpdateLevels = d.replayRecordLevels = d.listenerLevels = d.memberLevels = 1;
    return d;
}

TEST(PoseListener, EachBringUpCopiesBothBlocksOfTheSourceIntoTheTarget)
{
    SYSTEM::System system("Poses", OneLevelEach());
    MovingPose source;
    std::array<float, 8> target{};
    // The target holds eight floats, the two four-float blocks laid end to end.
    SYSTEM::PoseListener listener(system, "pose", source, target.data());
    EXPECT_FALSE(listener.IsEnabled());
    EXPECT_TRUE(source.switches.empty()) << "construction leaves the source alone";

    SYSTEM::RenderMember member(system, "member");
    member.SetEnabled(true);
    // The listener is still disabled here, yet the copy happens: notification on bring-up does not
    // depend on the enabled flag.
    system.PreRender();
    EXPECT_EQ(target, (std::array<float, 8>{10, 11, 12, 13, -10, -11, -12, -13}));
    system.PreRender();
    EXPECT_EQ(source.requests, 2);
    // Second request: the first block starts at 20 and the second ends at -(20+3) = -23.
    EXPECT_EQ(target[0], 20.0f);
    EXPECT_EQ(target[7], -23.0f);
}

TEST(PoseListener, EnablingAndDisablingSwitchTheSourceAndAreKept)
{
    SYSTEM::System system("Poses", OneLevelEach());
    MovingPose source;
    std::array<float, 8> target{};
    SYSTEM::PoseListener listener(system, "pose", source, target.data());
    // Enable and Disable each reach the source once, in order.
    listener.Enable();
    EXPECT_TRUE(listener.IsEnabled());
    listener.Disable();
    EXPECT_FALSE(listener.IsEnabled());
    EXPECT_EQ(source.switches, (std::vector<bool>{true, false}));
}

} // namespace
