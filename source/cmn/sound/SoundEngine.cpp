// The sound engine's speaker-mode query, start and stop, lock and output.
#include "cmn/sound/SoundEngine.h"

#include "cmn/core/CriticalSection.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/sound/EngineHooks.h"
#include "cmn/sound/Quib.h"
#include "platform/sound/Sound.h"

namespace {

// The device is probed once, on the first query.
bool g_deviceProbed = false;
int g_deviceQueryResult = 0;
platform::SoundOutputProbe g_deviceProbe;

// The start mode is stereo at the engine's output rate.
constexpr int kOutputChannels = 2;
constexpr int kOutputRate = 44100;

void* g_platformBlock = nullptr;
std::int32_t g_platformBlockSize = 0;
bool g_engineRunning = false;
platform::SoundOutput* g_output = nullptr;

// The engine's own lock, made at start, until the interface's is installed.
CriticalSection g_engineLock;
bool g_engineLockMade = false;
void EnterEngineLock()
{
    if (g_engineLockMade) g_engineLock.Enter();
}
void LeaveEngineLock()
{
    if (g_engineLockMade) g_engineLock.Leave();
}
void (*g_lockEnter)() = EnterEngineLock;
void (*g_lockLeave)() = LeaveEngineLock;

SoundEngineHooks::StopHook g_unloadAllBanks = nullptr;
SoundEngineHooks::StopHook g_freeStreamPool = nullptr;

int QueryDevice()
{
    if (g_deviceProbed) return g_deviceQueryResult;
    g_deviceProbed = true;
    switch (platform::SoundProbeOutput(&g_deviceProbe)) {
    case platform::SoundProbeResult::NoDriver: g_deviceQueryResult = kSndErrorNoDriver; break;
    case platform::SoundProbeResult::NoDevice: g_deviceQueryResult = kSndErrorDevice; break;
    case platform::SoundProbeResult::Ok: g_deviceQueryResult = 0; break;
    }
    return g_deviceQueryResult;
}

// One refill of the output, under the engine lock: no voice plays yet.
void MixOutput(void*, std::uint8_t* buffer, int bytes)
{
    SND_Lock();
    MemZero(buffer, bytes);
    SND_Unlock();
}

} // namespace

namespace SoundEngineHooks {

void SetUnloadAllBanks(StopHook hook)
{
    g_unloadAllBanks = hook;
}

void SetFreeStreamPool(StopHook hook)
{
    g_freeStreamPool = hook;
}

} // namespace SoundEngineHooks

int SND_IsSpeakerModeSupported(int mode, std::uint8_t* supported)
{
    if (mode < 0 || mode > kSndLastSpeakerMode || !supported) return kSndErrorArgument;
    if (const int result = QueryDevice(); result < 0) return result;
    // Modes 0 to 3 need 1, 2, 4 and 6 channels; the engine knows no others.
    *supported = mode < 4 && g_deviceProbe.channels[mode] ? 1 : 0;
    return 0;
}

int SND_SetPlatformParams(int flag, void* block, std::int32_t size)
{
    if (flag != 0) return kSndErrorArgument;
    g_platformBlock = block;
    g_platformBlockSize = size;
    return 0;
}

int SND_InstallTimer()
{
    return 0;
}

int SND_UseDefaultLock()
{
    g_lockEnter = Quib::Lock;
    g_lockLeave = Quib::Unlock;
    return 0;
}

int SND_Lock()
{
    g_lockEnter();
    return 0;
}

int SND_Unlock()
{
    g_lockLeave();
    return 0;
}

int SND_Init(std::uint32_t)
{
    if (const int result = QueryDevice(); result < 0) return result;
    if (g_engineRunning) return 0;
    if (g_platformBlock && g_platformBlockSize > 0) MemZero(g_platformBlock, g_platformBlockSize);
    g_engineLock.Init();
    g_engineLockMade = true;
    g_engineRunning = true;
    g_output = platform::SoundOpenOutput(kOutputChannels, kOutputRate, MixOutput, nullptr);
    if (!g_output) {
        // The engine stays stopped; start-up still reports success.
        g_engineRunning = false;
        g_engineLockMade = false;
        g_engineLock.Delete();
    }
    return 0;
}

bool SND_IsRunning()
{
    return g_engineRunning;
}

int SND_Shutdown()
{
    if (g_engineRunning) {
        if (g_unloadAllBanks) g_unloadAllBanks();
        if (g_freeStreamPool) g_freeStreamPool();
        platform::SoundCloseOutput(g_output);
        g_output = nullptr;
        g_engineRunning = false;
        g_engineLockMade = false;
        g_engineLock.Delete();
    }
    g_platformBlock = nullptr;
    g_platformBlockSize = 0;
    return 0;
}
