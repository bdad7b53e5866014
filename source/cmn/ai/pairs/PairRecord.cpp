// The participants and pair records of two-actor interactions.
#include "cmn/ai/pairs/PairRecord.h"

// Only the two participant pointers are cleared; CPairRecord::Reset calls this and then clears its
// own fields.
std::int32_t CPairParticipants::Reset()
{
    first_ = second_ = nullptr;
    return 0;
}

// After this the remaining participant, if any, sits in first_, so the Only role and PartnerOf
// stay consistent.
bool CPairParticipants::Remove(const CPairEntry* entry)
{
    if (!entry) return false;
    bool removed = false;
    if (first_ == entry) {
        first_ = second_;
        second_ = nullptr;
        removed = true;
    }
    if (second_ == entry) {
        second_ = nullptr;
        removed = true;
    }
    return removed;
}

PairRole CPairParticipants::RoleOf(const CPairEntry* entry) const
{
    if (!entry) return kPairRoleNone;
    // A lone first participant reports Only; it reports First only once a second participant is
    // set.
    if (first_ == entry) return second_ ? kPairRoleFirst : kPairRoleOnly;
    if (second_ == entry) return kPairRoleSecond;
    return kPairRoleNone;
}

CPairEntry* CPairParticipants::PartnerOf(const CPairEntry* entry) const
{
    if (!entry) return nullptr;
    if (first_ == entry) return second_;
    if (second_ == entry) return first_;
    return nullptr;
}

std::int32_t CPairRecord::Reset()
{
    // The qualified call runs the base clearing directly rather than through the virtual override.
    CPairParticipants::Reset();
    active_ = 0;
    kind_ = 0;
    data_ = nullptr;
    secondAnimation_ = firstAnimation_ = kNoAnimation;
    return 0;
}
