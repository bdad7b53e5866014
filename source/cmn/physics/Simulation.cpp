// The simulation step: islands, bisection to first contact, resolution.
#include "cmn/physics/Simulation.h"

#include "cmn/physics/Body.h"
#include "cmn/physics/CollisionWorld.h"
#include "cmn/physics/Shape.h"

#include <initializer_list>

namespace Physics {

namespace {

// ContactGraph labels: not yet reached, or pushed on the flood stack but not yet given an island;
// island numbers run from 0 upwards.
constexpr std::int16_t kUnvisited = -2;
constexpr std::int16_t kQueued = -1;
// Bodies pushed apart end this much clear of each other.
constexpr float kSeparationMargin = 0.002f;

}  // namespace

Simulation::Simulation(CollisionWorld& world) : world_(world), islands_{}, graph_{}
{
    // Storage for each list and for the flood stack is reserved up front; ready_ is false if any
    // reservation fails, and the later ones are then not tried.
    ready_ = fixed_.Init(kMaxFixed) && solo_.Init(kMaxSolo) && grouped_.Init(kMaxGrouped) &&
             graph_.floodStack.Init(kMaxGrouped);
}

Simulation::~Simulation()
{
    // Every body still in a list is deleted here, so the simulation owns the bodies it holds.
    for (BodyList* list : {&fixed_, &solo_, &grouped_})
        for (std::int32_t i = 0; i < list->Count(); ++i) delete (*list)[i];
}

Simulation::BodyList& Simulation::ListOf(const Body& body)
{
    // A fixed body goes to fixed_ even if it is also solo.
    return body.IsFixed() ? fixed_ : body.IsSolo() ? solo_ : grouped_;
}

bool Simulation::AddBody(Body* body) { return ListOf(*body).Push(body); }

void Simulation::RemoveBody(Body* body)
{
    BodyList& list = ListOf(*body);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        if (list[i] != body) continue;
        // The later bodies move down, keeping their order.
        for (std::int32_t j = i + 1; j < list.Count(); ++j) list[j - 1] = list[j];
        // After the shift, the last slot repeats the one before it, and Pop drops it; a body that
        // is not in its list is left unmatched and nothing changes.
        list.Pop();
        return;
    }
}

void Simulation::CountStep(float rawDt)
{
    ++stepCount_;
    lastRawStep_ = rawDt;
}

void Simulation::FillFixedSlots(Island& island)
{
    island.grouped = 0;
    // Fixed bodies fill slots 0 to fixed - 1 of an island, so every island collides against all of
    // them; grouped bodies follow from slot fixed.
    island.fixed = static_cast<std::int16_t>(fixed_.Count());
    island.end = island.fixed;
    for (std::int32_t i = 0; i < fixed_.Count(); ++i) island.bodies[i] = fixed_[i];
}

void Simulation::ContactGraph::Reset()
{
    for (std::int32_t i = 0; i < kMaxGrouped; ++i) {
        labels[i] = kUnvisited;
        neighbourCount[i] = 0;
    }
}

void Simulation::ContactGraph::AddEdge(std::int16_t a, std::int16_t b)
{
    // Edges are stored both ways, so the flood fill can walk from either end.
    neighbours[a][neighbourCount[a]++] = b;
    neighbours[b][neighbourCount[b]++] = a;
}

std::int16_t Simulation::ContactGraph::LabelIslands(std::int32_t n)
{
    std::int16_t next = 0;
    for (std::int16_t i = 0; i < n; ++i) {
        if (labels[i] != kUnvisited) continue;
        const std::int16_t island = next++;
        floodStack.Clear();
        // A node is marked queued when it is pushed, so it enters the stack only once even when
        // several neighbours reach it.
        labels[i] = kQueued;
        floodStack.Push(i);
        while (!floodStack.IsEmpty()) {
            const std::int16_t node = floodStack.Pop();
            // Depth-first flood fill: every node reachable from i gets the same island number.
            labels[node] = island;
            for (std::int16_t k = 0; k < neighbourCount[node]; ++k) {
                const std::int16_t other = neighbours[node][k];
                if (labels[other] != kUnvisited) continue;
                labels[other] = kQueued;
                floodStack.Push(other);
            }
        }
    }
    // The number of islands; every grouped body's label lies below it.
    return next;
}

void Simulation::BuildIslands(float dt, std::int32_t* islandCount)
{
    const std::int32_t n = grouped_.Count();
    graph_.Reset();
    // Each body's sphere covers its shape wherever the speed limit lets it go.
    for (std::int32_t i = 0; i < n; ++i) {
        Body& b = *grouped_[i];
        b.SetPreviousIsland(b.GetIsland());
        // Only the first shape's bounding radius counts; the sphere grows by dt times the speed
        // limit.
        const float reach = b.ShapeCount() > 0 ? b.GetShape(0)->GetBoundingRadius() : 0.0f;
        b.SetBoundingSphere(ToVector3(b.Current().position), reach + dt * kMaxBodySpeed);
    }
    for (std::int16_t i = 0; i < n; ++i) {
        for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
            const Body& a = *grouped_[i];
            const Body& b = *grouped_[j];
            const Vector3 d = Sub3(a.GetBoundingCentre(), b.GetBoundingCentre());
            const float reach = a.GetBoundingRadius() + b.GetBoundingRadius();
            // Touching or overlapping spheres put the two bodies in one island; squared distances
            // avoid a square root. Pairs are tested all against all.
            if (Dot3(d, d) <= reach * reach) graph_.AddEdge(i, j);
        }
    }
    const std::int16_t islands = graph_.LabelIslands(n);
    for (std::int32_t i = 0; i < n; ++i) grouped_[i]->SetIsland(graph_.labels[i]);
    // Each island starts with just the fixed bodies and a grouped count of 0.
    for (std::int16_t k = 0; k < islands; ++k) FillFixedSlots(islands_[k]);
    for (std::int32_t i = 0; i < n; ++i) {
        Island& island = islands_[graph_.labels[i]];
        // A full island leaves the body out of this step.
        if (island.fixed + island.grouped >= kIslandSlots) continue;
        island.bodies[island.fixed + island.grouped++] = grouped_[i];
    }
    *islandCount = islands;
}

void Simulation::Step(float dt)
{
    std::int32_t islandCount = 0;
    BuildIslands(dt, &islandCount);
    for (std::int32_t k = 0; k < islandCount; ++k) {
        Island& island = islands_[k];
        // An island is left with no grouped bodies only when every one of them was dropped as
        // full.
        if (island.grouped == 0) continue;
        island.end = static_cast<std::int16_t>(island.fixed + island.grouped);
        StepIsland(island, dt);
    }
    // Solo bodies one at a time in island 0, beside the fixed bodies only.
    Island& first = islands_[0];
    // Island 0's slots are refilled with the fixed bodies, overwriting whatever the grouped step
    // left there; each solo body then takes the one slot after them.
    FillFixedSlots(first);
    for (std::int32_t i = 0; i < solo_.Count(); ++i) {
        first.bodies[first.fixed] = solo_[i];
        first.grouped = 1;
        first.end = static_cast<std::int16_t>(first.fixed + 1);
        StepIsland(first, dt);
    }
}

void Simulation::IntegrateAwake(Island& island, float dt)
{
    // Only slots from fixed on are integrated; fixed bodies are never moved here.
    for (std::int32_t s = island.fixed; s < island.end; ++s) {
        Body& b = *island.bodies[s];
        if (b.IsAsleep()) continue;
        b.Integrate(dt);
        // Pending placements are cleared, so the shapes are placed again from the new end pose.
        b.ClearPendingPlacements();
    }
}

void Simulation::CommitAwake(Island& island)
{
    for (std::int32_t s = island.fixed; s < island.end; ++s)
        if (!island.bodies[s]->IsAsleep()) island.bodies[s]->CommitPending();
}

void Simulation::StepIsland(Island& island, float dt)
{
    // The counters and the time window are per island; timeDone_ to timeTarget_ is the part of dt
    // being tried.
    bisections_ = 0;
    resolutions_ = 0;
    timeTarget_ = dt;
    timeDone_ = 0.0f;
    // A step no longer than kMinStep does nothing.
    if (dt <= kMinStep) return;
    do {
        // Sleep is updated with the whole dt on each pass, not with the time still to go.
        for (std::int32_t s = island.fixed; s < island.end; ++s) island.bodies[s]->UpdateSleep(dt);
        // Awake bodies are integrated from their committed state over the time still to go.
        IntegrateAwake(island, timeTarget_ - timeDone_);
        world_.SetPairTime(timeTarget_);
        if (world_.CollideIsland(island.bodies, island.end, island.fixed) == kContactPenetrating) {
            // If bisection cannot reach a moment free of penetration, the bodies are pushed apart
            // instead.
            if (!BisectToContact(island)) SeparateBodies();
            ++resolutions_;
        }
        world_.ResolveContacts();
        CommitAwake(island);
        // Without a bisection, timeTarget_ was dt and the loop ends; otherwise the next pass
        // covers what remains between the contact time and dt.
        timeDone_ = timeTarget_;
        timeTarget_ = dt;
    } while (dt - timeDone_ > kMinStep);
    // Peaks are recorded only for islands that bisected.
    if (bisections_ != 0) {
        if (bisections_ > maxBisections_) maxBisections_ = bisections_;
        if (resolutions_ > maxResolutions_) maxResolutions_ = resolutions_;
    }
}

bool Simulation::BisectToContact(Island& island)
{
    // The step from timeDone_ to timeTarget_ ends in a penetration; halve it
    // towards the last moment without one.
    float lastBad = timeTarget_;
    std::int32_t r = kContactPenetrating;
    do {
        if (r == kContactPenetrating) {
            lastBad = timeTarget_;
            // Penetrating: halve towards timeDone_, so a window from 0 to 0.016 next tries 0.008.
            timeTarget_ = timeDone_ + (timeTarget_ - timeDone_) / 2.0f;
        } else {
            // No contact at all there: accept it and look further on.
            timeDone_ = timeTarget_;
            // Clear: commit, then move halfway towards the last penetrating time, so from 0.008
            // with 0.016 bad, 0.012 is tried.
            timeTarget_ += (lastBad - timeTarget_) / 2.0f;
            CommitAwake(island);
        }
        IntegrateAwake(island, timeTarget_ - timeDone_);
        world_.SetPairTime(timeTarget_);
        r = world_.RecollidePairs();
        ++bisections_;
    } while ((r == kContactNone || r == kContactPenetrating) && timeTarget_ - timeDone_ > kMinStep);
    // True whenever the search ends without penetration, including a window that runs out at a
    // clear time.
    return r != kContactPenetrating;
}

void Simulation::SeparateBodies()
{
    // Bounded: bodies that cannot be parted are left as they are.
    for (std::int32_t sweep = 0; sweep < kSeparationSweeps; ++sweep) {
        world_.VisitPairs([&](ContactPair& record) {
            // Only pairs that still penetrate are pushed.
            if (world_.CollidePair(*record.bodyA, *record.bodyB, &record) != kContactPenetrating) return;
            const Contact& c = record.contact;
            // A moves by the depth plus the margin along the normal, and B moves the same amount
            // against it.
            const float d = (c.distance < 0.0f ? -c.distance : c.distance) + kSeparationMargin;
            const Vector4 push{c.normal.x * d, c.normal.y * d, c.normal.z * d, 0.0f};
            record.bodyA->Translate(push);
            record.bodyB->Translate(Negate4(push));
            // Placements are cleared so the recollision places the shapes at their moved
            // positions.
            record.bodyA->ClearAllPlacements();
            record.bodyB->ClearAllPlacements();
        });
        // Stops as soon as no pair penetrates.
        if (world_.RecollidePairs() != kContactPenetrating) return;
    }
}

}  // namespace Physics
