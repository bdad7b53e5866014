// Sound output over SDL2 audio. As yet only the probe of the output device:
// which channel counts it opens with. SDL's audio driver is the one the
// environment names (SDL_AUDIODRIVER); with none named, the first that
// opens a device, else SDL's dummy device, so that a machine without a
// sound card still has an output.
#pragma once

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

} // namespace platform
