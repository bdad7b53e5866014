// Euler angles in every axis order: order codes, conversions to matrices and
// quaternions against rotations composed axis by axis, round trips and the
// gimbal case.
#include "MathExpect.h"

#include "cmn/core/math/EulerAngles.h"

#include <cmath>
#include <string>
#include <vector>

using namespace MathTest;
using ZK::Math::EulerAngles;

namespace {


std::int32_t Code(int inner, int parity, int repetition, int frame)
{
    return (inner << 3) | (parity << 2) | (repetition << 1) | frame;
}

// Every valid order: inner axis x, y or z, each parity, repetition and frame.
std::vector<std::int32_t> AllOrders()
{
    std::vector<std::int32_t> orders;
    for (int inner = 0; inner < 3; ++inner)
        for (int parity = 0; parity < 2; ++parity)
            for (int repetition = 0; repetition < 2; ++repetition)
                for (int frame = 0; frame < 2; ++frame) orders.push_back(Code(inner, parity, repetition, frame));
    return orders;
}

// The rotation an order describes, built axis by axis: with static axes the
// angles x, y, z turn about the first, second and third axis in turn; with
// rotating axes z turns about the first axis first and x about the third last.
Matrix33 Reference(const EulerAngles& e)
{
    const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(e.order);
    const int third = o.repetition ? o.i : o.k;
    const float first = o.frame ? e.z : e.x, last = o.frame ? e.x : e.z;
    return Product(Product(AxisRotation(o.i, first), AxisRotation(o.j, e.y)), AxisRotation(third, last));
}

// Angles inside the range the conversion from a matrix returns for the order.
EulerAngles CanonicalAngles(std::int32_t order)
{
    const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(order);
    float y = 0.5f;
    if (o.repetition) y = o.parity ? -1.1f : 1.1f;
    return {0.3f, y, -0.7f, order};
}

void ExpectAngles(const EulerAngles& expected, const EulerAngles& actual)
{
    EXPECT_EQ(actual.order, expected.order);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

std::string Name(std::int32_t order) { return "order " + std::to_string(order); }

}  // namespace

TEST(MathEulerOrder, AxesFromTheCode)
{
    struct Case {
        std::int32_t code;
        EulerAngles::OrderAxes expected;
    };
    const Case cases[] = {
        {Code(0, 0, 0, 0), {0, 1, 2, 0, 0, 0, 0}},  // x y z, static
        {Code(0, 1, 0, 0), {0, 2, 1, 0, 1, 0, 0}},  // x z y
        {Code(1, 0, 0, 1), {1, 2, 0, 1, 0, 0, 1}},  // y z x, rotating
        {Code(2, 0, 1, 0), {2, 0, 1, 1, 0, 1, 0}},  // z x z
        {Code(2, 1, 1, 1), {2, 1, 0, 0, 1, 1, 1}},  // z y z, rotating
        {Code(3, 0, 0, 0), {0, 1, 2, 0, 0, 0, 0}},  // inner index 3 means x again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.code));
        const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(c.code);
        EXPECT_EQ(o.i, c.expected.i);
        EXPECT_EQ(o.j, c.expected.j);
        EXPECT_EQ(o.k, c.expected.k);
        EXPECT_EQ(o.h, c.expected.h);
        EXPECT_EQ(o.parity, c.expected.parity);
        EXPECT_EQ(o.repetition, c.expected.repetition);
        EXPECT_EQ(o.frame, c.expected.frame);
    }
}

TEST(MathEulerAngles, EveryOrderBuildsTheRotationItNames)
{
    for (std::int32_t order : AllOrders()) {
        SCOPED_TRACE(Name(order));
        const EulerAngles e{0.4f, -0.9f, 1.3f, order};
        const Matrix33 expected = Reference(e);

        Matrix33 m33;
        e.ToMatrix33(&m33);
        ExpectNear(expected, m33);

        Quaternion q;
        e.ToQuaternion(&q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
        Matrix33 fromQ;
        Quaternion::ToMatrix33(&q, &fromQ);
        ExpectNear(expected, fromQ);

        Matrix44 viaQ;
        e.ToMatrix44ViaQuaternion(&viaQ);
        ExpectNear(expected, Block(viaQ));
    }
}

TEST(MathEulerAngles, EveryOrderRoundTripsAwayFromTheGimbal)
{
    for (std::int32_t order : AllOrders()) {
        SCOPED_TRACE(Name(order));
        const EulerAngles e = CanonicalAngles(order);

        Matrix33 m33;
        e.ToMatrix33(&m33);
        EulerAngles back{9, 9, 9, -1};
        back.FromMatrix33(&m33, order);
        ExpectAngles(e, back);

        Matrix44 m44;
        e.ToMatrix44(&m44);
        EulerAngles from44{9, 9, 9, -1};
        from44.FromMatrix44(&m44, order);
        ExpectAngles(e, from44);

        Quaternion q;
        e.ToQuaternion(&q);
        EulerAngles fromQ{9, 9, 9, -1};
        fromQ.FromQuaternion(&q, order);
        ExpectAngles(e, fromQ);
    }
}

TEST(MathEulerAngles, AtTheGimbalTheThirdAngleIsZero)
{
    for (std::int32_t order : AllOrders()) {
        const EulerAngles::OrderAxes o = EulerAngles::GetOrderAxes(order);
        // Non-repeated orders lock at a quarter turn of the middle axis,
        // repeated ones when the middle angle is 0.
        const std::vector<float> middles = o.repetition ? std::vector<float>{0.0f} : std::vector<float>{kHalfPi, -kHalfPi};
        for (float middle : middles) {
            SCOPED_TRACE(Name(order) + " middle " + std::to_string(middle));
            const EulerAngles e{0.6f, middle, -0.4f, order};
            Matrix33 m;
            e.ToMatrix33(&m);
            EulerAngles back;
            back.FromMatrix33(&m, order);
            EXPECT_EQ(o.frame ? back.x : back.z, 0.0f);
            EXPECT_NEAR(back.y, middle, 1e-3f);
            Matrix33 again;
            back.ToMatrix33(&again);
            ExpectNear(m, again);
        }
    }
}

TEST(MathEulerAngles, FourByFourFormsFillOrKeepTheOtherElements)
{
    const EulerAngles e{0.2f, 0.3f, -1.0f, Code(1, 1, 0, 1)};
    Matrix33 r;
    e.ToMatrix33(&r);

    Matrix44 m;
    for (auto& row : m.m)
        for (float& v : row) v = 7;
    e.ToRotation44(&m);
    ExpectNear(r, Block(m), 0);
    EXPECT_EQ(m.m[0][3], 7);
    EXPECT_EQ(m.m[3][0], 7);
    EXPECT_EQ(m.m[3][3], 7);

    e.ToMatrix44(&m);
    ExpectNear(r, Block(m), 0);
    ExpectNear({0, 0, 0, 1}, Vector4{m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]}, 0);
    ExpectNear({0, 0, 0}, Vector3{m.m[0][3], m.m[1][3], m.m[2][3]}, 0);

    for (auto& row : m.m)
        for (float& v : row) v = 7;
    const Vector3 t{1, 2, 3};
    e.ToMatrix44WithTranslation(&m, &t);
    ExpectNear(r, Block(m), 0);
    ExpectNear({1, 2, 3, 1}, Vector4{m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]}, 0);
    ExpectNear({0, 0, 0}, Vector3{m.m[0][3], m.m[1][3], m.m[2][3]}, 0);

    const Vector4 t4{4, 5, 6, 0.5f};
    e.ToMatrix44WithTranslation4(&m, &t4);
    ExpectNear(t4, Vector4{m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]}, 0);
}

TEST(MathMatrixEuler, FromEulerIsTheStaticXyzOrder)
{
    const Vector3 angles{0.25f, -1.2f, 2.0f};
    Matrix44 m;
    Matrix44::FromEuler(&angles, &m);
    const float cx = std::cos(angles.x), sx = std::sin(angles.x), cy = std::cos(angles.y), sy = std::sin(angles.y),
                cz = std::cos(angles.z), sz = std::sin(angles.z);
    Matrix44 expected;
    Matrix44::Set(&expected, cy * cz, cy * sz, -sy, 0, sy * sx * cz - sz * cx, cz * cx + sy * sx * sz, sx * cy, 0,
                  sx * sz + sy * cx * cz, sy * sz * cx - sx * cz, cy * cx, 0, 0, 0, 0, 1);
    ExpectNear(expected, m);

    Vector3 back;
    Matrix44::ToEuler(&m, &back);
    ExpectNear(angles, back);
    Matrix33 m33 = Block(m);
    Matrix33::ToEuler(&m33, &back);
    ExpectNear(angles, back);
}

TEST(MathMatrixEuler, ToEulerTreatsANearlyVerticalFirstRowAsTheGimbal)
{
    // cos(y) is about 0.0005: inside the 0.001 limit of ToEuler, outside the
    // 0.00001 limit of the general conversion.
    const Vector3 angles{0.5f, kHalfPi - 0.0005f, 0.3f};
    Matrix44 m;
    Matrix44::FromEuler(&angles, &m);
    Vector3 back;
    Matrix44::ToEuler(&m, &back);
    EXPECT_EQ(back.z, 0.0f);
    EXPECT_NEAR(back.y, angles.y, 1e-4f);
    Matrix44 again;
    Matrix44::FromEuler(&back, &again);
    ExpectNear(m, again, 1e-3f);

    EulerAngles general;
    general.FromMatrix44(&m, 0);
    EXPECT_NEAR(general.z, 0.3f, 1e-2f);
}
