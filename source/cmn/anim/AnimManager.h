// AnimManager: the process-wide owner of the pools that the character
// animation runtime draws from while a match runs (the weighted node records
// of the state graphs, the state instances and a buffer of vectors), the
// branch id that branch
// choosers key on, and the project record of the last registered database
// that has one. Nothing is allocated from the pools' memory during an update:
// taking and giving back a record is a pop and a push on a free stack.
#pragma once

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimNodeRecord.h"

#include <cstdint>

namespace Dravo {
class Database;
class Project;
class Record;
class StateInstance;
} // namespace Dravo

// N vectors of four floats and a table of N pointers to them.
class AnimVectorBuffer : public Dravo::AnimAllocated {
public:
    // The virtual operations, in their slot order.
    virtual ~AnimVectorBuffer();  // 0

    // Null when memory runs out.
    static AnimVectorBuffer* Create(std::int32_t count);
    std::int32_t Count() const { return count_; }
    float* Get(std::int32_t i) const { return pointers_[i]; }

private:
    AnimVectorBuffer() = default;

    std::int32_t count_ = 0;
    float* vectors_ = nullptr;  // four floats each
    std::int32_t pointerCount_ = 0;
    float** pointers_ = nullptr;
};

class AnimManager : public Dravo::AnimAllocated {
public:
    static constexpr float kDefaultWeightThreshold = 0.01f;

    // Builds the pools: nodeCount node records and instanceCount state
    // instances, all free, and the vector buffer. Pools built before are
    // freed first. False when memory runs out (the pools are then empty).
    bool Init(std::int32_t nodeCount, std::int32_t vectorCount, std::int32_t instanceCount);
    // Takes the database's first project record (kind 26) as the project;
    // nothing when the database has none.
    void RegisterDatabase(const Dravo::Database& database);
    const Dravo::Project* GetProject() const { return project_; }
    // Frees the pools; the global manager also frees itself, and the next
    // GetAnimManager makes a new one.
    void Shutdown();
    // A record that its database destroys stops being the project.
    static void RecordDestroyed(const Dravo::Record* record);

    // A record with its links cleared and marked in use; null when the pool
    // is empty.
    AnimNodeRecord* AllocNode();
    // Gives a record back; one already given back is left alone, so the
    // free stack never holds a record twice.
    void FreeNode(AnimNodeRecord* node);
    // Scans the free stack.
    bool IsNodeFree(const AnimNodeRecord* node) const;
    std::int32_t NodeCapacity() const { return nodeCount_; }
    // A constructed instance, or null when the pool is empty.
    Dravo::StateInstance* AllocInstance();
    // Gives an instance back; it must have been reset.
    void FreeInstance(Dravo::StateInstance* instance);
    std::int32_t InstanceCapacity() const { return instanceCount_; }
    std::int32_t FreeInstanceCount() const { return freeInstanceCount_; }
    std::int32_t FreeNodeCount() const { return freeNodeCount_; }
    AnimVectorBuffer* GetVectors() const { return vectors_; }

    // The id that branch choosers key on; -1 until a state instance sets it.
    std::int32_t GetBranchId() const { return branchId_; }
    void SetBranchId(std::int32_t id) { branchId_ = id; }
    float GetWeightThreshold() const { return weightThreshold_; }
    void SetWeightThreshold(float threshold) { weightThreshold_ = threshold; }
    // The project's time scale; 1.0 while there is no project, so that an
    // unconfigured player still moves.
    float GetTimeScale() const;
    // The project's root yaw; 0 while there is no project (no root rotation
    // is then applied).
    float GetRootRotationSwitch() const;
    // The project's root orientation (x, y, z, w); identity without one.
    const float* GetRootRotation() const;

private:
    void FreePools();

    AnimNodeRecord* nodes_ = nullptr;
    std::int32_t nodeCount_ = 0;
    AnimNodeRecord** freeNodes_ = nullptr;
    std::int32_t freeNodeCount_ = 0;
    Dravo::StateInstance* instances_ = nullptr;
    std::int32_t instanceCount_ = 0;
    Dravo::StateInstance** freeInstances_ = nullptr;
    std::int32_t freeInstanceCount_ = 0;
    AnimVectorBuffer* vectors_ = nullptr;
    std::int32_t branchId_ = -1;
    const Dravo::Project* project_ = nullptr;
    float weightThreshold_ = kDefaultWeightThreshold;
};

// The manager, made from animation memory on first use (null only when that
// fails).
AnimManager* GetAnimManager();
// The manager when one was made, else null.
AnimManager* FindAnimManager();
