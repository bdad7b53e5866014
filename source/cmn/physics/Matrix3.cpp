// The physics library's 3x3 operations and transform conversions.
#include "cmn/physics/Matrix3.h"

#include "cmn/core/math/Matrix.h"

#include <cmath>

namespace Physics {

namespace {

template <typename Op>
Matrix3 ElementWise(const Matrix3& a, const Matrix3& b, Op op)
{
    // Zero-initialised so the fourth element of every row stays 0, as the format requires; only
    // the nine 3x3 elements are written.
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Component(r.row[i], j) = op(a.At(i, j), b.At(i, j));
    return r;
}

// Row 3 and column 3 of the identity around a 3x3 block.
Matrix44 Embed(const Matrix3& m)
{
    Matrix44 r;
    ZK::Math::Matrix44::SetIdentity(&r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.At(i, j);
    return r;
}

}  // namespace

Matrix3 Matrix3::Identity() { return Diagonal(1.0f, 1.0f, 1.0f); }

Matrix3 Matrix3::FromNine(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                          float m22)
{
    return {{{m00, m01, m02, 0.0f}, {m10, m11, m12, 0.0f}, {m20, m21, m22, 0.0f}}};
}

Matrix3 Matrix3::Diagonal(float a, float b, float c) { return FromNine(a, 0, 0, 0, b, 0, 0, 0, c); }

float Matrix3::At(int i, int j) const { return Component(row[i], j); }

Matrix3 Add(const Matrix3& a, const Matrix3& b)
{
    return ElementWise(a, b, [](float x, float y) { return x + y; });
}

Matrix3 Sub(const Matrix3& a, const Matrix3& b)
{
    return ElementWise(a, b, [](float x, float y) { return x - y; });
}

Matrix3 Scale(const Matrix3& m, float s)
{
    // The matrix is passed as both operands and the second is ignored, so each element is just
    // multiplied by s.
    return ElementWise(m, m, [s](float x, float) { return x * s; });
}

bool EqualWithin(const Matrix3& a, const Matrix3& b)
{
    // Written as not-less-than, so a NaN difference counts as unequal.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(a.At(i, j) - b.At(i, j)) < 0.01f)) return false;
    return true;
}

float Determinant(const Matrix3& m)
{
    // For example Diagonal(2, 3, 4) gives 2 x (3 x 4 - 0) - 0 + 0 = 24.
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

bool Inverse(const Matrix3& m, Matrix3* out)
{
    const float det = Determinant(m);
    // Only an exact 0 is treated as singular; a tiny determinant still divides through.
    if (det == 0.0f) {
        *out = Matrix3::Identity();
        return false;
    }
    // Element (i, j) of the inverse is cofactor (j, i) over the determinant.
    Matrix3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Taking the other two rows and columns in cyclic order builds each cofactor's sign
            // into its 2x2 determinant: for i = 0, j = 1 the rows are 2, 0 and the columns 1, 2,
            // giving m21 m02 - m22 m01, which is cofactor (1, 0).
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            Component(r.row[i], j) = (m.At(r0, c0) * m.At(r1, c1) - m.At(r0, c1) * m.At(r1, c0)) / det;
        }
    }
    *out = r;
    return true;
}

Matrix3 Transpose(const Matrix3& m)
{
    return Matrix3::FromNine(m.At(0, 0), m.At(1, 0), m.At(2, 0), m.At(0, 1), m.At(1, 1), m.At(2, 1), m.At(0, 2),
                             m.At(1, 2), m.At(2, 2));
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r{};
    // Row i of a x b is row i of a taken through b, the sum over k of a(i,k) b(k,j); Transform
    // keeps a's fourth element, 0.
    for (int i = 0; i < 3; ++i) r.row[i] = Transform(a.row[i], b);
    return r;
}

Vector4 Transform(const Vector4& v, const Matrix3& m)
{
    return {v.x * m.At(0, 0) + v.y * m.At(1, 0) + v.z * m.At(2, 0), v.x * m.At(0, 1) + v.y * m.At(1, 1) + v.z * m.At(2, 1),
            v.x * m.At(0, 2) + v.y * m.At(1, 2) + v.z * m.At(2, 2), v.w};
}

Vector4 TransformColumn(const Matrix3& m, const Vector4& v)
{
    return {Dot3(m.row[0], v), Dot3(m.row[1], v), Dot3(m.row[2], v), v.w};
}

// For v = (1, 0, 0) and w = (0, 1, 0) the rows dotted with w give (0, 0, 1), x cross y; the
// product is the column one of TransformColumn.
Matrix3 Skew(const Vector4& v) { return Matrix3::FromNine(0.0f, -v.z, v.y, v.z, 0.0f, -v.x, -v.y, v.x, 0.0f); }

bool Solve(Matrix3& a, const Vector4& b, Vector4* x)
{
    // Doolittle: the unit lower factor below the diagonal, the upper factor on
    // and above it.
    for (int k = 0; k < 3; ++k) {
        // This check also covers the last pivot after all updates, so the back substitution never
        // divides by 0. On failure A already holds partly factored rows.
        const float pivot = a.At(k, k);
        if (pivot == 0.0f) return false;
        for (int i = k + 1; i < 3; ++i) {
            Vector4& rowI = a.row[i];
            // The multiplier is stored where the eliminated element was, forming the unit lower
            // factor in place.
            Component(rowI, k) /= pivot;
            for (int j = k + 1; j < 3; ++j) Component(rowI, j) -= Component(rowI, k) * a.At(k, j);
        }
    }
    float y[3] = {b.x, b.y, b.z};
    // Forward substitution with the unit lower factor needs no division; the back substitution
    // below runs from the last row up.
    for (int i = 1; i < 3; ++i)
        for (int j = 0; j < i; ++j) y[i] -= a.At(i, j) * y[j];
    for (int i = 2; i >= 0; --i) {
        for (int j = i + 1; j < 3; ++j) y[i] -= a.At(i, j) * y[j];
        y[i] /= a.At(i, i);
    }
    *x = {y[0], y[1], y[2], 0.0f};
    return true;
}

void OrthonormalizeRows(Matrix3& m)
{
    // Rows are only scaled to unit length, not made perpendicular to one another.
    for (Vector4& r : m.row) r = Divide4(r, Length3(r));
}

void GramSchmidt(Matrix3& m)
{
    const auto normalizeUnlessZero = [](Vector4& v) {
        const float length = Length3(v);
        if (length != 0.0f) v = Divide4(v, length);
    };
    normalizeUnlessZero(m.row[0]);
    // Row 1 only fixes the plane: rows (2, 0, 0) and (1, 1, 0) become (1, 0, 0), (0, 1, 0) and (0,
    // 0, 1), a right-handed set. Parallel rows 0 and 1 leave rows 2 and 1 both zero.
    m.row[2] = Cross(m.row[0], m.row[1]);
    normalizeUnlessZero(m.row[2]);
    m.row[1] = Cross(m.row[2], m.row[0]);
    normalizeUnlessZero(m.row[1]);
}

void DecomposeTransform(const Matrix44& transform, Matrix3* rotation, Vector4* scale, Vector4* translation)
{
    float lengths[3];
    for (int i = 0; i < 3; ++i) {
        const Vector4 r{transform.m[i][0], transform.m[i][1], transform.m[i][2], 0.0f};
        lengths[i] = Length3(r);
        // Dividing out each row's length leaves the unit body axis; the scale is kept per row, so
        // scale x belongs to axis 0.
        rotation->row[i] = Divide4(r, lengths[i]);
    }
    *scale = {lengths[0], lengths[1], lengths[2], 0.0f};
    *translation = {transform.m[3][0], transform.m[3][1], transform.m[3][2], transform.m[3][3]};
}

void ComposeTransform(const Matrix3& rotation, const Vector4& scale, const Vector4& translation, Matrix44* out)
{
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out->m[i][j] = rotation.At(i, j) * s[i];
        // Column 3 of the first three rows is 0 and translation.w is not used, so the last column
        // is (0, 0, 0, 1) whatever the inputs.
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = translation.x;
    out->m[3][1] = translation.y;
    out->m[3][2] = translation.z;
    out->m[3][3] = 1.0f;
}

Matrix3 QuaternionToMatrix3(const Quaternion& q)
{
    ZK::Math::Matrix33 r;
    ZK::Math::Quaternion::ToMatrix33(&q, &r);
    return Matrix3::FromNine(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1],
                             r.m[2][2]);
}

Quaternion Matrix3ToQuaternion(const Matrix3& m)
{
    // The core conversion reads only the 3x3 block.
    const Matrix44 embedded = Embed(m);
    Quaternion q;
    ZK::Math::Matrix44::ToQuaternion(&embedded, &q);
    return q;
}

namespace {

// t = 0 gives a and t = 1 gives b; other values extrapolate along the line.
Vector4 Lerp4(const Vector4& a, const Vector4& b, float t) { return Add4(Scale4(a, 1.0f - t), Scale4(b, t)); }

Quaternion SlerpNormalized(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion q;
    ZK::Math::Quaternion::Slerp(&a, &b, t, &q);
    ZK::Math::Quaternion::Normalize(&q, &q);
    return q;
}

}  // namespace

void InterpolateTransform(Matrix44* out, const Matrix44& a, const Matrix44& b, float t)
{
    Matrix3 rotationA, rotationB;
    Vector4 scaleA, scaleB, translationA, translationB;
    DecomposeTransform(a, &rotationA, &scaleA, &translationA);
    DecomposeTransform(b, &rotationB, &scaleB, &translationB);
    // The rotations reach the quaternion conversion only after the decomposition has taken the
    // scale out of their rows.
    const Quaternion q = SlerpNormalized(Matrix3ToQuaternion(rotationA), Matrix3ToQuaternion(rotationB), t);
    // For example t = 0.5 between scales (1, 1, 1) and (3, 3, 3) gives (2, 2, 2).
    ComposeTransform(QuaternionToMatrix3(q), Lerp4(scaleA, scaleB, t), Lerp4(translationA, translationB, t), out);
}

void InterpolateRigidTransform(Matrix44* out, const Matrix44& a, const Matrix44& b, float t)
{
    Quaternion qa, qb;
    // Here the whole transforms go to the conversion directly, with no scale taken out of their
    // rows.
    ZK::Math::Matrix44::ToQuaternion(&a, &qa);
    ZK::Math::Matrix44::ToQuaternion(&b, &qb);
    const Quaternion q = SlerpNormalized(qa, qb, t);
    const Vector4 translation = Lerp4(ZK::Math::Matrix44::GetTranslationRow(&a), ZK::Math::Matrix44::GetTranslationRow(&b), t);
    const Vector3 t3 = ToVector3(translation);
    ZK::Math::Matrix44::ComposeRotationTranslation(&q, &t3, out);
}

}  // namespace Physics
