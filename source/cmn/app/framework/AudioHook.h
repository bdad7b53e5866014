// The audio hook: the one object between the game and the sound engine. It is
// made by the game object's start hook with the audio start record and holds
// the game's audio event sink, to which the game's audio events are passed.
// As yet there is no sound engine: the hook keeps its record and mix buffer
// and hands the per-frame update to the sink.
#pragma once

#include <cstdint>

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

class AudioHook {
public:
    // Makes the one hook. It takes the record's mix buffer, which it frees
    // with MemFree when destroyed, or at once when no hook is made (one
    // exists already, or memory cannot be had: false).
    static bool       Create(const AudioStartRecord& record);
    static void       Destroy();

    // The sink stays the caller's; null detaches it.
    void              SetEventSink(AudioEventSink* sink) { sink_ = sink; }
    AudioEventSink*   GetEventSink() const { return sink_; }
    const AudioStartRecord& GetStartRecord() const { return record_; }
    bool              IsEnabled() const { return record_.enabled != 0; }

    // The sink's per-frame update, when one is attached.
    void              Update();

private:
    explicit          AudioHook(const AudioStartRecord& record) : record_(record) {}

    AudioStartRecord  record_;
    AudioEventSink*   sink_ = nullptr;
};

// The hook, or null outside the game's start and shutdown hooks.
AudioHook*            GetAudioHook();

} // namespace SYSTEM
