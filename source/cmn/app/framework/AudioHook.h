// The audio hook: the one object between the game and the sound engine. The
// game object's start hook makes it with the audio start record: it starts
// the sound interface and, while audio is enabled, the engine on the mix
// buffer with its stream pool, and keeps the slots of the loaded sound banks,
// the master volume "AUDIO/master volume" and the game's audio event sink.
#pragma once

#include "cmn/sound/SoundEngine.h"

#include <cstdint>

class ForwardingAllocator;
namespace YOM {
class RegisteredDataObject;
}

namespace SYSTEM {

// What the game's audio (the game audio and commentary layer) implements and
// attaches to the hook.
class AudioEventSink {
public:
    virtual void      StartGame() = 0;
    virtual void      Stop() = 0;
    virtual void      StartFrontEnd() = 0;
    virtual void      StartOnlineFrontEnd() = 0;
    virtual void      FadeOutStreams() = 0;
    // Once per frame, from "SystemUpdate".
    virtual void      Update() = 0;

protected:
    ~AudioEventSink() = default;
};

// The hook's own values until a record is copied.
struct AudioStartRecord {
    void*             mixBuffer = nullptr;
    std::int32_t      mixBufferSize = 204800;
    std::int32_t      bankSlots = 10;
    std::int32_t      streams = 1;
    std::int32_t      streamSize = 0x20000;
    std::int32_t      soundSlots = 10;
    // The program-wide audio switch; 0 leaves every sound operation idle.
    std::int32_t      enabled = 1;
};

// The sound interface's and the engine's calls the hook makes, in the order
// it makes them; tests give a fake engine.
struct SoundEngineCalls {
    int (*setInterfaceAllocator)(ForwardingAllocator* allocator);
    int (*initInterface)();
    int (*setPlatformParams)(int flag, void* block, std::int32_t size);
    int (*installTimer)();
    int (*useDefaultLock)();
    int (*init)(std::uint32_t value);
    int (*initStreamPool)(void* memory, std::int32_t size, std::int32_t count);
    int (*loadBank)(void* image, const char* name, std::int32_t userValue, SndBankAllocator allocate);
    int (*unloadBank)(int key);
    int (*freeStreamPool)();
    int (*shutdown)();
    int (*shutdownInterface)();
};

// The sound engine and its command interface.
const SoundEngineCalls& GetSoundEngineCalls();

// Makes the one hook over the engine. It takes the record's mix buffer,
// which it frees with MemFree when destroyed, or at once when no hook is
// made (one exists already, or memory cannot be had: false).
bool                  CreateAudioHook(const AudioStartRecord& record,
                                      const SoundEngineCalls& engine = GetSoundEngineCalls());
// Unloads the banks and stops the engine and the interface.
void                  DestroyAudioHook();

class AudioHook {
public:
    // The sound bank memory: flags 1024 in mode 1, else 1280.
    static constexpr int kBankModeLow = 1;
    static constexpr int kMaxVolumeCallbacks = 16;

    struct BankSlot {
        std::int32_t  key = 0;
        void*         memory = nullptr;   // null: the slot is free
        int           handle = 0;         // the engine's key of the bank
    };

    using VolumeCallback = void (*)(float masterVolume);

    // The sink stays the caller's; null detaches it.
    void              SetEventSink(AudioEventSink* sink) { sink_ = sink; }
    AudioEventSink*   GetEventSink() const { return sink_; }
    const AudioStartRecord& GetStartRecord() const { return record_; }
    bool              IsEnabled() const { return enabled_; }

    // Into the first free bank slot; false when disabled, no slot is free
    // or the engine refuses the bank (its memory is then freed).
    bool              LoadBank(void* image, std::int32_t key, int mode);
    // Every slot holding the key; then its memory is freed.
    void              UnloadBank(std::int32_t key);
    void              UnloadAllBanks();
    // The stream pool started again over its buffer.
    void              ResetStreams();
    // Sets "AUDIO/master volume" and tells every volume callback.
    void              SetMasterVolume(float volume);
    // False when disabled or all callbacks are taken.
    bool              AddVolumeCallback(VolumeCallback callback);
    // The sink's per-frame update, when one is attached.
    void              Update();

    int               GetBankSlotCount() const { return bankSlotCount_; }
    const BankSlot&   GetBankSlot(int index) const { return bankSlots_[index]; }
    int               GetSoundSlotCount() const { return soundSlotCount_; }
    void**            GetSoundSlots() const { return soundSlots_; }
    void*             GetStreamBuffer() const { return streamBuffer_; }
    ForwardingAllocator* GetInterfaceAllocator() const { return quibAllocator_; }
    // Null before the registry starts.
    YOM::RegisteredDataObject* GetMasterVolume() const { return masterVolume_; }

private:
    friend bool       CreateAudioHook(const AudioStartRecord& record, const SoundEngineCalls& engine);
    friend void       DestroyAudioHook();

                      AudioHook(const AudioStartRecord& record, const SoundEngineCalls& engine);
                      ~AudioHook();
    void              StartEngine(const AudioStartRecord& record);
    void              FreeBankSlot(BankSlot& slot);

    SoundEngineCalls  engine_;
    void*             mixBuffer_;
    std::int32_t      bankSlotCount_ = 0;
    BankSlot*         bankSlots_ = nullptr;
    void*             streamBuffer_ = nullptr;
    ForwardingAllocator* quibAllocator_ = nullptr;
    std::int32_t      soundSlotCount_ = 0;
    void**            soundSlots_ = nullptr;
    YOM::RegisteredDataObject* masterVolume_ = nullptr;
    AudioEventSink*   sink_ = nullptr;
    AudioStartRecord  record_;
    int               volumeCallbackCount_ = 0;
    VolumeCallback    volumeCallbacks_[kMaxVolumeCallbacks] = {};
    bool              enabled_;
};

// The hook, or null outside the game's start and shutdown hooks.
AudioHook*            GetAudioHook();

} // namespace SYSTEM
