// The animation manager's pools and its project.
#include "cmn/anim/AnimManager.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/StateInstance.h"

#include <cstring>
#include <new>

namespace {

// The one manager that GetAnimManager creates on first use and FindAnimManager reports; Shutdown
// clears it before deleting it, so the next GetAnimManager builds a fresh one.
AnimManager* g_animManager = nullptr;

// Identity quaternion in x, y, z, w order, which GetRootRotation hands out while there is no
// project.
constexpr float kIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// count elements of T from animation memory, or null (also for a count
// whose bytes a block cannot hold).
template <typename T>
T* AllocateElements(std::int64_t count, const char* name)
{
    // AnimAlloc takes a 32-bit size, so a count is refused when it is not positive or when count x
    // sizeof(T) would pass UINT32_MAX; with 8-byte pointers a count of 2^29 needs 2^32 bytes and
    // gives null.
    if (count <= 0 || static_cast<std::uint64_t>(count) > UINT32_MAX / sizeof(T)) return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);
    return static_cast<T*>(AnimAlloc(static_cast<std::uint32_t>(bytes), name, 1));
}

} // namespace

AnimVectorBuffer::~AnimVectorBuffer()
{
    AnimFree(pointers_);
    AnimFree(vectors_);
}

AnimVectorBuffer* AnimVectorBuffer::Create(std::int32_t count)
{
    auto* buffer = new AnimVectorBuffer;
    if (!buffer) return nullptr;
    if (count > 0) {
        // Four floats per vector, multiplied in 64 bits so a large int32 count cannot wrap before
        // AllocateElements checks it.
        buffer->vectors_ = AllocateElements<float>(std::int64_t{count} * 4, "AnimVectors");
        buffer->pointers_ = AllocateElements<float*>(count, "AnimVectorTable");
        // If either array is missing the buffer is deleted, and its destructor frees whichever
        // array was obtained.
        if (!buffer->vectors_ || !buffer->pointers_) {
            delete buffer;
            return nullptr;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            float* vector = buffer->vectors_ + std::int64_t{i} * 4;
            vector[0] = vector[1] = vector[2] = vector[3] = 0.0f;
            // Vector i starts at float 4 x i, so pointer 2 points at floats 8 to 11, each zeroed
            // first.
            buffer->pointers_[i] = vector;
        }
    }
    // A count of zero or less leaves both arrays null and Count() at 0, and still counts as
    // success.
    buffer->count_ = buffer->pointerCount_ = count > 0 ? count : 0;
    return buffer;
}

AnimManager* GetAnimManager()
{
    if (!g_animManager) g_animManager = new AnimManager;
    return g_animManager;
}

AnimManager* FindAnimManager() { return g_animManager; }

bool AnimManager::Init(std::int32_t nodeCount, std::int32_t vectorCount, std::int32_t instanceCount)
{
    // Init may run again: earlier pools are freed first so no count describes memory from a
    // previous call.
    FreePools();
    if (nodeCount > 0) {
        nodes_ = AllocateElements<AnimNodeRecord>(nodeCount, "AnimNodePool");
        freeNodes_ = AllocateElements<AnimNodeRecord*>(nodeCount, "AnimNodeFreeStack");
        if (!nodes_ || !freeNodes_) {
            FreePools();
            return false;
        }
        std::memset(static_cast<void*>(nodes_), 0, sizeof(AnimNodeRecord) * static_cast<std::size_t>(nodeCount));
        nodeCount_ = nodeCount;
        // Popped from the top, so the first record is handed out first.
        for (std::int32_t i = 0; i < nodeCount; ++i) {
            nodes_[i].marker = kNodeFreeMarker;
            // With three records the stack becomes {&nodes_[2], &nodes_[1], &nodes_[0]}, so the
            // top slot (index 2) holds nodes_[0].
            freeNodes_[nodeCount - 1 - i] = &nodes_[i];
        }
        freeNodeCount_ = nodeCount;
    }
    if (instanceCount > 0) {
        instances_ = AllocateElements<Dravo::StateInstance>(instanceCount, "AnimStateInstancePool");
        freeInstances_ = AllocateElements<Dravo::StateInstance*>(instanceCount, "AnimStateInstanceFreeStack");
        if (!instances_ || !freeInstances_) {
            FreePools();
            return false;
        }
        for (std::int32_t i = 0; i < instanceCount; ++i) {
            // AnimAlloc returns raw memory, so each instance is built with placement new;
            // FreePools runs the matching destructors.
            new (instances_ + i) Dravo::StateInstance();
            freeInstances_[instanceCount - 1 - i] = instances_ + i;
        }
        instanceCount_ = freeInstanceCount_ = instanceCount;
    }
    // The buffer is built even for a vector count of 0 or less, so a null result means memory ran
    // out.
    vectors_ = AnimVectorBuffer::Create(vectorCount);
    if (!vectors_) {
        FreePools();
        return false;
    }
    return true;
}

void AnimManager::FreePools()
{
    delete vectors_;
    vectors_ = nullptr;
    // Instances give their node records back, so they go first.
    for (std::int32_t i = instanceCount_ - 1; i >= 0; --i) instances_[i].~StateInstance();
    AnimFree(freeInstances_);
    AnimFree(instances_);
    freeInstances_ = nullptr;
    instances_ = nullptr;
    instanceCount_ = freeInstanceCount_ = 0;
    AnimFree(freeNodes_);
    AnimFree(nodes_);
    freeNodes_ = nullptr;
    nodes_ = nullptr;
    nodeCount_ = freeNodeCount_ = 0;
}

AnimNodeRecord* AnimManager::AllocNode()
{
    if (freeNodeCount_ <= 0) return nullptr;
    AnimNodeRecord* node = freeNodes_[--freeNodeCount_];
    node->parent = node->firstChild = node->previous = node->next = nullptr;
    node->marker = kNodeInUseMarker;
    return node;
}

void AnimManager::FreeNode(AnimNodeRecord* node)
{
    // A null record, one not marked in use, or a full free stack returns without change.
    if (!node || node->marker != kNodeInUseMarker || freeNodeCount_ >= nodeCount_) return;
    node->marker = kNodeFreeMarker;
    freeNodes_[freeNodeCount_++] = node;
}

bool AnimManager::IsNodeFree(const AnimNodeRecord* node) const
{
    for (std::int32_t i = 0; i < freeNodeCount_; ++i)
        if (freeNodes_[i] == node) return true;
    return false;
}

Dravo::StateInstance* AnimManager::AllocInstance()
{
    return freeInstanceCount_ > 0 ? freeInstances_[--freeInstanceCount_] : nullptr;
}

void AnimManager::FreeInstance(Dravo::StateInstance* instance)
{
    if (instance && freeInstanceCount_ < instanceCount_) freeInstances_[freeInstanceCount_++] = instance;
}

void AnimManager::RegisterDatabase(const Dravo::Database& database)
{
    Dravo::HandleList projects(1, 1);
    // When the database has no project, project_ keeps the one from any earlier registration.
    if (database.CollectByKind(projects, Dravo::kKindProject, nullptr) > 0)
        project_ = projects.Get(0) ? static_cast<const Dravo::Project*>(projects.Get(0)->GetOfKind(Dravo::kKindProject))
                                   : nullptr;
}

float AnimManager::GetTimeScale() const { return project_ ? project_->GetTimeScale() : 1.0f; }

float AnimManager::GetRootRotationSwitch() const { return project_ ? project_->GetRootYaw() : 0.0f; }

const float* AnimManager::GetRootRotation() const
{
    return project_ ? project_->GetRootRotation() : kIdentityRotation;
}

void AnimManager::Shutdown()
{
    FreePools();
    // A manager other than the global one only loses its pools and is not deleted.
    if (g_animManager == this) {
        g_animManager = nullptr;
        delete this;
    }
}

void AnimManager::RecordDestroyed(const Dravo::Record* record)
{
    // Matched by address so the manager stops reading a project whose record is gone; nothing
    // happens while no manager exists.
    if (g_animManager && g_animManager->project_ == record) g_animManager->project_ = nullptr;
}
