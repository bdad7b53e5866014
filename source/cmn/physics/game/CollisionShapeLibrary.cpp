// Loading the collision shape library from its archive.
#include "cmn/physics/game/CollisionShapeLibrary.h"

#include "cmn/anim/BoneTable.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/physics/game/BodyParts.h"
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionShape.h"
#include "cmn/physics/game/DetailedBody.h"
#include "cmn/physics/game/ShapeFile.h"
#include "cmn/physics/game/SurfaceMaterial.h"
#include "file/cmn/BigFileFormat.h"
#include "file/manager/Loader.h"

#include <cstddef>

namespace {

// The archive is looked up in the loader, and each shape file below is an entry inside it.
constexpr const char* kShapeArchiveName = "gamedata/geomlib.bnd";
constexpr const char* kDebrisFileName = "debris.gld";
constexpr const char* kNetFileName = "net.gld";
constexpr std::uint8_t kShapeArchivePriority = 100;

// Ties an entry name in the archive to the slot its root shape goes into.
struct EquipmentFile {
    const char* name;
    CollisionShapeSlot slot;
};

// In the order they are read.
constexpr EquipmentFile kEquipmentFiles[] = {
    {"player-body.gld", kShapePlayerBody},     {"player-stick.gld", kShapePlayerStick},
    {"goalie-body.gld", kShapeGoalieBody},     {"goalie-stick.gld", kShapeGoalieStick},
    {"goalie-lblocker.gld", kShapeLeftBlocker}, {"goalie-rblocker.gld", kShapeRightBlocker},
    {"goalie-ltrapper.gld", kShapeLeftTrapper}, {"goalie-rtrapper.gld", kShapeRightTrapper},
};

// Indexed by slot; a null entry means that slot is not loaded.
CollisionShape* g_collisionShapes[kShapeSlotCount] = {};
// The loader's image of the whole archive, which ReleaseCollisionShapeLibrary returns with
// FreeFile.
std::uint8_t* g_shapeArchive = nullptr;
std::size_t g_shapeArchiveSize = 0;

// The game heap's raw-allocation mode for the archive's load, restored on
// every path.
class RawAllocationScope {
public:
    // Saving the previous mode means the destructor restores whatever was set before, not simply
    // false. A null heap makes the scope do nothing.
    explicit RawAllocationScope(SYSTEM::SystemAllocator* heap) : heap_(heap)
    {
        if (!heap_) return;
        previous_ = heap_->IsRawAllocation();
        heap_->SetRawAllocation(true);
    }
    ~RawAllocationScope()
    {
        if (heap_) heap_->SetRawAllocation(previous_);
    }
    RawAllocationScope(const RawAllocationScope&) = delete;
    RawAllocationScope& operator=(const RawAllocationScope&) = delete;

private:
    SYSTEM::SystemAllocator* heap_;
    bool previous_ = false;
};

// Fails with nothing kept when there is no loader, when the size is 0, when the load fails or when
// the archive check fails. The globals are set only after the check passes.
bool LoadShapeArchive(SYSTEM::SystemAllocator* gameHeap)
{
    RawAllocationScope raw(gameHeap);
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (!loader) return false;
    const std::uint32_t size = loader->GetFileSize(kShapeArchiveName);
    void* image = size ? loader->LoadFile(kShapeArchiveName, 0, nullptr, nullptr, nullptr, kShapeArchivePriority)
                       : nullptr;
    if (!image) return false;
    // An image that fails the check is freed here, so the shape files never read an archive that
    // did not validate.
    if (BigFileCheck(image, size, size) != BigFileStatus::Ok) {
        loader->FreeFile(image);
        return false;
    }
    g_shapeArchive = static_cast<std::uint8_t*>(image);
    g_shapeArchiveSize = size;
    return true;
}

bool HasShapeFile(const char* name)
{
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    // Only whether the entry exists counts; its offset and size are thrown away.
    return BigFileFindEntry(g_shapeArchive, g_shapeArchiveSize, name, 0, &offset, &size) != nullptr;
}

CollisionShape* LoadShapeFile(const char* name, bool goalieStick)
{
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    if (!BigFileFindEntry(g_shapeArchive, g_shapeArchiveSize, name, 0, &offset, &size)) return nullptr;
    // Rejects an entry that starts past the image or runs beyond its end. The test is written as a
    // subtraction so that offset plus size cannot overflow. Example: with an archive of 1000,
    // offset 900 and size 200, 200 > 100 gives null.
    if (offset > g_shapeArchiveSize || size > g_shapeArchiveSize - offset) return nullptr;
    return GetCollisionManager()->LoadShape(g_shapeArchive + offset, size, {ResolveShapeName, goalieStick});
}

} // namespace

CollisionShape* GetCollisionShape(CollisionShapeSlot slot)
{
    // Any slot outside 0 to kShapeSlotCount-1 gives null, kShapeSlotCount itself included.
    return slot >= 0 && slot < kShapeSlotCount ? g_collisionShapes[slot] : nullptr;
}

bool ResolveShapeName(int kind, const char* name, int* outIndex, const SurfaceMaterial** outMaterial)
{
    switch (kind) {
    case kShapeNameBone:
        *outIndex = GetBoneIndexByName(name);
        return *outIndex >= 0;
    case kShapeNameMaterial:
        *outMaterial = FindMaterial(name);
        return true;
    case kShapeNameBodyPart:
        *outIndex = FindBodyPart(name);
        return *outIndex >= 0;
    default: return false;
    }
}

void LoadCollisionShapeLibrary(SYSTEM::SystemAllocator* gameHeap)
{
    // The bodies go before the archive and slots are reloaded.
    ReleaseCollisionBodies();
    if (!LoadShapeArchive(gameHeap)) return;
    // Every equipment slot is overwritten, with null when its file is missing or fails to load.
    for (const EquipmentFile& file : kEquipmentFiles)
        g_collisionShapes[file.slot] = LoadShapeFile(file.name, file.slot == kShapeGoalieStick);
    // The net and the bodies depend only on debris.gld being present. Without it the function
    // returns with the equipment slots loaded.
    if (!HasShapeFile(kDebrisFileName)) return;
    g_collisionShapes[kShapeNet] = LoadShapeFile(kNetFileName, false);
    // The bodies are built last, once every slot that this call fills has been set.
    BuildCollisionBodies();
}

void ReleaseCollisionShapeLibrary()
{
    // Each slot is reset to null, so GetCollisionShape reports it as not loaded and a second
    // release deletes nothing.
    for (CollisionShape*& shape : g_collisionShapes) {
        delete shape;
        shape = nullptr;
    }
    if (g_shapeArchive) {
        // With no loader the image is not freed, but the pointer is still dropped below.
        if (FileSystem::Loader* loader = FileSystem::Loader::Instance()) loader->FreeFile(g_shapeArchive);
    }
    g_shapeArchive = nullptr;
    g_shapeArchiveSize = 0;
}
