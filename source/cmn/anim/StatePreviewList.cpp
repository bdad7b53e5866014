// Reading the preview state lists.
#include "cmn/anim/StatePreviewList.h"

#include "cmn/anim/Stream.h"

namespace Dravo {
namespace {

// An entry takes at least a handle (5 bytes), its value and a list marker
// with its count.
constexpr std::uint32_t kLeastPreviewEntryBytes = 5 + 4 + 8 + 4;

} // namespace

bool StatePreviewState::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    state_ = ReadHandle(stream, database);
    const bool whole = stream.ReadFloat(&value_) == 4 && ReadHandleList(records_, stream, database);
    recordCount_ = records_.Count();
    return whole;
}

bool StatePreviewStateList::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    std::int32_t count = 0;
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, kLeastPreviewEntryBytes)) {
        entries_.Free();
        return false;
    }
    if (!entries_.Allocate(count)) return false;
    for (StatePreviewState& entry : entries_)
        if (!entry.Read(stream, database)) return false;
    return true;
}

} // namespace Dravo
