// Small actors for the AI tests: a body that can be placed and turned, a
// skater whose role and nets are given, and a net.
#pragma once

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"

namespace AITest {

class Body : public CTrajectory {
public:
    using CTrajectory::CTrajectory;
    void Place(float x, float y, float z, float facing = 0.0f)
    {
        position_ = {x, y, z};
        facing_ = CAngle(facing);
    }
    void SetMotion(float speed) { speed_ = speed; }
};

class Skater : public tCanSkate {
public:
    explicit Skater(std::uint8_t slot, std::int32_t role = 0) : tCanSkate(slot), bodyOwned_(slot), role_(role)
    {
        kind_ = kActorKindSkater;
        body_ = &bodyOwned_;
    }
    void Archive(DebugArchive*) override {}
    bool HandTest() const override { return IsRoleZero(); }
    tNet* GetAttackedNet() const override { return attacked_; }
    tNet* GetOwnNet() const override { return own_; }
    std::int32_t GetRole() const override { return role_; }

    Body& PlacedBody() { return bodyOwned_; }
    void SetNets(tNet* attacked, tNet* own)
    {
        attacked_ = attacked;
        own_ = own;
    }

private:
    Body bodyOwned_;
    std::int32_t role_;
    tNet* attacked_ = nullptr;
    tNet* own_ = nullptr;
};

class Net : public tNet {
public:
    explicit Net(std::uint8_t slot, float z) : tNet(slot), bodyOwned_(slot)
    {
        bodyOwned_.Place(0.0f, 0.0f, z);
        body_ = &bodyOwned_;
    }
    void Archive(DebugArchive*) override {}

private:
    Body bodyOwned_;
};

}  // namespace AITest
