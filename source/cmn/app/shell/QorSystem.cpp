// The game object and the run of the game.
#include "cmn/app/shell/QorSystem.h"

#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/app/input/KeyboardTextEntry.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/shell/Application.h"
#include "cmn/app/shell/CharRing.h"
#include "cmn/app/shell/MessagePump.h"
#include "cmn/core/Codec.h"
#include "cmn/core/Print.h"
#include "cmn/core/TickTimer.h"
#include "cmn/core/VorHeap.h"

#include <cassert>
#include <strings.h>

namespace {

constexpr int kTickRate = 60;

QorSystem* g_instance = nullptr;
bool g_legalScreens = true;

} // namespace

QorSystem::QorSystem(const GameSetUpRecord& setUp) : Game(setUp)
{
    assert(!g_instance);
    g_instance = this;
    SYSTEM::SetMessagePump(PumpMessages);
    INPUT::InstallInputServices();
    SetTextCharSource(GetChar);
}

QorSystem::~QorSystem()
{
    SetTextCharSource(nullptr);
    SYSTEM::SetInputServices({});
    SYSTEM::SetMessagePump(nullptr);
    g_instance = nullptr;
}

QorSystem* QorSystem::Instance()
{
    return g_instance;
}

void QorSystem::Init()
{
    const Application* app = GetCurrentApplication();
    SetUp().render.sceneConfigFile = app && app->IsWindowed() ? "plek.cfg" : "plekFE.cfg";
    StartTickTimer(kTickRate);
}

void QorSystem::Start()
{
    CoreSetUp(nullptr);
    ClearCharRing();
    INPUT::CButtonStates::Create();
    Game::Start();
    INPUT::CPadActions::Create();
    // Lets "SystemContext" step once per input frame.
    viewport_ = std::make_unique<SYSTEM::ClockedRenderMember>(*GetContextSystem(), "QorSystemViewport");
    viewport_->SetEnabled(true);
}

void QorSystem::Shutdown()
{
    viewport_.reset();
    INPUT::CPadActions::Destroy();
    Game::Shutdown();
    INPUT::DestroyControllerLayer();
    StopTickTimer();
}

void QorSystem::PostFrame()
{
    if (QuitRequested())
        SetSessionEnd();
}

void ProcessCommandLine(int count, char** arguments)
{
    g_legalScreens = true;
    for (int i = 0; i < count; ++i) {
        PrintToChannel(kPrintChDebug, "Processing command %s\n", arguments[i]);
        if (strcasecmp(arguments[i], "-nolegal") == 0)
            g_legalScreens = false;
    }
}

bool LegalScreensRequested()
{
    return g_legalScreens;
}

namespace {

void ReportHeapSizes(MemoryConfig& memory)
{
    memory.dataHeapSize = 0x4000000;
    PrintDebug("Allocating Debug Heap of %d and data heap of %d\n", memory.debugHeapSize, memory.dataHeapSize);
}

} // namespace

void RunGame()
{
    platform::SetWindowTitle(GetMainWindow(), "QOR06");
    GameSetUpRecord setUp;
    ReportHeapSizes(setUp.memory);
    MemInit(setUp.memory);
    // The codecs take their work tables from block heap 0.
    const CodecMemory codecMemory = SetCodecMemory({VorHeap::AllocNamed, VorHeap::Free});
    {
        QorSystem game(setUp);
        game.Run();
    }
    SetCodecMemory(codecMemory);
    MemShutdown();
}
