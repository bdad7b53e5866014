// The sound engine's speaker-mode query.
#include "cmn/sound/SoundEngine.h"

#include "platform/sound/Sound.h"

namespace {

// The device is probed once, on the first query.
bool g_deviceProbed = false;
int g_deviceQueryResult = 0;
platform::SoundOutputProbe g_deviceProbe;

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

} // namespace

int SND_IsSpeakerModeSupported(int mode, std::uint8_t* supported)
{
    if (mode < 0 || mode > kSndLastSpeakerMode || !supported) return kSndErrorArgument;
    if (const int result = QueryDevice(); result < 0) return result;
    // Modes 0 to 3 need 1, 2, 4 and 6 channels; the engine knows no others.
    *supported = mode < 4 && g_deviceProbe.channels[mode] ? 1 : 0;
    return 0;
}
