// The record base.
#include "cmn/anim/Record.h"

#include "cmn/anim/Database.h"

namespace Dravo {

Record::Record(const char*, std::uint32_t id, Handle*, std::int16_t kind, Database* database) : id_(id), kind_(kind)
{
    // The name and header handle are ignored here; the handle GetHandle answers is discarded, and
    // a null database skips the call.
    if (database) database->GetHandle(id);
}

} // namespace Dravo
