// Library and entry look-ups in the behaviour engine's library table. A
// library's named entries are its types; their ids are the type words.
#include "cmn/anim/EngineLibrary.h"

#include "cmn/behaviour/Registry.h"

#include <cstring>

namespace Dravo {
namespace {

std::uint32_t g_startEventId = 0;
std::uint32_t g_endEventId = 0;
std::uint32_t g_phaseEventId = 0;

// Entry names fill at most their 16-byte field and may lack a terminator.
bool EntryNamed(const char* field, const char* name)
{
    const std::size_t length = std::strlen(name);
    return length <= YOM::kRecordNameSize && std::memcmp(field, name, length) == 0 &&
           (length == YOM::kRecordNameSize || field[length] == '\0');
}

} // namespace

YOM::TypeLibrary GetLibraryByName(const char* name)
{
    const std::uint32_t id = YOM::HashSegment(name, std::strlen(name));
    const YOM::TypeLibrary library = YOM::LibraryTable::GetLibrary(id);
    return library && library.Id() == id ? library : YOM::TypeLibrary();
}

std::uint32_t LookupLibraryEntry(const char* libraryName, const char* entryName)
{
    const YOM::TypeLibrary library = GetLibraryByName(libraryName);
    if (!library) return 0;
    for (int i = 0; i < library.TypeCount(); ++i) {
        const YOM::TypeDescriptor entry = library.Type(i);
        if (entry && EntryNamed(entry.Name(), entryName)) return entry.Word();
    }
    return 0;
}

void LookupEngineEvents()
{
    g_startEventId = LookupLibraryEntry("DravoEvents", "Start");
    g_endEventId = LookupLibraryEntry("DravoEvents", "End");
    g_phaseEventId = LookupLibraryEntry("DravoEvents", "Phase");
}

std::uint32_t StartEventId() { return g_startEventId; }
std::uint32_t EndEventId() { return g_endEventId; }
std::uint32_t PhaseEventId() { return g_phaseEventId; }

} // namespace Dravo
