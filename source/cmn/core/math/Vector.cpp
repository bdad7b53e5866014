// Float vector operations of the maths library.
#include "cmn/core/math/Vector.h"

#include "cmn/core/math/Angle.h"
#include "cmn/core/math/Detail.h"
#include "cmn/core/math/Matrix.h"

#include <cmath>

namespace ZK::Math {

using Detail::Dot3;

namespace {

// Lengths under 2^-16 count as zero in ScaleToLength and AngleTo; Normalized compares squared
// lengths against 2^-32.
constexpr float kTinyLength = 1.0f / 65536.0f;          // 2^-16
constexpr float kTinyLengthSquared = 1.0f / 4294967296.0f;  // 2^-32

}  // namespace

void Vector4::Add(const Vector4* a, const Vector4* b, Vector4* out)
{
    *out = {a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w};
}

void Vector4::Sub(const Vector4* a, const Vector4* b, Vector4* out)
{
    *out = {a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w};
}

void Vector4::Scale(const Vector4* v, float s, Vector4* out) { *out = {s * v->x, s * v->y, s * v->z, s * v->w}; }

void Vector4::Negate(const Vector4* v, Vector4* out) { *out = {-v->x, -v->y, -v->z, -v->w}; }

float Vector4::Dot(const Vector4* a, const Vector4* b) { return Detail::Dot4(*a, *b); }

void Vector4::Transform(const Vector4* v, const Matrix44* m, Vector4* out)
{
    // This is a row vector times the matrix. The input is copied so out may be v.
    const float in[4] = {v->x, v->y, v->z, v->w};
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = in[0] * m->m[0][j] + in[1] * m->m[1][j] + in[2] * m->m[2][j] + in[3] * m->m[3][j];
    *out = {r[0], r[1], r[2], r[3]};
}

void Vector4::SetTransformed(const Vector4* v, const Matrix44* m) { Transform(v, m, this); }

void Vector4::ScaleInPlace(float s) { Scale(this, s, this); }

void Vector4::SetPoint(const Vector3& p, float nw) { *this = {p.x, p.y, p.z, nw}; }

float Vector4::Length() const { return std::sqrt(Detail::Dot4(*this, *this)); }

void Vector4::Normalize(const Vector4* v, Vector4* out) { Detail::Normalize4(v, out); }

void Vector4::CrossKeepW(const Vector4* a, const Vector4* b, Vector4* out)
{
    // w is saved first because Cross writes w = 0 and out may be a.
    const float w = a->w;
    Vector3::Cross(a, b, out);
    out->w = w;
}

float Vector4::PlaneDistance(const Vector4* plane, const Vector3* p)
{
    // The plane is taken as (n, d); the result is the signed distance only when n has unit length.
    return plane->x * p->x + plane->y * p->y + plane->z * p->z + plane->w;
}

float Vector3::Length() const { return std::sqrt(LengthSquared()); }

void Vector3::Cross(const Vector4* a, const Vector4* b, Vector4* out)
{
    const Vector3 a3{a->x, a->y, a->z};
    const Vector3 b3{b->x, b->y, b->z};
    Vector3 r;
    Cross3(&a3, &b3, &r);
    *out = {r.x, r.y, r.z, 0.0f};
}

void Vector3::Cross3(const Vector3* a, const Vector3* b, Vector3* out)
{
    *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

void Vector3::Sub(const Vector3* a, const Vector3* b, Vector3* out) { *out = Detail::Sub3(*a, *b); }

void Vector3::Negate(const Vector3* v, Vector3* out) { *out = {-v->x, -v->y, -v->z}; }

// A zero vector gives infinity.
float Vector3::InverseLength(const Vector3* v) { return 1.0f / std::sqrt(Dot3(*v, *v)); }

void Vector3::Normalize(const Vector3* v, Vector3* out)
{
    // The length is taken before any component is written, so out may be v. A zero vector divides
    // by 0.
    const float length = std::sqrt(Dot3(*v, *v));
    *out = {v->x / length, v->y / length, v->z / length};
}

void Vector3::Normalized(const Vector3* src, Vector3* dst)
{
    // Vectors whose squared length is 2^-32 or less are copied unchanged instead of being
    // normalised.
    if (Dot3(*src, *src) > kTinyLengthSquared)
        Normalize(src, dst);
    else
        *dst = *src;
}

float Vector3::ScaleToLength(float length)
{
    const float old = std::sqrt(Dot3(*this, *this));
    // A vector shorter than 2^-16 returns 0 and is left as it is. For example, (3, 4, 0) asked for
    // length 10 becomes (6, 8, 0) and returns 5.
    if (old < kTinyLength) return 0.0f;
    *this = Detail::Scale3(*this, length / old);
    return old;
}

float Vector3::AngleTo(const Vector3* other) const
{
    const float lengths = std::sqrt(Dot3(*this, *this)) * std::sqrt(Dot3(*other, *other));
    // When the product of the two lengths is under 2^-16, the angle is 0.
    if (lengths < kTinyLength) return 0.0f;
    return SafeAcos(Dot3(*this, *other) / lengths);
}

void Vector3::SetTransformed(const Vector3* v, const Matrix33* m)
{
    // Row vector v times m: column j of m yields component j.
    const Vector3 in = *v;
    *this = {in.x * m->m[0][0] + in.y * m->m[1][0] + in.z * m->m[2][0],
             in.x * m->m[0][1] + in.y * m->m[1][1] + in.z * m->m[2][1],
             in.x * m->m[0][2] + in.y * m->m[1][2] + in.z * m->m[2][2]};
}

void Vector3::SetInverseTransformed(const Matrix33* m, const Vector3* v)
{
    // m times v as a column, which equals v times the transpose; that is the inverse transform
    // when m is orthonormal.
    const Vector3 in = *v;
    *this = {m->m[0][0] * in.x + m->m[0][1] * in.y + m->m[0][2] * in.z,
             m->m[1][0] * in.x + m->m[1][1] * in.y + m->m[1][2] * in.z,
             m->m[2][0] * in.x + m->m[2][1] * in.y + m->m[2][2] * in.z};
}

void Vector3::SetTransformedPoint(const Vector3* v, const Matrix44* m)
{
    // The point is taken with w = 1: row 3 is added as a translation, with no division by w.
    const Vector3 in = *v;
    *this = {in.x * m->m[0][0] + in.y * m->m[1][0] + in.z * m->m[2][0] + m->m[3][0],
             in.x * m->m[0][1] + in.y * m->m[1][1] + in.z * m->m[2][1] + m->m[3][1],
             in.x * m->m[0][2] + in.y * m->m[1][2] + in.z * m->m[2][2] + m->m[3][2]};
}

void Vector3::CrossMatrix33(Matrix33* out) const
{
    // m times w as a column gives this x w.
    Matrix33::Set(out, 0.0f, -z, y, z, 0.0f, -x, -y, x, 0.0f);
}

void Vector3::CrossMatrix44(Matrix44* out) const
{
    // This is the transpose of the CrossMatrix33 layout, so a row vector w times it gives this x w
    // in its first three components. Element 15 is 1.
    Matrix44::Set(out, 0.0f, z, -y, 0.0f, -z, 0.0f, x, 0.0f, y, -x, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void Vector3::SetZero() { x = y = z = 0.0f; }

bool PointSegmentDistance(const Vector3* p, const Vector3* a, const Vector3* b, float* distance)
{
    const Vector3 e = Detail::Sub3(*b, *a);
    // l is the squared length of the segment. A zero-length segment keeps t = 0, measures the
    // distance to a and returns false.
    const float l = Dot3(e, e);
    float t = 0.0f;
    bool within = false;
    if (l != 0.0f) {
        // A t in [0, 1] counts as within; any other t is clamped to the nearer end. For example, a
        // (0, 0, 0), b (2, 0, 0) and p (1, 1, 0) give t = 0.5, foot (1, 0, 0), distance 1 and
        // true.
        t = Dot3(Detail::Sub3(*p, *a), e) / l;
        if (t < 0.0f) {
            t = 0.0f;
        } else if (t > 1.0f) {
            t = 1.0f;
        } else {
            within = true;
        }
    }
    const Vector3 foot{a->x + t * e.x, a->y + t * e.y, a->z + t * e.z};
    const Vector3 off = Detail::Sub3(*p, foot);
    *distance = std::sqrt(Dot3(off, off));
    return within;
}

}  // namespace ZK::Math
