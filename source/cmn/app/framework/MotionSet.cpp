// The motion set's declarations, registry folders, resolved motions and
// motion instances.
#include "cmn/app/framework/MotionSet.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/Variables.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <cstdio>
#include <strings.h>

namespace ANIM {

namespace {

// This is room for a formatted registry path plus its terminating zero; every path builder here
// refuses a result whose length reaches it.
constexpr int kMotionPathSize = 256;
// This kind is passed with each motion kind's name when Bind searches the database.
constexpr int kStateKind = 11;
constexpr const char* kDefaultFolder = "motion/MotionDefault";

// The registry folder at the formatted path, made when missing; null
// without a registry or when the path does not fit.
template <typename... Args>
YOM::RegistryFolder* MotionFolder(const char* format, Args... args)
{
    char path[kMotionPathSize];
    // snprintf returns the length the whole text would need, so 300 here means the path was cut
    // short.
    const int length = std::snprintf(path, sizeof path, format, args...);
    YOM::RegistryFolder* registry = YOM::GetRegistry();
    // A negative length is a formatting failure; in that case, as with a cut path or a missing
    // registry, the result is null rather than a folder at the wrong path.
    if (!registry || length < 0 || length >= kMotionPathSize) return nullptr;
    return registry->FindFolder(path, true);
}

// A table of count entries in animation memory; null for none.
void* MotionSetTable(int count, std::size_t entrySize)
{
    // The byte count is computed in size_t and then narrowed to 32 bits for AnimAlloc.
    return count > 0 ? AnimAlloc(static_cast<std::uint32_t>(static_cast<std::size_t>(count) * entrySize),
                                 "ANIM::MotionSet", 1)
                     : nullptr;
}

} // namespace

MotionSet::MotionSet(const char* const* variableNames, int variableCount, const char* const* kindNames, int kindCount,
                     const char* folder, const char* character, int localSlotCount)
    : variableNames_(variableNames), variableCount_(variableCount), kindNames_(kindNames), kindCount_(kindCount),
      character_(character), localSlotCount_(localSlotCount)
{
    // Variables are defined only when CreateVariables succeeds, and each name's position in the
    // table becomes its variable index, so variableNames_[1] is variable 1.
    if (CreateVariables(variableCount_)) {
        for (int i = 0; i < variableCount_; ++i) DefineVariable(variableNames_[i], YOM::kTypeFloat, i);
    }
    // Every set looks up the same defaults path; only the set's own folder depends on the folder
    // argument.
    defaultFolder_ = MotionFolder("%s", kDefaultFolder);
    folder_ = MotionFolder("motion/%s", folder);
    // A count of zero or less, or a failed allocation, gives a null table and drops the count to
    // 0, so the loop below, the destructor and NextMotion all see no slots.
    localSlots_ = static_cast<LocalSlot*>(MotionSetTable(localSlotCount_, sizeof(LocalSlot)));
    if (!localSlots_) localSlotCount_ = 0;
    for (int i = 0; i < localSlotCount_; ++i) {
        // The dummies are made before the folders are looked up, so with a started registry both
        // folders already hold a value when MotionFolder finds them.
        KeepDummies(i);
        // For slot 2 and character "Player" this gives the folders "motion/MotionLocal2" and
        // "motion/MotionLocal2/Player".
        localSlots_[i] = {MotionFolder("motion/MotionLocal%d", i),
                          MotionFolder("motion/MotionLocal%d/%s", i, character_)};
    }
    // The same fallback as for the slots applies: no table means zero kinds, so Bind, FindMotion
    // and GetMotion never index a missing table.
    motions_ = static_cast<Dravo::Handle**>(MotionSetTable(kindCount_, sizeof(Dravo::Handle*)));
    if (!motions_) kindCount_ = 0;
    for (int kind = 0; kind < kindCount_; ++kind) motions_[kind] = nullptr;
}

MotionSet::~MotionSet()
{
    // ReleaseDummies rebuilds each path from the slot index and character_, not from the slot
    // table, so the table can be freed after it.
    for (int i = 0; i < localSlotCount_; ++i) ReleaseDummies(i);
    AnimFree(localSlots_);
    AnimFree(motions_);
    ReleaseVariables();
}

// A folder of the registry lives while it holds a value: each local slot's
// folders hold an Int "dummy" while the set does. Before the registry starts
// there are no folders to keep (and a request would outlive its path).
void MotionSet::KeepDummies(int slot)
{
    if (!YOM::IsRegistryStarted()) return;
    char path[kMotionPathSize];
    YOM::RegisteredDataObject* dummy = nullptr;
    // One pointer receives both values; afterwards the registry holds them, and ReleaseDummies
    // finds them again by their path.
    if (std::snprintf(path, sizeof path, "motion/MotionLocal%d/dummy", slot) < kMotionPathSize)
        YOM::CreateDataObject(&dummy, YOM::kTypeInt, path);
    if (std::snprintf(path, sizeof path, "motion/MotionLocal%d/%s/dummy", slot, character_) < kMotionPathSize)
        YOM::CreateDataObject(&dummy, YOM::kTypeInt, path);
}

void MotionSet::ReleaseDummies(int slot) const
{
    char path[kMotionPathSize];
    YOM::RegistryFolder* registry = YOM::GetRegistry();
    if (!registry) return;
    if (std::snprintf(path, sizeof path, "motion/MotionLocal%d/dummy", slot) < kMotionPathSize)
        if (YOM::RegisteredDataObject* dummy = registry->Find(path)) YOM::ReleaseDataObject(dummy);
    if (std::snprintf(path, sizeof path, "motion/MotionLocal%d/%s/dummy", slot, character_) < kMotionPathSize)
        if (YOM::RegisteredDataObject* dummy = registry->Find(path)) YOM::ReleaseDataObject(dummy);
}

void MotionSet::Bind(const Dravo::Database& database)
{
    // One list serves every kind and is emptied at the start of each pass, so a kind never counts
    // the previous kind's matches.
    Dravo::HandleList found(1, 1);
    for (int kind = 0; kind < kindCount_; ++kind) {
        found.RemoveRange(0, found.Count());
        const std::int32_t matches = database.CollectByKindAndName(found, kindNames_[kind], kStateKind, nullptr);
        // Only a unique match is kept: with two states named "State", motions_[0] becomes null.
        motions_[kind] = matches == 1 ? found.Get(0) : nullptr;
    }
    // Setting database_ is what lets NextMotion hand out instances; calling Bind again re-resolves
    // every kind against the new database.
    database_ = &database;
}

Dravo::Handle* MotionSet::FindMotion(const char* name) const
{
    // A null name ends the loop at once. Names compare without case, so "state" finds "State", and
    // the first matching kind wins.
    for (int kind = 0; name && kind < kindCount_; ++kind)
        if (strcasecmp(kindNames_[kind], name) == 0) return motions_[kind];
    return nullptr;
}

Dravo::Handle* MotionSet::GetMotion(int kind) const
{
    return kind >= 0 && kind < kindCount_ ? motions_[kind] : nullptr;
}

Dravo::VariableBlock* MotionSet::NextMotion()
{
    // Slots are handed out once each, in order, and nextLocalSlot_ never goes back; after 45 calls
    // on the players' set, every further call returns null.
    if (!database_ || nextLocalSlot_ >= localSlotCount_) return nullptr;
    const LocalSlot& slot = localSlots_[nextLocalSlot_++];
    // The set's folder comes before the slot's character folder, and the defaults folder is the
    // fallback; the slot's own folder is not passed.
    YOM::RegistryFolder* const providers[] = {folder_, slot.character};
    return Dravo::CreateVariableBlock(*database_, 2, providers, defaultFolder_);
}

} // namespace ANIM
