// Physics::Simulation: owns the registered bodies and advances them by one
// library step. The moving bodies are grouped into islands of bodies that may
// touch during the step; each island runs a loop of integrate, detect and,
// when a body would end the step inside another, halve the step back toward
// the moment of first contact, then resolves its contacts and commits.
// Fixed bodies (the ice) take part in every island; solo bodies meet only the
// fixed ones, one at a time.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/FixedArray.h"

#include <cstdint>

namespace Physics {

class Body;
class CollisionWorld;

class Simulation : public AllocatedObject {
public:
    static constexpr std::int32_t kMaxGrouped = 9;
    static constexpr std::int32_t kIslands = 9;
    static constexpr std::int32_t kIslandSlots = 8;
    // Fixed bodies fill the first slots of every island; one slot stays free.
    static constexpr std::int32_t kMaxFixed = kIslandSlots - 1;
    static constexpr std::int32_t kMaxSolo = 1;
    // Shorter steps than this are not taken.
    static constexpr float kMinStep = 1.0000001e-05f;
    // Separating penetrating bodies gives up after this many sweeps.
    static constexpr std::int32_t kSeparationSweeps = 8;

    struct Island {
        Body* bodies[kIslandSlots];
        std::int16_t grouped;
        std::int16_t fixed;  // the grouped bodies start at this slot
        std::int16_t end;    // fixed + grouped
    };

    explicit Simulation(CollisionWorld& world);
    // Deletes every body still registered.
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Whether the body lists were had from the allocator.
    bool IsReady() const { return ready_; }

    // To the fixed list when the body is fixed, else to the solo list when
    // it is solo, else to the grouped list. False, with nothing registered,
    // when that list is full.
    bool AddBody(Body* body);
    // Removes it from the list its flags name.
    void RemoveBody(Body* body);

    // One step of every island by dt.
    void Step(float dt);

    // Written by the library step.
    std::int32_t GetStepCount() const { return stepCount_; }
    void CountStep(float rawDt);
    float GetLastRawStep() const { return lastRawStep_; }

    // Diagnostics of the last island step and their running maxima.
    std::int32_t GetBisections() const { return bisections_; }
    std::int32_t GetResolutions() const { return resolutions_; }
    std::int32_t GetMaxBisections() const { return maxBisections_; }
    std::int32_t GetMaxResolutions() const { return maxResolutions_; }

    std::int32_t BodyCount() const { return fixed_.Count() + solo_.Count() + grouped_.Count(); }

private:
    // Bodies in registration order.
    using BodyList = FixedArray<Body*>;

    // Which grouped bodies may touch during the step: a label per body (-2
    // unvisited, -1 queued, else its island) and its neighbours.
    struct ContactGraph {
        std::int16_t labels[kMaxGrouped];
        std::int16_t neighbourCount[kMaxGrouped];
        std::int16_t neighbours[kMaxGrouped][kMaxGrouped];
        FixedArray<std::int16_t> floodStack;

        void Reset();
        void AddEdge(std::int16_t a, std::int16_t b);
        // Floods the first n nodes into islands numbered from 0 in node
        // order; returns their count.
        std::int16_t LabelIslands(std::int32_t n);
    };

    BodyList& ListOf(const Body& body);
    void BuildIslands(float dt, std::int32_t* islandCount);
    void FillFixedSlots(Island& island);
    void StepIsland(Island& island, float dt);
    bool BisectToContact(Island& island);
    void SeparateBodies();
    void IntegrateAwake(Island& island, float dt);
    void CommitAwake(Island& island);

    CollisionWorld& world_;
    Island islands_[kIslands];
    BodyList fixed_;
    BodyList solo_;
    BodyList grouped_;
    ContactGraph graph_;
    float lastRawStep_ = 0.0f;
    float timeDone_ = 0.0f;
    float timeTarget_ = 0.0f;
    std::int32_t stepCount_ = 0;
    std::int32_t bisections_ = 0;
    std::int32_t resolutions_ = 0;
    std::int32_t maxBisections_ = 0;
    std::int32_t maxResolutions_ = 0;
    bool ready_;
};

}  // namespace Physics
