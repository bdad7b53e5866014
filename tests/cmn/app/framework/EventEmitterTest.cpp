// The global event emitter's device commands, which reach the input stack's
// listener or, without an emitter, are dropped with one notice; and the
// player pose objects, which take a player's enable value and pose matrices
// from the registry, start hidden and are shown and hidden by mode.
#include "cmn/app/framework/EventEmitter.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/Print.h"
#include "support/CompactEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps every event id it is told and the four 32-bit words of the latest event's data; it answers
// 1 to each notification.
class HeardCommands final : public YOM::Listener {
public:
    int OnNotify(void* argument) override
    {
        const auto* event = static_cast<const SYSTEM::ListenerEvent*>(argument);
        ids.push_back(event->id);
        // The device command's data is read as four int32 words: the four arguments of
        // PostDeviceCommand, in order.
        const auto* words = static_cast<const std::int32_t*>(event->data);
        arguments.assign(words, words + 4);
        return 1;
    }
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> arguments;
};
HeardCommands g_heardCommands;

std::vector<std::string> g_systemLines;

class EmitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Listener nodes are made before anything can notify, and TearDown shuts them down last,
        // after the emitter is destroyed.
        ASSERT_TRUE(YOM::InitListenerNodes(4));
        SYSTEM::InputServices input;
        // The input services' event listener is the global recorder, so posted commands can be
        // seen without a real input stack.
        input.eventListener = []() -> YOM::Listener* { return &g_heardCommands; };
        SYSTEM::SetInputServices(input);
        // The recorder is a global that outlives each fixture, so it is replaced by a fresh one.
        g_heardCommands = HeardCommands();
    }
    void TearDown() override
    {
        SYSTEM::DestroyEventEmitter();
        SYSTEM::SetInputServices({});
        YOM::ShutdownListenerNodes();
    }
};

TEST_F(EmitterTest, ADeviceCommandReachesTheInputStacksListener)
{
    SYSTEM::CreateEventEmitter();
    // Arguments 2, 7, -8, 9 must arrive unchanged, the negative one included, under the device
    // command event id.
    SYSTEM::PostDeviceCommand(2, 7, -8, 9);
    EXPECT_EQ(g_heardCommands.ids, (std::vector<std::uint32_t>{SYSTEM::kDeviceCommandEventId}));
    EXPECT_EQ(g_heardCommands.arguments, (std::vector<std::int32_t>{2, 7, -8, 9}));
}

// The only test that posts without an emitter: the notice is given once per
// program.
TEST_F(EmitterTest, WithoutAnEmitterACommandIsDroppedAndTheFirstDropIsTold)
{
    // Console output is turned off and device 7 keeps only system-channel lines, so the notice can
    // be counted.
    ResetPrintChannels();
    EnablePrintDevice(kPrintDevConsole, false);
    RegisterPrintDevice(7, "emitter_capture", [](int channel, const char* text) {
        if (channel == kPrintChSystem) g_systemLines.emplace_back(text);
        return 0;
    });
    EnablePrintDevice(7, true);
    // Two posts with no emitter must give exactly one notice.
    SYSTEM::PostDeviceCommand(1, 0, 0, 0);
    SYSTEM::PostDeviceCommand(1, 0, 0, 0);
    // The channels are reset before the first ASSERT, which could otherwise return before this
    // line runs.
    ResetPrintChannels();
    EXPECT_TRUE(g_heardCommands.ids.empty());
    ASSERT_EQ(g_systemLines.size(), 1u);
    EXPECT_NE(g_systemLines[0].find("no event emitter"), std::string::npos) << g_systemLines[0];
}

// Bind fills the player number into this format; with 3 it names the paths the fixture registers.
constexpr const char* kPlayerFormat = "defaultgame/teams/players/home/player%d";
constexpr const char* kPlayerEnable = "defaultgame/teams/players/home/player3/player/enable";
constexpr const char* kPlayerPose = "defaultgame/teams/players/home/player3/poseMatrices";

class PoseObjects : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCompactEngine());
        YOM::CreateDataObject(&enable_, YOM::kTypeBool, kPlayerEnable);
        YOM::CreateDataObject(&pose_, YOM::kTypePointer, kPlayerPose);
        ASSERT_NE(enable_, nullptr);
        ASSERT_NE(pose_, nullptr);
        // The enable value starts at 1 so the tests can see Bind and SetVisible change it.
        const std::int32_t shown = 1;
        enable_->SetValue(&shown);
    }
    void TearDown() override
    {
        YOM::ReleaseDataObject(enable_);
        YOM::ReleaseDataObject(pose_);
        YOM::StopEngineCore();
    }
    // The bool value is read as a 32-bit integer, the same way SetUp wrote it.
    std::int32_t EnableValue() const { return *static_cast<const std::int32_t*>(enable_->Value()); }

    YOM::RegisteredDataObject* enable_ = nullptr;
    YOM::RegisteredDataObject* pose_ = nullptr;
};

TEST_F(PoseObjects, ABoundPlayerStartsHiddenAndFindsItsPoseMatrices)
{
    SYSTEM::EventEmitter player;
    // Before Bind, the fourth element of both node position and rotation is 1.
    EXPECT_EQ(player.GetNodePosition()[3], 1.0f);
    EXPECT_EQ(player.GetNodeRotation()[3], 1.0f);
    player.Bind(kPlayerFormat, 3);
    EXPECT_TRUE(player.HasEnable());
    EXPECT_EQ(EnableValue(), 0) << "hidden until shown";
    EXPECT_FALSE(player.IsEnabled());
    EXPECT_EQ(player.GetPoseMatrices(), pose_->Value());
    // Two references: the fixture's from CreateDataObject and the one Bind took.
    EXPECT_EQ(enable_->ReferenceCount(), 2) << "the player holds the enable value";
}

TEST_F(PoseObjects, ModeOneHidesAndEveryOtherModeShows)
{
    const struct {
        int mode;
        std::int32_t value;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {1, 0}};
    SYSTEM::EventEmitter player;
    player.Bind(kPlayerFormat, 3);
    for (const auto& c : cases) {
        player.SetVisible(c.mode);
        EXPECT_EQ(EnableValue(), c.value) << c.mode;
        EXPECT_EQ(player.IsEnabled(), c.value != 0) << c.mode;
    }
}

TEST_F(PoseObjects, APlayerTheRegistryDoesNotHoldHasNoEnableValue)
{
    SYSTEM::EventEmitter player;
    // The registry holds nothing for player 4, so Bind finds no values and SetVisible has nothing
    // to write.
    player.Bind(kPlayerFormat, 4);
    EXPECT_FALSE(player.HasEnable());
    EXPECT_EQ(player.GetPoseMatrices(), nullptr);
    player.SetVisible(0);
    EXPECT_FALSE(player.IsEnabled());
    EXPECT_EQ(EnableValue(), 1) << "another player's value is left alone";
}

TEST_F(PoseObjects, ThePlayerGivesItsEnableValueBack)
{
    {
        SYSTEM::EventEmitter player;
        player.Bind(kPlayerFormat, 3);
        player.SetVisible(0);
    }
    // Leaving scope drops the player's reference, so the count falls back to the fixture's one,
    // and the 0 written by SetVisible(0) is not reset.
    EXPECT_EQ(enable_->ReferenceCount(), 1);
    EXPECT_EQ(EnableValue(), 1) << "the value stays as it was left";
}

} // namespace
