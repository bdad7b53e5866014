// Test fixture: a device manager over scripted devices, with the layer's
// allocator over the input system's heap, stopped at the end of each test.
#pragma once

#include "cmn/app/input/Device.h"
#include "cmn/app/input/DeviceManager.h"
#include "cmn/app/input/InputHeap.h"
#include "cmn/core/ForwardingAllocator.h"
#include "support/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <vector>

class DeviceLayerFixture : public testing::Test {
protected:
    void TearDown() override
    {
        if (manager) manager->Release();
        EXPECT_EQ(INPUT::GetDeviceManager(), nullptr);
        EXPECT_EQ(INPUT::GetLayerAllocator(), nullptr);
        allocator->Release();
    }

    // Starts the manager over the devices attached so far.
    INPUT::DeviceManager& Start(INPUT::AcceptDeviceRoutine accept = nullptr, int effectSlots = 0, int ringSize = 32)
    {
        INPUT::DeviceManagerConfig config;
        config.allocator = allocator;
        config.accept = accept;
        config.userData = this;
        config.eventRingSize = ringSize;
        config.effectSlots = effectSlots;
        manager = INPUT::StartDeviceManager(config);
        return *manager;
    }

    // Every event of one Update, in order.
    std::vector<INPUT::DeviceEvent> Update()
    {
        manager->Update();
        std::vector<INPUT::DeviceEvent> events;
        while (INPUT::DeviceEvent* event = manager->NextEvent()) events.push_back(*event);
        return events;
    }

    INPUT::Device* DeviceOf(std::uint32_t instance) const
    {
        for (int i = 0; i < manager->DeviceCount(); ++i) {
            if (manager->DeviceAt(i)->GetInstance() == instance) return manager->DeviceAt(i);
        }
        return nullptr;
    }

    ScriptedInput devices;
    INPUT::InputHeap heap;
    ForwardingAllocator* allocator = [this] {
        auto* a = new ForwardingAllocator(&heap, "test");
        a->AddRef();
        return a;
    }();
    INPUT::DeviceManager* manager = nullptr;
};
