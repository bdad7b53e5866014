// The generic tuning values.
#include "cmn/core/tuning/TuneGenerics.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"
#include "cmn/core/tuning/CommandList.h"
#include "file/manager/BigFileMount.h"

#include <cstring>
#include <strings.h>

// A name's position here is the entry index it fills; each name includes its trailing colon, which
// a record's name has to match.
const char* const kTuneGenericNames[kTuneGenericCount] = {
    "HERO_BASE_LOW:",
    "HERO_BASE_MAX:",
    "HERO_POINT_VALUE:",
    "HERO_TEAM_DIFF_MODIFIER_0_TO_2:",
    "HERO_TEAM_DIFF_MODIFIER_3_TO_5:",
    "HERO_TEAM_DIFF_MODIFIER_6_TO_8:",
    "HERO_TEAM_DIFF_MODIFIER_9_TO_11:",
    "HERO_TEAM_DIFF_MODIFIER_12_PLUS:",
    "HERO_OT_BASE_LOW:",
    "HERO_OT_BASE_MAX:",
    "HERO_OT_VALUE:",
    "INSTIGATOR_MORE_SUSPENSIONS:",
    "SUSPENSION_CHANCE:",
    "SUSPENSION_CHANCE_INSTIGATOR:",
    "SUSPENSION_DURATION_MIN:",
    "SUSPENSION_DURATION_MAX:",
};

namespace {

constexpr const char* kTuningArchive = "db/tuning.bnd";
constexpr const char* kTuneGenericsFile = "tuneGenerics.bin";

// One table entry: the item type, 0 when no record filled it, and the value bytes laid out as the
// matching getter reads them.
struct TuneGenericEntry {
    std::int32_t      type;
    std::int32_t      unused;
    unsigned char     value[CommandList::kValueSize];
};

// Shared by all the static methods; the count is 0 whenever the table is null, and TuneGenericAt
// checks both.
TuneGenericEntry* g_tuneGenerics = nullptr;
int g_tuneGenericCount = 0;

int TuneGenericIndex(const char* name)
{
    for (int i = 0; i < kTuneGenericCount; ++i)
        if (strcasecmp(name, kTuneGenericNames[i]) == 0) return i;
    return -1;
}

const TuneGenericEntry* TuneGenericAt(int i)
{
    // Bounds each index against the loaded count, so an index beyond the table, or any index
    // before a Load, gives null.
    return g_tuneGenerics && i >= 0 && i < g_tuneGenericCount ? &g_tuneGenerics[i] : nullptr;
}

} // namespace

void TuneGenerics::Load()
{
    Free();
    // The archive is mounted only while the list is built: the list reads the file whole in its
    // constructor and copies it into its own nodes, so parsing no longer needs the archive.
    Fsm::MemoryFile* archive = MountBigFile(kTuningArchive, true);
    CommandList list(kTuningArchive, kTuneGenericsFile);
    UnmountBigFile(archive, true);
    Load(list);
}

void TuneGenerics::Load(CommandList& list)
{
    Free();
    list.ClearCursor();
    if (!list.FindNextRecord()) return;
    // The first record's first item is the announced entry count, read as a 16-bit value; 20
    // announced give a table of 16.
    const int announced = list.NextShort();
    const int count = announced < kTuneGenericCount ? announced : kTuneGenericCount;
    if (count <= 0) return;
    g_tuneGenerics = static_cast<TuneGenericEntry*>(
        MemAllocNamed(count * static_cast<int>(sizeof(TuneGenericEntry)), "TuneGenerics", 0));
    if (!g_tuneGenerics) return;
    std::memset(g_tuneGenerics, 0, static_cast<std::size_t>(count) * sizeof(TuneGenericEntry));
    g_tuneGenericCount = count;
    // Runs over the announced count rather than the table size, so records beyond 16 are still
    // visited and reported; it stops early at the end of the list.
    for (int n = 0; n < announced; ++n) {
        const char* name = list.FindNextRecord();
        if (!name) break;
        const int i = TuneGenericIndex(name);
        // With 3 announced, a record named "HERO_OT_BASE_LOW:" maps to entry 8, beyond the table,
        // and is skipped.
        if (i < 0 || i >= count) {
            PrintToChannel(kPrintChSystem, "TuneGenerics: record %s has no entry; it is skipped\n", name);
            continue;
        }
        TuneGenericEntry& entry = g_tuneGenerics[i];
        // Only the record's first item is read, and its type decides how the value is stored.
        entry.type = list.CurrentItemType();
        switch (entry.type) {
        case CommandList::kItemText:
            list.NextAsText(reinterpret_cast<char*>(entry.value), CommandList::kValueSize);
            break;
        case CommandList::kItemInt64: StoreLE64(entry.value, static_cast<std::uint64_t>(list.NextInt())); break;
        // Integer items keep only their low 16 bits, little-endian, as GetShort reads them.
        case CommandList::kItemInt: StoreLE16(entry.value, static_cast<std::uint16_t>(list.NextShort())); break;
        case CommandList::kItemChar: entry.value[0] = static_cast<unsigned char>(list.NextChar()); break;
        case CommandList::kItemFloat: {
            const float value = list.NextFloat();
            std::memcpy(entry.value, &value, sizeof value);
            break;
        }
        }
    }
}

void TuneGenerics::Free()
{
    MemFree(g_tuneGenerics);
    // Clearing the pointer and the count makes every getter return null or 0 until the next Load.
    g_tuneGenerics = nullptr;
    g_tuneGenericCount = 0;
}

int TuneGenerics::Count()
{
    return g_tuneGenericCount;
}

const void* TuneGenerics::GetValue(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    return entry ? entry->value : nullptr;
}

std::int32_t TuneGenerics::GetType(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    return entry ? entry->type : 0;
}

std::int64_t TuneGenerics::GetInt64(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    // The getters read the value bytes whatever the entry's type; GetType tells which one applies.
    return entry ? static_cast<std::int64_t>(LoadLE64(entry->value)) : 0;
}

std::int16_t TuneGenerics::GetShort(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    return entry ? static_cast<std::int16_t>(LoadLE16(entry->value)) : 0;
}

char TuneGenerics::GetChar(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    return entry ? static_cast<char>(entry->value[0]) : 0;
}

float TuneGenerics::GetFloat(int i)
{
    const TuneGenericEntry* entry = TuneGenericAt(i);
    float value = 0.0f;
    if (entry) std::memcpy(&value, entry->value, sizeof value);
    return value;
}
