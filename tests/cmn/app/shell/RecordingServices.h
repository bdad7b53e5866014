// Recording fakes of the game object's services and of its sessions'
// services, for the game object's tests: each call is written to one log,
// which a test takes in order. The log lives in static storage, so that
// recording never allocates from the game's heaps.
#pragma once

#include "cmn/app/framework/AudioHook.h"
#include "cmn/app/shell/QorServices.h"
#include "cmn/app/shell/SessionServices.h"
#include "cmn/present/Presentation.h"
#include "cmn/render/LoadingScreen.h"

#include <optional>
#include <string>
#include <vector>

namespace shelltest {

// Appends one formatted entry to the log.
void Called(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The entries since the last take, in order; the log is emptied.
std::vector<std::string> TakeCalls();
// The taken entries that begin with the prefix.
std::vector<std::string> CallsStartingWith(const std::vector<std::string>& calls, const std::string& prefix);

// What the fakes answer and what they were given.
struct FakeState {
    bool              audioDevicePresent = true;
    bool              miniGame = false;
    bool              replayRestart = false;
    bool              playLive = false;
    bool              stoppageOverridden = false;
    int               broadcastCameraState = 0;
    SYSTEM::System*   eventManagerSystem = nullptr;
    char              loadingScreenName[32] = {};
    std::optional<LoadingScreen> loadingScreen;
};
extern FakeState g_fakes;
// Back to the defaults, and the log emptied.
void ResetFakes();

// The game's audio event sink, recording every event but the per-frame
// update, which calls the routine when one is set.
class RecordingGameAudio final : public SYSTEM::AudioEventSink {
public:
    void              StartGame() override { Called("audio.StartGame"); }
    void              Stop() override { Called("audio.Stop"); }
    void              StartFrontEnd() override { Called("audio.StartFrontEnd"); }
    void              StartOnlineFrontEnd() override { Called("audio.StartOnlineFrontEnd"); }
    void              FadeOutStreams() override { Called("audio.FadeOutStreams"); }
    void              Update() override
    {
        if (onUpdate) onUpdate();
    }

    void              (*onUpdate)() = nullptr;
};
extern RecordingGameAudio g_recordingGameAudio;

extern const QorServices kRecordingServices;
extern const SessionServices kRecordingSessionServices;

} // namespace shelltest
