// Test fixture: the input system over scripted devices in a context system of
// its own, with the behaviour engine's listener nodes; a listener that records
// the device changes it is told of.
#pragma once

#include "cmn/app/framework/System.h"
#include "cmn/app/input/InputEvents.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/behaviour/ListenerList.h"
#include "support/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <vector>

class RecordingDeviceListener : public YOM::Listener {
public:
    int OnNotify(void* argument) override
    {
        const auto* event = static_cast<const INPUT::ListenerEvent*>(argument);
        if (event->id == INPUT::kDeviceChangeEventId) changes.push_back(*static_cast<const INPUT::DeviceChange*>(event->data));
        return 0;
    }

    std::vector<INPUT::DeviceChange> changes;
};

class InputSystemFixture : public testing::Test {
protected:
    static constexpr int kListenerNodes = 32;

    void SetUp() override { ASSERT_TRUE(YOM::InitListenerNodes(kListenerNodes)); }
    void TearDown() override
    {
        INPUT::InputSystem::Destroy();
        YOM::ShutdownListenerNodes();
    }

    INPUT::InputSystem& StartInput()
    {
        INPUT::InputSystem::Create(context);
        return *INPUT::InputSystem::Instance();
    }

    // One frame's Update pass of the context system: the input system's own.
    void UpdateFrame() { context.Update(TimeValue(1, 0.0f)); }

    ScriptedInput devices;
    SYSTEM::System context{"SystemContext", SYSTEM::SystemDescription{}};
};
