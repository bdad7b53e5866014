// Dravo::Project ("Project", kind 26, class name "ProjectSettings"): the
// settings of the whole animation graph, the time scale the state player
// runs at and the yaw that turns the data's root frame into the game's.
#pragma once

#include "cmn/anim/Record.h"

namespace Dravo {

class Project final : public Record {
public:
    Project(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "ProjectSettings"; }
    // The time scale and the root yaw, and what follows from them; false
    // when the body cannot be read whole.
    bool Read(DataStream& stream, Database& database) override;

    float GetTimeScale() const { return timeScale_; }
    // 1 / time scale; 0 unless the time scale is above 0.0001.
    float GetInverseTimeScale() const { return inverseTimeScale_; }
    float GetRootYaw() const { return rootYaw_; }
    // The yaw as a quaternion (x, y, z, w): (0, sin(yaw / 2), 0, cos(yaw / 2)).
    const float* GetRootRotation() const { return rootRotation_; }
    // The plane through the origin with normal (sin yaw, 0, cos yaw); its x
    // and z are the mirror normal of the root trajectories.
    const float* GetRootPlane() const { return rootPlane_; }

    // The root plane of the last project record read, wherever it was read.
    static const float* GetLastRootPlane();

private:
    float inverseTimeScale_ = 0.0f;
    float timeScale_ = 0.0f;
    float rootYaw_ = 0.0f;
    float rootRotation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float rootPlane_[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

} // namespace Dravo
