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
};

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
};

struct Vector3 {
    float x, y, z;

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

// Distance from p to the segment a-b; true when the foot of p lies within the
// segment (a zero-length segment gives the distance to a and false).
bool PointSegmentDistance(const Vector3* p, const Vector3* a, const Vector3* b, float* distance);

}  // namespace ZK::Math
