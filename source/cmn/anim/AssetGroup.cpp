// Reading an asset group.
#include "cmn/anim/AssetGroup.h"

#include "cmn/anim/Stream.h"

namespace Dravo {

AssetGroup::AssetGroup(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindAssetGroup, database)
{
}

bool AssetGroup::Read(DataStream& stream, Database& database)
{
    // A stream with no data fails before anything is read, so enabled_ keeps its default of true.
    if (!stream.IsGood()) return false;
    // The flag must come back as exactly one byte; if it does not, && skips reading the member
    // list.
    return stream.ReadBool(&enabled_) == 1 && ReadHandleList(members_, stream, database);
}

} // namespace Dravo
