// The probe of the sound output device.
#include "platform/sound/Sound.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>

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

// True when the kernel has a sound card with a playback device. Without one
// the sound library's own driver only prints its failure on stderr.
bool HasPlaybackCard()
{
    DIR* folder = opendir("/dev/snd");
    if (!folder) return false;
    bool found = false;
    while (dirent* entry = readdir(folder)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (std::strncmp(entry->d_name, "pcm", 3) == 0 && length > 0 && entry->d_name[length - 1] == 'p') found = true;
    }
    closedir(folder);
    return found;
}

// Starts the first driver that opens a device, leaving out the drivers that
// only stand in for one, and on a machine without a card those that go
// straight to the kernel's sound driver; false when none does.
bool StartRealDriver(SoundOutputProbe* probe)
{
    const bool card = HasPlaybackCard();
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) continue;
        if (!card && (std::strcmp(driver, "alsa") == 0 || std::strcmp(driver, "sndio") == 0)) continue;
        if (SDL_AudioInit(driver) != 0) continue;
        if (ProbeDevice(probe)) return true;
        SDL_AudioQuit();
    }
    return false;
}

} // namespace

SoundProbeResult SoundProbeOutput(SoundOutputProbe* probe)
{
    *probe = SoundOutputProbe{};
    const char* named = std::getenv("SDL_AUDIODRIVER");
    bool started;
    bool opened;
    if (named && named[0]) {
        started = SDL_AudioInit(nullptr) == 0;
        opened = started && ProbeDevice(probe);
    } else {
        started = opened = StartRealDriver(probe);
        if (!started) {
            started = SDL_AudioInit("dummy") == 0;
            opened = started && ProbeDevice(probe);
        }
    }
    if (!started) return SoundProbeResult::NoDriver;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's driver names are static texts.
    probe->driver = driver ? driver : "";
    SDL_AudioQuit();
    return opened ? SoundProbeResult::Ok : SoundProbeResult::NoDevice;
}

} // namespace platform
