// The motion controller's requests, their swaps and its update.
#include "cmn/app/framework/MotionController.h"

#include "cmn/anim/State.h"
#include "cmn/anim/Variables.h"
#include "cmn/app/framework/MotionSet.h"

namespace ANIM {

namespace {

constexpr const char* kIdleMotion = "Idle";
constexpr const char* kMotionPoolName = "ANIM::MotionPool";

} // namespace

// The pool is built with kRequestBlocks blocks of requestSize bytes, so a derived request must fit
// in requestSize.
MotionController::MotionController(MotionSet& set, void* owner, int requestSize)
    : instance_(set.NextMotion()), set_(set), pool_(kRequestBlocks, requestSize, kMotionPoolName)
{
    player_.Reset();
    player_.SetVariables(instance_);
    player_.owner = owner;
    Dravo::Handle* start = set_.FindMotion(kIdleMotion);
    // Falls back to the first kind whose motion resolves; a set with no resolvable motion leaves
    // nothing playing.
    for (int kind = 0; !start && kind < set_.KindCount(); ++kind) start = set_.GetMotion(kind);
    if (start) player_.PlayImmediately(start, 0.0f);
}

MotionController::~MotionController()
{
    player_.Reset();
    delete instance_;
    // Either pointer may be the null request, which GiveBack skips.
    GiveBack(previous_);
    GiveBack(current_);
}

void MotionController::GiveBack(MotionRequest* request)
{
    // The null request is a member of the controller, not a pool block, so it is never destroyed
    // or given to the pool.
    if (!request || request == &nullRequest_) return;
    // The request lives in a pool block, so it is destroyed in place and its block is returned
    // rather than deleted.
    request->~MotionRequest();
    pool_.Give(request);
}

int MotionController::RequestMotion(MotionRequest* request, std::uint32_t flags)
{
    return Answer(request, false, flags);
}

int MotionController::StartMotion(MotionRequest* request)
{
    return Answer(request, true, kRestart);
}

int MotionController::Answer(MotionRequest* request, bool start, std::uint32_t flags)
{
    if (!request) return 0;
    int answer = 1;
    // The null request's index is -1, so any valid kind differs from it; a request for the same
    // kind without kRestart skips the player entirely.
    if ((flags & kRestart) || request->index != current_->index) {
        Dravo::Handle* motion = set_.GetMotion(request->index);
        if (motion)
            answer = start ? player_.PlayImmediately(motion, 0.0f) : player_.RequestState(motion, flags & kRestart);
        // A refused request goes back to the pool at once, and the current request stays as it
        // was.
        if (!motion || !answer) {
            GiveBack(request);
            return 0;
        }
    }
    // The old current request is returned even when it is of the same kind, so at most previous,
    // current and one request in hand hold blocks.
    GiveBack(current_);
    current_ = request;
    current_->Apply(*this);
    return answer;
}

bool MotionController::HasMotion(int index) const
{
    const Dravo::State* target = Dravo::State::Of(set_.GetMotion(index));
    if (!target) return false;
    const Dravo::State* from = player_.GetRequestedStateRecord();
    if (!from) from = player_.GetCurrentStateRecord();
    return !from || from == target || from->FindConnectionTo(target);
}

int MotionController::IndexOf(const Dravo::State* state) const
{
    for (int kind = 0; state && kind < set_.KindCount(); ++kind)
        if (Dravo::State::Of(set_.GetMotion(kind)) == state) return kind;
    return -1;
}

int MotionController::CurrentMotionIndex() const
{
    return IndexOf(player_.GetCurrentStateRecord());
}

int MotionController::NextMotionIndex() const
{
    return IndexOf(player_.GetRequestedStateRecord());
}

void MotionController::Update()
{
    player_.Update(1.0f);
    // The swap waits until the player's current state is the request's kind; a request for kind 2
    // stays current while the player still shows kind 0.
    if (current_ == &nullRequest_ || CurrentMotionIndex() != current_->index) return;
    GiveBack(previous_);
    previous_ = current_;
    current_ = &nullRequest_;
}

void MotionController::Reset()
{
    // Only the player is reset; the previous and current requests keep their blocks.
    player_.Reset();
}

} // namespace ANIM
