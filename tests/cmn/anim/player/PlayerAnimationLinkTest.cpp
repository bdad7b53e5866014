// The player animation interface: its factory, its answers before an
// animation object is set, Play's flag word and list numbers, the flag bits
// and notifications, and what it hands the animation object.
#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/anim/player/PlayerAnimationLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Records what the animation object asks of its queue; open answers CanRequestFirstMotion, and
// requested stays -2 until RequestChild is called.
class RecordingQueue final : public PlayerRequestQueue {
public:
    void Reset() override { ++resets; }
    bool CanRequestFirstMotion() const override { return open; }
    void RequestChild(std::int32_t child) override { requested = child; }
    void Update() override { ++updates; }

    bool open = true;
    std::int32_t requested = -2;
    int updates = 0;
    int resets = 0;
};

int g_calls = 0;
// Counts its calls and returns 77, so a notification's result can be told apart from a returned
// flag word.
std::int32_t CountCall(void*)
{
    ++g_calls;
    return 77;
}

TEST(PlayerAnimationLinkTest, FactoryMakesOnlyTypeOne)
{
    int actor = 0;
    EXPECT_EQ(CreatePlayerAnimationInterface(2, &actor), nullptr);
    EXPECT_EQ(CreatePlayerAnimationInterface(0, &actor), nullptr);
    std::unique_ptr<PlayerAnimationInterface> made(CreatePlayerAnimationInterface(1, &actor));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<PlayerAnimationLink*>(made.get())->GetActor(), &actor);
    EXPECT_EQ(made->GetListNumber(), -1);
    EXPECT_EQ(made->GetFlags(), 0);
}

TEST(PlayerAnimationLinkTest, WithoutAnimationObjectAnswersItsGuards)
{
    PlayerAnimationLink link(nullptr);
    EXPECT_EQ(link.GetLayerCount(), -1);
    EXPECT_EQ(link.GetLayerStart(0), -1.0f);
    EXPECT_EQ(link.GetLayerEnd(0), -1.0f);
    EXPECT_EQ(link.GetLayerListNumber(0), -1);
    EXPECT_EQ(link.GetCurrentFrame(), 0.0f);
    EXPECT_EQ(link.GetCurrentFrameIndex(), 0);
    EXPECT_EQ(link.GetDisplayFrame(), 0.0f);
    EXPECT_EQ(link.GetRate(), 1.0f);
    EXPECT_FALSE(link.IsBlending());
    EXPECT_EQ(link.Advance(), -1);
    EXPECT_EQ(link.GetCurrentDuration(), -1.0f);
    EXPECT_EQ(link.GetFrameCount(5), -1.0f);
    // Even without an animation object, the distance reference points to a readable 0.
    EXPECT_EQ(*link.GetDistanceRef(), 0.0f);
    EXPECT_STREQ(link.GetStateName(), "NOT_ENABLED");
    EXPECT_EQ(link.GetOne(), 1);
}

TEST(PlayerAnimationLinkTest, PlayReplacesFlagsAndNumbersWithoutAnObject)
{
    PlayerAnimationLink link(nullptr);
    // Flags 6 are set before Play, whose flag word 1 replaces them instead of adding to them.
    link.SetFlags(4 | 2);
    link.Play({303, 1, 0, 0.0f, 0.0f, &CountCall});
    EXPECT_EQ(link.GetListNumber(), 303);
    // After the first Play the previous list number is the same as the current one.
    EXPECT_EQ(link.GetPreviousListNumber(), 303);
    EXPECT_EQ(link.GetFlags(), 1);
    EXPECT_EQ(link.GetCallback(), &CountCall);
}

TEST(PlayerAnimationLinkTest, FlagBitsAndNotifications)
{
    PlayerAnimationLink link(nullptr);
    link.SetFlags(32);
    link.SetFlags(4);
    // SetFlags adds bits and ClearFlags removes only the bits given, so 32 survives.
    link.ClearFlags(4);
    EXPECT_EQ(link.GetFlags(), 32);

    g_calls = 0;
    // Flag word 2 has bit 0 clear and bit 1 set, which the two notifications test differently.
    link.Play({1, 2, 0, 0.0f, 0.0f, &CountCall});
    EXPECT_EQ(link.NotifyIfFlag1(), 2);  // bit 0 clear: the flag word, no call
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(link.NotifyIfFlag3(), 77);  // bit 1 counts for the second
    EXPECT_EQ(g_calls, 1);
    link.Play({1, 1, 0, 0.0f, 0.0f, nullptr});
    EXPECT_EQ(link.NotifyIfFlag1(), 1);  // no callback
}

class PlayerAnimationObjectTest : public testing::Test {
protected:
    AnimAnchorController controller_;
    AnimStatePlayer player_;
    RecordingQueue queue_;
    // Outlives the object, which leaves it without an animation object.
    PlayerAnimationLink link_{nullptr};
    // Declared last, so the controller, player and queue it takes are constructed before it and
    // destroyed after it.
    PlayerAnimation object_{controller_, player_, queue_};
};

TEST_F(PlayerAnimationObjectTest, AttachingMakesTheObjectTheInterfaces)
{
    object_.AttachActor(&link_, nullptr);
    EXPECT_EQ(object_.GetInterface(), &link_);
    EXPECT_EQ(link_.GetLayerCount(), 0);
    // Once attached, the interface's references point into the object's own root motion, so values
    // written through them reach the object.
    EXPECT_EQ(link_.GetDistanceRef(), &object_.GetRootMotion().distance);
    EXPECT_EQ(link_.GetHeadingChangeRef(), &object_.GetRootMotion().headingChange);
}

TEST_F(PlayerAnimationObjectTest, RootPoseFacesTheHeadingAboutY)
{
    object_.AttachActor(&link_, nullptr);
    // A heading of π about y gives a quaternion with y = sin(π/2) = 1 and w = cos(π/2) = 0; the
    // position gets w = 1 and is passed on to the controller's anchor.
    link_.SetRootPose({1.0f, 2.0f, 3.0f}, 3.1415927f);
    const float* p = object_.GetRootPosition();
    const float* r = object_.GetRootRotation();
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(p[3], 1.0f);
    EXPECT_NEAR(r[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r[3], 0.0f, 1e-6f);
    EXPECT_EQ(controller_.GetAnchorPosition()[0], 1.0f);
}

TEST_F(PlayerAnimationObjectTest, RequestChildAsksTheQueueOnlyWhenItCanAndClearsEndReached)
{
    object_.AttachActor(&link_, nullptr);
    link_.SetFlags(PlayerAnimationInterface::kFlagEndReached | 1);
    queue_.open = false;
    // The queue is closed, so nothing is requested from it, yet the child is remembered and the
    // end-reached bit is cleared while bit 0 stays.
    object_.RequestChild(7);
    EXPECT_EQ(queue_.requested, -2);
    EXPECT_EQ(object_.GetRequestedChild(), 7);
    EXPECT_EQ(link_.GetFlags(), 1);
    queue_.open = true;
    object_.RequestChild(8);
    EXPECT_EQ(queue_.requested, 8);
}

TEST_F(PlayerAnimationObjectTest, UpdateHoldsTheQueueWhileBitSixteenIsSet)
{
    object_.Update();  // no interface: nothing
    EXPECT_EQ(queue_.updates, 0);
    object_.AttachActor(&link_, nullptr);
    object_.Update();
    EXPECT_EQ(queue_.updates, 1);
    // While the hold bit is set, Update does not pass the update on to the queue.
    link_.SetFlags(PlayerAnimationInterface::kFlagHoldRequests);
    object_.Update();
    EXPECT_EQ(queue_.updates, 1);
}

TEST_F(PlayerAnimationObjectTest, AdvanceWithoutAListNumberAnswersMinusOne)
{
    object_.AttachActor(&link_, nullptr);
    // A freshly attached link has list number -1, so Advance has nothing to advance and answers
    // -1.
    EXPECT_EQ(link_.Advance(), -1);
}

} // namespace
