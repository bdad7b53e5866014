// Euler angles with a selectable axis order. The order code packs four fields:
// bit 0 frame (1 rotating axes, 0 static), bit 1 repetition (first axis
// repeated, as x-y-x), bit 2 parity (1 odd), bits 3-4 the inner axis (an index
// into {x, y, z, x}). With static axes the angles x, y and z turn about the
// first, second and third axis in that order; with rotating axes x and z
// trade places.
#pragma once

#include <cstdint>

namespace ZK::Math {

struct Matrix33;
struct Matrix44;
struct Quaternion;
struct Vector3;
struct Vector4;

struct EulerAngles {
    float x, y, z;
    std::int32_t order;

    struct OrderAxes {
        int i, j, k, h;
        int parity, repetition, frame;
    };
    static OrderAxes GetOrderAxes(std::int32_t order);

    // Angles of a rotation matrix for the order, which is stored in this.
    void FromMatrix44(const Matrix44* m, std::int32_t axisOrder);
    void FromMatrix33(const Matrix33* m, std::int32_t axisOrder);
    void FromQuaternion(const Quaternion* q, std::int32_t axisOrder);

    void ToQuaternion(Quaternion* out) const;
    void ToMatrix33(Matrix33* out) const;
    // Rotation with row 3 and column 3 of the identity.
    void ToMatrix44(Matrix44* out) const;
    // Writes only the 3 x 3 block.
    void ToRotation44(Matrix44* out) const;
    void ToMatrix44ViaQuaternion(Matrix44* out) const;
    void ToMatrix44WithTranslation(Matrix44* out, const Vector3* t) const;
    // Row 3 = t including its w.
    void ToMatrix44WithTranslation4(Matrix44* out, const Vector4* t) const;
};

}  // namespace ZK::Math
