// REPLAY::ReplayStore: what a system's Step, the bring-up of its render
// members and the replay viewport drive, the replay buffer of the layer
// above; and the replay holder through which a system owns the pointer to its
// buffer. The framework only calls through this interface, so it does not
// depend on that layer.
#pragma once

#include "cmn/app/framework/Recorder.h"
#include "cmn/app/framework/TimeValue.h"

namespace REPLAY {

class Cursor;

class ReplayStore {
public:
    virtual           ~ReplayStore() = default;

    // True when time has reached the last recorded time plus the period.
    virtual bool      IsFrameDue(const TimeValue& time) const = 0;
    // One step's frame: recorded from the list, or played back to it while
    // a recorded range is viewed.
    virtual void      StepFrame(const RecorderList& list, const TimeValue& time) = 0;
    // Hands every recorder of the list the recorded frames around time.
    virtual void      PlaybackFrame(const RecorderList& list, const TimeValue& time) = 0;

    // Mode 0 records; the layer above defines the others.
    virtual void      SetMode(int mode, Cursor* cursor) = 0;
    // The newest frame's time from the oldest frame that can be played back
    // (0 with none), the scale of the playback time.
    virtual TimeValue NewestRecordedTime() const = 0;
    // While playing, playback is at this time from the oldest frame instead
    // of at the time it is given.
    virtual void      SetPlaybackTime(const TimeValue& time) = 0;
    virtual void      SetPlaying(bool playing) = 0;
};

} // namespace REPLAY

namespace SYSTEM {

struct ReplayHolder {
    REPLAY::ReplayStore* recorder = nullptr;   // none, or the buffer the system records into
};

} // namespace SYSTEM
