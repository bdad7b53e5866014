// Float matrices of the maths library. Row-vector convention: v' = v x M,
// rows 0-2 hold the rotated (and scaled) axes, row 3 the translation, and a
// product A x B applies A first. Operations marked "may alias" accept an
// output that is one of their inputs.
#pragma once

#include "cmn/core/math/Vector.h"

namespace ZK::Math {

struct Quaternion;

// Rotation only.
struct Matrix33 {
    float m[3][3];

    static void SetIdentity(Matrix33* out);
    static void Set(Matrix33* out, float m00, float m01, float m02, float m10, float m11, float m12,
                    float m20, float m21, float m22);
    // May alias.
    static void Transpose(const Matrix33* m, Matrix33* out);
    static void ToEuler(const Matrix33* m, Vector3* angles);
};

// Row-major; an affine matrix has elements 3, 7 and 11 zero and 15 one.
struct Matrix44 {
    float m[4][4];

    float* Row(int i) { return m[i]; }
    const float* Row(int i) const { return m[i]; }

    // out = a x b; may alias.
    static void Mul(const Matrix44* a, const Matrix44* b, Matrix44* out);
    // a = a x b; returns a.
    static Matrix44* MulInPlace(Matrix44* a, const Matrix44* b);
    // a += b element-wise; returns a.
    static Matrix44* AddInPlace(Matrix44* a, const Matrix44* b);
    static void Scale(const Matrix44* m, float s, Matrix44* out);

    static void SetZero(Matrix44* out);
    static void SetIdentity(Matrix44* out);
    static void Set(Matrix44* out, float m00, float m01, float m02, float m03, float m10, float m11,
                    float m12, float m13, float m20, float m21, float m22, float m23, float m30,
                    float m31, float m32, float m33);
    static void MakeScale(const Vector3* s, Matrix44* out);
    static void MakeTranslation(const Vector3* t, Matrix44* out);
    static void MakeScaleTranslation(const Vector3* s, const Vector3* t, Matrix44* out);
    static void SetTranslation(Matrix44* m, const Vector3* t);
    static Vector3 Translation(const Matrix44* m);
    static Vector4 GetTranslationRow(const Matrix44* m);

    // May alias.
    static void Transpose(const Matrix44* m, Matrix44* out);
    static float Determinant(const Matrix44* m);
    // Returns the determinant; when it is 0 the matrix is singular and out is
    // left untouched.
    static float Inverse(const Matrix44* m, Matrix44* out);
    // Inverse of a rotation plus translation.
    static void InverseRigid(const Matrix44* m, Matrix44* out);
    // View matrix from eye towards target: the view looks along -z.
    static void LookAt(const Vector3* eye, const Vector3* target, const Vector3* up, Matrix44* out);

    // Rotations about one axis by the angle. Turning the forward vector
    // (0, 0, 1) by RotationY(h) gives (sin h, 0, cos h): the rink's heading h.
    static void RotationX(float angle, Matrix44* out);
    static void RotationY(float angle, Matrix44* out);
    // Rotation about x, then y, then z (static axes).
    static void FromEuler(const Vector3* angles, Matrix44* out);
    static void ToEuler(const Matrix44* m, Vector3* angles);
    static void ToQuaternion(const Matrix44* m, Quaternion* out);

    // Rows 0-2 = rotation rows of q scaled by the scale components; row 3 = (t, 1).
    static void Compose(const Vector3* scale, const Quaternion* q, const Vector3* t, Matrix44* out);
    static void ComposeScaleRotation(const Vector3* scale, const Quaternion* q, Matrix44* out);
    static void ComposeRotationTranslation(const Quaternion* q, const Vector3* t, Matrix44* out);
};

// Makes three 4-float rows an orthonormal frame: row 0 and row 1 normalised
// over all four components, row 2 = normalise(row 0 x row 1), row 1 = row 2 x row 0.
void Orthonormalize(Vector4 rows[3]);

}  // namespace ZK::Math
