// Trajectories: the root motion of one animation clip as a time series of
// root samples, in four storage kinds (0 sampled position and Euler angles,
// 1 quantised 2D position and heading, 2 sampled position and quaternion,
// 3 keyed quantised 2D), read from a "#TJS" ... "#TJE" block. Every kind
// answers the root's pose, its Euler form and its 2D form at a clip time,
// mirrored on request. Immutable after reading.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>

namespace Dravo {

class DataStream;

class Trajectory : public AnimAllocated {
public:
    enum Kind : std::int32_t { kKindEuler = 0, kKindQuantised2D = 1, kKindQuaternion = 2, kKindKeyed2D = 3 };

    Trajectory(const Trajectory&) = delete;
    Trajectory& operator=(const Trajectory&) = delete;

    // The virtual operations, in their slot order.
    virtual ~Trajectory();                                                                  // 0
    // The kind's body and the closing "#TJE"; true only when the stream was
    // good at the start, the samples fit the stream and the marker matched.
    virtual bool Read(DataStream& stream) = 0;                                             // 1
    // Position (x, y, z) and rotation (x, y, z, w).
    virtual void SamplePose(float time, float* position, float* rotation, bool mirror) const = 0;  // 2
    virtual void Sample2D(float time, float* x, float* z, float* heading, bool mirror) const = 0; // 3
    // Position (x, y, z) and Euler angles (x, y, z).
    virtual void SampleEuler(float time, float* position, float* angles, bool mirror) const = 0;  // 4

    // The frames the trajectory covers: the sample count, or the count read
    // for the keyed kind.
    std::int32_t GetFrameCount() const { return frameCount_; }
    std::int32_t GetKind() const { return kind_; }
    std::int32_t GetSampleCount() const { return sampleCount_; }

protected:
    explicit Trajectory(std::int32_t kind) : kind_(kind) {}
    // Room for count samples of the given size; false when it cannot be had.
    bool AllocateSamples(std::int32_t count, std::uint32_t bytesEach);

    std::int32_t frameCount_ = 0;
    std::int32_t kind_;
    std::int32_t sampleCount_ = 0;
    void* samples_ = nullptr;  // owned; the kind's sample layout
};

// The trajectory of the block at the stream's position, or null: not a
// "#TJS" block (the string stays consumed), a kind other than 0 to 3, or a
// body that cannot be read.
Trajectory* ReadTrajectory(DataStream& stream);

// a + f (b - a) along the shorter way round the circle.
float AngleLerp(float a, float b, float f);
// The point mirrored in the plane of the animation manager's project (its
// mirror normal (nx, nz)); unchanged while there is no project.
void MirrorPoint(float* x, float* z);

} // namespace Dravo
