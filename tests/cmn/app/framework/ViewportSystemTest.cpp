// The viewport system: the game-core viewport keeping the shown time between
// 3 and 2 ticks behind the time it makes available, the viewports after a
// reset, the global event emitter that the system makes and the input stack
// hears, and the scene's description test and views.
#include "cmn/app/framework/EventEmitter.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/ViewportSystem.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        system.Update(TimeValue(whole, c.member - static_cast<float>(whole)));   // the member time
        system.PostUpdate(TimeValue(4, 0.0f));   // available time 10
        EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue(10, 0.0f)));
        EXPECT_NEAR(viewport.GetMemberTime().ToTicks(), c.expected, 1e-4) << c.member;
    }
}

TEST(ViewportSystem, ADisabledGameCoreViewportNeitherRunsNorClocks)
{
    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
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
    ASSERT_TRUE(YOM::InitListenerNodes(4));
    SYSTEM::InputServices input;
    input.eventListener = []() -> YOM::Listener* { return &g_inputStackListener; };
    SYSTEM::SetInputServices(input);
    SYSTEM::CreateEventEmitter();
    ASSERT_NE(SYSTEM::GetEventEmitter(), nullptr);
    SYSTEM::GetEventEmitter()->Notify(nullptr);
    EXPECT_EQ(g_inputStackListener.heard, 1);
    SYSTEM::DestroyEventEmitter();
    SYSTEM::SetInputServices({});
    YOM::ShutdownListenerNodes();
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
        scene.CompleteLoad();
        EXPECT_EQ(scene.IsLoadComplete(), c.described) << c.text;
    }
}

TEST(SceneDescription, ViewsKeepTheirCamerasUntilTheSceneIsReleased)
{
    Plek::Scene::Scene scene;
    auto* camera = reinterpret_cast<ZkglRend::Camera*>(&scene);
    EXPECT_TRUE(scene.SetViewCamera("primary", camera));
    EXPECT_TRUE(scene.SetViewCamera("primary", nullptr));
    EXPECT_EQ(scene.GetViewCamera("primary"), nullptr);
    for (int i = 1; i < Plek::Scene::Scene::kMaxViews; ++i)
        EXPECT_TRUE(scene.SetViewCamera(std::to_string(i).c_str(), camera));
    EXPECT_FALSE(scene.SetViewCamera("ninth", camera)) << "eight views at most";
    EXPECT_EQ(scene.GetViewCamera("7"), camera);
    scene.ReleaseAll();
    EXPECT_EQ(scene.GetViewCamera("7"), nullptr);
}

} // namespace
