// The sound engine's entry points: the speaker-mode query over the output
// device's probe, the engine's start and stop on a block of memory the caller
// supplies, its lock, the sound banks and the bank stream pool. As yet the
// engine has no voices: its output plays silence, a bank keeps only its
// memory and key (its sections and code modules are not registered), and the
// stream pool only keeps its memory. Results are the engine's codes: 0 or
// more success, negative an error.
#pragma once

#include <cstdint>

// The engine's error codes.
constexpr int kSndErrorDevice = -1;      // the device cannot be asked
constexpr int kSndErrorArgument = -5;
constexpr int kSndErrorNoMemory = -6;    // the caller's allocation routine gave none
constexpr int kSndErrorNotFound = -8;
constexpr int kSndErrorNotRunning = -10; // also: no audio driver
constexpr int kSndErrorNoDriver = -10;

// Speaker modes 0 to 3: mono, stereo, four speakers, five speakers and more.
constexpr int kSndSpeakerModeStereo = 1;
constexpr int kSndLastSpeakerMode = 8;

// Probes the output device on the first query; writes 1 to *supported when
// it plays the mode's channels, else 0, and returns 0. Modes outside 0 to 8:
// kSndErrorArgument. No audio driver: kSndErrorNoDriver; a device that opens
// with no channel count: kSndErrorDevice.
int SND_IsSpeakerModeSupported(int mode, std::uint8_t* supported);

// Start and stop, in this order: the memory block for the next start (a
// non-zero flag: kSndErrorArgument), the timer, the lock, SND_Init,
// SND_Shutdown.
int SND_SetPlatformParams(int flag, void* block, std::int32_t size);
// The engine has no service hooks yet for the timer to run.
int SND_InstallTimer();
// Makes the sound interface's lock the engine's (Quib::Lock), unless it is.
int SND_UseDefaultLock();
int SND_Lock();
int SND_Unlock();
// The device query's failure when there is one; otherwise 0, whether or not
// the output opened (SND_IsRunning tells). The value is not interpreted.
int SND_Init(std::uint32_t value);
bool SND_IsRunning();
// Unloads every bank and frees the stream pool, closes the output and
// forgets the memory block; 0, also when not running.
int SND_Shutdown();

// Allocates size bytes for a bank; null when there is no memory.
using SndBankAllocator = void* (*)(const void* image, std::int32_t size, std::int32_t alignment);
// Takes the bank's resident part and sections (as its header gives their
// sizes) into memory from the routine, copied there unless the routine
// returns the image itself; the caller frees that memory after unloading.
// The bank's key (positive); kSndErrorNotRunning, or kSndErrorNoMemory. The
// image is trusted, as the game's own data.
int SND_LoadBank(void* image, const char* name, std::int32_t userValue, SndBankAllocator allocate);
// 0; kSndErrorNotRunning, or kSndErrorNotFound for a key not loaded.
int SND_UnloadBank(int key);

// The pool's streams share the memory, 96 bytes of each entry first; the
// bytes left for each stream, kSndErrorNotRunning, or kSndErrorArgument for
// no stream or memory too small for them.
int SND_InitStreamPool(void* memory, std::int32_t size, std::int32_t count);
int SND_FreeStreamPool();
