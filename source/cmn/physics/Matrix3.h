// Physics::Matrix3: the 3x3 format of rotations and inertia tensors, three
// rows of four floats whose fourth elements are 0. Row i of a rotation is body
// axis i in world coordinates, and vectors are rows multiplied on the left
// (v x M), as in the core maths; the conversions to and from quaternions and
// 4x4 transforms live here too.
#pragma once

#include "cmn/physics/VectorOps.h"

namespace ZK::Math {
struct Matrix44;
}

namespace Physics {

using Matrix44 = ZK::Math::Matrix44;

struct Matrix3 {
    Vector4 row[3];

    static Matrix3 Identity();
    static Matrix3 FromNine(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                            float m22);
    static Matrix3 Diagonal(float a, float b, float c);

    float At(int i, int j) const;
};

// Element-wise over the nine elements.
Matrix3 Add(const Matrix3& a, const Matrix3& b);
Matrix3 Sub(const Matrix3& a, const Matrix3& b);
Matrix3 Scale(const Matrix3& m, float s);
// Every pair of elements differs by less than 0.01.
bool EqualWithin(const Matrix3& a, const Matrix3& b);

// Cofactor expansion along row 0.
float Determinant(const Matrix3& m);
// Adjugate over determinant. A singular matrix gives false and the identity.
bool Inverse(const Matrix3& m, Matrix3* out);
Matrix3 Transpose(const Matrix3& m);
// a x b: a applied first to row vectors.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b);
// v x M and M v (v a column); both keep v's fourth component.
Vector4 Transform(const Vector4& v, const Matrix3& m);
Vector4 TransformColumn(const Matrix3& m, const Vector4& v);
// The matrix M with M w = v x w.
Matrix3 Skew(const Vector4& v);
// A x = b by LU factorisation without pivoting; the factors overwrite A.
// False, with x untouched, when a pivot is 0.
bool Solve(Matrix3& a, const Vector4& b, Vector4* x);

// Each row divided by its length.
void OrthonormalizeRows(Matrix3& m);
// Row 0 normalised, row 2 = normalise(row 0 x row 1), row 1 =
// normalise(row 2 x row 0); a step whose length is 0 is skipped.
void GramSchmidt(Matrix3& m);

// A 4x4 transform as rotation (rows divided by their lengths), scale (the
// three row lengths) and translation (row 3).
void DecomposeTransform(const Matrix44& transform, Matrix3* rotation, Vector4* scale, Vector4* translation);
// Rows of the rotation scaled by the scale, row 3 = (translation, 1).
void ComposeTransform(const Matrix3& rotation, const Vector4& scale, const Vector4& translation, Matrix44* out);

Matrix3 QuaternionToMatrix3(const Quaternion& q);
Quaternion Matrix3ToQuaternion(const Matrix3& m);

// Blends A into B by t: rotations by slerp of their quaternions,
// renormalised; scale and translation linearly.
void InterpolateTransform(Matrix44* out, const Matrix44& a, const Matrix44& b, float t);
// The same for rotation-plus-translation transforms.
void InterpolateRigidTransform(Matrix44* out, const Matrix44& a, const Matrix44& b, float t);

}  // namespace Physics
