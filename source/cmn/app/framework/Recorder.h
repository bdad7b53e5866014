// REPLAY::Recorder: a system member that writes its state into every replay
// frame of its system and is handed frames back to show. It sits in its
// system's replay-record list from construction to destruction.
#pragma once

#include "cmn/app/framework/NamedNode.h"
#include "cmn/app/framework/PriorityList.h"

namespace SYSTEM {
class System;
}

namespace REPLAY {

class StreamReader;
class StreamWriter;

class Recorder : public SYSTEM::NamedNode {
public:
                      Recorder(SYSTEM::System& parent, const char* name, int priority);
                      ~Recorder() override;

    // Writes this frame's state at the writer's position and ends the record
    // on a multiple of 4 (StreamWriter::Align).
    virtual void      Record(StreamWriter& writer) = 0;
    // Shows the state between frame A and the later frame B, blend 0 being
    // A; each reader is left after this recorder's record.
    virtual void      Playback(StreamReader& frameA, StreamReader& frameB, float blend) = 0;

    SYSTEM::System*   GetParent() const { return parent_; }

private:
    SYSTEM::System*   parent_;
};

using RecorderList = SYSTEM::PriorityListOf<Recorder>;

} // namespace REPLAY
