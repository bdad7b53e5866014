// Rotation quaternions (x, y, z, w), w the scalar part. The rotation of a unit
// quaternion maps a row vector v to v x ToMatrix44(q), which equals q v q*.
#pragma once

#include "cmn/core/math/Vector.h"

namespace ZK::Math {

struct Matrix33;
struct Matrix44;

struct Quaternion {
    float x, y, z, w;

    // dst = src / |src|; may alias; no guard against a zero quaternion.
    static void Normalize(const Quaternion* src, Quaternion* dst);
    // Hamilton product a b; may alias.
    static void Multiply(const Quaternion* a, const Quaternion* b, Quaternion* out);
    static void ToMatrix44(const Quaternion* q, Matrix44* out);
    static void ToMatrix33(const Quaternion* q, Matrix33* out);
    // out = v x (rotation matrix of q) without building the matrix; may alias v.
    static void RotateVector(const Quaternion* q, const Vector3* v, Vector3* out);
    // out = q v q* by two Hamilton products; may alias v.
    static void Rotate(Vector3* out, const Quaternion* q, const Vector3* v);
    // The rotated y axis: row 1 of the rotation matrix.
    static void GetYAxis(const Quaternion* q, Vector3* out);
    // Rotation about x, then y, then z (static axes), as Matrix44::FromEuler.
    static void FromEuler(const Vector3* angles, Quaternion* out);
    // (axis sin(angle / 2), cos(angle / 2)); the axis is taken as given, not
    // normalised.
    static void FromAxisAngle(const Vector3* axis, float angle, Quaternion* out);
    // angle = 2 acos(w); no guard for angle 0.
    static void ToAxisAngle(const Quaternion* q, Vector3* axis, float* angle);

    // a + t (b - a), with b negated first unless a . b > 0.
    static void LerpShortest(const Quaternion* a, const Quaternion* b, float t, Quaternion* out);
    // LerpShortest, normalised.
    static void Nlerp(const Quaternion* a, const Quaternion* b, float t, Quaternion* out);
    // Spherical interpolation along the shorter arc; Nlerp under 5 degrees.
    static void Slerp(const Quaternion* a, const Quaternion* b, float t, Quaternion* out);
};

}  // namespace ZK::Math
