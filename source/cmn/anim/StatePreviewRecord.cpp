// Reading a state preview record.
#include "cmn/anim/StatePreviewRecord.h"

#include "cmn/anim/Stream.h"

namespace Dravo {

StatePreviewRecord::StatePreviewRecord(const char* recordName, std::uint32_t id, Handle* headerHandle,
                                       Database* database)
    : Record(recordName, id, headerHandle, kKindStatePreview, database)
{
}

bool StatePreviewRecord::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    bool whole = true;
    // Pairs are read number then value, in order. Once a read fails, whole stays false and the &&
    // skips every later read, so the remaining pairs keep their earlier values.
    for (Pair& pair : pairs_)
        whole = whole && stream.ReadInt32(&pair.number) == 4 && stream.ReadFloat(&pair.value) == 4;
    // The flag is a single byte. The preview state list is read only when all three pairs and the
    // flag came through whole.
    return whole && stream.ReadBool(&flag_) == 1 && states_.Read(stream, database);
}

} // namespace Dravo
