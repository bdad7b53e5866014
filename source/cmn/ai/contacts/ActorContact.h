// CActorContact: what the checking code records when one actor meets
// another: both actors, the kind and value of the contact (the checking
// code's words), the quadrant from the first to the second, both speeds and
// whether the second had the puck. The foul code reads it afterwards.
#pragma once

#include <cstdint>

class CAIObject;

struct CActorContact {
    // A standing first actor counts as moving at 0.05; the second actor's
    // speed is kept as it is.
    void Init(CAIObject* first, CAIObject* second, std::int32_t kind, std::int32_t value);

    CAIObject* first;
    CAIObject* second;
    std::int32_t kind;
    // From the first body to the second: 0 towards +z, 1 +x, 2 -z, 3 -x.
    std::int32_t quadrant;
    std::int32_t value;
    float firstSpeed;
    float secondSpeed;
    // 1 when the second actor's slot is the puck's carrier slot.
    std::int32_t secondCarriesPuck;
};

// The momentum change a contact brings the first actor's team: none for code
// 0, the check change (type 5) for code 3, else the hit change of type 2.
void ApplyContactMeterChange(std::int32_t code, const CActorContact& record);
