// Float matrix operations of the maths library.
#include "cmn/core/math/Matrix.h"

#include "cmn/core/math/Detail.h"
#include "cmn/core/math/EulerAngles.h"
#include "cmn/core/math/Quaternion.h"

#include <cmath>

namespace ZK::Math {

namespace {

// Below this length of the first row's x and y the rotation looks along z and
// the z angle is taken as 0.
constexpr float kEulerGimbalLimit = 0.001f;

// Signed cofactor of element (row, col), in double so that the determinant of
// a singular matrix of moderate values comes out exactly 0.
double Cofactor(const Matrix44& m, int row, int col)
{
    // r and c list the three rows and columns left after removing row and col; row 1, for example,
    // gives r = {0, 2, 3}.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row) r[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != col) c[n++] = j;
    auto e = [&](int i, int j) { return static_cast<double>(m.m[r[i]][c[j]]); };
    const double minor = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
                         e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
                         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
    // Sign (-1)^(row + col): element (0, 1) gets its minor negated, while (1, 1) keeps it.
    return ((row + col) & 1) ? -minor : minor;
}

// Laplace expansion along row 0: the four row-0 elements times their cofactors, summed in double.
double DeterminantDouble(const Matrix44& m)
{
    double det = 0.0;
    for (int j = 0; j < 4; ++j) det += m.m[0][j] * Cofactor(m, 0, j);
    return det;
}

}  // namespace

void Matrix33::SetIdentity(Matrix33* out) { Set(out, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f); }

void Matrix33::Set(Matrix33* out, float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                   float m21, float m22)
{
    *out = {{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

void Matrix33::Transpose(const Matrix33* m, Matrix33* out)
{
    // Copying first lets out be m. Transposing in place would otherwise overwrite element (0, 1)
    // with (1, 0) before element (1, 0) reads it.
    const Matrix33 in = *m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] = in.m[j][i];
}

void Matrix33::ToEuler(const Matrix33* m, Vector3* angles)
{
    EulerAngles e;
    // Order 0 means static axes, no repetition, even parity and inner axis x, so the angles come
    // back as turns about x, then y, then z.
    Detail::EulerFromMatrix33(*m, 0, kEulerGimbalLimit, &e);
    *angles = {e.x, e.y, e.z};
}

void Matrix44::Mul(const Matrix44* a, const Matrix44* b, Matrix44* out)
{
    // The product goes into r and is copied out only at the end, which lets out be a or b.
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
}

Matrix44* Matrix44::MulInPlace(Matrix44* a, const Matrix44* b)
{
    Mul(a, b, a);
    return a;
}

Matrix44* Matrix44::AddInPlace(Matrix44* a, const Matrix44* b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a->m[i][j] += b->m[i][j];
    return a;
}

void Matrix44::Scale(const Matrix44* m, float s, Matrix44* out)
{
    // Each element is read only by its own write, so out may be m.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = s * m->m[i][j];
}

void Matrix44::SetZero(Matrix44* out) { *out = {}; }

void Matrix44::SetIdentity(Matrix44* out)
{
    const Vector3 one{1.0f, 1.0f, 1.0f};
    MakeScale(&one, out);
}

void Matrix44::Set(Matrix44* out, float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                   float m13, float m20, float m21, float m22, float m23, float m30, float m31, float m32,
                   float m33)
{
    *out = {{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

void Matrix44::MakeScale(const Vector3* s, Matrix44* out)
{
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    MakeScaleTranslation(s, &zero, out);
}

void Matrix44::MakeTranslation(const Vector3* t, Matrix44* out)
{
    const Vector3 one{1.0f, 1.0f, 1.0f};
    MakeScaleTranslation(&one, t, out);
}

void Matrix44::MakeScaleTranslation(const Vector3* s, const Vector3* t, Matrix44* out)
{
    // Scale goes on the diagonal and translation into row 3 with w 1; every other element is 0.
    Set(out, s->x, 0.0f, 0.0f, 0.0f, 0.0f, s->y, 0.0f, 0.0f, 0.0f, 0.0f, s->z, 0.0f, t->x, t->y, t->z, 1.0f);
}

void Matrix44::SetTranslation(Matrix44* m, const Vector3* t)
{
    m->m[3][0] = t->x;
    m->m[3][1] = t->y;
    m->m[3][2] = t->z;
}

Vector3 Matrix44::Translation(const Matrix44* m) { return {m->m[3][0], m->m[3][1], m->m[3][2]}; }

Vector4 Matrix44::GetTranslationRow(const Matrix44* m) { return {m->m[3][0], m->m[3][1], m->m[3][2], m->m[3][3]}; }

void Matrix44::Transpose(const Matrix44* m, Matrix44* out)
{
    const Matrix44 in = *m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = in.m[j][i];
}

float Matrix44::Determinant(const Matrix44* m) { return static_cast<float>(DeterminantDouble(*m)); }

float Matrix44::Inverse(const Matrix44* m, Matrix44* out)
{
    // The determinant and each cofactor quotient stay in double; only the final values are rounded
    // to float.
    const double det = DeterminantDouble(*m);
    // A determinant too small for a float counts as singular, so that a
    // returned 0 always means out was not written.
    const float result = static_cast<float>(det);
    if (result == 0.0f) return 0.0f;
    // The result is built in inv and copied at the end, because the cofactors keep reading *m
    // while it is filled; this lets out be m.
    Matrix44 inv;
    // Adjugate over determinant: cofactor (i, j) lands transposed at (j, i). For diag(2, 2, 2, 1)
    // the determinant is 8 and cofactor (0, 0) is 4, so inv.m[0][0] = 0.5.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inv.m[j][i] = static_cast<float>(Cofactor(*m, i, j) / det);
    *out = inv;
    return result;
}

void Matrix44::InverseRigid(const Matrix44* m, Matrix44* out)
{
    // The transposed 3 x 3 block is the inverse rotation only when the block is orthonormal. m is
    // copied so that out may be m.
    const Matrix44 in = *m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out->m[i][j] = in.m[j][i];
        out->m[i][3] = 0.0f;
        // Row 3 becomes -(t . row i) for each i, which is -t times the transposed block; a pure
        // translation (1, 2, 3) gives (-1, -2, -3).
        out->m[3][i] = -(in.m[3][0] * in.m[i][0] + in.m[3][1] * in.m[i][1] + in.m[3][2] * in.m[i][2]);
    }
    out->m[3][3] = 1.0f;
}

void Matrix44::LookAt(const Vector3* eye, const Vector3* target, const Vector3* up, Matrix44* out)
{
    Vector3 axis[3];
    // axis[2] points from target to eye, so the view looks along -z. An eye equal to target gives
    // a zero vector and an infinite inverse length.
    axis[2] = Detail::Sub3(*eye, *target);
    axis[2] = Detail::Scale3(axis[2], Vector3::InverseLength(&axis[2]));
    // The x axis is up x z, then normalised. An up parallel to eye - target makes it zero.
    Vector3::Cross3(up, &axis[2], &axis[0]);
    axis[0] = Detail::Scale3(axis[0], Vector3::InverseLength(&axis[0]));
    Vector3::Cross3(&axis[2], &axis[0], &axis[1]);
    // The axes become the columns; row 3 = (-eye, 0) x that rotation.
    SetIdentity(out);
    for (int i = 0; i < 3; ++i) {
        out->m[0][i] = axis[i].x;
        out->m[1][i] = axis[i].y;
        out->m[2][i] = axis[i].z;
        // Element i of row 3 is -(eye . axis[i]), so the eye maps to the origin. For example, eye
        // (0, 0, 5), target at the origin and up (0, 1, 0) give axes x, y, z and row 3 = (0, 0,
        // -5).
        out->m[3][i] = -eye->x * axis[i].x + -eye->y * axis[i].y + -eye->z * axis[i].z;
    }
}

void Matrix44::RotationX(float angle, Matrix44* out)
{
    const float c = std::cos(angle), s = std::sin(angle);
    SetIdentity(out);
    // Row 1 = (0, c, s) and row 2 = (0, -s, c): a positive angle turns the y axis towards +z.
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
}

void Matrix44::RotationY(float angle, Matrix44* out)
{
    const float c = std::cos(angle), s = std::sin(angle);
    SetIdentity(out);
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
}

void Matrix44::FromEuler(const Vector3* angles, Matrix44* out)
{
    const EulerAngles e{angles->x, angles->y, angles->z, 0};
    e.ToMatrix44(out);
}

void Matrix44::ToEuler(const Matrix44* m, Vector3* angles)
{
    const Matrix33 r = Detail::RotationBlock(*m);
    Matrix33::ToEuler(&r, angles);
}

void Matrix44::ToQuaternion(const Matrix44* m, Quaternion* out)
{
    const auto& e = m->m;
    // tr = trace + 1, which is 4 w^2 for the matrix of a unit quaternion. For the identity, tr =
    // 4, root = 2, w = 1, s = 0.25 and the vector part is 0.
    const float tr = e[0][0] + e[1][1] + e[2][2] + 1.0f;
    if (tr > 0.0f) {
        const float root = std::sqrt(tr);
        // s = 1 / (4 w). The differences of opposite off-diagonal elements are 4 x w, 4 y w and 4
        // z w, so each product gives x, y or z.
        const float s = 0.5f / root;
        *out = {s * (e[1][2] - e[2][1]), s * (e[2][0] - e[0][2]), s * (e[0][1] - e[1][0]), root / 2.0f};
    } else if (e[1][1] < e[0][0] && e[2][2] < e[0][0]) {
        const float r = std::sqrt(e[0][0] - (e[1][1] + e[2][2]) + 1.0f);
        const float s = 0.5f / r;
        *out = {r / 2.0f, s * (e[1][0] + e[0][1]), s * (e[2][0] + e[0][2]), s * (e[1][2] - e[2][1])};
    } else if (e[2][2] < e[1][1]) {
        const float r = std::sqrt(e[1][1] - (e[2][2] + e[0][0]) + 1.0f);
        const float s = 0.5f / r;
        *out = {s * (e[1][0] + e[0][1]), r / 2.0f, s * (e[2][1] + e[1][2]), s * (e[2][0] - e[0][2])};
    } else {
        const float r = std::sqrt(e[2][2] - (e[0][0] + e[1][1]) + 1.0f);
        const float s = 0.5f / r;
        *out = {s * (e[2][0] + e[0][2]), s * (e[2][1] + e[1][2]), r / 2.0f, s * (e[0][1] - e[1][0])};
    }
}

void Matrix44::Compose(const Vector3* scale, const Quaternion* q, const Vector3* t, Matrix44* out)
{
    Matrix33 r;
    Quaternion::ToMatrix33(q, &r);
    const float s[3] = {scale->x, scale->y, scale->z};
    for (int i = 0; i < 3; ++i) {
        // Row i of the rotation is scaled by s[i], so with row vectors the scale acts before the
        // rotation.
        for (int j = 0; j < 3; ++j) out->m[i][j] = r.m[i][j] * s[i];
        // Column 3 and row 3 are written explicitly, because out is never cleared first.
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = t->x;
    out->m[3][1] = t->y;
    out->m[3][2] = t->z;
    out->m[3][3] = 1.0f;
}

void Matrix44::ComposeScaleRotation(const Vector3* scale, const Quaternion* q, Matrix44* out)
{
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    Compose(scale, q, &zero, out);
}

void Matrix44::ComposeRotationTranslation(const Quaternion* q, const Vector3* t, Matrix44* out)
{
    const Vector3 one{1.0f, 1.0f, 1.0f};
    Compose(&one, q, t, out);
}

void Orthonormalize(Vector4 rows[3])
{
    Detail::Normalize4(&rows[0], &rows[0]);
    Detail::Normalize4(&rows[1], &rows[1]);
    // Vector3::Cross writes w = 0, so rows 2 and 1 leave with w 0 while row 0 keeps its normalised
    // w.
    Vector3::Cross(&rows[0], &rows[1], &rows[2]);
    Detail::Normalize4(&rows[2], &rows[2]);
    Vector3::Cross(&rows[2], &rows[0], &rows[1]);
}

}  // namespace ZK::Math
