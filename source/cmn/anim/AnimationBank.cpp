// Reading an animation bank record.
#include "cmn/anim/AnimationBank.h"

#include "cmn/anim/Stream.h"

#include <cstring>

namespace Dravo {

bool AnimationBank::Read(DataStream& stream, Database& database)
{
    char name[sizeof(bankName_)];
    // The name is read into a local buffer first, so bankName_ keeps its old contents when the
    // group read fails or ReadString returns 0.
    if (!AssetGroup::Read(stream, database) || stream.ReadString(name, sizeof(name)) == 0) return false;
    std::memcpy(bankName_, name, sizeof(name));
    return true;
}

} // namespace Dravo
