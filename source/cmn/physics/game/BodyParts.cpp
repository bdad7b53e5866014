// The body-part name table.
#include "cmn/physics/game/BodyParts.h"

#include <cstring>

namespace {

// The place is the id: 24, 25 and 28 must stay the skates and stick blade of BodyPartId, so an
// insertion shifts every later id and needs kBodyPartCount and the enum changed with it.
constexpr const char* kBodyPartNames[kBodyPartCount] = {
    "_helmet",      "_mask",         "_cage",       "_chest",      "_stomach",    "_hips",
    "_lUpArm",      "_rUpArm",       "_lLoArm",     "_rLoArm",     "_lUpLeg",     "_rUpLeg",
    "_lLoLeg",      "_rLoLeg",       "_lPadTop",    "_rPadTop",    "_lPadKnee",   "_rPadKnee",
    "_lPadShin",    "_rPadShin",     "_lPadFoot",   "_rPadFoot",   "_lBlade",     "_rBlade",
    "_lSkate",      "_rSkate",       "_stickShaft", "_stickPaddle", "_stickBlade", "_BlockerGlove",
    "_Blocker",     "_BlockerLip",   "_trapWrist",  "_trapPalm",   "_trapBack",   "_trapMesh",
    "_crossbar",    "_insidenet",    "_outsidenet", "_leftpost",   "_rightpost",
};

} // namespace

const char* GetBodyPartName(int id)
{
    return id >= 0 && id < kBodyPartCount ? kBodyPartNames[id] : nullptr;
}

int FindBodyPart(const char* name)
{
    // A null name matches nothing and gives -1; the search is linear and case-sensitive.
    for (int i = 0; i < kBodyPartCount; ++i)
        if (name && std::strcmp(kBodyPartNames[i], name) == 0) return i;
    return -1;
}
