// Float vectors of the maths library: plain records of 32-bit floats with the
// operations on them. Points are row vectors multiplied on the left of a
// matrix (v' = v x M). Operations take operands by pointer; those marked
// "may alias" read every input before the first write.
#pragma once

namespace ZK::Math {

struct Matrix33;
struct Matrix44;

struct Vector2 {
    float x, y;

    Vector2& operator+=(const Vector2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Multiplies by 1/s.
    Vector2& operator/=(float s) { return *this *= 1.0f / s; }
    float Dot(const Vector2& v) const { return x * v.x + y * v.y; }
};

struct Vector3;

// Also a homogeneous point or direction.
struct Vector4 {
    float x, y, z, w;

    static void Add(const Vector4* a, const Vector4* b, Vector4* out);
    static void Sub(const Vector4* a, const Vector4* b, Vector4* out);
    static void Scale(const Vector4* v, float s, Vector4* out);
    static void Negate(const Vector4* v, Vector4* out);
    static float Dot(const Vector4* a, const Vector4* b);
    // out = v x m over all four components; may alias.
    static void Transform(const Vector4* v, const Matrix44* m, Vector4* out);

    void SetTransformed(const Vector4* v, const Matrix44* m);
    void ScaleInPlace(float s);

    void Set(float nx, float ny, float nz, float nw) { *this = {nx, ny, nz, nw}; }
    // The origin as a point: (0, 0, 0, 1).
    void SetPoint() { *this = {0.0f, 0.0f, 0.0f, 1.0f}; }
    void SetPoint(const Vector3& p, float nw = 1.0f);
    Vector4& operator+=(const Vector4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    Vector4& operator-=(const Vector4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    // Over all four components.
    float Length() const;
    // out = v / Length(v) over all four components; may alias; no guard
    // against a zero vector.
    static void Normalize(const Vector4* v, Vector4* out);
    // out.xyz = a.xyz cross b.xyz, out.w = a.w; may alias.
    static void CrossKeepW(const Vector4* a, const Vector4* b, Vector4* out);
    // Signed distance of p from the plane (normal xyz, offset w).
    static float PlaneDistance(const Vector4* plane, const Vector3* p);
};

struct Vector3 {
    float x, y, z;

    void Set(float nx, float ny, float nz) { *this = {nx, ny, nz}; }
    static void Add(const Vector3* a, const Vector3* b, Vector3* out)
    {
        *out = {a->x + b->x, a->y + b->y, a->z + b->z};
    }
    static void Mul(const Vector3* v, float s, Vector3* out) { *out = {v->x * s, v->y * s, v->z * s}; }
    // out = v x (1 / s): one division.
    static void Div(const Vector3* v, float s, Vector3* out) { Mul(v, 1.0f / s, out); }
    Vector3& operator+=(const Vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    void Scale(float s) { Mul(this, s, this); }
    // Exact comparison of the components.
    bool operator!=(const Vector3& v) const { return x != v.x || y != v.y || z != v.z; }
    float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    float LengthSquared() const { return Dot(*this); }
    float Length() const;
    float DistanceSquared(const Vector3& v) const
    {
        const Vector3 d{x - v.x, y - v.y, z - v.z};
        return d.LengthSquared();
    }

    // Cross product on 4-float records; out.w = 0; may alias.
    static void Cross(const Vector4* a, const Vector4* b, Vector4* out);
    // Cross product on 3-float records; may alias.
    static void Cross3(const Vector3* a, const Vector3* b, Vector3* out);
    static void Sub(const Vector3* a, const Vector3* b, Vector3* out);
    static void Negate(const Vector3* v, Vector3* out);
    // No guard against a zero vector.
    static float InverseLength(const Vector3* v);
    static void Normalize(const Vector3* v, Vector3* out);
    // Unit vector of src; src itself when its squared length is at most 2^-32.
    static void Normalized(const Vector3* src, Vector3* dst);

    // Scales this to the length and returns the old length; below 2^-16
    // returns 0 and leaves this unchanged.
    float ScaleToLength(float length);
    // Angle in radians between the two directions, 0 when either is shorter
    // than the guard; exactly 0 or pi near the ends of the arc cosine.
    float AngleTo(const Vector3* other) const;
    // this = v x m (rotation only).
    void SetTransformed(const Vector3* v, const Matrix33* m);
    // this[i] = row i of m . v: the inverse of a rotation.
    void SetInverseTransformed(const Matrix33* m, const Vector3* v);
    // this = v x (rotation rows of m) + translation row of m.
    void SetTransformedPoint(const Vector3* v, const Matrix44* m);
    // u x CrossMatrix33 = u cross this.
    void CrossMatrix33(Matrix33* out) const;
    // u x CrossMatrix44 = this cross u; row 3 = (0, 0, 0, 1).
    void CrossMatrix44(Matrix44* out) const;
    void SetZero();
};

inline float Dot(const Vector3& a, const Vector3& b) { return a.Dot(b); }
inline float LengthSquared(const Vector3& v) { return v.LengthSquared(); }
inline float Length(const Vector3& v) { return v.Length(); }
inline float DistanceSquared(const Vector3& a, const Vector3& b) { return a.DistanceSquared(b); }

// Distance from p to the segment a-b; true when the foot of p lies within the
// segment (a zero-length segment gives the distance to a and false).
bool PointSegmentDistance(const Vector3* p, const Vector3* a, const Vector3* b, float* distance);

}  // namespace ZK::Math
