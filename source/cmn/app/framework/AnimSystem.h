// ANIM::AnimSystem: the game's side of character animation. It starts the
// character animation runtime (the animation manager's pools, the structure
// types of "animstru.txt", the evaluator plug-ins' type table) and keeps what
// the characters are built from: the loaded skeleton files, each with its
// rig, the animation banks, and the body, face and hand databases. The game
// makes one at Start from its set-up record and destroys it at Shutdown.
#pragma once

#include "cmn/anim/AnimRig.h"
#include "cmn/app/framework/AnimSetUp.h"

#include <cstdint>

class AnimBankHandler;
class VorAllocator;

namespace Dravo {
class Database;
}

namespace ANIM {

class MotionSet;

// One loaded skeleton file: the rig built from the objects it defines, and
// the bank handler that serves the file to the file manager while it lives.
class SkeletonHolder {
public:
    // The data is the whole file and stays the caller's. The rig is built
    // under the name with the rig size and bone capacity once the file is
    // mounted; without the graphics runtime it stays empty.
                      SkeletonHolder(void* data, const char* name, std::uint32_t size, int rigSize,
                                     int boneCapacity);
    // Releases the rig, unmounts and deletes the handler.
    virtual           ~SkeletonHolder();
                      SkeletonHolder(const SkeletonHolder&) = delete;
    SkeletonHolder&   operator=(const SkeletonHolder&) = delete;

    AnimRig&          GetRig() { return rig_; }
    // The rig's bone of the name, -1 for one it lacks.
    int               GetBoneIndex(const char* name) const { return rig_.GetBoneIndex(name); }
    void*             GetData() const { return data_; }
    std::uint32_t     GetSize() const { return size_; }
    // Brings the rig's object tree up to date.
    void              Refresh();

private:
    AnimRig           rig_;
    AnimBankHandler*  handler_ = nullptr;
    void*             data_;
    std::uint32_t     size_;
};

class AnimSystem {
public:
    // What FindSkeleton and FirstFreeBank answer when there is no such slot.
    static constexpr int kNoSlot = 99999;
    enum DatabaseKind : int { kBodyDatabase = 0, kFaceDatabase = 1, kHandDatabase = 2, kDatabaseCount = 3 };

    // The global system; an existing one is destroyed first. Makes the
    // block's allocator the animation allocator (the previous one comes
    // back at Destroy) and starts the runtime.
    static AnimSystem* Create(const AnimSetUp& setUp);
    // Null before Create and after Destroy.
    static AnimSystem* Instance();
    // Releases the skeletons, banks and databases and stops the runtime.
    static void       Destroy();

                      AnimSystem(const AnimSystem&) = delete;
    AnimSystem&       operator=(const AnimSystem&) = delete;

    // The first empty skeleton slot gets the file, read whole; null when
    // every slot is taken or the file cannot be read.
    SkeletonHolder*   LoadSkeleton(const char* file, int rigSize, int boneCapacity, const char* name);
    // Frees the holder's file and deletes it; nothing for an empty slot.
    void              ReleaseSkeleton(int slot);
    void              ReleaseSkeleton(SkeletonHolder* holder);
    void              ReleaseAllSkeletons();
    void              RefreshSkeleton(int slot);
    void              RefreshAllSkeletons();
    // The holder's slot, or kNoSlot.
    int               FindSkeleton(const SkeletonHolder* holder) const;
    // Null for an empty slot or one outside the table.
    SkeletonHolder*   GetSkeleton(int slot) const;

    // The bank in memory, served through a handler of its own in the first
    // empty slot; the slot. Without data or size the slot is answered and
    // nothing is loaded. The data stays the caller's unless ownsData, when
    // the slot frees it. kNoSlot, loading nothing (but freeing owned data),
    // when every slot is taken.
    int               LoadBank(void* data, std::uint32_t size, bool ownsData = false);
    // The bank file, read whole, loaded into a slot that owns it; the slot,
    // or the first empty one with nothing loaded when the file cannot be
    // read.
    int               LoadBankFile(const char* name);
    // Unmounts the slot's handler, frees owned data and deletes the handler.
    void              UnloadBank(int slot);
    void              UnloadAllBanks();
    // The first empty bank slot, or kNoSlot.
    int               FirstFreeBank() const;
    // The slot's handler, null for an empty one.
    AnimBankHandler*  GetBank(int slot) const;

    // Each database is made once: while one exists its loads return it.
    // The body database loads for the motion set and binds the set to it;
    // the face and hand databases use the set's variables but bind nothing.
    // Null without a set or a file that can be read.
    Dravo::Database*  LoadBodyDatabase(const char* name, MotionSet* set);
    Dravo::Database*  LoadBodyDatabaseFrom(const void* file, std::uint32_t size, MotionSet* set);
    Dravo::Database*  LoadFaceDatabase(const char* name, MotionSet* set);
    Dravo::Database*  LoadHandDatabase(const char* name, MotionSet* set);
    Dravo::Database*  GetDatabase(int kind) const { return databases_[kind]; }
    // Frees the files the databases were read from; the databases keep
    // copies of what they read.
    void              FreeDatabaseFiles();
    // Clears and deletes the three databases.
    void              UnloadDatabases();
    // Registers each database with the animation manager.
    void              RegisterDatabases();
    // Binds each database's raw animations to the loaded banks.
    void              InstantiateDatabases();

private:
    struct BankSlot {
        AnimBankHandler* handler;
        bool          ownsData;
    };

    explicit          AnimSystem(const AnimSetUp& setUp);
                      ~AnimSystem();

    // The whole file from the file allocator; null when it cannot be read.
    void*             ReadWholeFile(const char* name, int flags, std::uint32_t* size) const;
    void              FreeFile(void* data) const;
    void              LoadTypeDeclarations();
    Dravo::Database*  LoadDatabase(DatabaseKind kind, const char* name, MotionSet* set);
    Dravo::Database*  LoadDatabaseFrom(DatabaseKind kind, const void* file, std::uint32_t size, MotionSet* set);

    AnimSetUp         setUp_;
    SkeletonHolder**  skeletons_ = nullptr;
    BankSlot*         banks_ = nullptr;
    Dravo::Database*  databases_[kDatabaseCount] = {};
    void*             databaseFiles_[kDatabaseCount] = {};
    VorAllocator*     previousAllocator_;
    // The program's current allocator when the system was made.
    VorAllocator*     fileAllocator_;
};

} // namespace ANIM
