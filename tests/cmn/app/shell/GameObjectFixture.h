// The fixture of the game object's tests: a headless window system, an
// installation and a settings folder of the test's own, fresh fakes, and a
// memory system over a low arena of its own when the test starts one.
#pragma once

#include "RecordingServices.h"

#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/shell/Application.h"
#include "cmn/core/Thread.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/TextManager.h"
#include "platform/fs/FsDrives.h"
#include "platform/memory/LowMemory.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace shelltest {

class GameObjectFixture : public testing::Test {
protected:
    static constexpr int kArenaSize = 24 << 20;

    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(platform::WindowSystemInit());
        ClearQuitRequest();
        // The main thread's record lives as long as the process: made here,
        // outside the arenas whose every byte a test counts.
        RecordCurrentThread();
        platform::FsSetInstallFolder(install_.Path().string());
        platform::FsResetDrives();
        platform::RegistryReload();
        ResetFakes();
    }
    void TearDown() override
    {
        if (VorMemory::Instance()) MemShutdown();
        SetCurrentApplication(nullptr);
        ClearQuitRequest();
        TextManager::SetLanguage(0);
        platform::RegistryReload();
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
        platform::WindowSystemShutdown();
    }
    // A memory system of its own over a fresh low arena (never given back,
    // so what the test framework allocated stays readable).
    void StartMemory(int size = kArenaSize)
    {
        memory_.dataHeapSize = size;
        memory_.arenaBase = platform::ReserveLowMemory(static_cast<std::size_t>(size));
        ASSERT_NE(memory_.arenaBase, nullptr);
        MemInit(memory_);
    }

    TempDir install_;
    TempDir config_;
    ScopedVariable configHome_{"XDG_CONFIG_HOME", config_.Path().string()};
    MemoryConfig memory_;
};

} // namespace shelltest
