// Rotation quaternion operations of the maths library.
#include "cmn/core/math/Quaternion.h"

#include "cmn/core/math/Detail.h"
#include "cmn/core/math/EulerAngles.h"
#include "cmn/core/math/Matrix.h"

#include <cmath>

namespace ZK::Math {

namespace {

// Above this cosine (of 5 degrees, 0.0872664675 radians) Slerp interpolates
// linearly: sin(angle) is too small to divide by.
constexpr float kSlerpLinearCosine = 0.9961947f;

}  // namespace

void Quaternion::Normalize(const Quaternion* src, Quaternion* dst) { Detail::Normalize4(src, dst); }

void Quaternion::Multiply(const Quaternion* a, const Quaternion* b, Quaternion* out)
{
    // Both operands are copied so out may be a or b. For example, (1, 0, 0, 0) times (0, 1, 0, 0)
    // gives (0, 0, 1, 0), i times j = k.
    const Quaternion p = *a;
    const Quaternion q = *b;
    *out = {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
            p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

void Quaternion::ToMatrix44(const Quaternion* q, Matrix44* out)
{
    const Vector3 one{1.0f, 1.0f, 1.0f};
    Matrix44::ComposeScaleRotation(&one, q, out);
}

void Quaternion::ToMatrix33(const Quaternion* q, Matrix33* out)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    // The diagonal uses 1 - 2(...), which matches the rotation only for a unit quaternion. Row 1
    // is the same vector GetYAxis returns.
    Matrix33::Set(out, 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w),
                  2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w),
                  2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y));
}

void Quaternion::RotateVector(const Quaternion* q, const Vector3* v, Vector3* out)
{
    // v + 2w (u x v) + 2 u x (u x v) with u the vector part.
    const Vector3 u{q->x, q->y, q->z};
    // v is copied so out may be v.
    const Vector3 in = *v;
    Vector3 uv, uuv;
    Vector3::Cross3(&u, &in, &uv);
    Vector3::Cross3(&u, &uv, &uuv);
    const float w2 = 2.0f * q->w;
    *out = {in.x + w2 * uv.x + 2.0f * uuv.x, in.y + w2 * uv.y + 2.0f * uuv.y, in.z + w2 * uv.z + 2.0f * uuv.z};
}

void Quaternion::Rotate(Vector3* out, const Quaternion* q, const Vector3* v)
{
    const Quaternion p{v->x, v->y, v->z, 0.0f};
    const Quaternion conjugate{-q->x, -q->y, -q->z, q->w};
    Quaternion r;
    Multiply(q, &p, &r);
    // Multiply copies its inputs, so r may serve as both input and output. For a non-unit q the
    // result is also scaled by |q|^2.
    Multiply(&r, &conjugate, &r);
    *out = {r.x, r.y, r.z};
}

void Quaternion::GetYAxis(const Quaternion* q, Vector3* out)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = {2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * (x * x + z * z), 2.0f * y * z + 2.0f * x * w};
}

void Quaternion::FromEuler(const Vector3* angles, Quaternion* out)
{
    const EulerAngles e{angles->x, angles->y, angles->z, 0};
    e.ToQuaternion(out);
}

void Quaternion::FromAxisAngle(const Vector3* axis, float angle, Quaternion* out)
{
    // Axis (0, 0, 1) with angle pi gives (0, 0, 1, cos(pi/2)), where the last term is 0 up to
    // rounding.
    const float s = std::sin(angle / 2.0f);
    *out = {axis->x * s, axis->y * s, axis->z * s, std::cos(angle / 2.0f)};
}

void Quaternion::ToAxisAngle(const Quaternion* q, Vector3* axis, float* angle)
{
    // acos needs |w| <= 1. For example, w = cos(pi/4) with vector part (0, 0, sin(pi/4)) gives
    // angle pi/2 and axis (0, 0, 1).
    const float a = 2.0f * std::acos(q->w);
    const float inv = 1.0f / std::sin(a / 2.0f);
    *axis = {q->x * inv, q->y * inv, q->z * inv};
    *angle = a;
}

void Quaternion::LerpShortest(const Quaternion* a, const Quaternion* b, float t, Quaternion* out)
{
    // q and -q are the same rotation, so negating b when a . b <= 0 takes the shorter way; a dot
    // of exactly 0 also negates.
    const Quaternion e = Detail::Dot4(*a, *b) > 0.0f ? *b : Quaternion{-b->x, -b->y, -b->z, -b->w};
    const Quaternion s = *a;
    *out = {s.x + t * (e.x - s.x), s.y + t * (e.y - s.y), s.z + t * (e.z - s.z), s.w + t * (e.w - s.w)};
}

void Quaternion::Nlerp(const Quaternion* a, const Quaternion* b, float t, Quaternion* out)
{
    LerpShortest(a, b, t, out);
    Normalize(out, out);
}

void Quaternion::Slerp(const Quaternion* a, const Quaternion* b, float t, Quaternion* out)
{
    Quaternion from = *a;
    const Quaternion to = *b;
    float d = Detail::Dot4(from, to);
    // Slerp negates from rather than to, and the Nlerp below then sees a positive dot and keeps to
    // as it is.
    if (d < 0.0f) {
        from = {-from.x, -from.y, -from.z, -from.w};
        d = -d;
    }
    if (d > kSlerpLinearCosine) {
        Nlerp(&from, &to, t, out);
        return;
    }
    const float angle = std::acos(d);
    const float s = 1.0f / std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) * s;
    // For d = 0 and t = 0.5: angle = pi/2, s = 1, and both weights are sin(pi/4), about 0.7071.
    const float wb = std::sin(t * angle) * s;
    *out = {from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb, from.w * wa + to.w * wb};
}

}  // namespace ZK::Math
