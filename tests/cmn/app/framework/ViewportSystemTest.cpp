// The viewport system: the game-core viewport keeping the shown time between
// 3 and 2 ticks behind the time it makes available, the replay viewport
// playing the recorder back up to one tick before its newest frame, the
// switch between them, the viewports after a reset, the global event emitter
// that the system makes and the input stack hears, the scene's description
// test and views, and the scene context's load of a scene file, its camera
// and the cameras it sets from a member's view camera.
#include "cmn/app/framework/EventEmitter.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/RenderSystem.h"
#include "cmn/app/framework/ViewCamera.h"
#include "cmn/app/framework/ViewportSystem.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/FrameBuffer.h"
#include "cmn/scene/Scene.h"
#include "cmn/scene/SceneSystem.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A viewport system whose replay viewport shows a replay buffer of frames
// every 2 ticks, recorded from no recorder.
class ReplayViewportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tick rate is shared by the whole process, so it is set again for each test.
        TimeValue::SetTickRate(60);
        // Pointing the holder at the buffer lets the buffer record the system, and the replay
        // viewport plays back from the same buffer.
        system.GetReplayHolder().recorder = &buffer;
        system.GetMainReplayViewport().SetReplayObject(&buffer);
    }

    void Record(int frames)
    {
        // Each frame is 2 ticks after the one before, starting from recorded, so ten frames from a
        // fresh fixture cover ticks 0 to 18.
        for (int i = 0; i < frames; ++i, recorded += 2)
            buffer.RecordFrame(system.GetReplayRecordList(), TimeValue(recorded, 0.0f));
    }

    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
    GuardedVorAllocator allocator;
    REPLAY::ReplayBuffer buffer{{&system.GetReplayHolder(), 256, 64 * 1024, 32 * 1024, 2, &allocator}};
    SYSTEM::ReplayViewport& replay = system.GetMainReplayViewport();
    int recorded = 0;
};

TEST_F(ReplayViewportTest, StartingAReplayPlaysTheRecorderFromItsStartAtHalfSpeed)
{
    Record(10);
    EXPECT_FALSE(replay.IsEnabled()) << "made disabled";
    // StartReplayView swaps which viewport is enabled and sets the buffer playing from time 0 at
    // rate 0.5.
    system.StartReplayView();
    EXPECT_TRUE(replay.IsEnabled());
    EXPECT_FALSE(system.GetMainGameCoreViewport().IsEnabled());
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_EQ(replay.GetPlayRate(), 0.5f);
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue()));

    // At rate 0.5, an update of 6 ticks moves the replay time forward by 3.
    system.Update(TimeValue(6, 0.0f));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue(3, 0.0f)));
    EXPECT_TRUE(buffer.GetPlaybackTime().Equal(TimeValue(3, 0.0f))) << "the recorder plays at the replay time";

    system.StopReplayView();
    EXPECT_FALSE(replay.IsEnabled());
    EXPECT_TRUE(system.GetMainGameCoreViewport().IsEnabled());
    EXPECT_FALSE(buffer.IsPlaying());
    // After stopping, the same update leaves the replay time where it was.
    system.Update(TimeValue(6, 0.0f));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue(3, 0.0f))) << "a stopped replay stands still";
}

TEST_F(ReplayViewportTest, TheReplayNeverPlaysPastOneTickBeforeTheNewestFrame)
{
    Record(10);   // the newest frame 18 ticks after the oldest
    // The current time is the newest frame minus one tick: 18 - 1 gives 17.
    EXPECT_TRUE(replay.GetCurrentTime().Equal(TimeValue(17, 0.0f)));
    system.StartReplayView();
    replay.SetPlayRate(1.0f);
    system.Update(TimeValue(16, 0.5f));
    EXPECT_NEAR(replay.GetReplayTime().ToTicks(), 16.5f, 1e-4f);
    // 16.5 + 1 would reach 17.5 at rate 1, so it is held at the limit of 17, and the buffer's
    // playback time is held there too.
    system.Update(TimeValue(1, 0.0f));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue(17, 0.0f)));
    EXPECT_TRUE(buffer.GetPlaybackTime().Equal(TimeValue(17, 0.0f)));
    // A time set directly is held at the same limit.
    replay.SetReplayTime(TimeValue(500, 0.0f));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue(17, 0.0f)));

    // A frame at tick 20 raises the limit to 19.
    Record(1);   // the limit moves with the recording
    replay.SetReplayTime(TimeValue(500, 0.0f));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue(19, 0.0f)));
}

TEST_F(ReplayViewportTest, StartingAndStoppingPutTheRecorderBackToRecordingUnlessToldToKeepItsMode)
{
    Record(10);
    for (const bool keep : {false, true}) {
        // Each round starts the buffer in scratch mode. Starting puts it back to record unless
        // told to keep its mode, and stopping always leaves it in record.
        buffer.SetMode(REPLAY::kReplayScratch, nullptr);
        replay.SetKeepRecorderMode(keep);
        system.StartReplayView();
        EXPECT_EQ(buffer.GetMode(), keep ? REPLAY::kReplayScratch : REPLAY::kReplayRecord) << keep;
        system.StopReplayView();
        EXPECT_EQ(buffer.GetMode(), REPLAY::kReplayRecord) << keep;
    }
}

TEST_F(ReplayViewportTest, ResettingTheViewportsLeavesTheSystemWithoutARecorder)
{
    // After ResetViewports, the holder no longer points at the buffer.
    system.ResetViewports();
    EXPECT_EQ(system.GetReplayHolder().recorder, nullptr);
}

TEST(ReplayViewport, WithoutARecorderNothingIsPlayable)
{
    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
    SYSTEM::ReplayViewport& replay = system.GetMainReplayViewport();
    // With no recorder, the current time stays 0, so even a started replay cannot move past it.
    system.StartReplayView();
    system.Update(TimeValue(10, 0.0f));
    EXPECT_TRUE(replay.GetCurrentTime().Equal(TimeValue()));
    EXPECT_TRUE(replay.GetReplayTime().Equal(TimeValue()));
}

TEST(ViewportSystem, TheGameCoreViewportKeepsItsTimeInsideItsWindow)
{
    const struct {
        float member;
        float expected;
    } cases[] = {{9.5f, 8.0f}, {6.0f, 7.0f}, {7.5f, 7.5f}};
    for (const auto& c : cases) {
        SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
        SYSTEM::GameCoreViewport& viewport = system.GetMainGameCoreViewport();
        system.SetAvailable(TimeValue(6, 0.0f));
        const int whole = static_cast<int>(c.member);
        // The member time is split into whole ticks and the remaining fraction for the Update
        // call.
        system.Update(TimeValue(whole, c.member - static_cast<float>(whole)));   // the member time
        system.PostUpdate(TimeValue(4, 0.0f));   // available time 10
        EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue(10, 0.0f)));
        EXPECT_NEAR(viewport.GetMemberTime().ToTicks(), c.expected, 1e-4) << c.member;
    }
}

TEST(ViewportSystem, ADisabledGameCoreViewportNeitherRunsNorClocks)
{
    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
    // Once the game-core viewport is disabled, neither pass moves its member time or the available
    // time.
    system.DisableGameCoreViewport();
    system.Update(TimeValue(5, 0.0f));
    system.PostUpdate(TimeValue(5, 0.0f));
    EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue()));
    EXPECT_TRUE(system.GetMainGameCoreViewport().GetMemberTime().Equal(TimeValue()));
}

TEST(ViewportSystem, ResetViewportsRestartsTheClocksWithTheGameCoreViewportShown)
{
    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
    EXPECT_NE(SYSTEM::GetEventEmitter(), nullptr) << "a viewport system makes the emitter";
    EXPECT_STREQ(system.GetName(), "PlekContext");
    system.PostUpdate(TimeValue(4, 0.0f));
    system.Step();
    system.DisableGameCoreViewport();
    system.GetMainReplayViewport().SetEnabled(true);
    // ResetViewports enables the game-core viewport again, disables the replay one and zeroes the
    // stepped, available and member times.
    system.ResetViewports();
    EXPECT_TRUE(system.GetMainGameCoreViewport().IsEnabled());
    EXPECT_FALSE(system.GetMainReplayViewport().IsEnabled());
    EXPECT_TRUE(system.GetSteppedTime().Equal(TimeValue()));
    EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue()));
    EXPECT_TRUE(system.GetMainGameCoreViewport().GetMemberTime().Equal(TimeValue()));
}

TEST(ViewportSystem, TheEmitterGoesWithTheLastViewportSystem)
{
    { SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}}; }
    EXPECT_EQ(SYSTEM::GetEventEmitter(), nullptr);
}

class HeardEvents final : public YOM::Listener {
public:
    int OnNotify(void*) override { return ++heard; }
    int heard = 0;
};
HeardEvents g_inputStackListener;

TEST(ViewportSystem, TheInputStacksListenerHearsTheEmitter)
{
    // The listener node pool is set up before the emitter is made and shut down only after it is
    // destroyed.
    ASSERT_TRUE(YOM::InitListenerNodes(4));
    SYSTEM::InputServices input;
    // The lambda captures nothing, so the listener it hands out is a global that lasts longer than
    // the emitter.
    input.eventListener = []() -> YOM::Listener* { return &g_inputStackListener; };
    SYSTEM::SetInputServices(input);
    SYSTEM::CreateEventEmitter();
    ASSERT_NE(SYSTEM::GetEventEmitter(), nullptr);
    SYSTEM::GetEventEmitter()->Notify(nullptr);
    EXPECT_EQ(g_inputStackListener.heard, 1);
    SYSTEM::DestroyEventEmitter();
    // Empty services are put back so that emitters made by later tests find no listener.
    SYSTEM::SetInputServices({});
    YOM::ShutdownListenerNodes();
}

// These numbers are the viewport that ExpectSetFromView requires on both cameras.
void TestDisplayRect(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height)
{
    *x = 10;
    *y = 20;
    *width = 640;
    *height = 400;
}

// A scene context over a started render system, whose graphics context has
// the main frame buffer and the default camera, with a display rectangle.
class SceneContextCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The render system is created first, so the graphics context and its main frame buffer
        // exist before any context is made.
        SYSTEM::RenderSystem::Create(RenderCreationRecord{});
        graphics = Plek::GetSystem();
        ASSERT_NE(graphics, nullptr);
        ASSERT_NE(graphics->GetMainFrameBuffer(), nullptr);
        SYSTEM::SetDisplayRectSource(TestDisplayRect);
        view.SetPosition(100.0f, 50.0f, -300.0f);
        view.SetAngles(0.2f, -0.5f, 0.0f);
        view.SetFieldOfView(45.0f);
        view.SetClipPlanes(1.0f, 1000.0f);
    }
    void TearDown() override
    {
        SYSTEM::SetDisplayRectSource(nullptr);
        SYSTEM::RenderSystem::Destroy();
    }

    static bool SameMatrix(const ZK::Math::Matrix44& a, const ZK::Math::Matrix44& b)
    {
        // Comparing bytes requires an exact copy of the view matrix, with no tolerance.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static void ExpectSetFromView(const ZkglRend::Camera& camera, ViewCamera& view)
    {
        EXPECT_TRUE(SameMatrix(*camera.GetViewMatrix(), view.GetViewMatrix()));
        EXPECT_NEAR(camera.GetPosition().x, 100.0f, 1e-3f);
        EXPECT_NEAR(camera.GetPosition().z, -300.0f, 1e-3f);
        EXPECT_EQ(camera.GetFieldOfView(), 45.0f);
        EXPECT_EQ(camera.GetNearPlane(), 1.0f);
        EXPECT_EQ(camera.GetFarPlane(), 1000.0f);
        const ZkglRend::Viewport& v = camera.GetViewport();
        EXPECT_EQ((std::vector<int>{v.x, v.y, v.width, v.height}), (std::vector<int>{10, 20, 640, 400}));
        EXPECT_EQ(v.minDepth, 0.0f);
        EXPECT_EQ(v.maxDepth, 1.0f);
    }

    Plek::System* graphics = nullptr;
    ViewCamera view;
};

TEST_F(SceneContextCamera, TheContextCameraRendersIntoTheMainFrameBufferForTheSystemsLife)
{
    const ZkglRend::FrameBuffer* screen = graphics->GetMainFrameBuffer();
    // A context adds one camera to the main frame buffer while it lives, and destroying it takes
    // that camera away again.
    const int before = screen->GetCameraCount();
    {
        PlekContext context{SYSTEM::SystemDescription{}};
        ASSERT_NE(context.GetContextCamera(), nullptr);
        EXPECT_EQ(context.GetContextCamera()->GetTarget(), screen);
        EXPECT_EQ(screen->GetCameraCount(), before + 1);
    }
    EXPECT_EQ(screen->GetCameraCount(), before);
}

TEST_F(SceneContextCamera, AMemberWithAViewCameraSetsTheContextAndDefaultCameras)
{
    PlekContext context{SYSTEM::SystemDescription{}};
    // LoadScene fails here, but the test that follows still finds a scene through GetScene.
    EXPECT_FALSE(context.LoadScene("missing.scn", 0)) << "no file manager: a scene without a description";
    SYSTEM::RenderMember member(context, "Main");
    member.SetViewName("primary");
    member.SetViewCamera(&view);
    // With a scene loaded and a view camera set, both the context camera and the perspective
    // camera take the view's matrix, position, field of view, clip planes and the display
    // rectangle; the scene's "primary" view points at the context camera.
    context.SetViewFromMember(member);
    ExpectSetFromView(*context.GetContextCamera(), view);
    ExpectSetFromView(*graphics->GetPerspectiveCamera(), view);
    EXPECT_EQ(context.GetScene()->GetViewCamera("primary"), context.GetContextCamera());
}

TEST_F(SceneContextCamera, AMemberWithoutAViewCameraOnlyNamesTheViewAndNoSceneSetsNothing)
{
    PlekContext context{SYSTEM::SystemDescription{}};
    SYSTEM::RenderMember member(context, "Main");
    member.SetViewName("primary");
    member.SetViewCamera(&view);
    // No scene is loaded yet, so the cameras keep a field of view of 0.
    context.SetViewFromMember(member);
    EXPECT_EQ(context.GetContextCamera()->GetFieldOfView(), 0.0f) << "no scene: the cameras are left alone";

    context.LoadScene("missing.scn", 0);
    // Without a view camera, the call only ties the named view to the context camera and leaves
    // the field of view at 0.
    member.SetViewCamera(nullptr);
    context.SetViewFromMember(member);
    EXPECT_EQ(context.GetContextCamera()->GetFieldOfView(), 0.0f);
    EXPECT_EQ(context.GetScene()->GetViewCamera("primary"), context.GetContextCamera());
}

TEST(SceneDescription, OnlyXmlTextOrTheCompiledTagDescribesAScene)
{
    const struct {
        const char* text;
        bool described;
    } cases[] = {{"<Plek/>", true}, {"  \n<scene>", true}, {"Plek\1\0\0", true}, {"plek", false}, {"", false},
                 {"scene", false}};
    for (const auto& c : cases) {
        Plek::Scene::Scene scene;
        EXPECT_EQ(scene.LoadDescription(c.text, std::char_traits<char>::length(c.text), 0), c.described) << c.text;
        // CompleteLoad leaves a scene complete only when a description was accepted.
        scene.CompleteLoad();
        EXPECT_EQ(scene.IsLoadComplete(), c.described) << c.text;
    }
}

TEST(SceneDescription, ViewsKeepTheirCamerasUntilTheSceneIsReleased)
{
    Plek::Scene::Scene scene;
    // The camera pointer is only passed in and compared with what GetViewCamera returns.
    auto* camera = reinterpret_cast<ZkglRend::Camera*>(&scene);
    EXPECT_TRUE(scene.SetViewCamera("primary", camera));
    EXPECT_TRUE(scene.SetViewCamera("primary", nullptr));
    EXPECT_EQ(scene.GetViewCamera("primary"), nullptr);
    // "primary" still takes a slot after being set to null, so it and these kMaxViews - 1 views
    // fill every slot, and one more name is refused.
    for (int i = 1; i < Plek::Scene::Scene::kMaxViews; ++i)
        EXPECT_TRUE(scene.SetViewCamera(std::to_string(i).c_str(), camera));
    EXPECT_FALSE(scene.SetViewCamera("ninth", camera)) << "eight views at most";
    EXPECT_EQ(scene.GetViewCamera("7"), camera);
    // ReleaseAll drops the camera of every view.
    scene.ReleaseAll();
    EXPECT_EQ(scene.GetViewCamera("7"), nullptr);
}

} // namespace
