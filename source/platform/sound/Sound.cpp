// The probe of the sound output device and the open output.
#include "platform/sound/Sound.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>

namespace platform {

struct SoundOutput {
    SDL_AudioDeviceID device = 0;
    SoundFillRoutine fill = nullptr;
    void* user = nullptr;
    const char* driver = "";
};

namespace {

constexpr int kProbeRate = 44100;
constexpr int kDeviceSamples = 1024;
constexpr int kProbeChannels[] = {1, 2, 4, 6};

SDL_AudioDeviceID OpenDevice(int channels, int rate, SoundOutput* output)
{
    SDL_AudioSpec desired = {};
    desired.freq = rate;
    desired.format = AUDIO_S16SYS;
    desired.channels = static_cast<Uint8>(channels);
    desired.samples = kDeviceSamples;
    if (output) {
        desired.callback = [](void* user, Uint8* buffer, int bytes) {
            auto* out = static_cast<SoundOutput*>(user);
            out->fill(out->user, buffer, bytes);
        };
        desired.userdata = output;
    }
    SDL_AudioSpec obtained;
    return SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
}

// What a started driver is tried with: true when it serves.
using DriverTest = bool (*)(void* context);

// Opens and closes the default device for every channel count; true when
// any opened.
bool ProbeDevice(void* context)
{
    auto* probe = static_cast<SoundOutputProbe*>(context);
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const SDL_AudioDeviceID device = OpenDevice(kProbeChannels[i], kProbeRate, nullptr);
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

// Starts the first driver that serves the test, leaving out the drivers that
// only stand in for a device, and on a machine without a card those that go
// straight to the kernel's sound driver; false when none does.
bool StartRealDriver(DriverTest serves, void* context)
{
    const bool card = HasPlaybackCard();
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) continue;
        if (!card && (std::strcmp(driver, "alsa") == 0 || std::strcmp(driver, "sndio") == 0)) continue;
        if (SDL_AudioInit(driver) != 0) continue;
        if (serves(context)) return true;
        SDL_AudioQuit();
    }
    return false;
}

struct DriverStart {
    bool started;
    bool served;
};

// The named driver, else the first real one that serves, else the dummy
// device; the test has run once on the driver left started.
DriverStart StartDriver(DriverTest serves, void* context)
{
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (named && named[0]) {
        const bool started = SDL_AudioInit(nullptr) == 0;
        return {started, started && serves(context)};
    }
    if (StartRealDriver(serves, context)) return {true, true};
    const bool started = SDL_AudioInit("dummy") == 0;
    return {started, started && serves(context)};
}

const char* CurrentDriver()
{
    // SDL's driver names are static texts.
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}

} // namespace

SoundProbeResult SoundProbeOutput(SoundOutputProbe* probe)
{
    *probe = SoundOutputProbe{};
    const DriverStart start = StartDriver(ProbeDevice, probe);
    if (!start.started) return SoundProbeResult::NoDriver;
    probe->driver = CurrentDriver();
    SDL_AudioQuit();
    return start.served ? SoundProbeResult::Ok : SoundProbeResult::NoDevice;
}

SoundOutput* SoundOpenOutput(int channels, int rate, SoundFillRoutine fill, void* user)
{
    auto* output = new (std::nothrow) SoundOutput{0, fill, user, ""};
    if (!output) return nullptr;
    struct Opening {
        SoundOutput* output;
        int channels;
        int rate;
    } opening{output, channels, rate};
    const DriverStart start = StartDriver(
        [](void* context) {
            auto* o = static_cast<Opening*>(context);
            o->output->device = OpenDevice(o->channels, o->rate, o->output);
            return o->output->device != 0;
        },
        &opening);
    if (!start.served) {
        if (start.started) SDL_AudioQuit();
        delete output;
        return nullptr;
    }
    output->driver = CurrentDriver();
    SDL_PauseAudioDevice(output->device, 0);
    return output;
}

void SoundCloseOutput(SoundOutput* output)
{
    if (!output) return;
    // Closing waits for the audio thread's callback to return.
    SDL_CloseAudioDevice(output->device);
    SDL_AudioQuit();
    delete output;
}

const char* SoundOutputDriver(const SoundOutput* output)
{
    return output->driver;
}

} // namespace platform
