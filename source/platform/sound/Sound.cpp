// The probe of the sound output device.
#include "platform/sound/Sound.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr int kProbeRate = 44100;
constexpr int kProbeSamples = 1024;
constexpr int kProbeChannels[] = {1, 2, 4, 6};

// Opens and closes the default device for every channel count; true when
// any opened.
bool ProbeDevice(SoundOutputProbe* probe)
{
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        SDL_AudioSpec desired = {};
        desired.freq = kProbeRate;
        desired.format = AUDIO_S16SYS;
        desired.channels = static_cast<Uint8>(kProbeChannels[i]);
        desired.samples = kProbeSamples;
        SDL_AudioSpec obtained;
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
        probe->channels[i] = device != 0;
        if (device != 0) {
            SDL_CloseAudioDevice(device);
            any = true;
        }
    }
    return any;
}

} // namespace

SoundProbeResult SoundProbeOutput(SoundOutputProbe* probe)
{
    *probe = SoundOutputProbe{};
    const char* named = std::getenv("SDL_AUDIODRIVER");
    const bool chosen = named && named[0];
    bool started = SDL_AudioInit(nullptr) == 0;
    bool opened = started && ProbeDevice(probe);
    if (!opened && !chosen) {
        if (started) SDL_AudioQuit();
        started = SDL_AudioInit("dummy") == 0;
        opened = started && ProbeDevice(probe);
    }
    if (!started) return SoundProbeResult::NoDriver;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's driver names are static texts.
    probe->driver = driver ? driver : "";
    SDL_AudioQuit();
    return opened ? SoundProbeResult::Ok : SoundProbeResult::NoDevice;
}

} // namespace platform
