// The render system: its camera set-up, clear settings and frame bracket.
#include "cmn/app/framework/RenderSystem.h"

#include "cmn/gfx/core/RenderMethodRuntime.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/scene/SceneSystem.h"

#include <gtest/gtest.h>

namespace {

class AppRenderSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        RenderCreationRecord record;
        // The scene configuration file is passed to the render system through the creation record.
        record.sceneConfigFile = "plek.cfg";
        SYSTEM::RenderSystem::Create(record);
        render = SYSTEM::GetRenderSystem();
        ASSERT_NE(render, nullptr);
        // The camera belongs to the scene system that Create brings up.
        camera = Plek::GetSystem()->GetPerspectiveCamera();
    }
    void TearDown() override
    {
        // Destroy takes down the render system, the scene system and the graphics runtime, as the
        // three checks that follow confirm.
        SYSTEM::RenderSystem::Destroy();
        EXPECT_EQ(SYSTEM::GetRenderSystem(), nullptr);
        EXPECT_EQ(Plek::GetSystem(), nullptr);
        EXPECT_EQ(ZkglCore::GetRuntime(), nullptr);
    }

    SYSTEM::RenderSystem* render = nullptr;
    ZkglRend::Camera* camera = nullptr;
};

TEST_F(AppRenderSystem, CreationStartsTheGraphicsRuntimeAndTheDeviceWithTheRegisteredRenderMethods)
{
    ASSERT_TRUE(render->HasDevice());
    EXPECT_NE(ZkglCore::GetRuntime(), nullptr);
    ZkglRend::Device* device = Plek::GetSystem()->GetDevice();
    EXPECT_TRUE(device->IsStarted());
    // Only the head of the registered render methods is checked.
    const ZkglRend::RenderMethodRuntime* method = ZkglRend::RenderMethodRuntime::GetListHead();
    ASSERT_NE(method, nullptr) << "no render method registered";
    // Declarations exist only once the device start has created them for the method.
    EXPECT_NE(method->GetCreatedDeclarations(), nullptr) << "the device did not start " << method->GetName();
}

TEST_F(AppRenderSystem, CreationSetsTheDefaultCameraAndClearSettings)
{
    ASSERT_TRUE(render->HasDevice());
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.3333334f);
    EXPECT_FLOAT_EQ(camera->GetNearPlane(), 10.0f);
    EXPECT_FLOAT_EQ(camera->GetFarPlane(), 5000.0f);
    EXPECT_EQ(render->GetClearColour(), 0x80808080u);
    EXPECT_EQ(render->GetClearFlags(), 0xFu);

    // Clear mode changes the flags from 0xF to 0xD and back, and the colour is left as it is.
    render->SetClearMode(true);
    EXPECT_EQ(render->GetClearFlags(), 0xDu);   // the stand-in device passes its capability check
    render->SetClearMode(false);
    EXPECT_EQ(render->GetClearFlags(), 0xFu);
}

TEST_F(AppRenderSystem, FrameBracketClearsWithTheCurrentSettingsAndPresents)
{
    render->SetClearColour(0);
    render->SetClearMode(true);
    ZkglRend::Device* device = Plek::GetSystem()->GetDevice();
    // BeginFrame hands the current colour and flags to the camera, so the camera shows 0 and 0xD.
    render->BeginFrame();
    bool inFrame = false;
    // IsInFrame reports through its reference argument.
    device->IsInFrame(inFrame);
    EXPECT_TRUE(inFrame);
    EXPECT_TRUE(camera->IsClearRequested());
    EXPECT_EQ(camera->GetClearColour(), 0u);
    EXPECT_EQ(camera->GetClearFlags(), 0xDu);
    render->EndFrame();
    device->IsInFrame(inFrame);
    EXPECT_FALSE(inFrame);
    // One begin and end pair counts as one frame.
    EXPECT_EQ(device->GetFrameCount(), 1u);

    // Unpaired calls are refused by the device and change nothing.
    int result = 0;
    // Only the middle begin and end pair succeeds, so the count moves from 1 to 2.
    EXPECT_EQ(device->EndFrame(result), ZkglRend::kResultEndWithoutFrame);
    EXPECT_EQ(device->BeginFrame(result), ZkglRend::kResultOk);
    EXPECT_EQ(device->BeginFrame(result), ZkglRend::kResultBeginNotAllowed);
    EXPECT_EQ(device->EndFrame(result), ZkglRend::kResultOk);
    EXPECT_EQ(device->GetFrameCount(), 2u);
}

} // namespace
