// The view camera: its defaults, and world and view matrices rebuilt from
// position and angles when either has changed.
#include "cmn/app/framework/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

Vector3 Transformed(const Vector3& v, const Matrix44& m)
{
    Vector3 r;
    r.SetTransformedPoint(&v, &m);
    return r;
}

void ExpectNear(const Vector3& expected, const Vector3& actual)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(AppViewCamera, StartsAtTheFrameworkDefaults)
{
    ViewCamera camera;
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera.GetAspect(), 1.3333334f);
    EXPECT_EQ(camera.GetNearPlane(), 10.0f);
    EXPECT_EQ(camera.GetFarPlane(), 5000.0f);
    EXPECT_TRUE(camera.UsesDefaultViewport());
    EXPECT_EQ(camera.GetViewportWidth(), 800);
    EXPECT_EQ(camera.GetViewportHeight(), 600);
    camera.SetViewport(10, 20, 320, 240);
    EXPECT_FALSE(camera.UsesDefaultViewport());
    EXPECT_EQ(camera.GetViewportX(), 10);
    EXPECT_EQ(camera.GetViewportHeight(), 240);
    camera.SetClipPlanes(1.0f, 100.0f);
    EXPECT_EQ(camera.GetNearPlane(), 1.0f);
    EXPECT_EQ(camera.GetFarPlane(), 100.0f);
}

TEST(AppViewCamera, TheWorldMatrixTurnsHalfWayRoundBeforeTheAnglesAndMovesLast)
{
    ViewCamera camera;
    camera.SetPosition(1.0f, 2.0f, 3.0f);
    // Yaw 0 looks back along the third axis: the camera's forward (0, 0, 1)
    // is the world's (0, 0, -1), from the camera's position.
    ExpectNear({1.0f, 2.0f, 2.0f}, Transformed({0.0f, 0.0f, 1.0f}, camera.GetWorldMatrix()));
    ExpectNear({1.0f, 2.0f, 3.0f}, Transformed({0.0f, 0.0f, 0.0f}, camera.GetWorldMatrix()));
    // A quarter turn of yaw on top (three quarters in all, about the second
    // axis): forward becomes the world's negative first axis.
    camera.SetYaw(3.1415927f / 2);
    ExpectNear({0.0f, 2.0f, 3.0f}, Transformed({0.0f, 0.0f, 1.0f}, camera.GetWorldMatrix()));
}

TEST(AppViewCamera, TheViewMatrixUndoesTheWorldMatrixAndBothFollowEveryChange)
{
    ViewCamera camera;
    const Vector3 point{5.0f, -3.0f, 12.0f};
    struct Change {
        const char* what;
        void (*apply)(ViewCamera&);
    };
    const Change changes[] = {
        {"position", [](ViewCamera& c) { c.SetPosition({100.0f, 20.0f, -50.0f}); }},
        {"angles", [](ViewCamera& c) { c.SetAngles({0.3f, -1.1f, 0.2f}); }},
        {"pitch", [](ViewCamera& c) { c.SetPitch(-0.7f); }},
        {"yaw", [](ViewCamera& c) { c.SetYaw(2.5f); }},
        {"roll", [](ViewCamera& c) { c.SetRoll(1.0f); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const Matrix44 worldBefore = camera.GetWorldMatrix();
        change.apply(camera);
        const Matrix44& world = camera.GetWorldMatrix();
        EXPECT_NE(std::memcmp(&worldBefore, &world, sizeof world), 0) << "rebuilt";
        ExpectNear(point, Transformed(Transformed(point, camera.GetViewMatrix()), camera.GetWorldMatrix()));
    }
}

} // namespace
