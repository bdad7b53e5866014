// The four trajectory kinds: reading, sampling and mirroring.
#include "cmn/anim/Trajectory.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/Stream.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <cmath>
#include <cstring>

namespace Dravo {
namespace {

constexpr float kTrajectoryPi = 3.1415927f;
constexpr float kTrajectoryTwoPi = 6.2831855f;
// A quantised heading counts steps of 2 pi / 32767; quantised x and z count
// 1 / 32767 of their range.
constexpr float kHeadingQuantum = 0.00019175345f;
// 1 / 32767: the x or z range divided over the positive int16 steps.
constexpr float kRangeQuantum = 0.000030518509f;
constexpr float kKeyScale = 32767.0f;

constexpr std::uint32_t kEulerSampleFloats = 6;
constexpr std::uint32_t kQuaternionSampleFloats = 7;
// Each quantised sample arrives as three floats, so the count check and allocation use this size.
constexpr std::uint32_t kQuantisedSampleBytes = 12;  // as stored in the file
constexpr std::uint32_t kKeyedSampleBytes = 8;

// The nearest int16, halves to even; NaN gives 0 and values outside the range
// saturate.
std::int16_t QuantiseInt16(float value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value)) return 0;
    // With the default rounding mode, 2.5 gives 2, and 40000 saturates to 32767 below.
    const float rounded = std::nearbyint(value);
    if (rounded >= 32767.0f) return 32767;
    if (rounded <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(rounded);
}

bool ReadSampleInt16(DataStream& stream, std::int16_t* value)
{
    std::uint8_t bytes[2];
    const bool whole = stream.Read(sizeof(bytes), bytes) == sizeof(bytes);
    *value = whole ? static_cast<std::int16_t>(LoadLE16(bytes)) : 0;
    return whole;
}

bool ReadSampleFloats(DataStream& stream, float* values, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i)
        if (stream.ReadFloat(&values[i]) != 4) return false;
    return true;
}

// f = 0 gives a and f = 1 gives b; fractions outside 0..1 extrapolate.
float LerpSamples(float a, float b, float f) { return f * b + (1.0f - f) * a; }

// The samples around a time and the fraction between them.
struct SampleSpan {
    std::int32_t first;
    std::int32_t second;
    float fraction;
};

// Before the start sample 0, from the end the last sample; times between
// that would reach past the samples take the last one as well.
SampleSpan UniformSpan(float time, float start, float end, float inverseInterval, std::int32_t count)
{
    // The negated comparison also sends a NaN time to the first sample.
    if (count <= 1 || !(time >= start)) return {0, 0, 0.0f};
    if (time >= end) return {count - 1, count - 1, 0.0f};
    const float u = (time - start) * inverseInterval;
    // Catches an end time set later than the last sample's time, and a zero inverse interval does
    // not reach here with u past the range.
    if (!(u < static_cast<float>(count - 1))) return {count - 1, count - 1, 0.0f};
    const auto i = static_cast<std::int32_t>(u);
    // Example: start 0, inverse interval 10, count 5, time 0.25 gives u 2.5 and the span {2, 3,
    // 0.5}.
    return {i, i + 1, u - static_cast<float>(i)};
}

void StoreRotation(const ZK::Math::Quaternion& q, float* rotation)
{
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
}

struct Raw2D {
    float x, z, heading;
};

void Mirror2D(Raw2D* sample)
{
    MirrorPoint(&sample->x, &sample->z);
    // The heading reflects about zero within one turn, e.g. pi/2 becomes 3pi/2.
    sample->heading = kTrajectoryTwoPi - sample->heading;
}

void PoseOf2D(const Raw2D& sample, float* position, float* rotation)
{
    position[0] = sample.x;
    position[1] = 0.0f;
    position[2] = sample.z;
    rotation[0] = 0.0f;
    // A rotation by the heading about the y axis: (0, sin(h/2), 0, cos(h/2)). Positions lie in the
    // ground plane, so y is 0.
    rotation[1] = std::sin(sample.heading / 2.0f);
    rotation[2] = 0.0f;
    rotation[3] = std::cos(sample.heading / 2.0f);
}

void EulerOf2D(const Raw2D& sample, float* position, float* angles)
{
    position[0] = sample.x;
    position[1] = 0.0f;
    position[2] = sample.z;
    angles[0] = 0.0f;
    angles[1] = sample.heading;
    angles[2] = 0.0f;
}

// The three answers of the kinds whose samples are a 2D position and a
// heading, from the kind's raw (mirrored) sample.
template <typename Base>
class PlanarTrajectory : public Base {
public:
    // Each answer takes the raw sample once; mirroring has already been applied inside Raw.
    void SamplePose(float time, float* position, float* rotation, bool mirror) const final
    {
        PoseOf2D(Raw(time, mirror), position, rotation);
    }
    void Sample2D(float time, float* x, float* z, float* heading, bool mirror) const final
    {
        const Raw2D sample = Raw(time, mirror);
        *x = sample.x;
        *z = sample.z;
        *heading = sample.heading;
    }
    void SampleEuler(float time, float* position, float* angles, bool mirror) const final
    {
        EulerOf2D(Raw(time, mirror), position, angles);
    }

protected:
    using Base::Base;
    virtual Raw2D Raw(float time, bool mirror) const = 0;
};

// The kinds sampled at a uniform interval between a start and an end time.
class UniformTrajectory : public Trajectory {
protected:
    explicit UniformTrajectory(std::int32_t kind) : Trajectory(kind) {}
    bool ReadTimes(DataStream& stream)
    {
        if (stream.ReadFloat(&start_) != 4 || stream.ReadFloat(&end_) != 4 || stream.ReadFloat(&interval_) != 4)
            return false;
        // Intervals of 0.001 or less leave the inverse at 0, which gives u = 0 and so always the
        // first sample's span.
        inverseInterval_ = interval_ > 0.001f ? 1.0f / interval_ : 0.0f;
        return true;
    }
    // The sample count, which is also the frame count, and room for the
    // samples when the stream holds them.
    bool ReadCount(DataStream& stream, std::uint32_t bytesEach)
    {
        std::int32_t count = 0;
        // The count is checked against the remaining bytes before anything is sized by it; the
        // frame count is set even when allocation later fails.
        if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, bytesEach)) return false;
        frameCount_ = count;
        return AllocateSamples(count, bytesEach);
    }
    SampleSpan SpanAt(float time) const { return UniformSpan(time, start_, end_, inverseInterval_, sampleCount_); }
    // The body of the kinds whose samples are floatsEach floats.
    bool ReadFloatBody(DataStream& stream, std::uint32_t floatsEach)
    {
        // The order is times, count, samples, end marker. The float count is formed in 64 bits so
        // count times floatsEach cannot wrap.
        return stream.IsGood() && ReadTimes(stream) && ReadCount(stream, 4 * floatsEach) &&
               ReadSampleFloats(stream, FloatSamples(), std::int64_t{sampleCount_} * floatsEach) &&
               stream.ExpectMarker("#TJE");
    }
    float* FloatSamples() const { return static_cast<float*>(samples_); }

    float start_ = 0.0f;
    float end_ = 0.0f;
    float interval_ = 0.0f;
    float inverseInterval_ = 0.0f;
};

class EulerTrajectory final : public UniformTrajectory {
public:
    EulerTrajectory() : UniformTrajectory(kKindEuler) {}

    bool Read(DataStream& stream) override { return ReadFloatBody(stream, kEulerSampleFloats); }
    void SamplePose(float time, float* position, float* rotation, bool mirror) const override
    {
        // The Euler angles, already mirrored, are turned into a quaternion rather than sampled as
        // one.
        float angles[3];
        SampleEuler(time, position, angles, mirror);
        const ZK::Math::Vector3 euler{angles[0], angles[1], angles[2]};
        ZK::Math::Quaternion q{};
        ZK::Math::Quaternion::FromEuler(&euler, &q);
        StoreRotation(q, rotation);
    }
    void Sample2D(float time, float* x, float* z, float* heading, bool mirror) const override
    {
        float position[3];
        float angles[3];
        SampleEuler(time, position, angles, mirror);
        *x = position[0];
        *z = position[2];
        *heading = angles[1];
    }
    void SampleEuler(float time, float* position, float* angles, bool mirror) const override
    {
        // With no samples, position and angles are all zero.
        if (sampleCount_ == 0) {
            std::memset(position, 0, 3 * sizeof(float));
            std::memset(angles, 0, 3 * sizeof(float));
            return;
        }
        const SampleSpan span = SpanAt(time);
        // Six floats per sample: position x, y, z, then the three angles.
        const float* a = FloatSamples() + 6 * span.first;
        const float* b = FloatSamples() + 6 * span.second;
        for (int i = 0; i < 3; ++i) position[i] = LerpSamples(a[i], b[i], span.fraction);
        // Each angle takes the shorter way round, so 3.0 to -3.0 crosses pi rather than zero.
        for (int i = 0; i < 3; ++i) angles[i] = AngleLerp(a[3 + i], b[3 + i], span.fraction);
        if (mirror) {
            MirrorPoint(&position[0], &position[2]);
            // The position is reflected in the root plane; only the y angle is turned, the x and z
            // angles stay as sampled.
            angles[1] = kTrajectoryTwoPi - angles[1];
        }
    }

};

// x, z and heading in int16 steps of the kind's scales.
class Quantised2DTrajectory final : public PlanarTrajectory<UniformTrajectory> {
public:
    Quantised2DTrajectory() : PlanarTrajectory(kKindQuantised2D) {}

    bool Read(DataStream& stream) override
    {
        float xRange = 0.0f;
        float zRange = 0.0f;
        if (!stream.IsGood() || !ReadTimes(stream) || stream.ReadFloat(&xRange) != 4 ||
            stream.ReadFloat(&zRange) != 4)
            return false;
        // Each range is split into 32767 steps; e.g. a range of 10 gives a step near 0.000305, and
        // x 5.0 quantises to about 16384.
        xScale_ = xRange * kRangeQuantum;
        zScale_ = zRange * kRangeQuantum;
        // A step of 1e-6 or less gives a factor of 0, so every x or z sample of that axis
        // quantises to 0.
        const float toX = xScale_ > 1e-6f ? 1.0f / xScale_ : 0.0f;
        const float toZ = zScale_ > 1e-6f ? 1.0f / zScale_ : 0.0f;
        if (!ReadCount(stream, kQuantisedSampleBytes)) return false;
        std::int16_t* samples = Samples();
        for (std::int32_t i = 0; i < sampleCount_; ++i) {
            float values[3];
            // Each stored sample is read as x, z, heading floats and kept as three int16 values.
            if (!ReadSampleFloats(stream, values, 3)) return false;
            samples[3 * i] = QuantiseInt16(values[0] * toX);
            samples[3 * i + 1] = QuantiseInt16(values[1] * toZ);
            // The heading is divided into 2pi / 32767 steps, so headings within plus or minus 2pi
            // fit and larger ones saturate.
            samples[3 * i + 2] = QuantiseInt16(values[2] / kHeadingQuantum);
        }
        return stream.ExpectMarker("#TJE");
    }

private:
    std::int16_t* Samples() const { return static_cast<std::int16_t*>(samples_); }
    Raw2D Raw(float time, bool mirror) const override
    {
        Raw2D sample{0.0f, 0.0f, 0.0f};
        if (sampleCount_ == 0) return sample;
        const SampleSpan span = SpanAt(time);
        const std::int16_t* a = Samples() + 3 * span.first;
        const std::int16_t* b = Samples() + 3 * span.second;
        // Both endpoints are scaled back from steps before the interpolation.
        sample.x = LerpSamples(a[0] * xScale_, b[0] * xScale_, span.fraction);
        sample.z = LerpSamples(a[1] * zScale_, b[1] * zScale_, span.fraction);
        sample.heading = AngleLerp(a[2] * kHeadingQuantum, b[2] * kHeadingQuantum, span.fraction);
        if (mirror) Mirror2D(&sample);
        return sample;
    }

    float xScale_ = 0.0f;
    float zScale_ = 0.0f;
};

class QuaternionTrajectory final : public UniformTrajectory {
public:
    QuaternionTrajectory() : UniformTrajectory(kKindQuaternion) {}

    bool Read(DataStream& stream) override { return ReadFloatBody(stream, kQuaternionSampleFloats); }
    void SamplePose(float time, float* position, float* rotation, bool mirror) const override
    {
        // With no samples the pose is the origin with the identity quaternion (0, 0, 0, 1).
        if (sampleCount_ == 0) {
            std::memset(position, 0, 3 * sizeof(float));
            const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(rotation, identity, sizeof(identity));
            return;
        }
        const SampleSpan span = SpanAt(time);
        // Seven floats per sample: position x, y, z, then quaternion x, y, z, w.
        const float* a = FloatSamples() + 7 * span.first;
        const float* b = FloatSamples() + 7 * span.second;
        for (int i = 0; i < 3; ++i) position[i] = LerpSamples(a[i], b[i], span.fraction);
        const ZK::Math::Quaternion qa{a[3], a[4], a[5], a[6]};
        const ZK::Math::Quaternion qb{b[3], b[4], b[5], b[6]};
        ZK::Math::Quaternion q = qa;
        // At the ends both span indices match, so the first quaternion is used as is, without a
        // slerp.
        if (span.first != span.second) ZK::Math::Quaternion::Slerp(&qa, &qb, span.fraction, &q);
        if (mirror) {
            MirrorPoint(&position[0], &position[2]);
            // Negating y and z pairs with the point reflection and keeps w.
            q.y = -q.y;
            q.z = -q.z;
        }
        StoreRotation(q, rotation);
    }
    // The heading is the size of the rotation, 2 acos(w), whatever its axis.
    void Sample2D(float time, float* x, float* z, float* heading, bool mirror) const override
    {
        float position[3];
        float rotation[4];
        SamplePose(time, position, rotation, mirror);
        // w is clamped to -1..1 so rounding cannot push acos out of its domain and give NaN.
        const float w = rotation[3] < -1.0f ? -1.0f : rotation[3] > 1.0f ? 1.0f : rotation[3];
        *x = position[0];
        *z = position[2];
        *heading = 2.0f * std::acos(w);
    }
    void SampleEuler(float time, float* position, float* angles, bool mirror) const override
    {
        float rotation[4];
        SamplePose(time, position, rotation, mirror);
        const ZK::Math::Quaternion q{rotation[0], rotation[1], rotation[2], rotation[3]};
        ZK::Math::Matrix44 matrix{};
        // The Euler angles come by way of a 4x4 rotation matrix of the mirrored quaternion.
        ZK::Math::Quaternion::ToMatrix44(&q, &matrix);
        ZK::Math::Vector3 euler{};
        ZK::Math::Matrix44::ToEuler(&matrix, &euler);
        angles[0] = euler.x;
        angles[1] = euler.y;
        angles[2] = euler.z;
    }

};

// Samples of key, x, z and heading, the keys in steps of 1 / 32767 of the
// clip; sampled at a fraction of the clip.
class Keyed2DTrajectory final : public PlanarTrajectory<Trajectory> {
public:
    Keyed2DTrajectory() : PlanarTrajectory(kKindKeyed2D) {}

    bool Read(DataStream& stream) override
    {
        std::int32_t count = 0;
        // The header is x step, z step, frame count, then sample count. Unlike the uniform kinds,
        // it has no start, end or interval.
        if (!stream.IsGood() || stream.ReadFloat(&xScale_) != 4 || stream.ReadFloat(&zScale_) != 4 ||
            stream.ReadInt32(&frameCount_) != 4 || stream.ReadInt32(&count) != 4 ||
            !stream.Holds(count, kKeyedSampleBytes) || !AllocateSamples(count, kKeyedSampleBytes))
            return false;
        std::int16_t* samples = Samples();
        // Four int16 values per sample (key, x, z, heading), counted in 64 bits.
        for (std::int64_t i = 0; i < std::int64_t{count} * 4; ++i)
            if (!ReadSampleInt16(stream, &samples[i])) return false;
        return stream.ExpectMarker("#TJE");
    }

private:
    std::int16_t* Samples() const { return static_cast<std::int16_t*>(samples_); }
    std::int16_t Key(std::int32_t i) const { return Samples()[4 * i]; }
    Raw2D At(std::int32_t i) const
    {
        const std::int16_t* s = Samples() + 4 * i;
        return {s[1] * xScale_, s[2] * zScale_, s[3] * kHeadingQuantum};
    }
    Raw2D Raw(float time, bool mirror) const override
    {
        Raw2D sample{0.0f, 0.0f, 0.0f};
        if (sampleCount_ == 0) return sample;
        // Times of 0 or less, NaN, or a single sample give the first sample.
        if (!(time > 0.0f) || sampleCount_ == 1) {
            sample = At(0);
        } else if (time >= 1.0f) {
            sample = At(sampleCount_ - 1);
        } else {
            // The fraction of the clip becomes a key; e.g. 0.5 gives 16384.
            const std::int16_t key = QuantiseInt16(time * kKeyScale);
            std::int32_t lo = 0;
            // The search runs over segments [mid, mid + 1], so hi stops one short of the last
            // sample. It stops when Key(mid) <= key < Key(mid + 1).
            std::int32_t hi = sampleCount_ - 2;
            std::int32_t mid = 0;
            while (hi >= lo) {
                mid = (lo + hi) / 2;
                if (key < Key(mid))
                    hi = mid - 1;
                else if (key < Key(mid + 1))
                    break;
                else
                    lo = mid + 1;
            }
            // Example: keys 0, 10000, 20000, 32767 and key 16384 give mid 1 and g = 6384 / 10000.
            // Equal neighbouring keys give g = 1.
            const float g = Key(mid) < Key(mid + 1)
                                ? static_cast<float>(key - Key(mid)) / static_cast<float>(Key(mid + 1) - Key(mid))
                                : 1.0f;
            const Raw2D a = At(mid);
            const Raw2D b = At(mid + 1);
            sample = {LerpSamples(a.x, b.x, g), LerpSamples(a.z, b.z, g), AngleLerp(a.heading, b.heading, g)};
        }
        if (mirror) Mirror2D(&sample);
        return sample;
    }

    float xScale_ = 0.0f;
    float zScale_ = 0.0f;
};

} // namespace

Trajectory::~Trajectory() { AnimFree(samples_); }

bool Trajectory::AllocateSamples(std::int32_t count, std::uint32_t bytesEach)
{
    // A negative count fails. A count of 0 succeeds with no buffer, and the sample count is set
    // only once the buffer exists.
    if (count < 0) return false;
    sampleCount_ = 0;
    if (count == 0) return true;
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(count)} * bytesEach;
    // Totals beyond 32 bits are refused rather than truncated.
    samples_ = bytes > UINT32_MAX ? nullptr : AnimAlloc(static_cast<std::uint32_t>(bytes), "trajectory", 1);
    if (!samples_) return false;
    sampleCount_ = count;
    return true;
}

Trajectory* ReadTrajectory(DataStream& stream)
{
    if (!stream.IsGood()) return nullptr;
    char marker[kStringBufferSize];
    // A trajectory must start with the "#TJS" string; the kind follows as an int32.
    if (stream.ReadString(marker, sizeof(marker)) == 0 || std::strncmp(marker, "#TJS", 4) != 0) return nullptr;
    std::int32_t kind = -1;
    stream.ReadInt32(&kind);
    Trajectory* trajectory = nullptr;
    switch (kind) {
    case Trajectory::kKindEuler: trajectory = new EulerTrajectory; break;
    case Trajectory::kKindQuantised2D: trajectory = new Quantised2DTrajectory; break;
    case Trajectory::kKindQuaternion: trajectory = new QuaternionTrajectory; break;
    case Trajectory::kKindKeyed2D: trajectory = new Keyed2DTrajectory; break;
    // An unknown kind returns nothing, without reading further.
    default: return nullptr;
    }
    // A body that cannot be read whole deletes the partial trajectory, so callers get either a
    // full trajectory or null.
    if (trajectory && !trajectory->Read(stream)) {
        delete trajectory;
        return nullptr;
    }
    return trajectory;
}

float AngleLerp(float a, float b, float f)
{
    // The difference is taken the short way round across pi. The result is not wrapped back into a
    // fixed range.
    const float d = b - a;
    if (d > kTrajectoryPi) return a + f * (d - kTrajectoryTwoPi);
    if (d < -kTrajectoryPi) return a + f * (d + kTrajectoryTwoPi);
    return a + f * d;
}

void MirrorPoint(float* x, float* z)
{
    // Without a manager or project the point is left unchanged.
    const AnimManager* manager = GetAnimManager();
    const Project* project = manager ? manager->GetProject() : nullptr;
    if (!project) return;
    const float nx = project->GetRootPlane()[0];
    const float nz = project->GetRootPlane()[2];
    // The point is reflected in the plane through the origin with normal (nx, nz). For example,
    // the normal (1, 0) maps x to -x. It is a true reflection when that normal has unit length.
    const float k = *x * nx + *z * nz;
    *x = *x - 2.0f * k * nx;
    *z = *z - 2.0f * k * nz;
}

} // namespace Dravo
