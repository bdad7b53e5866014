// The animation system: the runtime's start and stop, the skeleton and bank
// tables and the three databases.
#include "cmn/app/framework/AnimSystem.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimBankHandler.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/zkgl/EvalPluginRegistry.h"
#include "cmn/app/framework/MotionSet.h"
#include "cmn/core/VorMemory.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "file/manager/Loader.h"

#include <climits>
#include <new>

namespace ANIM {

namespace {

// The one system, replaced by Create and cleared by Destroy.
AnimSystem* g_animSystem = nullptr;

constexpr const char* kAnimStructures = "animstru.txt";
// Skeleton and bank files, and the type declarations and databases.
constexpr int kSkeletonFileFlags = 1536;
// The type declarations file and the databases are loaded with this value; skeleton and bank files
// use kSkeletonFileFlags.
constexpr int kDatabaseFileFlags = 1792;

} // namespace

SkeletonHolder::SkeletonHolder(void* data, const char* name, std::uint32_t size, int rigSize, int boneCapacity)
    : data_(data), size_(size)
{
    rig_.Construct();
    // If SetBank fails, the handler is not added to the loader, but the rig is still created.
    handler_ = new (std::nothrow) AnimBankHandler();
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (handler_ && handler_->SetBank(data) == ZkglCore::kResultOk && loader) loader->AddHandler(handler_);
    if (ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry())
        rig_.Create(registry->Symbols(), name, rigSize, boneCapacity);
}

// The file data is not freed here; ReleaseSkeleton takes it before deleting the holder and frees
// it afterwards.
SkeletonHolder::~SkeletonHolder()
{
    rig_.Release();
    if (FileSystem::Loader* loader = FileSystem::Loader::Instance()) loader->RemoveHandler(handler_);
    delete handler_;
}

void SkeletonHolder::Refresh()
{
    if (ZkglCore::ObjectTree* tree = rig_.GetObjectTree()) ZkglCore::ObjectTree::Update(tree);
}

AnimSystem* AnimSystem::Create(const AnimSetUp& setUp)
{
    // Any existing system is destroyed first. A failed allocation leaves Instance null.
    Destroy();
    g_animSystem = new (std::nothrow) AnimSystem(setUp);
    return g_animSystem;
}

AnimSystem* AnimSystem::Instance()
{
    return g_animSystem;
}

void AnimSystem::Destroy()
{
    delete g_animSystem;
    g_animSystem = nullptr;
}

AnimSystem::AnimSystem(const AnimSetUp& setUp)
    : setUp_(setUp), previousAllocator_(SetAnimAllocator(setUp.allocator)),
      fileAllocator_(VorMemory::Instance() ? VorMemory::Instance()->GetCurrentAllocator() : nullptr)
{
    const std::int32_t* sizes = setUp_.runtimeSizes;
    // The runtime receives nodes, vectors, then instances: the block's first, third and second
    // sizes.
    if (AnimManager* manager = GetAnimManager())
        manager->Init(sizes[AnimSetUp::kRuntimeNodes], sizes[AnimSetUp::kRuntimeVectors],
                      sizes[AnimSetUp::kRuntimeInstances]);
    // Declarations are parsed before the evaluator plug-ins are registered.
    LoadTypeDeclarations();
    ZkglAnim::RegisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder(), {setUp_.typeCount});
    // The arrays are value-initialised, so every slot starts empty.
    if (setUp_.bankSlots > 0) banks_ = new (std::nothrow) BankSlot[static_cast<std::size_t>(setUp_.bankSlots)]();
    if (setUp_.skeletonSlots > 0)
        skeletons_ = new (std::nothrow) SkeletonHolder*[static_cast<std::size_t>(setUp_.skeletonSlots)]();
    // A failed allocation sets the slot count to 0, so every loop and lookup sees no slots.
    if (!banks_) setUp_.bankSlots = 0;
    if (!skeletons_) setUp_.skeletonSlots = 0;
}

// The allocator that was current before construction is restored last, after every file and
// database has been released.
AnimSystem::~AnimSystem()
{
    ReleaseAllSkeletons();
    delete[] skeletons_;
    UnloadAllBanks();
    delete[] banks_;
    if (ZkglAnim::EvalPluginRegistryHolder* holder = ZkglAnim::GetEvalPluginRegistryHolder())
        ZkglAnim::UnregisterAnimEvalPlugins(holder);
    FreeDatabaseFiles();
    UnloadDatabases();
    if (AnimManager* manager = GetAnimManager()) manager->Shutdown();
    SetAnimAllocator(previousAllocator_);
}

void* AnimSystem::ReadWholeFile(const char* name, int flags, std::uint32_t* size) const
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    *size = loader && name ? loader->GetFileSize(name) : 0;
    if (*size == 0) return nullptr;
    return loader->LoadFile(name, flags, fileAllocator_);
}

// Without an allocator of its own the manager loaded into its loader
// role's.
void AnimSystem::FreeFile(void* data) const
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (fileAllocator_ || !loader)
        FileSystem::FreeBlock(fileAllocator_, data);
    else
        loader->FreeFile(data);
}

void AnimSystem::LoadTypeDeclarations()
{
    std::uint32_t size = 0;
    void* text = ReadWholeFile(kAnimStructures, kDatabaseFileFlags, &size);
    ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    // ParseDeclarations takes an int length, so larger files are not parsed.
    if (text && registry && size <= INT_MAX)
        registry->ParseDeclarations(static_cast<const char*>(text), static_cast<int>(size));
    FreeFile(text);
}

SkeletonHolder* AnimSystem::LoadSkeleton(const char* file, int rigSize, int boneCapacity, const char* name)
{
    int slot = 0;
    while (slot < setUp_.skeletonSlots && skeletons_[slot]) ++slot;
    if (slot == setUp_.skeletonSlots) return nullptr;
    std::uint32_t size = 0;
    void* data = ReadWholeFile(file, kSkeletonFileFlags, &size);
    if (!data) return nullptr;
    skeletons_[slot] = new (std::nothrow) SkeletonHolder(data, name, size, rigSize, boneCapacity);
    // When the holder cannot be allocated, the file is freed and the slot stays empty.
    if (!skeletons_[slot]) FreeFile(data);
    return skeletons_[slot];
}

void AnimSystem::ReleaseSkeleton(int slot)
{
    SkeletonHolder* holder = GetSkeleton(slot);
    if (!holder) return;
    // The data address is taken before the holder is deleted, because the memory is freed through
    // this system.
    void* data = holder->GetData();
    delete holder;
    FreeFile(data);
    skeletons_[slot] = nullptr;
}

void AnimSystem::ReleaseSkeleton(SkeletonHolder* holder)
{
    // A null or unknown holder gives kNoSlot from FindSkeleton.
    ReleaseSkeleton(FindSkeleton(holder));
}

void AnimSystem::ReleaseAllSkeletons()
{
    for (int slot = 0; slot < setUp_.skeletonSlots; ++slot) ReleaseSkeleton(slot);
}

void AnimSystem::RefreshSkeleton(int slot)
{
    if (SkeletonHolder* holder = GetSkeleton(slot)) holder->Refresh();
}

void AnimSystem::RefreshAllSkeletons()
{
    for (int slot = 0; slot < setUp_.skeletonSlots; ++slot) RefreshSkeleton(slot);
}

int AnimSystem::FindSkeleton(const SkeletonHolder* holder) const
{
    for (int slot = 0; holder && slot < setUp_.skeletonSlots; ++slot)
        if (skeletons_[slot] == holder) return slot;
    return kNoSlot;
}

SkeletonHolder* AnimSystem::GetSkeleton(int slot) const
{
    return slot >= 0 && slot < setUp_.skeletonSlots ? skeletons_[slot] : nullptr;
}

int AnimSystem::LoadBank(void* data, std::uint32_t size, bool ownsData)
{
    const int slot = FirstFreeBank();
    // With no free slot, owned data is freed at once and kNoSlot is returned.
    if (slot == kNoSlot) {
        if (ownsData) FreeFile(data);
        return kNoSlot;
    }
    // Null or empty data, or any failure below, returns the free slot without filling it, so
    // GetBank(slot) then gives null.
    if (!data || size == 0) return slot;
    auto* handler = new (std::nothrow) AnimBankHandler();
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (!handler || handler->SetBank(data) != ZkglCore::kResultOk || !loader || !loader->AddHandler(handler)) {
        delete handler;
        if (ownsData) FreeFile(data);
        return slot;
    }
    // Records whether unloading must free the data.
    banks_[slot] = {handler, ownsData};
    return slot;
}

int AnimSystem::LoadBankFile(const char* name)
{
    std::uint32_t size = 0;
    void* data = ReadWholeFile(name, kSkeletonFileFlags, &size);
    // Data read from a file is always owned by the bank.
    return LoadBank(data, size, true);
}

void AnimSystem::UnloadBank(int slot)
{
    AnimBankHandler* handler = GetBank(slot);
    if (!handler) return;
    if (FileSystem::Loader* loader = FileSystem::Loader::Instance()) loader->RemoveHandler(handler);
    void* data = handler->Bank();
    delete handler;
    // Data the caller passed with ownsData false is left for the caller to free.
    if (banks_[slot].ownsData) FreeFile(data);
    banks_[slot] = {};
}

void AnimSystem::UnloadAllBanks()
{
    for (int slot = 0; slot < setUp_.bankSlots; ++slot) UnloadBank(slot);
}

int AnimSystem::FirstFreeBank() const
{
    for (int slot = 0; slot < setUp_.bankSlots; ++slot)
        if (!banks_[slot].handler) return slot;
    return kNoSlot;
}

AnimBankHandler* AnimSystem::GetBank(int slot) const
{
    return slot >= 0 && slot < setUp_.bankSlots ? banks_[slot].handler : nullptr;
}

Dravo::Database* AnimSystem::LoadBodyDatabase(const char* name, MotionSet* set)
{
    return LoadDatabase(kBodyDatabase, name, set);
}

Dravo::Database* AnimSystem::LoadBodyDatabaseFrom(const void* file, std::uint32_t size, MotionSet* set)
{
    return LoadDatabaseFrom(kBodyDatabase, file, size, set);
}

Dravo::Database* AnimSystem::LoadFaceDatabase(const char* name, MotionSet* set)
{
    return LoadDatabase(kFaceDatabase, name, set);
}

Dravo::Database* AnimSystem::LoadHandDatabase(const char* name, MotionSet* set)
{
    return LoadDatabase(kHandDatabase, name, set);
}

Dravo::Database* AnimSystem::LoadDatabase(DatabaseKind kind, const char* name, MotionSet* set)
{
    // A kind already loaded returns its database and ignores the name. A null set returns whatever
    // is there, possibly null.
    if (databases_[kind] || !set) return databases_[kind];
    std::uint32_t size = 0;
    void* file = ReadWholeFile(name, kDatabaseFileFlags, &size);
    if (!file) return nullptr;
    // A file kept from an earlier load of this kind is freed before the new one takes its place.
    FreeFile(databaseFiles_[kind]);
    databaseFiles_[kind] = file;
    return LoadDatabaseFrom(kind, file, size, set);
}

// The database copies the names it reads, so that its file can be freed
// once every database is loaded.
Dravo::Database* AnimSystem::LoadDatabaseFrom(DatabaseKind kind, const void* file, std::uint32_t size,
                                              MotionSet* set)
{
    if (databases_[kind] || !set || !file || size == 0) return databases_[kind];
    auto* database = new (std::nothrow) Dravo::Database();
    if (!database) return nullptr;
    // On a failed Initialise the entry stays null, so a later call tries again.
    if (!database->Initialise(set)) {
        delete database;
        return nullptr;
    }
    Dravo::Database::RegisterGlobalObjects(*database);
    database->SetCopyNames(true);
    database->LoadFile(file, size);
    // Only the body database is bound to the motion set.
    if (kind == kBodyDatabase) set->Bind(*database);
    databases_[kind] = database;
    return database;
}

void AnimSystem::FreeDatabaseFiles()
{
    // Only the files are freed; the databases keep copies of the names they read.
    for (void*& file : databaseFiles_) {
        FreeFile(file);
        file = nullptr;
    }
}

void AnimSystem::UnloadDatabases()
{
    for (Dravo::Database*& database : databases_) {
        // Each database is cleared before it is deleted.
        if (database) database->Clear();
        delete database;
        database = nullptr;
    }
}

void AnimSystem::RegisterDatabases()
{
    AnimManager* manager = GetAnimManager();
    // Null entries are skipped, and nothing is registered without a manager.
    for (Dravo::Database* database : databases_)
        if (database && manager) manager->RegisterDatabase(*database);
}

void AnimSystem::InstantiateDatabases()
{
    // Every entry is passed, null ones included.
    for (Dravo::Database* database : databases_) Dravo::Database::InstantiateKind19Records(database);
}

} // namespace ANIM
