// ANIM::MotionSet: the variables and motion kinds of one kind of character.
// As the animation database's variable context it declares the variables
// the game writes per character; it resolves each motion kind to the state
// of that name in the body database it is bound to; and it prepares, in the
// behaviour engine's registry, the folders that give each character's
// motion instance its variables: the set's own folder "motion/<folder>",
// the defaults "motion/MotionDefault", and per local slot i the folder
// "motion/MotionLocal<i>/<character>".
#pragma once

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/VariableContext.h"

#include <cstdint>

namespace YOM {
class RegistryFolder;
}

namespace Dravo {
class Database;
class Handle;
class VariableBlock;
} // namespace Dravo

namespace ANIM {

class MotionSet : public Dravo::VariableContext, public Dravo::AnimAllocated, public AnimListMotionSet {
public:
    // The tables must outlive the set. Declares the variables (float, in
    // table order) and makes the registry folders, each local slot's kept
    // alive by a "dummy" value in it and in its character folder.
                      MotionSet(const char* const* variableNames, int variableCount, const char* const* kindNames,
                                int kindCount, const char* folder, const char* character, int localSlotCount);
    // Gives the dummies back and withdraws the declarations.
                      ~MotionSet() override;

    // Each kind's motion is the one state of its name in the database, or
    // null when there is none or more than one.
    void              Bind(const Dravo::Database& database);
    // The motion of the kind named so, ignoring case; null for none.
    Dravo::Handle*    FindMotion(const char* name) const;
    // The name list finds its "State" motion so.
    Dravo::Handle*    FindHandle(const char* name) const override { return FindMotion(name); }
    // The motion of the kind; null outside the kinds or when unresolved.
    Dravo::Handle*    GetMotion(int kind) const;
    int               KindCount() const { return kindCount_; }
    const char*       KindName(int kind) const { return kindNames_[kind]; }
    // A character's motion instance over the next local slot: its variables
    // from the set's folder and the slot's character folder, the rest from
    // the defaults. Null once every local slot is handed out, before Bind,
    // or without memory.
    Dravo::VariableBlock* NextMotion();
    int               LocalSlotCount() const { return localSlotCount_; }
    int               NextLocalSlot() const { return nextLocalSlot_; }
    const Dravo::Database* GetDatabase() const { return database_; }

private:
    struct LocalSlot {
        YOM::RegistryFolder* folder;
        YOM::RegistryFolder* character;
    };

    // The dummy values of local slot i, made or given back.
    void              KeepDummies(int slot);
    void              ReleaseDummies(int slot) const;

    const char* const* variableNames_;
    int               variableCount_;
    const char* const* kindNames_;
    int               kindCount_;
    const char*       character_;
    YOM::RegistryFolder* defaultFolder_ = nullptr;
    YOM::RegistryFolder* folder_ = nullptr;
    int               localSlotCount_;
    LocalSlot*        localSlots_ = nullptr;
    Dravo::Handle**   motions_ = nullptr;
    int               nextLocalSlot_ = 0;
    const Dravo::Database* database_ = nullptr;
};

} // namespace ANIM
