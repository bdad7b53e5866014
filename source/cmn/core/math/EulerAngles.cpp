// Euler angles with a selectable axis order. The conversions are the classic
// ones for column-vector matrices; the matrices here hold row vectors, so
// element [r][c] of a column-vector matrix is element [c][r] here.
#include "cmn/core/math/EulerAngles.h"

#include "cmn/core/math/Detail.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <cmath>
#include <utility>

namespace ZK::Math {

namespace {

// The bound FromMatrix33 passes: a middle-angle term at or below it counts as gimbal lock.
constexpr float kGimbalLimit = 0.00001f;

// Column-vector rotation matrix of the angles.
void ColumnMatrix(const EulerAngles& e, float c[3][3])
{
    // frame swaps the first and third angles and parity negates all three, the inverse of what
    // EulerFromMatrix33 does after extraction.
    const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(e.order);
    float ti = e.x, tj = e.y, th = e.z;
    if (o.frame) std::swap(ti, th);
    if (o.parity) {
        ti = -ti;
        tj = -tj;
        th = -th;
    }
    const float ci = std::cos(ti), cj = std::cos(tj), ch = std::cos(th);
    const float si = std::sin(ti), sj = std::sin(tj), sh = std::sin(th);
    const float cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    const int i = o.i, j = o.j, k = o.k;
    // Repetition selects the form whose first and last rotations share an axis; otherwise the
    // three axes all differ.
    if (o.repetition) {
        c[i][i] = cj;      c[i][j] = sj * si;        c[i][k] = sj * ci;
        c[j][i] = sj * sh; c[j][j] = -cj * ss + cc;  c[j][k] = -cj * cs - sc;
        c[k][i] = -sj * ch; c[k][j] = cj * sc + cs;  c[k][k] = cj * cc - ss;
    } else {
        c[i][i] = cj * ch; c[i][j] = sj * sc - cs;   c[i][k] = sj * cc + ss;
        c[j][i] = cj * sh; c[j][j] = sj * ss + cc;   c[j][k] = sj * cs - sc;
        c[k][i] = -sj;     c[k][j] = cj * si;        c[k][k] = cj * ci;
    }
}

}  // namespace

void Detail::EulerFromMatrix33(const Matrix33& m, std::int32_t order, float gimbalLimit, EulerAngles* out)
{
    const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(order);
    // M(r, c) is the column-vector matrix's element.
    auto M = [&m](int r, int c) { return m.m[c][r]; };
    const int i = o.i, j = o.j, k = o.k;
    float x, y, z;
    if (o.repetition) {
        // s is the magnitude of the middle angle's sine; at or below gimbalLimit the outer angles
        // cannot be told apart, so x takes their combination and z is 0.
        const float s = std::sqrt(M(i, j) * M(i, j) + M(i, k) * M(i, k));
        if (s > gimbalLimit) {
            x = std::atan2(M(i, j), M(i, k));
            y = std::atan2(s, M(i, i));
            z = std::atan2(M(j, i), -M(k, i));
        } else {
            x = std::atan2(-M(j, k), M(j, j));
            y = std::atan2(s, M(i, i));
            z = 0.0f;
        }
    } else {
        // c is the magnitude of the middle angle's cosine, the counterpart of s in the
        // repeated-axis branch.
        const float c = std::sqrt(M(i, i) * M(i, i) + M(j, i) * M(j, i));
        if (c > gimbalLimit) {
            x = std::atan2(M(k, j), M(k, k));
            y = std::atan2(-M(k, i), c);
            z = std::atan2(M(j, i), M(i, i));
        } else {
            x = std::atan2(-M(j, k), M(j, j));
            y = std::atan2(-M(k, i), c);
            z = 0.0f;
        }
    }
    // Negating and then swapping undoes ColumnMatrix's swap-then-negate, so the angles come back
    // in the order's own meaning.
    if (o.parity) {
        x = -x;
        y = -y;
        z = -z;
    }
    if (o.frame) std::swap(x, z);
    *out = {x, y, z, order};
}

EulerAngles::OrderAxes EulerAngles::GetOrderAxes(std::int32_t order)
{
    // Bits 3 and 4 give the inner axis (code 3 maps to axis 0 like code 0), bit 2 parity, bit 1
    // repetition and bit 0 frame.
    static constexpr int kInner[4] = {0, 1, 2, 0};
    static constexpr int kNext[4] = {1, 2, 0, 1};
    const auto code = static_cast<std::uint32_t>(order);
    OrderAxes o;
    o.frame = code & 1;
    o.repetition = (code >> 1) & 1;
    o.parity = (code >> 2) & 1;
    o.i = kInner[(code >> 3) & 3];
    // Parity picks the next axis forward or back: i = 0 gives j = 1, k = 2 with parity 0, and j =
    // 2, k = 1 with parity 1.
    o.j = kNext[o.i + o.parity];
    o.k = kNext[o.i + 1 - o.parity];
    o.h = o.repetition ? o.k : o.i;
    return o;
}

void EulerAngles::FromMatrix44(const Matrix44* m, std::int32_t axisOrder)
{
    // Only the upper-left 3 x 3 block is read; the translation row and column are ignored.
    const Matrix33 r = Detail::RotationBlock(*m);
    FromMatrix33(&r, axisOrder);
}

void EulerAngles::FromMatrix33(const Matrix33* m, std::int32_t axisOrder)
{
    Detail::EulerFromMatrix33(*m, axisOrder, kGimbalLimit, this);
}

void EulerAngles::FromQuaternion(const Quaternion* q, std::int32_t axisOrder)
{
    Matrix33 r;
    Quaternion::ToMatrix33(q, &r);
    FromMatrix33(&r, axisOrder);
}

void EulerAngles::ToQuaternion(Quaternion* out) const
{
    const OrderAxes o = GetOrderAxes(order);
    float ti = x, tj = y, th = z;
    if (o.frame) std::swap(ti, th);
    // Only the middle half angle is negated here; the matching sign flip of the j component
    // follows after the products.
    if (o.parity) tj = -tj;
    ti *= 0.5f;
    tj *= 0.5f;
    th *= 0.5f;
    const float ci = std::cos(ti), cj = std::cos(tj), ch = std::cos(th);
    const float si = std::sin(ti), sj = std::sin(tj), sh = std::sin(th);
    const float cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    // a holds x, y and z by axis index, so i, j and k place each product on its own axis.
    float a[3], w;
    if (o.repetition) {
        a[o.i] = cj * (cs + sc);
        a[o.j] = sj * (cc + ss);
        a[o.k] = sj * (cs - sc);
        w = cj * (cc - ss);
    } else {
        a[o.i] = cj * sc - sj * cs;
        a[o.j] = cj * ss + sj * cc;
        a[o.k] = cj * cs - sj * sc;
        w = cj * cc + sj * ss;
    }
    if (o.parity) a[o.j] = -a[o.j];
    *out = {a[0], a[1], a[2], w};
}

void EulerAngles::ToMatrix33(Matrix33* out) const
{
    float c[3][3];
    ColumnMatrix(*this, c);
    // Writing c[r][col] into m[col][r] turns the column-vector result into the row-vector layout.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) out->m[col][r] = c[r][col];
}

void EulerAngles::ToMatrix44(Matrix44* out) const
{
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    // The origin with w = 1 yields a pure rotation whose bottom row is (0, 0, 0, 1).
    ToMatrix44WithTranslation4(out, &origin);
}

void EulerAngles::ToRotation44(Matrix44* out) const
{
    Matrix33 r;
    ToMatrix33(&r);
    // Only the 3 x 3 block is written; the fourth row and column keep whatever out held.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] = r.m[i][j];
}

void EulerAngles::ToMatrix44ViaQuaternion(Matrix44* out) const
{
    Quaternion q;
    ToQuaternion(&q);
    Quaternion::ToMatrix44(&q, out);
}

void EulerAngles::ToMatrix44WithTranslation(Matrix44* out, const Vector3* t) const
{
    const Vector4 row{t->x, t->y, t->z, 1.0f};
    ToMatrix44WithTranslation4(out, &row);
}

void EulerAngles::ToMatrix44WithTranslation4(Matrix44* out, const Vector4* t) const
{
    ToRotation44(out);
    // The translation goes in the fourth row, as matrices here hold row vectors, and its w becomes
    // m[3][3].
    out->m[0][3] = out->m[1][3] = out->m[2][3] = 0.0f;
    out->m[3][0] = t->x;
    out->m[3][1] = t->y;
    out->m[3][2] = t->z;
    out->m[3][3] = t->w;
}

}  // namespace ZK::Math
