// The body-part names of the collision shapes: a shape whose name is in the
// table stands for that part, and its part id is the name's place in it.
#pragma once

inline constexpr int kBodyPartCount = 41;

// The ids other code names.
enum BodyPartId : int {
    kBodyPartLeftSkate = 24,
    kBodyPartRightSkate = 25,
    kBodyPartStickBlade = 28,
};

// The name of part id, or null outside 0 to 40.
const char* GetBodyPartName(int id);
// The id of the name (exact text), -1 for none.
int FindBodyPart(const char* name);
