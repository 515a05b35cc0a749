// 3D mode and 3D drawing: the mode switch, primitives built vertex by vertex
// (with normals, colours and texture coordinates), ready-made shapes, the world
// transform and its stack, 3D projections and lights.
//
// Colours are window colours (0x00BBGGRR) with an alpha from 0 to 1; angles are
// degrees. Everything is drawn through the device of Graphics_D3D, and the 2D
// drawing keeps working in 3D mode at the depth set by set_depth.
#pragma once

#include <cstdint>

#include "graphics/Graphics_Matrix.h"
#include "lang/Code_Function.h"
#include "platform/Platform_Gpu.h"

namespace qr {

/// Switches 3D mode (the device's depth buffer, depth and alpha test,
/// perspective views) and remakes the device. When the device cannot be
/// remade, shows "Failed to use 3D mode.", stays in 2D and returns false.
bool Set3DMode(bool on);
/// Sends the enabled lights to the device's slots again (after it was made or
/// remade, or a light changed).
void Restore3DState();

// --- primitives (one builder of up to kMaxPrimitive3DVertices vertices)

inline constexpr int32_t kMaxPrimitive3DVertices = 32001;

/// Starts a primitive of `kind` (pr_pointlist 1 .. pr_trianglefan 6; others
/// draw nothing) with a texture id (-1 none).
void Primitive3DBegin(int32_t kind, int32_t texture);
/// Appends a vertex; those beyond kMaxPrimitive3DVertices are ignored.
void Primitive3DVertex(const GpuVertexNormal& v);
/// Draws the primitive when it has at least one point, line or triangle, and
/// keeps it: another end draws it again.
void Primitive3DEnd();
/// Readies the device for 3D geometry with `texture`: the states in force,
/// with texture addressing that repeats in shapes and follows the setting
/// elsewhere.
void Prepare3DDraw(int32_t texture, bool inShape);
/// The vertex colour of the current drawing colour and alpha.
uint32_t DrawColourArgb();

/// Where finished primitives go: the device, or a model's stored geometry.
class IPrimitiveSink {
public:
    virtual ~IPrimitiveSink() = default;
    /// `inShape`: drawn by a shape, so its texture repeats whatever the setting.
    virtual void Emit(EGpuPrimitive kind, int32_t texture, const GpuVertexNormal* v, int32_t count,
                      bool inShape) = 0;
};
/// Installs a sink (null: the device); returns the one replaced.
IPrimitiveSink* SetPrimitiveSink(IPrimitiveSink* sink);

/// The builder as it stands, for replaying a model's end state.
struct RPrimitiveBuilderState {
    int32_t kind = 0;
    int32_t texture = -1;
    int32_t count = 0;
    const GpuVertexNormal* vertices = nullptr;
};
RPrimitiveBuilderState Primitive3DState();

// --- shapes: the texture repeats hrepeat x vrepeat times; colour: draw colour

struct RBox {
    double x1, y1, z1, x2, y2, z2;
};
void DrawBlock(const RBox& b, int32_t texture, double hrepeat, double vrepeat);
/// `steps` is limited to 3 .. 128. A cone ends in the apex (centre, z2).
void DrawCylinder(const RBox& b, int32_t texture, double hrepeat, double vrepeat, bool closed,
                  int32_t steps, bool cone);
void DrawEllipsoid(const RBox& b, int32_t texture, double hrepeat, double vrepeat, int32_t steps);
/// Upright from (x1, y1) to (x2, y2); nothing when both lie on one spot.
void DrawWall(const RBox& b, int32_t texture, double hrepeat, double vrepeat);
/// Sloping from z1 at x1 to z2 at x2.
void DrawFloor(const RBox& b, int32_t texture, double hrepeat, double vrepeat);

// --- world transform and its stack (1001 entries)

inline constexpr int32_t kTransformStackSize = 1001;

/// Rotation matrices as the game names them: positive angles turn the other
/// way than the left-handed sense.
RMatrix GameRotationX(double degrees);
RMatrix GameRotationY(double degrees);
RMatrix GameRotationZ(double degrees);
RMatrix GameRotationAxis(double xa, double ya, double za, double degrees);

void TransformSet(const RMatrix& m);
/// world := world x m: `m` applies after the transformations in force.
void TransformAdd(const RMatrix& m);
const RMatrix& TransformWorld();
void TransformStackClear();
bool TransformStackEmpty();
bool TransformStackPush();
bool TransformStackPop();
bool TransformStackTop();
bool TransformStackDiscard();

// --- projections

/// The view only: from `from` towards `to` with `up` upwards.
void SetProjection(const double from[3], const double to[3], const double up[3]);
/// The view and a perspective of vertical field of view `angle` degrees.
void SetProjectionExt(const double from[3], const double to[3], const double up[3], double angle,
                      double aspect, double znear, double zfar);
/// The 2D (ortho) or 3D view of the room rectangle, whatever the mode.
void SetProjectionRoom(double x, double y, double w, double h, double angle, bool perspective);

// --- lights: any index; the first kGpuLights enabled ones (by index) shine

void LightDefineDirection(int32_t index, double dx, double dy, double dz, int32_t colour);
void LightDefinePoint(int32_t index, double x, double y, double z, double range, int32_t colour);
void LightEnable(int32_t index, bool on);

/// The binding table of the d3d_ functions (Function_3D.cpp).
RBindingTable ThreeDBindings();

}  // namespace qr
