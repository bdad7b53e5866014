// View camera setters and the matrices built from its position and angles.
#include "cmn/app/framework/ViewCamera.h"

namespace {

// This is added to the yaw, so at yaw 0 the world matrix is still turned half around about the
// second axis.
constexpr float kPi = 3.1415927f;

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// A rotation about one axis: the Euler rotation with the other two angles 0.
Matrix44 Rotation(float pitch, float yaw, float roll)
{
    // Callers pass one non-zero angle, so each matrix turns about a single axis.
    const Vector3 angles{pitch, yaw, roll};
    Matrix44 m;
    Matrix44::FromEuler(&angles, &m);
    return m;
}

Matrix44 Translation(float x, float y, float z)
{
    const Vector3 t{x, y, z};
    Matrix44 m;
    Matrix44::MakeTranslation(&t, &m);
    return m;
}

// a x b x c x d, applying a first.
Matrix44 Product(const Matrix44& a, const Matrix44& b, const Matrix44& c, const Matrix44& d)
{
    Matrix44 m = a;
    Matrix44::MulInPlace(&m, &b);
    Matrix44::MulInPlace(&m, &c);
    Matrix44::MulInPlace(&m, &d);
    return m;
}

} // namespace

void ViewCamera::SetPosition(const Vector3& position)
{
    // This forwards to the float overload, so both overloads mark the matrices dirty.
    SetPosition(position.x, position.y, position.z);
}

void ViewCamera::SetPosition(float x, float y, float z)
{
    x_ = x;
    y_ = y;
    z_ = z;
    // Nothing is rebuilt here; the next GetWorldMatrix or GetViewMatrix call rebuilds its own
    // matrix.
    Moved();
}

void ViewCamera::SetAngles(const Vector3& angles)
{
    SetAngles(angles.x, angles.y, angles.z);
}

void ViewCamera::SetAngles(float pitch, float yaw, float roll)
{
    pitch_ = pitch;
    yaw_ = yaw;
    roll_ = roll;
    Moved();
}

void ViewCamera::SetPitch(float pitch)
{
    pitch_ = pitch;
    Moved();
}

void ViewCamera::SetYaw(float yaw)
{
    yaw_ = yaw;
    Moved();
}

void ViewCamera::SetRoll(float roll)
{
    roll_ = roll;
    Moved();
}

void ViewCamera::SetClipPlanes(float nearPlane, float farPlane)
{
    // The clip planes and the viewport take no part in either matrix, so nothing is marked dirty
    // here.
    near_ = nearPlane;
    far_ = farPlane;
}

void ViewCamera::SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    viewportX_ = x;
    viewportY_ = y;
    viewportWidth_ = width;
    viewportHeight_ = height;
    // No setter here turns the default viewport back on.
    viewportDefault_ = false;
}

const Matrix44& ViewCamera::GetWorldMatrix()
{
    // The dirty flag starts true, so the identity initialiser is never returned; each matrix has
    // its own flag, so fetching one does not rebuild the other.
    if (worldDirty_) {
        // Roll acts first, then pitch, then the half-turned yaw, then the move to the position.
        world_ = Product(Rotation(0, 0, roll_), Rotation(pitch_, 0, 0), Rotation(0, yaw_ + kPi, 0),
                         Translation(x_, y_, z_));
        worldDirty_ = false;
    }
    return world_;
}

const Matrix44& ViewCamera::GetViewMatrix()
{
    if (viewDirty_) {
        // Each factor undoes one from the world matrix in reverse order, so the product is its
        // inverse; at yaw 0 and the origin this is Ry(-pi) against Ry(pi).
        view_ = Product(Translation(-x_, -y_, -z_), Rotation(0, -(yaw_ + kPi), 0), Rotation(-pitch_, 0, 0),
                        Rotation(0, 0, -roll_));
        viewDirty_ = false;
    }
    return view_;
}
