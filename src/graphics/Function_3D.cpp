// The 3D family of built-in functions: argument conversion and the calls into
// Graphics_3D and Graphics_Model.
#include <string>

#include "data/Game_Session.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Model.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// The signature the binding table expects. The instances and the argument count are unnamed, so a
// handler cannot see how many arguments came and relies on those it indexes being there. The
// attributes silence warnings in handlers that use no arguments or set no result.
#define QR_HANDLER(name)                                               \
    void name(CInstance*, CInstance*, int, [[maybe_unused]] RValue* a, \
              [[maybe_unused]] RValue& result)

// Takes six consecutive arguments from `first`. The shape handlers pass 0, which is why their own
// arguments start at a[6].
RBox Box(const RValue* a, int first) {
    return {ArgReal(a[first]),     ArgReal(a[first + 1]), ArgReal(a[first + 2]),
            ArgReal(a[first + 3]), ArgReal(a[first + 4]), ArgReal(a[first + 5])};
}

// --- mode and states

QR_HANDLER(D3dStart) {
    // The outcome of the mode change goes back to the script as a flag; the state setters below
    // leave the result untouched.
    ResultFlag(result, Set3DMode(true));
}
QR_HANDLER(D3dEnd) {
    ResultFlag(result, Set3DMode(false));
}
QR_HANDLER(D3dSetPerspective) {
    SetPerspective(ArgFlag(a[0]));
}
QR_HANDLER(D3dSetHidden) {
    SetZTest(ArgFlag(a[0]));
}
QR_HANDLER(D3dSetDepth) {
    SetDepth(ArgReal(a[0]));
}
QR_HANDLER(D3dSetLighting) {
    SetLighting(ArgFlag(a[0]));
}
QR_HANDLER(D3dSetShading) {
    SetGouraud(ArgFlag(a[0]));
}
QR_HANDLER(D3dSetCulling) {
    SetCulling(ArgFlag(a[0]));
}
// The range is kept in single precision, as the device takes it.
QR_HANDLER(D3dSetFog) {
    // Going through float rounds the value although the call takes doubles: 0.1 arrives as about
    // 0.1000000015.
    SetFog(ArgFlag(a[0]), ArgInt(a[1]), double(float(ArgReal(a[2]))), double(float(ArgReal(a[3]))));
}

// --- primitives: the vertex kinds take their extras after x, y, z

QR_HANDLER(D3dPrimitiveBegin) {
    // Passes -1 in the place where the textured variant passes its texture argument.
    Primitive3DBegin(ArgInt(a[0]), -1);
}
QR_HANDLER(D3dPrimitiveBeginTexture) {
    Primitive3DBegin(ArgInt(a[0]), ArgInt(a[1]));
}
QR_HANDLER(D3dPrimitiveEnd) {
    Primitive3DEnd();
}

// A vertex from arguments at `at`: position, then the parts the flags name.
template <bool kNormal, bool kTexture, bool kColour>
void Vertex(const RValue* a, int at) {
    // Starts with a zero normal, zero texture coordinates and the current drawing colour, so a
    // vertex kind without one of these parts still sends a complete vertex.
    GpuVertexNormal v = {float(ArgReal(a[at])),
                         float(ArgReal(a[at + 1])),
                         float(ArgReal(a[at + 2])),
                         0,
                         0,
                         0,
                         DrawColourArgb(),
                         0,
                         0};
    // Index of the next unread argument. Each part present moves it on, so the order normal,
    // texture, colour is fixed. With all three, the normal is at 3 to 5, the texture coordinates
    // at 6 and 7, and the colour pair at 8 and 9.
    int r = at + 3;
    if constexpr (kNormal) {
        v.nx = float(ArgReal(a[r]));
        v.ny = float(ArgReal(a[r + 1]));
        v.nz = float(ArgReal(a[r + 2]));
        r += 3;
    }
    if constexpr (kTexture) {
        v.u = float(ArgReal(a[r]));
        v.v = float(ArgReal(a[r + 1]));
        r += 2;
    }
    // Colour takes two arguments, the second a real handed to ColourToArgb with it. It comes last,
    // so `r` need not advance.
    if constexpr (kColour) v.colour = ColourToArgb(ArgInt(a[r]), ArgReal(a[r + 1]));
    Primitive3DVertex(v);
}

// Gives Vertex the signature of the binding table. The flags are fixed at compile time, so each of
// the eight vertex functions gets its own instance that reads just the arguments it has.
template <bool kNormal, bool kTexture, bool kColour>
void VertexHandler(CInstance*, CInstance*, int, RValue* a, RValue&) {
    Vertex<kNormal, kTexture, kColour>(a, 0);
}

// --- shapes

QR_HANDLER(D3dDrawBlock) {
    DrawBlock(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]));
}
QR_HANDLER(D3dDrawCylinder) {
    // Shares DrawCylinder with the cone below; the final argument tells them apart, false here and
    // true for the cone.
    DrawCylinder(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]), ArgFlag(a[9]),
                 ArgInt(a[10]), false);
}
QR_HANDLER(D3dDrawCone) {
    DrawCylinder(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]), ArgFlag(a[9]),
                 ArgInt(a[10]), true);
}
QR_HANDLER(D3dDrawEllipsoid) {
    // Unlike the cylinder there is no flag argument, so the last integer sits at a[9] instead of
    // a[10].
    DrawEllipsoid(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]), ArgInt(a[9]));
}
QR_HANDLER(D3dDrawWall) {
    DrawWall(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]));
}
QR_HANDLER(D3dDrawFloor) {
    DrawFloor(Box(a, 0), ArgInt(a[6]), ArgReal(a[7]), ArgReal(a[8]));
}

// --- projections

QR_HANDLER(D3dSetProjection) {
    // Three groups of three arguments, passed on as arrays in the order from, to, up.
    const double from[3] = {ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])},
                 to[3] = {ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5])},
                 up[3] = {ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8])};
    SetProjection(from, to, up);
}
QR_HANDLER(D3dSetProjectionExt) {
    const double from[3] = {ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])},
                 to[3] = {ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5])},
                 up[3] = {ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8])};
    // The first nine arguments are those of the plain projection; the four reals after them are
    // passed through unchanged.
    SetProjectionExt(from, to, up, ArgReal(a[9]), ArgReal(a[10]), ArgReal(a[11]), ArgReal(a[12]));
}
QR_HANDLER(D3dSetProjectionOrtho) {
    // The orthographic and perspective variants take the same five arguments and differ only in
    // the last flag.
    SetProjectionRoom(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                      false);
}
QR_HANDLER(D3dSetProjectionPerspective) {
    SetProjectionRoom(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                      true);
}

// --- transforms: set replaces the world transform, add applies after it

template <void (*Apply)(const RMatrix&)>
void Identity(CInstance*, CInstance*, int, RValue*, RValue&) {
    // Apply is TransformSet or TransformAdd, picked in the binding table, so one template serves
    // both families. Identity is bound for set alone, as adding an identity would change nothing.
    Apply(kIdentityMatrix);
}
template <void (*Apply)(const RMatrix&)>
void Translation(CInstance*, CInstance*, int, RValue* a, RValue&) {
    Apply(MatrixTranslation(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
template <void (*Apply)(const RMatrix&)>
void Scaling(CInstance*, CInstance*, int, RValue* a, RValue&) {
    Apply(MatrixScaling(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
// Rotation builds the matrix for one axis. The table pairs it with Apply, so this template covers
// six functions: three axes, each as set and add.
template <void (*Apply)(const RMatrix&), RMatrix (*Rotation)(double)>
void Rotation1(CInstance*, CInstance*, int, RValue* a, RValue&) {
    Apply(Rotation(ArgReal(a[0])));
}
template <void (*Apply)(const RMatrix&)>
void RotationAxis(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The first three arguments are the axis and the fourth is the angle.
    Apply(GameRotationAxis(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3])));
}

// Serves the stack functions that report a flag: empty, push, pop, top and discard. Clearing has
// nothing to report, so it has a handler of its own.
template <bool (*Op)()>
void StackOp(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultFlag(result, Op());
}
QR_HANDLER(D3dTransformStackClear) {
    TransformStackClear();
}

// --- lights

QR_HANDLER(D3dLightDefineDirection) {
    LightDefineDirection(ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]));
}
QR_HANDLER(D3dLightDefinePoint) {
    // One real more than the directional light, which moves the closing integer from a[4] to a[5].
    LightDefinePoint(ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                     ArgInt(a[5]));
}
QR_HANDLER(D3dLightEnable) {
    LightEnable(ArgInt(a[0]), ArgFlag(a[1]));
}

// --- models

QR_HANDLER(D3dModelCreate) {
    // The script receives the model's id as a real; the other model handlers convert it back with
    // ArgInt from a[0].
    ResultReal(result, ModelCreate());
}
QR_HANDLER(D3dModelDestroy) {
    ModelDestroy(ArgInt(a[0]));
}
QR_HANDLER(D3dModelClear) {
    ModelClear(ArgInt(a[0]));
}
QR_HANDLER(D3dModelLoad) {
    ModelLoad(ArgInt(a[0]), ArgText(a[1]));
}
// Secure mode keeps the game's writes in its own folder.
QR_HANDLER(D3dModelSave) {
    const std::string name(ArgText(a[1]));
    // The check comes before the save, so a refused name returns without ModelSave being called.
    if (SecureModeRefuses(name, "In secure mode you cannot write file " + name)) return;
    ModelSave(ArgInt(a[0]), name);
}
QR_HANDLER(D3dModelDraw) {
    ModelDraw(ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]));
}
QR_HANDLER(D3dModelPrimitiveBegin) {
    // Appends to the model's command list instead of drawing. The kind is stored as a real, like
    // the other recorded values.
    ModelAdd(ArgInt(a[0]), MODEL_PRIMITIVE_BEGIN, {ArgReal(a[1])});
}
QR_HANDLER(D3dModelPrimitiveEnd) {
    ModelAdd(ArgInt(a[0]), MODEL_PRIMITIVE_END, {});
}

// A recorded command of `kind` from the arguments after the model id: `n`
// reals, the colour among them (at `colourAt`, when >= 0) rounded, flags at
// `flagAt` as 0 or 1.
template <int32_t kKind, int kCount, int kColourAt = -1, int kFlagAt = -1>
void Record(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // Ten slots fit the largest kCount in the table; a bigger count would write past the end.
    // Slots that a command does not use stay 0.
    double v[10] = {};
    for (int i = 0; i < kCount; ++i) {
        // a[0] is the model id, so value i comes from argument i + 1. The positions in the
        // template arguments count values, not arguments: for the cylinder, flag position 8 means
        // a[9].
        v[i] = ArgReal(a[i + 1]);
        // Overwrites the plain real with its integer conversion. The default position of -1 never
        // equals i, so kinds without a colour skip this.
        if (i == kColourAt) v[i] = ArgInt(a[i + 1]);
        if (i == kFlagAt) v[i] = ArgFlag(a[i + 1]) ? 1 : 0;
    }
    // All ten values are passed whatever kCount is, so a three-value vertex is recorded with seven
    // trailing zeros.
    ModelAdd(ArgInt(a[0]), kKind, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// Maps script names to handlers. For Record, the numbers are the value count, the colour position
// and the flag position, and must agree with the argument order of the matching draw function. The
// vertex with normal, texture and colour has 3 + 3 + 2 + 2 = 10 values with its colour at 8, the
// same place Vertex reads it. Cylinder and cone have no colour, so they pass -1 there to reach the
// flag position.
constexpr RFunctionBinding kBindings[] = {
    {"d3d_start", D3dStart},
    {"d3d_end", D3dEnd},
    {"d3d_set_perspective", D3dSetPerspective},
    {"d3d_set_hidden", D3dSetHidden},
    {"d3d_set_depth", D3dSetDepth},
    {"d3d_set_lighting", D3dSetLighting},
    {"d3d_set_shading", D3dSetShading},
    {"d3d_set_fog", D3dSetFog},
    {"d3d_set_culling", D3dSetCulling},
    {"d3d_primitive_begin", D3dPrimitiveBegin},
    {"d3d_primitive_begin_texture", D3dPrimitiveBeginTexture},
    {"d3d_primitive_end", D3dPrimitiveEnd},
    {"d3d_vertex", VertexHandler<false, false, false>},
    {"d3d_vertex_color", VertexHandler<false, false, true>},
    {"d3d_vertex_texture", VertexHandler<false, true, false>},
    {"d3d_vertex_texture_color", VertexHandler<false, true, true>},
    {"d3d_vertex_normal", VertexHandler<true, false, false>},
    {"d3d_vertex_normal_color", VertexHandler<true, false, true>},
    {"d3d_vertex_normal_texture", VertexHandler<true, true, false>},
    {"d3d_vertex_normal_texture_color", VertexHandler<true, true, true>},
    {"d3d_draw_block", D3dDrawBlock},
    {"d3d_draw_cylinder", D3dDrawCylinder},
    {"d3d_draw_cone", D3dDrawCone},
    {"d3d_draw_ellipsoid", D3dDrawEllipsoid},
    {"d3d_draw_wall", D3dDrawWall},
    {"d3d_draw_floor", D3dDrawFloor},
    {"d3d_set_projection", D3dSetProjection},
    {"d3d_set_projection_ext", D3dSetProjectionExt},
    {"d3d_set_projection_ortho", D3dSetProjectionOrtho},
    {"d3d_set_projection_perspective", D3dSetProjectionPerspective},
    {"d3d_transform_set_identity", Identity<TransformSet>},
    {"d3d_transform_set_translation", Translation<TransformSet>},
    {"d3d_transform_set_scaling", Scaling<TransformSet>},
    {"d3d_transform_set_rotation_x", Rotation1<TransformSet, GameRotationX>},
    {"d3d_transform_set_rotation_y", Rotation1<TransformSet, GameRotationY>},
    {"d3d_transform_set_rotation_z", Rotation1<TransformSet, GameRotationZ>},
    {"d3d_transform_set_rotation_axis", RotationAxis<TransformSet>},
    {"d3d_transform_add_translation", Translation<TransformAdd>},
    {"d3d_transform_add_scaling", Scaling<TransformAdd>},
    {"d3d_transform_add_rotation_x", Rotation1<TransformAdd, GameRotationX>},
    {"d3d_transform_add_rotation_y", Rotation1<TransformAdd, GameRotationY>},
    {"d3d_transform_add_rotation_z", Rotation1<TransformAdd, GameRotationZ>},
    {"d3d_transform_add_rotation_axis", RotationAxis<TransformAdd>},
    {"d3d_transform_stack_clear", D3dTransformStackClear},
    {"d3d_transform_stack_empty", StackOp<TransformStackEmpty>},
    {"d3d_transform_stack_push", StackOp<TransformStackPush>},
    {"d3d_transform_stack_pop", StackOp<TransformStackPop>},
    {"d3d_transform_stack_top", StackOp<TransformStackTop>},
    {"d3d_transform_stack_discard", StackOp<TransformStackDiscard>},
    {"d3d_light_define_direction", D3dLightDefineDirection},
    {"d3d_light_define_point", D3dLightDefinePoint},
    {"d3d_light_enable", D3dLightEnable},
    {"d3d_model_create", D3dModelCreate},
    {"d3d_model_destroy", D3dModelDestroy},
    {"d3d_model_clear", D3dModelClear},
    {"d3d_model_load", D3dModelLoad},
    {"d3d_model_save", D3dModelSave},
    {"d3d_model_draw", D3dModelDraw},
    {"d3d_model_primitive_begin", D3dModelPrimitiveBegin},
    {"d3d_model_primitive_end", D3dModelPrimitiveEnd},
    {"d3d_model_vertex", Record<MODEL_VERTEX, 3>},
    {"d3d_model_vertex_color", Record<MODEL_VERTEX_COLOR, 5, 3>},
    {"d3d_model_vertex_texture", Record<MODEL_VERTEX_TEXTURE, 5>},
    {"d3d_model_vertex_texture_color", Record<MODEL_VERTEX_TEXTURE_COLOR, 7, 5>},
    {"d3d_model_vertex_normal", Record<MODEL_VERTEX_NORMAL, 6>},
    {"d3d_model_vertex_normal_color", Record<MODEL_VERTEX_NORMAL_COLOR, 8, 6>},
    {"d3d_model_vertex_normal_texture", Record<MODEL_VERTEX_NORMAL_TEXTURE, 8>},
    {"d3d_model_vertex_normal_texture_color", Record<MODEL_VERTEX_NORMAL_TEXTURE_COLOR, 10, 8>},
    {"d3d_model_block", Record<MODEL_BLOCK, 8>},
    {"d3d_model_cylinder", Record<MODEL_CYLINDER, 10, -1, 8>},
    {"d3d_model_cone", Record<MODEL_CONE, 10, -1, 8>},
    {"d3d_model_ellipsoid", Record<MODEL_ELLIPSOID, 9>},
    {"d3d_model_wall", Record<MODEL_WALL, 8>},
    {"d3d_model_floor", Record<MODEL_FLOOR, 8>},
};

}  // namespace

// kBindings has static storage, so the returned table can refer to it after this call ends.
RBindingTable ThreeDBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
