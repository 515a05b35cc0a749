// 4 x 4 matrices of the device's transforms: row vectors (a point is the row
// (x, y, z, 1) times the matrix, so A x B applies A first), left-handed, and
// projections that map z to 0..1.
#pragma once

namespace qr {

struct RMatrix {
    float m[16];  ///< row by row: m[r * 4 + c]

    bool operator==(const RMatrix&) const = default;
};

inline constexpr RMatrix kIdentityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

/// a x b: the transformation of a, then that of b.
RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b);
RMatrix MatrixTranslation(double x, double y, double z);
RMatrix MatrixScaling(double x, double y, double z);
/// Turns by `radians` about an axis, clockwise when seen from the axis'
/// positive end towards the origin (the left-handed sense).
RMatrix MatrixRotationX(double radians);
RMatrix MatrixRotationY(double radians);
RMatrix MatrixRotationZ(double radians);
/// About the axis (x, y, z), normalised first; a zero axis scales by cos(radians).
RMatrix MatrixRotationAxis(double x, double y, double z, double radians);

/// The view from `eye` towards `at`, `up` giving the screen's upward side.
RMatrix MatrixLookAtLH(const double eye[3], const double at[3], const double up[3]);
/// Perspective with a vertical field of view of `fovY` radians and aspect w / h.
RMatrix MatrixPerspectiveFovLH(double fovY, double aspect, double zn, double zf);
/// Perspective whose near plane shows w x h.
RMatrix MatrixPerspectiveLH(double w, double h, double zn, double zf);
RMatrix MatrixOrthoLH(double w, double h, double zn, double zf);

/// The view and projection that show the room rectangle (x, y, w, h) turned
/// by `angle` degrees: flat (orthographic, y downwards), or in perspective
/// with the plane z = 0 showing exactly the rectangle.
void RoomViewMatrices(double x, double y, double w, double h, double angle, bool perspective,
                      RMatrix& view, RMatrix& projection);

}  // namespace qr
