// The matrices are computed in doubles and stored as floats, as the device takes them.
#include "graphics/Graphics_Matrix.h"

#include <cmath>
#include <numbers>

namespace qr {

namespace {

// Builds the 4 x 4 transforms for placing, turning, viewing and projecting geometry. The small
// vector helpers serve the axis rotation and the look-at view, and the builders hand sixteen
// doubles to FromDoubles, which rounds each one to float. RoomViewMatrices sits on top, pairing a
// look-at view with a perspective or orthographic projection. Nothing is stored between calls.
double Length(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// v / |v|; the zero vector stays zero.
void Normalise(double v[3]) {
    double l = Length(v);
    if (l == 0) return;
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

// `out` must not be `a` or `b`, since out[0] is written before the later lines read a[0] and b[0].
void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

RMatrix FromDoubles(const double (&d)[16]) {
    RMatrix r;
    for (int i = 0; i < 16; ++i) r.m[i] = float(d[i]);
    return r;
}

}  // namespace

// The order matters: a translation by (5, 0, 0) times a scaling by 2 sends the origin to x = 10,
// the reverse order to x = 5.
RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b) {
    RMatrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a.m[r * 4 + k]) * double(b.m[k * 4 + c]);
            out.m[r * 4 + c] = float(s);
        }
    }
    return out;
}

// The offset stands in the last row, where the point's fourth component 1 picks it up.
RMatrix MatrixTranslation(double x, double y, double z) {
    return FromDoubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

RMatrix MatrixScaling(double x, double y, double z) {
    return FromDoubles({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

RMatrix MatrixRotationX(double a) {
    double c = std::cos(a), s = std::sin(a);
    return FromDoubles({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}

RMatrix MatrixRotationY(double a) {
    double c = std::cos(a), s = std::sin(a);
    return FromDoubles({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

RMatrix MatrixRotationZ(double a) {
    double c = std::cos(a), s = std::sin(a);
    return FromDoubles({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// For the axis (0, 0, 1) the terms reduce to those of MatrixRotationZ.
RMatrix MatrixRotationAxis(double x, double y, double z, double a) {
    double v[3] = {x, y, z};
    Normalise(v);
    x = v[0], y = v[1], z = v[2];
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    return FromDoubles({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,  //
                        t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,  //
                        t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,  //
                        0, 0, 0, 1});
}

// `up` need not be perpendicular to the line of sight, but must not be parallel to it: the cross
// product would be zero, and x and y with it.
RMatrix MatrixLookAtLH(const double eye[3], const double at[3], const double up[3]) {
    double z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Normalise(z);
    double x[3];
    Cross(up, z, x);
    Normalise(x);
    double y[3];
    Cross(z, x, y);
    return FromDoubles({x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, -Dot(x, eye),
                        -Dot(y, eye), -Dot(z, eye), 1});
}

// At z = zn the depth row gives 0, and at z = zf it gives zf, which the division by w = z turns
// into 1.
RMatrix MatrixPerspectiveFovLH(double fovY, double aspect, double zn, double zf) {
    double ys = 1 / std::tan(fovY / 2), xs = ys / aspect;
    return FromDoubles(
        {xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0});
}

RMatrix MatrixPerspectiveLH(double w, double h, double zn, double zf) {
    return FromDoubles({2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0,
                        zn * zf / (zn - zf), 0});
}

RMatrix MatrixOrthoLH(double w, double h, double zn, double zf) {
    return FromDoubles(
        {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1});
}

void RoomViewMatrices(double x, double y, double w, double h, double angle, bool perspective,
                      RMatrix& view, RMatrix& projection) {
    double a = -angle * std::numbers::pi / 180.0;
    // The view looks at the rectangle's centre, so `angle` turns the room about that point.
    double cx = x + w / 2, cy = y + h / 2;
    double up[3] = {std::sin(a), std::cos(a), 0};
    double at[3] = {cx, cy, 0};
    double eye[3] = {cx, cy, perspective ? -w : -16000};
    view = MatrixLookAtLH(eye, at, up);
    // At distance 1 the perspective shows 1 x h / w, so at distance w, where z = 0 lies, it shows
    // w x h. The flat view's -h turns y downwards.
    projection =
        perspective ? MatrixPerspectiveLH(1, h / w, 1, 32000) : MatrixOrthoLH(w, -h, 1, 32000);
}

}  // namespace qr
