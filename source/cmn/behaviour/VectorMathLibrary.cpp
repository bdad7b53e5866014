// The vectormath library (1250): vectors, 4 x 4 matrices of row vectors
// (v' = v x M, translation in row 3, element [r][c] at 4r + c), quaternions
// (x, y, z, w; w the scalar part) and Euler angle triples. All arithmetic is
// in floats; nothing clamps its inputs or guards a division, so degenerate
// inputs give not-a-number values and no error.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace YOM {
namespace {
namespace vectormath {

constexpr float kPi = std::bit_cast<float>(0x40490FDBu);
constexpr float kTwoPi = std::bit_cast<float>(0x40C90FDBu);
// Below this angle (5 degrees) the spherical blend is the normalised one.
constexpr float kSlerpLinearAngle = 0.08726647f;

// Read from argument slots by Arg and written to the result slot by WriteResult; Euler triples use
// the same three floats, so the vector functions serve them too.
struct Vec3 {
    float x, y, z;
};
// Two floats, the Vector2 result of VecToVec2.
struct Vec2 {
    float x, y;
};
// QuatRow0 to QuatRow2, QuatMultiply and MatrixToQuaternion all take the scalar from w and the
// vector part from x, y, z in that order.
struct Quat {
    float x, y, z, w;
};
// At is used wherever a named row or column matters; the elementwise operations (MatScale, MatAdd,
// MatSub, MatEqual) walk m directly, since for them the layout does not matter.
struct Mat {
    float m[16];
    float& At(int row, int column) { return m[4 * row + column]; }
    float At(int row, int column) const { return m[4 * row + column]; }
};

// Reads argument index as T; the argument types listed for the function in kFunctions fix which T
// each index must be read as.
template <typename T>
T Arg(void* const* arguments, int index)
{
    return ArgumentValue<T>(arguments, index);
}

Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// Example: (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32.
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// Divides each component by the length. Example: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
Vec3 Normalized(Vec3 a) { return Scale(a, 1 / Length(a)); }
// Right-handed: Cross((1, 0, 0), (0, 1, 0)) is (0, 0, 1), which makes the rotation helpers below
// turn the first vector toward the second.
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The cosine rule, so the result lies in 0 to pi and the inputs need not be unit length. Example:
// (1, 0, 0) and (0, 2, 0) give acos(0), a quarter turn.
float AngleBetween(Vec3 a, Vec3 b) { return std::acos(Dot(a, b) / (Length(a) * Length(b))); }

Quat QAdd(Quat a, Quat b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Quat QSub(Quat a, Quat b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Quat QScale(Quat a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float QDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float QLength(Quat a) { return std::sqrt(QDot(a, a)); }
// Divides by the four-component length, putting q on the unit sphere that the rotation formulas
// below assume.
Quat QNormalized(Quat a) { return QScale(a, 1 / QLength(a)); }

Mat Identity()
{
    Mat r{};
    for (int i = 0; i < 4; ++i) r.At(i, i) = 1;
    return r;
}

// The rows of q's rotation matrix.
Vec3 QuatRow0(Quat q) { return {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.z * q.w), 2 * (q.x * q.z - q.y * q.w)}; }
// For a unit q, row i is where axis i goes under v x R(q). Example: the identity quaternion (0, 0,
// 0, 1) gives (1, 0, 0), (0, 1, 0) and (0, 0, 1).
Vec3 QuatRow1(Quat q) { return {2 * (q.x * q.y - q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.x * q.w)}; }
Vec3 QuatRow2(Quat q) { return {2 * (q.x * q.z + q.y * q.w), 2 * (q.y * q.z - q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y)}; }

// Rows 0 to 2 from three vectors, fourth column 0, row 3 (0, 0, 0, 1).
Mat FromRows(Vec3 r0, Vec3 r1, Vec3 r2)
{
    // Starting from Identity leaves row 3 and the fourth column as the identity has them; only the
    // 3 x 3 block is overwritten below.
    Mat r = Identity();
    const Vec3 rows[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        r.At(i, 0) = rows[i].x;
        r.At(i, 1) = rows[i].y;
        r.At(i, 2) = rows[i].z;
    }
    return r;
}

// Columns 0 to 2 only, so Row(m, 3) is the translation without the element at [3][3].
Vec3 Row(const Mat& m, int row) { return {m.At(row, 0), m.At(row, 1), m.At(row, 2)}; }

// Rotation about the normalised axis by the angle; exactly 0 gives the
// identity.
Mat AxisRotation(Vec3 axis, float angle)
{
    // Returning before Normalized means a zero axis with a zero angle still gives the identity;
    // VectorToVectorMatrix meets exactly this when both directions agree.
    if (angle == 0) return Identity();
    const Vec3 n = Normalized(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1 - c;
    // The axis-angle rotation written for row vectors, so the sine terms sit mirrored from the
    // column-vector form. Example: axis (0, 0, 1), angle a quarter turn: c = 0, s = 1, and row 0
    // is (0, 1, 0), taking x to y.
    return FromRows({c + k * n.x * n.x, k * n.x * n.y + s * n.z, k * n.x * n.z - s * n.y},
                    {k * n.x * n.y - s * n.z, c + k * n.y * n.y, k * n.y * n.z + s * n.x},
                    {k * n.x * n.z + s * n.y, k * n.y * n.z - s * n.x, c + k * n.z * n.z});
}

// a . b > 0 blends toward b, otherwise (0 included) toward -b; normalised.
Quat NormalisedBlend(Quat a, Quat b, float t)
{
    // A positive dot gives a + t(b - a); otherwise a - t(a + b), which is a + t(-b - a), blending
    // toward -b, the same rotation as b. Example: a = (0, 0, 0, 1), b = (0, 0, 0, -1), t = 0.5:
    // the dot is -1, a + b is zero, so the result is a.
    const Quat r = QDot(a, b) > 0 ? QAdd(a, QScale(QSub(b, a), t)) : QSub(a, QScale(QAdd(a, b), t));
    // The straight blend is shorter than unit length between its ends; normalising puts it back on
    // the unit sphere.
    return QNormalized(r);
}

// Vectors.
void GetX(void** a, void* r, int) { WriteResult(r, Arg<Vec3>(a, 0).x); }
void GetY(void** a, void* r, int) { WriteResult(r, Arg<Vec3>(a, 0).y); }
void GetZ(void** a, void* r, int) { WriteResult(r, Arg<Vec3>(a, 0).z); }
// SetEuler uses this too, so the three angles fill x, y, z in argument order.
void SetVector(void** a, void* r, int) { WriteResult(r, Vec3{Arg<float>(a, 0), Arg<float>(a, 1), Arg<float>(a, 2)}); }
template <int Component>
void SetComponent(void** a, void* r, int)
{
    // v is a copy; the conditional selects a reference to the component picked by the template
    // argument, which the second argument replaces while the other two are kept.
    Vec3 v = Arg<Vec3>(a, 0);
    (Component == 0 ? v.x : Component == 1 ? v.y : v.z) = Arg<float>(a, 1);
    WriteResult(r, v);
}
void VecEqual(void** a, void* r, int)
{
    const Vec3 u = Arg<Vec3>(a, 0);
    const Vec3 v = Arg<Vec3>(a, 1);
    // Exact comparison with no tolerance; a not-a-number component makes the vector unequal even
    // to itself.
    WriteBoolResult(r, u.x == v.x && u.y == v.y && u.z == v.z);
}
void VecAdd(void** a, void* r, int) { WriteResult(r, Add(Arg<Vec3>(a, 0), Arg<Vec3>(a, 1))); }
void VecSub(void** a, void* r, int) { WriteResult(r, Sub(Arg<Vec3>(a, 0), Arg<Vec3>(a, 1))); }
void VecScale(void** a, void* r, int) { WriteResult(r, Scale(Arg<Vec3>(a, 0), Arg<float>(a, 1))); }
// 0 - v rather than v times -1, so a zero component stays +0.
void VecNegate(void** a, void* r, int) { WriteResult(r, Sub(Vec3{0, 0, 0}, Arg<Vec3>(a, 0))); }
void VecNormalize(void** a, void* r, int) { WriteResult(r, Normalized(Arg<Vec3>(a, 0))); }
void VecDot(void** a, void* r, int) { WriteResult(r, Dot(Arg<Vec3>(a, 0), Arg<Vec3>(a, 1))); }
void VecCross(void** a, void* r, int) { WriteResult(r, Cross(Arg<Vec3>(a, 0), Arg<Vec3>(a, 1))); }
void VecAngle(void** a, void* r, int) { WriteResult(r, AngleBetween(Arg<Vec3>(a, 0), Arg<Vec3>(a, 1))); }
void VecLength(void** a, void* r, int) { WriteResult(r, Length(Arg<Vec3>(a, 0))); }
void VecLerp(void** a, void* r, int)
{
    const Vec3 u = Arg<Vec3>(a, 0);
    // u + t(v - u): t = 0 gives u, t = 1 gives v, and t outside 0 to 1 extrapolates. Example: u =
    // (0, 0, 0), v = (10, 0, 0), t = 0.25 gives (2.5, 0, 0).
    WriteResult(r, Add(u, Scale(Sub(Arg<Vec3>(a, 1), u), Arg<float>(a, 2))));
}
void VecDamp(void** a, void* r, int)
{
    const float t = Arg<float>(a, 2);
    // The same line as VecLerp, weighted per end: u(1 - t) + v t. At t = 1 the u term vanishes, so
    // the result is v itself.
    WriteResult(r, Add(Scale(Arg<Vec3>(a, 0), 1 - t), Scale(Arg<Vec3>(a, 1), t)));
}
// (x, y, z, 1) x M: the translation applies.
void VecByMatrix(void** a, void* r, int)
{
    const Vec3 v = Arg<Vec3>(a, 0);
    const Mat m = Arg<Mat>(a, 1);
    Vec3 out;
    float* o[3] = {&out.x, &out.y, &out.z};
    // Column c sums rows 0 to 2 weighted by x, y, z plus row 3 with weight 1; column 3 is never
    // read. Example: the identity with row 3 set to (5, 0, 0, 1) moves (1, 2, 3) to (6, 2, 3).
    for (int c = 0; c < 3; ++c) *o[c] = v.x * m.At(0, c) + v.y * m.At(1, c) + v.z * m.At(2, c) + m.At(3, c);
    WriteResult(r, out);
}
// v x R(q), written out.
void VecByQuaternion(void** a, void* r, int)
{
    const Vec3 v = Arg<Vec3>(a, 0);
    const Quat q = Arg<Quat>(a, 1);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each component is v dotted with a column of the QuatRow matrix, the same as summing its rows
    // weighted by v, with no matrix built. Example: q = (0, 0, s, s), s = sqrt(0.5), takes (1, 0,
    // 0) to (0, 1, 0).
    WriteResult(r, Vec3{(1 - 2 * (y * y + z * z)) * v.x + 2 * (x * y - z * w) * v.y + 2 * (x * z + y * w) * v.z,
                        2 * (x * y + z * w) * v.x + (1 - 2 * (x * x + z * z)) * v.y + 2 * (y * z - x * w) * v.z,
                        2 * (x * z - y * w) * v.x + 2 * (y * z + x * w) * v.y + (1 - 2 * (x * x + y * y)) * v.z});
}
void VecToVec2(void** a, void* r, int)
{
    const Vec3 v = Arg<Vec3>(a, 0);
    WriteResult(r, Vec2{v.x, v.y});
}

// Matrices.
void MatrixToQuaternion(void** a, void* r, int)
{
    const Mat m = Arg<Mat>(a, 0);
    const float m00 = m.At(0, 0), m11 = m.At(1, 1), m22 = m.At(2, 2);
    // With a non-negative trace w is large enough to divide by; otherwise the largest diagonal
    // element picks which of x, y, z is solved first, keeping s away from zero.
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace >= 0) {
        // Example: the identity has trace 3, so s = 2, w = 0.5 x 2 = 1 and the three differences
        // are 0, giving (0, 0, 0, 1).
        const float s = std::sqrt(trace + 1);
        // For a unit quaternion's matrix, m[1][2] - m[2][1] is 4xw and s is 2w, so dividing by 2s
        // yields x; the other two differences give y and z the same way.
        q = {(m.At(1, 2) - m.At(2, 1)) * 0.5f / s, (m.At(2, 0) - m.At(0, 2)) * 0.5f / s,
             (m.At(0, 1) - m.At(1, 0)) * 0.5f / s, 0.5f * s};
    } else {
        const float larger = m11 > m00 ? m11 : m00;
        // Ties favour the lower index: m22 must exceed both others, and m11 must exceed m00.
        // Example: diagonal (-1, -1, 1), a half turn about z, has trace -1 and picks 2, where s =
        // 2 gives (0, 0, 1, 0).
        const int largest = m22 > larger ? 2 : m11 > m00 ? 1 : 0;
        if (largest == 0) {
            // Here s is 2|x| for a unit quaternion's matrix; the sums of mirrored elements give
            // the other vector parts and their difference gives w.
            const float s = std::sqrt(m00 - m11 - m22 + 1);
            q = {0.5f * s, (m.At(1, 0) + m.At(0, 1)) * 0.5f / s, (m.At(2, 0) + m.At(0, 2)) * 0.5f / s,
                 (m.At(1, 2) - m.At(2, 1)) * 0.5f / s};
        } else if (largest == 1) {
            const float s = std::sqrt(m11 - m22 - m00 + 1);
            q = {(m.At(1, 0) + m.At(0, 1)) * 0.5f / s, 0.5f * s, (m.At(1, 2) + m.At(2, 1)) * 0.5f / s,
                 (m.At(2, 0) - m.At(0, 2)) * 0.5f / s};
        } else {
            const float s = std::sqrt(m22 - m11 - m00 + 1);
            q = {(m.At(2, 0) + m.At(0, 2)) * 0.5f / s, (m.At(1, 2) + m.At(2, 1)) * 0.5f / s, 0.5f * s,
                 (m.At(0, 1) - m.At(1, 0)) * 0.5f / s};
        }
    }
    WriteResult(r, q);
}
void QuaternionToMatrix(void** a, void* r, int)
{
    const Quat q = Arg<Quat>(a, 0);
    // Only the 3 x 3 block comes from q, used as given without normalising; row 3 and the fourth
    // column stay as in the identity.
    WriteResult(r, FromRows(QuatRow0(q), QuatRow1(q), QuatRow2(q)));
}
void MatEqual(void** a, void* r, int)
{
    const Mat m = Arg<Mat>(a, 0);
    const Mat n = Arg<Mat>(a, 1);
    bool equal = true;
    // All 16 elements, the translation row and fourth column included, each compared exactly.
    for (int i = 0; i < 16; ++i) equal = equal && m.m[i] == n.m[i];
    WriteBoolResult(r, equal);
}
void SetPosition(void** a, void* r, int)
{
    Mat m = Arg<Mat>(a, 0);
    const Vec3 v = Arg<Vec3>(a, 1);
    // Row 3 becomes (v, 1), replacing whatever it held; rows 0 to 2 stay as they were.
    m.At(3, 0) = v.x;
    m.At(3, 1) = v.y;
    m.At(3, 2) = v.z;
    m.At(3, 3) = 1;
    WriteResult(r, m);
}
template <int R>
void GetRow(void** a, void* r, int)
{
    // R is 3 for GetPosition and 0 to 2 for GetX, GetY and GetZ; each drops column 3.
    WriteResult(r, Row(Arg<Mat>(a, 0), R));
}
// The view of an eye at the origin looking along v, rolled by r about it.
void LookMatrix(void** a, void* r, int)
{
    const Vec3 v = Arg<Vec3>(a, 0);
    const float roll = Arg<float>(a, 1);
    // The up direction is the y axis turned by roll in the x-y plane: roll 0 gives (0, 1, 0).
    const Vec3 up = {-std::sin(roll), std::cos(roll), 0};
    // zaxis points from v back toward the eye, so the view looks down the frame's negative z.
    const Vec3 zaxis = Normalized(Sub(Vec3{0, 0, 0}, v));
    // xaxis is normalised; yaxis needs no normalising because zaxis and xaxis are unit and
    // perpendicular, completing a right-handed orthonormal frame.
    const Vec3 xaxis = Normalized(Cross(up, zaxis));
    const Vec3 yaxis = Cross(zaxis, xaxis);
    // Column j holds axis j.
    WriteResult(r, FromRows({xaxis.x, yaxis.x, zaxis.x}, {xaxis.y, yaxis.y, zaxis.y}, {xaxis.z, yaxis.z, zaxis.z}));
}
void XRotation(void** a, void* r, int)
{
    const float angle = Arg<float>(a, 0);
    const float c = std::cos(angle), s = std::sin(angle);
    // Same signs as AxisRotation about (1, 0, 0): a quarter turn makes row 1 (0, 0, 1), taking y
    // to z.
    WriteResult(r, FromRows({1, 0, 0}, {0, c, s}, {0, -s, c}));
}
void YRotation(void** a, void* r, int)
{
    const float angle = Arg<float>(a, 0);
    const float c = std::cos(angle), s = std::sin(angle);
    // Same signs as AxisRotation about (0, 1, 0): a quarter turn makes row 0 (0, 0, -1), taking x
    // to negative z.
    WriteResult(r, FromRows({c, 0, -s}, {0, 1, 0}, {s, 0, c}));
}
void ZRotation(void** a, void* r, int)
{
    const float angle = Arg<float>(a, 0);
    const float c = std::cos(angle), s = std::sin(angle);
    // Same signs as AxisRotation about (0, 0, 1): a quarter turn makes row 0 (0, 1, 0), taking x
    // to y.
    WriteResult(r, FromRows({c, s, 0}, {-s, c, 0}, {0, 0, 1}));
}
void AxisRotate(void** a, void* r, int) { WriteResult(r, AxisRotation(Arg<Vec3>(a, 0), Arg<float>(a, 1))); }
// Equal directions give the identity, opposite ones a zero axis.
void VectorToVectorMatrix(void** a, void* r, int)
{
    const Vec3 u = Arg<Vec3>(a, 0);
    const Vec3 v = Arg<Vec3>(a, 1);
    // AxisRotation normalises the cross product, and its orientation turns u toward v. Example: u
    // = (1, 0, 0), v = (0, 1, 0) give axis (0, 0, 1) and a quarter turn, which takes u to v.
    WriteResult(r, AxisRotation(Cross(u, v), AngleBetween(u, v)));
}
void Transpose(void** a, void* r, int)
{
    const Mat m = Arg<Mat>(a, 0);
    Mat t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.At(i, j) = m.At(j, i);
    WriteResult(r, t);
}
// The rotation transposed and the translation negated, not rotated: the true
// inverse only for a matrix without rotation.
void Inverse(void** a, void* r, int)
{
    const Mat m = Arg<Mat>(a, 0);
    // Only the 3 x 3 block is transposed; FromRows leaves column 3 zero and [3][3] at 1.
    Mat t = FromRows({m.At(0, 0), m.At(1, 0), m.At(2, 0)}, {m.At(0, 1), m.At(1, 1), m.At(2, 1)},
                     {m.At(0, 2), m.At(1, 2), m.At(2, 2)});
    // Example: a pure translation by (2, 0, 0) gives a translation by (-2, 0, 0).
    t.At(3, 0) = -m.At(3, 0);
    t.At(3, 1) = -m.At(3, 1);
    t.At(3, 2) = -m.At(3, 2);
    WriteResult(r, t);
}
void MatMultiply(void** a, void* r, int)
{
    const Mat m = Arg<Mat>(a, 0);
    const Mat n = Arg<Mat>(a, 1);
    Mat p;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            // Row i of m times column j of n; with row vectors, v x (m n) applies m first and then
            // n.
            for (int k = 0; k < 4; ++k) sum += m.At(i, k) * n.At(k, j);
            p.At(i, j) = sum;
        }
    }
    WriteResult(r, p);
}
void MatScale(void** a, void* r, int)
{
    Mat m = Arg<Mat>(a, 0);
    const float s = Arg<float>(a, 1);
    // Every element, so the translation row and [3][3] are scaled too.
    for (float& e : m.m) e *= s;
    WriteResult(r, m);
}
void MatAdd(void** a, void* r, int)
{
    Mat m = Arg<Mat>(a, 0);
    const Mat n = Arg<Mat>(a, 1);
    // Elementwise on all 16, so two affine matrices sum to one with 2 at [3][3].
    for (int i = 0; i < 16; ++i) m.m[i] += n.m[i];
    WriteResult(r, m);
}
void MatSub(void** a, void* r, int)
{
    Mat m = Arg<Mat>(a, 0);
    const Mat n = Arg<Mat>(a, 1);
    for (int i = 0; i < 16; ++i) m.m[i] -= n.m[i];
    WriteResult(r, m);
}

// Quaternions.
void QuatEqual(void** a, void* r, int)
{
    const Quat p = Arg<Quat>(a, 0);
    const Quat q = Arg<Quat>(a, 1);
    // Exact per component; q and -q are the same rotation yet compare unequal.
    WriteBoolResult(r, p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w);
}
// Where q sends each axis; the identity quaternion gives (1, 0, 0), (0, 1, 0) and (0, 0, 1).
void XDirection(void** a, void* r, int) { WriteResult(r, QuatRow0(Arg<Quat>(a, 0))); }
void YDirection(void** a, void* r, int) { WriteResult(r, QuatRow1(Arg<Quat>(a, 0))); }
void ZDirection(void** a, void* r, int) { WriteResult(r, QuatRow2(Arg<Quat>(a, 0))); }
void QuatLength(void** a, void* r, int) { WriteResult(r, QLength(Arg<Quat>(a, 0))); }
// The Hamilton product a b.
void QuatMultiply(void** a, void* r, int)
{
    const Quat p = Arg<Quat>(a, 0);
    const Quat q = Arg<Quat>(a, 1);
    // Example: i times j is k, so (1, 0, 0, 0) times (0, 1, 0, 0) gives (0, 0, 1, 0).
    WriteResult(r, Quat{p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
                        p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z});
}
void QuatScale(void** a, void* r, int) { WriteResult(r, QScale(Arg<Quat>(a, 0), Arg<float>(a, 1))); }
void AxisAngleQuaternion(void** a, void* r, int)
{
    const Vec3 n = Normalized(Arg<Vec3>(a, 0));
    // A unit quaternion holds the cosine and sine of half its turn. Example: axis (0, 0, 2), angle
    // pi gives (0, 0, 1, 0) up to rounding of the cosine.
    const float half = Arg<float>(a, 1) / 2;
    const float s = std::sin(half);
    WriteResult(r, Quat{n.x * s, n.y * s, n.z * s, std::cos(half)});
}
void VectorToVectorQuaternion(void** a, void* r, int)
{
    const Vec3 u = Arg<Vec3>(a, 0);
    const Vec3 v = Arg<Vec3>(a, 1);
    const Vec3 n = Normalized(Cross(u, v));
    // Example: u = (1, 0, 0), v = (0, 1, 0): n = (0, 0, 1) and half is pi/4, giving about (0, 0,
    // 0.7071, 0.7071), the turn VecByQuaternion uses to take u to v.
    const float half = AngleBetween(u, v) / 2;
    const float s = std::sin(half);
    WriteResult(r, Quat{n.x * s, n.y * s, n.z * s, std::cos(half)});
}
void QuatAxis(void** a, void* r, int)
{
    const Quat q = Arg<Quat>(a, 0);
    // acos(w) is the half angle and its sine is the length of (x, y, z) for a unit q, so the
    // division yields the unit axis. Example: (0, 0, 0.7071, 0.7071) gives (0, 0, 1).
    WriteResult(r, Scale(Vec3{q.x, q.y, q.z}, 1 / std::sin(std::acos(q.w))));
}
// Twice the half angle, in 0 to 2 pi; q and -q give angles that add up to 2 pi.
void QuatAngle(void** a, void* r, int) { WriteResult(r, 2 * std::acos(Arg<Quat>(a, 0).w)); }
void QuatNormalize(void** a, void* r, int) { WriteResult(r, QNormalized(Arg<Quat>(a, 0))); }
void QuatInverse(void** a, void* r, int)
{
    const Quat q = Arg<Quat>(a, 0);
    // The conjugate divided by the squared length, so this inverts any non-zero q; for a unit q it
    // is just the conjugate.
    WriteResult(r, QScale(Quat{-q.x, -q.y, -q.z, q.w}, 1 / QDot(q, q)));
}
void QuatDot(void** a, void* r, int) { WriteResult(r, QDot(Arg<Quat>(a, 0), Arg<Quat>(a, 1))); }
void QuatNLerp(void** a, void* r, int) { WriteResult(r, NormalisedBlend(Arg<Quat>(a, 0), Arg<Quat>(a, 1), Arg<float>(a, 2))); }
// Along the shorter arc; under 5 degrees apart the normalised blend.
void QuatSLerp(void** a, void* r, int)
{
    Quat p = Arg<Quat>(a, 0);
    const Quat q = Arg<Quat>(a, 1);
    const float t = Arg<float>(a, 2);
    float d = QDot(p, q);
    // Flipping p when the dot is negative keeps the blend on the shorter arc between the same two
    // rotations; for unit inputs d is then in 0 to 1.
    if (d < 0) {
        p = QScale(p, -1);
        d = -d;
    }
    // For unit inputs this d means less than 5 degrees apart, where sin(h) below would be tiny;
    // the normalised blend is used there instead.
    if (d > std::cos(kSlerpLinearAngle)) {
        WriteResult(r, NormalisedBlend(p, q, t));
        return;
    }
    const float h = std::acos(d);
    const float s = std::sin(h);
    // The weights give p at t = 0 and q at t = 1, moving at a constant angular rate between.
    // Example: h = pi/2, t = 0.5 weight each by sin(pi/4), about 0.7071.
    WriteResult(r, QAdd(QScale(p, std::sin((1 - t) * h) / s), QScale(q, std::sin(t * h) / s)));
}

// Euler angles: three angles laid out as a vector, so the vector functions
// serve them where the operation is the same.
// Per angle: a is first moved by one turn when the two lie more than half a
// turn apart, so the blend takes the short way.
void EulerLerp(void** a, void* r, int)
{
    const Vec3 u = Arg<Vec3>(a, 0);
    const Vec3 v = Arg<Vec3>(a, 1);
    const float t = Arg<float>(a, 2);
    auto blend = [t](float from, float to) {
        // Example: from = 3, to = -3 radians differ by 6, more than pi, so from becomes about
        // -3.28 and t = 0.5 gives about -3.14 instead of 0.
        if (from - to > kPi) from -= kTwoPi;
        else if (from - to < -kPi) from += kTwoPi;
        // Only from is moved and the result is not wrapped, so it can fall outside the range of
        // either input.
        return to * t + (1 - t) * from;
    };
    WriteResult(r, Vec3{blend(u.x, v.x), blend(u.y, v.y), blend(u.z, v.z)});
}

// Each name lists the argument types after the function name and the result type after the double
// underscore, matching the type fields of its entry; the implementation must read arguments of the
// same layout, which lets the Euler entries reuse vector functions.
const NativeFunctionEntry kFunctions[] = {
    {0x9C423B, "GetX_Vector__Float", kTypeFloat, {kTypeVector}, GetX},
    {0x9C487D, "GetY_Vector__Float", kTypeFloat, {kTypeVector}, GetY},
    {0x9C4EBF, "GetZ_Vector__Float", kTypeFloat, {kTypeVector}, GetZ},
    {0x9C59F3, "SetVector_Float_Float_Float__Vector", kTypeVector, {kTypeFloat, kTypeFloat, kTypeFloat}, SetVector},
    {0x9C4A25, "SetX_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeFloat}, SetComponent<0>},
    {0x9C5D47, "SetY_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeFloat}, SetComponent<1>},
    {0x9C5069, "SetZ_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeFloat}, SetComponent<2>},
    {0x9C4AE3, "Equal_Vector_Vector__Bool", kTypeBool, {kTypeVector, kTypeVector}, VecEqual},
    {0x9C404C, "Add_Vector_Vector__Vector", kTypeVector, {kTypeVector, kTypeVector}, VecAdd},
    {0x9C428A, "Subtract_Vector_Vector__Vector", kTypeVector, {kTypeVector, kTypeVector}, VecSub},
    {0x9C5F9D, "Multiply_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeFloat}, VecScale},
    {0x9C5CB0, "Negate_Vector__Vector", kTypeVector, {kTypeVector}, VecNegate},
    {0x9C480A, "Normalize_Vector__Vector", kTypeVector, {kTypeVector}, VecNormalize},
    {0x9C420D, "DotProduct_Vector_Vector__Float", kTypeFloat, {kTypeVector, kTypeVector}, VecDot},
    {0x9C5610, "CrossProduct_Vector_Vector__Vector", kTypeVector, {kTypeVector, kTypeVector}, VecCross},
    {0x9C497C, "GetAngle_Vector_Vector__Angle", kTypeAngle, {kTypeVector, kTypeVector}, VecAngle},
    {0x9C5787, "GetMagnitude_Vector__Float", kTypeFloat, {kTypeVector}, VecLength},
    {0x9C56F5, "Lerp_Vector_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeVector, kTypeFloat}, VecLerp},
    {0x9C562A, "TransformBy_Vector_Matrix__Vector", kTypeVector, {kTypeVector, kTypeMatrix}, VecByMatrix},
    {0x9C5E7B, "TransformBy_Vector_Quaternion__Vector", kTypeVector, {kTypeVector, kTypeQuaternion}, VecByQuaternion},
    {0x9C4A3C, "Convert_Vector__Vector2", kTypeVector2, {kTypeVector}, VecToVec2},
    {0x9C4349, "LinearDamp_Vector_Vector_Float__Vector", kTypeVector, {kTypeVector, kTypeVector, kTypeFloat}, VecDamp},
    {0x9C4176, "Convert_Matrix__Euler", kTypeEuler, {kTypeMatrix}, LeaveResultUnchanged},
    {0x9C45FF, "Convert_Matrix__Quaternion", kTypeQuaternion, {kTypeMatrix}, MatrixToQuaternion},
    {0x9C5BD6, "Convert_Euler__Matrix", kTypeMatrix, {kTypeEuler}, LeaveResultUnchanged},
    {0x9C5427, "Convert_Euler__Quaternion", kTypeQuaternion, {kTypeEuler}, LeaveResultUnchanged},
    {0x9C4F27, "Convert_Quaternion__Euler", kTypeEuler, {kTypeQuaternion}, LeaveResultUnchanged},
    {0x9C457F, "Convert_Quaternion__Matrix", kTypeMatrix, {kTypeQuaternion}, QuaternionToMatrix},
    {0x9C5527, "Equal_Matrix_Matrix__Bool", kTypeBool, {kTypeMatrix, kTypeMatrix}, MatEqual},
    {0x9C5A40, "SetPosition_Matrix_Vector__Matrix", kTypeMatrix, {kTypeMatrix, kTypeVector}, SetPosition},
    {0x9C5D14, "GetPosition_Matrix__Vector", kTypeVector, {kTypeMatrix}, GetRow<3>},
    {0x9C5C3A, "GetX_Matrix__Vector", kTypeVector, {kTypeMatrix}, GetRow<0>},
    {0x9C4A9C, "GetY_Matrix__Vector", kTypeVector, {kTypeMatrix}, GetRow<1>},
    {0x9C58FE, "GetZ_Matrix__Vector", kTypeVector, {kTypeMatrix}, GetRow<2>},
    {0x9C46E4, "GetLookMatrix_Vector_Angle__Matrix", kTypeMatrix, {kTypeVector, kTypeAngle}, LookMatrix},
    {0x9C4E78, "GetXRotationMatrix_Angle__Matrix", kTypeMatrix, {kTypeAngle}, XRotation},
    {0x9C4DFA, "GetYRotationMatrix_Angle__Matrix", kTypeMatrix, {kTypeAngle}, YRotation},
    {0x9C4D7C, "GetZRotationMatrix_Angle__Matrix", kTypeMatrix, {kTypeAngle}, ZRotation},
    {0x9C54C2, "GetAxisRotateMatrix_Vector_Angle__Matrix", kTypeMatrix, {kTypeVector, kTypeAngle}, AxisRotate},
    {0x9C56D8, "GetVectorToVectorMatrix_Vector_Vector__Matrix", kTypeMatrix, {kTypeVector, kTypeVector},
     VectorToVectorMatrix},
    {0x9C5AEA, "Transpose_Matrix__Matrix", kTypeMatrix, {kTypeMatrix}, Transpose},
    {0x9C49A4, "Inverse_Matrix__Matrix", kTypeMatrix, {kTypeMatrix}, Inverse},
    {0x9C4200, "Multiply_Matrix_Matrix__Matrix", kTypeMatrix, {kTypeMatrix, kTypeMatrix}, MatMultiply},
    {0x9C5221, "Multiply_Matrix_Float__Matrix", kTypeMatrix, {kTypeMatrix, kTypeFloat}, MatScale},
    {0x9C4CD2, "Add_Matrix_Matrix__Matrix", kTypeMatrix, {kTypeMatrix, kTypeMatrix}, MatAdd},
    {0x9C52D0, "Subtract_Matrix_Matrix__Matrix", kTypeMatrix, {kTypeMatrix, kTypeMatrix}, MatSub},
    {0x9C5829, "Equal_Quaternion_Quaternion__Bool", kTypeBool, {kTypeQuaternion, kTypeQuaternion}, QuatEqual},
    {0x9C54AD, "GetXDirection_Quaternion__Vector", kTypeVector, {kTypeQuaternion}, XDirection},
    {0x9C5AEF, "GetYDirection_Quaternion__Vector", kTypeVector, {kTypeQuaternion}, YDirection},
    {0x9C4131, "GetZDirection_Quaternion__Vector", kTypeVector, {kTypeQuaternion}, ZDirection},
    {0x9C489A, "GetMagnitude_Quaternion__Float", kTypeFloat, {kTypeQuaternion}, QuatLength},
    {0x9C4F33, "Multiply_Quaternion_Quaternion__Quaternion", kTypeQuaternion, {kTypeQuaternion, kTypeQuaternion},
     QuatMultiply},
    {0x9C5143, "Multiply_Quaternion_Float__Quaternion", kTypeQuaternion, {kTypeQuaternion, kTypeFloat}, QuatScale},
    {0x9C5DA5, "GetAxisAngleQuaternion_Vector_Angle__Quaternion", kTypeQuaternion, {kTypeVector, kTypeAngle},
     AxisAngleQuaternion},
    {0x9C442B, "GetVectorToVectorQuaternion_Vector_Vector__Quaternion", kTypeQuaternion, {kTypeVector, kTypeVector},
     VectorToVectorQuaternion},
    {0x9C51E5, "GetAxis_Quaternion__Vector", kTypeVector, {kTypeQuaternion}, QuatAxis},
    {0x9C4B3D, "GetAngle_Quaternion__Angle", kTypeAngle, {kTypeQuaternion}, QuatAngle},
    {0x9C4AB0, "Normalize_Quaternion__Quaternion", kTypeQuaternion, {kTypeQuaternion}, QuatNormalize},
    {0x9C5D46, "Inverse_Quaternion__Quaternion", kTypeQuaternion, {kTypeQuaternion}, QuatInverse},
    {0x9C5BD3, "DotProduct_Quaternion_Quaternion__Float", kTypeFloat, {kTypeQuaternion, kTypeQuaternion}, QuatDot},
    {0x9C58CA, "NLerp_Quaternion_Quaternion_Float__Quaternion", kTypeQuaternion,
     {kTypeQuaternion, kTypeQuaternion, kTypeFloat}, QuatNLerp},
    {0x9C51F4, "SLerp_Quaternion_Quaternion_Float__Quaternion", kTypeQuaternion,
     {kTypeQuaternion, kTypeQuaternion, kTypeFloat}, QuatSLerp},
    {0x9C5B37, "Equal_Euler_Euler__Bool", kTypeBool, {kTypeEuler, kTypeEuler}, VecEqual},
    {0x9C4164, "SetEuler_Angle_Angle_Angle__Euler", kTypeEuler, {kTypeAngle, kTypeAngle, kTypeAngle}, SetVector},
    {0x9C412A, "SetX_Euler_Angle__Euler", kTypeEuler, {kTypeEuler, kTypeAngle}, SetComponent<0>},
    {0x9C580C, "SetY_Euler_Angle__Euler", kTypeEuler, {kTypeEuler, kTypeAngle}, SetComponent<1>},
    {0x9C4EEE, "SetZ_Euler_Angle__Euler", kTypeEuler, {kTypeEuler, kTypeAngle}, SetComponent<2>},
    {0x9C57D6, "GetX_Euler__Angle", kTypeAngle, {kTypeEuler}, GetX},
    {0x9C59F8, "GetY_Euler__Angle", kTypeAngle, {kTypeEuler}, GetY},
    {0x9C5C1A, "GetZ_Euler__Angle", kTypeAngle, {kTypeEuler}, GetZ},
    {0x9C5078, "Multiply_Euler_Euler__Euler", kTypeEuler, {kTypeEuler, kTypeEuler}, LeaveResultUnchanged},
    {0x9C5BD4, "Inverse_Euler__Euler", kTypeEuler, {kTypeEuler}, LeaveResultUnchanged},
    {0x9C53F3, "Lerp_Euler_Euler_Float__Euler", kTypeEuler, {kTypeEuler, kTypeEuler, kTypeFloat}, EulerLerp},
    {0x9C5307, "LinearDamp_Euler_Euler_Float__Euler", kTypeEuler, {kTypeEuler, kTypeEuler, kTypeFloat}, VecDamp},
};
// Holds the table at 74 entries, so adding or removing one means changing this count as well.
static_assert(std::size(kFunctions) == 74);

// Sized from kFunctions, one slot per entry, and handed to g_library together with the table.
NativeFunction* g_functionSlots[std::size(kFunctions)];
// Ties the library id and its two names to the table and slots; the four functions below only
// forward to it.
NativeLibrary g_library(kVectorMathLibraryId, "vectormath", "VectorMathModule", kFunctions, g_functionSlots);

} // namespace vectormath
} // namespace

// These forwards are the only way code outside this file reaches the library, which sits in an
// anonymous namespace.
bool RegisterVectorMathModule() { return vectormath::g_library.RegisterModule(); }
void BindVectorMathLibrary() { vectormath::g_library.Bind(); }
void UnbindVectorMathLibrary() { vectormath::g_library.Unbind(); }
void UnregisterVectorMathModule() { vectormath::g_library.UnregisterModule(); }

} // namespace YOM
