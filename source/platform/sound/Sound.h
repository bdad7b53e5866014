// Sound output over SDL2 audio: the probe of the output device (which
// channel counts it opens with) and the open output, filled from SDL's audio
// thread. SDL's audio driver is the one the environment names
// (SDL_AUDIODRIVER); with none named, the first that opens a device, else
// SDL's dummy device, so that a machine without a sound card still has an
// output.
#pragma once

#include <cstdint>

namespace platform {

struct SoundOutputProbe {
    // Whether the device opens with 1, 2, 4 and 6 channels, in that order.
    bool channels[4] = {};
    const char* driver = "";   // the driver that answered, a static text
};

enum class SoundProbeResult {
    Ok,
    NoDriver,    // no audio driver starts
    NoDevice,    // a driver starts but its device opens with no channel count
};

// Starts audio, opens the default output device with each channel count
// (16-bit, 44100 Hz, no change allowed), closes it and stops audio again.
SoundProbeResult SoundProbeOutput(SoundOutputProbe* probe);

// Writes bytes of interleaved signed 16-bit samples; called on the audio
// thread, never while SoundCloseOutput has returned.
using SoundFillRoutine = void (*)(void* user, std::uint8_t* buffer, int bytes);

struct SoundOutput;

// Starts audio and opens the default output device with the channel count
// and rate (16-bit, no change allowed), playing at once; null when no
// driver opens it (audio is then stopped again). One output at a time.
SoundOutput* SoundOpenOutput(int channels, int rate, SoundFillRoutine fill, void* user);
// Stops the device, then audio; nothing for null.
void SoundCloseOutput(SoundOutput* output);
// The driver that plays the output, a static text.
const char* SoundOutputDriver(const SoundOutput* output);

} // namespace platform
