// Cameras: the device makes them only on a usable frame buffer, which counts
// them; the perspective projection, the position a view matrix gives and the
// view x projection matrix the render methods read.
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/gfx/rend/FrameBuffer.h"

#include <gtest/gtest.h>

namespace {

using ZK::Math::Matrix44;

TEST(GfxCamera, TheDeviceMakesCamerasOnlyOnAUsableFrameBufferAndCountsThem)
{
    ZkglRend::Device* device = ZkglRend::GetDevice();
    ASSERT_NE(device, nullptr);
    ZkglRend::FrameBuffer screen(640, 480);
    ZkglRend::Camera* camera = reinterpret_cast<ZkglRend::Camera*>(&screen);
    int result = -1;
    EXPECT_EQ(device->CreateCamera(result, nullptr, camera), 0);
    EXPECT_EQ(camera, nullptr);
    screen.SetUsable(false);
    EXPECT_EQ(device->CreateCamera(result, &screen, camera), 0);
    EXPECT_EQ(camera, nullptr);

    screen.SetUsable(true);
    ZkglRend::Camera* second = nullptr;
    EXPECT_EQ(device->CreateCamera(result, &screen, camera), 1);
    EXPECT_EQ(device->CreateCamera(result, &screen, second), 1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTarget(), &screen);
    EXPECT_EQ(screen.GetCameraCount(), 2);
    EXPECT_EQ(device->DestroyCamera(result, camera), 1);
    EXPECT_EQ(device->DestroyCamera(result, second), 1);
    EXPECT_EQ(screen.GetCameraCount(), 0);
    device->Shutdown();
}

TEST(GfxCamera, PerspectiveViewAndViewportKeepTheCombinedMatrixUpToDate)
{
    ZkglRend::Camera camera;
    camera.SetPerspective(90.0f, 2.0f, 1.0f, 101.0f);
    const Matrix44& p = *camera.GetProjectionMatrix();
    EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 1.01f, 1e-6f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -1.01f, 1e-6f);
    EXPECT_EQ(p.m[3][3], 0.0f);

    // Looking down the third axis from (0, 0, -10): the camera's view moves
    // the world by +10 along it.
    Matrix44 view;
    Matrix44::SetIdentity(&view);
    view.m[3][2] = 10.0f;
    EXPECT_EQ(camera.SetViewMatrix(view), 1);
    EXPECT_NEAR(camera.GetPosition().z, -10.0f, 1e-6f);
    const Matrix44& vp = *camera.GetViewProjectionMatrix();
    EXPECT_NEAR(vp.m[3][2], 10.0f * 1.01f - 1.01f, 1e-5f);
    EXPECT_EQ(vp.m[3][3], 10.0f);

    EXPECT_EQ(camera.SetViewport(0, 0, 320, 240, 0.0f, 1.0f), 1);
    EXPECT_EQ(camera.GetViewport().width, 320);
    EXPECT_NEAR(camera.GetViewProjectionMatrix()->m[3][2], 10.0f * 1.01f - 1.01f, 1e-5f) << "kept";
}

} // namespace
