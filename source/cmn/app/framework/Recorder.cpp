// Registration of recorders in their system's replay-record list.
#include "cmn/app/framework/Recorder.h"

#include "cmn/app/framework/System.h"

namespace REPLAY {

Recorder::Recorder(SYSTEM::System& parent, const char* name, int priority) : NamedNode(name), parent_(&parent)
{
    parent.replayRecordList_.Insert(*this, this, priority);
}

Recorder::~Recorder()
{
    parent_->replayRecordList_.Remove(*this);
    parent_ = nullptr;
}

} // namespace REPLAY
