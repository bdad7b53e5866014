// The controller-state table: its frames and its controllers.
#include "cmn/app/input/ButtonStates.h"

#include "cmn/app/input/ControllerServices.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/input/UpdateQueue.h"

#include <new>

namespace INPUT {

namespace {
// The one table, made by Create and deleted by DestroyControllerLayer.
CButtonStates* g_buttonStates = nullptr;
}

void CButtonStates::Create()
{
    // A second Create changes nothing.
    if (g_buttonStates) return;
    // If allocation fails, the instance stays null and null is set as the frame source; a later
    // Create tries again.
    g_buttonStates = new (std::nothrow) CButtonStates();
    SYSTEM::SetInputFrameSource(g_buttonStates);
}

CButtonStates* CButtonStates::Instance()
{
    return g_buttonStates;
}

void DestroyControllerLayer()
{
    if (!g_buttonStates) return;
    // Pad actions are destroyed and the frame source is detached before the table is deleted.
    CPadActions::Destroy();
    SYSTEM::SetInputFrameSource(nullptr);
    delete g_buttonStates;
    g_buttonStates = nullptr;
}

CButtonStates::~CButtonStates()
{
    // The next link is saved before each controller is deleted.
    while (first_) {
        CController* next = first_->next_;
        delete first_;
        first_ = next;
    }
}

void CButtonStates::Update()
{
    // Pad ticks are drained before any controller reads its device.
    if (CPadActions* pads = CPadActions::Instance()) pads->DrainTicks();
    for (CController* c = first_; c; c = c->next_) c->UpdateFromDevice();
    // While suspended, controllers still read their devices but are cleared straight after.
    if (suspended_) {
        for (CController* c = first_; c; c = c->next_) c->Clear();
    }
}

void CButtonStates::Advance()
{
    if (!enabled_) return;
    // The pending count is taken once per advance; it is 0 when suspended or without a queue. With
    // 3 queued frames, Advance applies the first without popping; each NextFrame pops and applies
    // the next, and the third NextFrame pops the last frame but applies nothing, since pending is
    // by then 0.
    pending_ = !suspended_ && queue_ ? queue_->Count() : 0;
    ApplyFrame();
}

void CButtonStates::NextFrame()
{
    if (pending_ <= 0) return;
    --pending_;
    if (queue_) queue_->Pop();
    ApplyFrame();
}

int CButtonStates::QueuedFrames() const
{
    // This uses the same condition as Advance, with enabled added.
    return enabled_ && !suspended_ && queue_ ? queue_->Count() : 0;
}

void CButtonStates::Disable()
{
    enabled_ = 0;
    ResetQueue();
}

void CButtonStates::Enable()
{
    enabled_ = 1;
    ResetQueue();
}

// Both Enable and Disable empty the queue.
void CButtonStates::ResetQueue()
{
    if (queue_) queue_->Reset();
    // A session starts with the queue emptied: its first lost frame is told.
    if (CPadActions* pads = CPadActions::Instance()) pads->RearmDropReport();
}

void CButtonStates::ClearRequests()
{
    for (std::uint8_t& r : requests_) r = 0;
}

void CButtonStates::ApplyFrame()
{
    // Nothing is applied without a pending frame, a queue and match team data.
    if (pending_ <= 0 || !queue_ || !MatchTeamDataExists()) return;
    const UpdateFrame* frame = queue_->Peek();
    if (!frame) return;
    // Busy is read once per frame; while busy, a controller is given the sample through
    // SetConnection instead of SetSample.
    const bool busy = SimulationBusy();
    for (int side = 0; side < kFrameSides; ++side) {
        for (int player = 0; player < kFramePlayersPerSide; ++player) {
            // A code of -1 means no controller; players whose code has no controller in the list
            // are skipped.
            const std::int32_t code = ControllerOfPlayer(side, player);
            CController* controller = code == -1 ? nullptr : FindListener(code);
            if (!controller) continue;
            // Samples are side-major, so side 1, player 0 sits at index kFramePlayersPerSide.
            const ControlSample& sample = frame->samples[side * kFramePlayersPerSide + player];
            if (busy)
                controller->SetConnection(sample);
            else
                controller->SetSample(sample);
        }
    }
    // The key map is copied even when no player's controller was found.
    for (int i = 0; i < kKeyMapSize; ++i) requests_[i] = frame->keyMap[i];
}

ControllerRecord* CButtonStates::RecordOf(std::int32_t code)
{
    // The low 8 bits give the slot and the higher bits the bank: 0 is local and kRemoteBank is
    // remote; negative codes and slots past the bank size give null.
    const std::int32_t slot = code & 0xFF;
    if (code < 0 || slot >= kControllerBankSize) return nullptr;
    switch (code >> 8) {
    case 0: return &local_[slot];
    case kRemoteBank: return &remote_[slot];
    default: return nullptr;
    }
}

const ControllerRecord* CButtonStates::RecordOf(std::int32_t code) const
{
    return const_cast<CButtonStates*>(this)->RecordOf(code);
}

CController* CButtonStates::FindListener(std::int32_t code) const
{
    for (CController* c = first_; c; c = c->next_) {
        // A linear search that returns the first match.
        if (c->code_ == code) return c;
    }
    return nullptr;
}

CController* CButtonStates::LowestSlotController() const
{
    CController* lowest = nullptr;
    for (CController* c = first_; c; c = c->next_) {
        // Only local codes count and the smallest wins; the result is null when no controller is
        // local.
        if (IsLocalCode(c->code_) && (!lowest || c->code_ < lowest->code_)) lowest = c;
    }
    return lowest;
}

CController* CButtonStates::FirstAssignedController() const
{
    std::int32_t lowest = -1;
    for (int side = 0; side < kFrameSides; ++side) {
        for (int player = 0; player < kFramePlayersPerSide; ++player) {
            const std::int32_t code = ControllerOfPlayer(side, player);
            // This takes the smallest local code assigned to any player; the result is null when
            // none is assigned, or when that code has no controller in the list.
            if (code >= 0 && IsLocalCode(code) && (lowest < 0 || code < lowest)) lowest = code;
        }
    }
    return lowest < 0 ? nullptr : FindListener(lowest);
}

void CButtonStates::RefreshController(std::int32_t code)
{
    ControllerRecord* record = RecordOf(code);
    if (!record) return;
    const std::uint8_t flags = record->flags;
    // Forced active wins outright; otherwise a record must be connected and not blocked, so
    // connected and blocked counts as inactive.
    const bool active = (flags & kRecordForcedActive) || ((flags & kRecordConnected) && !(flags & kRecordBlocked));
    CController* controller = FindListener(code);
    // A new controller is appended at the tail; if allocation fails, the list and count stay
    // unchanged.
    if (active && !controller) {
        controller = new (std::nothrow) CController(*record, code);
        if (!controller) return;
        controller->previous_ = last_;
        if (last_)
            last_->next_ = controller;
        else
            first_ = controller;
        last_ = controller;
        ++count_;
        if (flags & kRecordNotify) PostControllerEvent(kEventControllerActive, code);
    } else if (!active && controller) {
        // The inactive event is posted while the controller is still linked and alive.
        if (flags & kRecordNotify) PostControllerEvent(kEventControllerInactive, code);
        // This unlinks from either neighbour, fixing first_ or last_ at the ends.
        if (controller->previous_)
            controller->previous_->next_ = controller->next_;
        else
            first_ = controller->next_;
        if (controller->next_)
            controller->next_->previous_ = controller->previous_;
        else
            last_ = controller->previous_;
        --count_;
        delete controller;
    }
}

void CButtonStates::SetState(std::int32_t code, std::uint8_t bits, bool on)
{
    ControllerRecord* record = RecordOf(code);
    if (!record) return;
    if (on) {
        record->flags |= bits;
        // Forced active and blocked exclude each other, so setting one clears the other; clearing
        // bits touches only those bits.
        if (bits & kRecordForcedActive) record->flags &= ~kRecordBlocked;
        if (bits & kRecordBlocked) record->flags &= ~kRecordForcedActive;
    } else {
        record->flags &= ~bits;
    }
    // Only connected, forced-active and blocked affect activity; other bits return without a
    // refresh.
    if (!(bits & (kRecordConnected | kRecordForcedActive | kRecordBlocked))) return;
    RefreshController(code);
    // This is posted after any active or inactive event from the refresh, and even when the
    // connected bit was already in that state.
    if ((record->flags & kRecordNotify) && (bits & kRecordConnected))
        PostControllerEvent(on ? kEventControllerConnected : kEventControllerDisconnected, code);
}

void CButtonStates::ResetAll()
{
    // Every slot of both banks is reset.
    for (std::int32_t bank : {0, kRemoteBank}) {
        for (int slot = 0; slot < kControllerBankSize; ++slot) {
            const std::int32_t code = ControllerCode(bank, slot);
            ControllerRecord& record = *RecordOf(code);
            // With notify set and forced active cleared, the first refresh removes every
            // controller that is not connected, or is connected but blocked, posting inactive
            // events.
            record.flags = static_cast<std::uint8_t>((record.flags | kRecordNotify) & ~kRecordForcedActive);
            RefreshController(code);
            // Clearing blocked before the second refresh brings back controllers that are
            // connected but were blocked, posting active events.
            record.flags &= ~kRecordBlocked;
            RefreshController(code);
            // Assigned is cleared last and without a refresh, since it has no effect on activity.
            record.flags &= ~kRecordAssigned;
        }
    }
    // As after ResetQueue, the next lost frame is reported again.
    if (CPadActions* pads = CPadActions::Instance()) pads->RearmDropReport();
}

} // namespace INPUT
