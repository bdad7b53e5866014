// The sound engine's calls. As yet only the speaker-mode query: which modes
// the output device supports, found by probing it. Results are the engine's
// codes: 0 or more success, negative an error.
#pragma once

#include <cstdint>

// The engine's error codes.
constexpr int kSndErrorDevice = -1;      // the device cannot be asked
constexpr int kSndErrorArgument = -5;
constexpr int kSndErrorNoDriver = -10;

// Speaker modes 0 to 3: mono, stereo, four speakers, five speakers and more.
constexpr int kSndSpeakerModeStereo = 1;
constexpr int kSndLastSpeakerMode = 8;

// Probes the output device on the first query; writes 1 to *supported when
// it plays the mode's channels, else 0, and returns 0. Modes outside 0 to 8:
// kSndErrorArgument. No audio driver: kSndErrorNoDriver; a device that opens
// with no channel count: kSndErrorDevice.
int SND_IsSpeakerModeSupported(int mode, std::uint8_t* supported);
