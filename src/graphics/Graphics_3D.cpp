// 3D mode, the primitive builder, shapes, the world transform and its stack,
// projections and lights.
#include "graphics/Graphics_3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Draw.h"
#include "lang/Code_Error.h"

namespace qr {

namespace {

// Fixed arrays: building a primitive allocates nothing.
struct RBuilder {
    // Geometry is gathered vertex by vertex in one shared builder and, at the end call, handed to
    // a sink that either draws it on the device or does something else with it. The ready-made
    // shapes use the same begin, vertex and end calls, inside a scope that makes their texture
    // repeat. Matrix changes go through SetWorld and SetViewProjection, which also keep the
    // culling bounds in step. Lights are remembered here and sent to the device's slots again
    // whenever the set that shines changes. The builder, matrix stack, lights and sink are single
    // shared objects, so primitives cannot be nested.
    int32_t kind = 0;
    int32_t texture = -1;
    // The number of valid entries at the front of v. Later entries may hold leftovers from an
    // earlier primitive and must not be read.
    int32_t count = 0;
    bool inShape = false;  // a shape is drawing: its texture repeats
    std::array<GpuVertexNormal, kMaxPrimitive3DVertices> v;
};

// Scripts and shapes share this one builder. A shape drawn between a script's begin and end
// therefore replaces the unfinished primitive.
RBuilder& Builder() {
    static RBuilder builder;
    return builder;
}

struct RTransformStack {
    std::array<RMatrix, kTransformStackSize> slot;
    // Index of the newest entry, -1 when empty. Slots above it hold old matrices that the next
    // push overwrites.
    int32_t top = -1;
};

RTransformStack& Stack() {
    static RTransformStack stack;
    return stack;
}

// Lights by the game's index (any number); the enabled ones, lowest index
// first, take the device's slots.
struct RLight {
    GpuLight light;
    // Kept when the light is defined again, so changing a shining light's colour does not turn it
    // off.
    bool on = false;
};
struct RLights {
    // The ordering of std::map matters: Restore3DState walks it from the lowest index and gives
    // out the slots in that order.
    std::map<int32_t, RLight> byIndex;
};

RLights& Lights() {
    static RLights lights;
    return lights;
}

// The device sink. The texture stays bound after a primitive: every other
// drawing binds its own.
class CDeviceSink final : public IPrimitiveSink {
public:
    void Emit(EGpuPrimitive kind, int32_t texture, const GpuVertexNormal* v, int32_t count,
              bool inShape) override {
        // States and texture must be in place before the draw call, since the draw uses whatever
        // the device holds at that moment.
        Prepare3DDraw(texture, inShape);
        TheGpu().DrawLit(kind, v, count);
    }
};

CDeviceSink g_deviceSink;
// Not null at any time, because SetPrimitiveSink turns a null into the device sink. Primitive3DEnd
// relies on this and calls it unchecked.
IPrimitiveSink* g_sink = &g_deviceSink;

// Points, lines or triangles a primitive of `count` vertices makes.
int32_t PrimitiveCount(int32_t kind, int32_t count) {
    // Seven vertices make 3 lines in a list and 6 in a strip, 2 triangles in a list and 5 in a
    // strip or fan. The result is negative for a strip with too few vertices, so callers must test
    // for less than 1 and not for 0.
    switch (kind) {
        case GPU_POINT_LIST:
            return count;
        case GPU_LINE_LIST:
            return count / 2;
        case GPU_LINE_STRIP:
            return count - 1;
        case GPU_TRIANGLE_LIST:
            return count / 3;
        case GPU_TRIANGLE_STRIP:
        case GPU_TRIANGLE_FAN:
            return count - 2;
        default:
            return 0;
    }
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

bool Set3DMode(bool on) {
    // Asking for the mode already in force succeeds without a reset, which would free the surfaces
    // and clear the picture.
    if (on == GetMode3d()) return true;
    // The flags change before the reset because ResetDevice reads the mode to decide whether the
    // back buffer gets a depth buffer.
    SetMode3d(on);
    SetPerspective(on);
    SetZTest(on);
    if (ResetDevice()) return true;
    ShowPlainMessage("Failed to use 3D mode.");
    // A failure ends in 2D whichever way the switch was going. Perspective and depth test may stay
    // set, but they are read together with the mode and so have no effect while it is off.
    SetMode3d(false);
    // A second attempt, now without a depth buffer. The answer is false however it ends.
    ResetDevice();
    return false;
}

void Restore3DState() {
    int32_t slot = 0;
    for (const auto& [index, l] : Lights().byIndex) {
        // Lights that are on but find no free slot stay on in the map. They begin to shine once a
        // lower-numbered light is turned off and this runs again.
        if (!l.on || slot == kGpuLights) continue;
        TheGpu().SetLight(slot, l.light);
        // Slots are filled without gaps: lights 3, 7 and 9 take slots 0, 1 and 2. The loop below
        // then switches off the rest, so that a light which has just been turned off does not
        // linger.
        TheGpu().EnableLight(slot++, true);
    }
    while (slot < kGpuLights) TheGpu().EnableLight(slot++, false);
}

// --- primitives

void Primitive3DBegin(int32_t kind, int32_t texture) {
    RBuilder& b = Builder();
    // Resetting the count is enough to discard the old vertices; the array itself is left alone.
    b.count = 0;
    b.kind = kind;
    b.texture = texture;
}

void Primitive3DVertex(const GpuVertexNormal& v) {
    RBuilder& b = Builder();
    if (b.count < kMaxPrimitive3DVertices) b.v[size_t(b.count++)] = v;
}

void Primitive3DEnd() {
    const RBuilder& b = Builder();
    // Also stops unknown kinds, for which the count is 0, before the cast to EGpuPrimitive below.
    // The builder is not changed here, so it can be sent again.
    if (PrimitiveCount(b.kind, b.count) < 1) return;
    g_sink->Emit(EGpuPrimitive(b.kind), b.texture, b.v.data(), b.count, b.inShape);
}

void Prepare3DDraw(int32_t texture, bool inShape) {
    RDevice& d = D();
    bool wrap = inShape || d.textureRepeat;
    // States are marked for sending only when the addressing really changes. A run of primitives
    // with the same setting therefore causes no extra state traffic.
    if (d.wrapNow != wrap) {
        d.wrapNow = wrap;
        d.statesDirty = true;
    }
    // Must follow the wrap decision, or the draw would use the addressing of the previous
    // primitive.
    ApplyStates();
    TextureSetStage(texture);
}

uint32_t DrawColourArgb() {
    return DrawArgb();
}

// The sink is not owned and must outlive its time here. Callers keep the returned pointer to put
// the earlier sink back.
IPrimitiveSink* SetPrimitiveSink(IPrimitiveSink* sink) {
    IPrimitiveSink* old = g_sink;
    g_sink = sink ? sink : &g_deviceSink;
    return old;
}

RPrimitiveBuilderState Primitive3DState() {
    const RBuilder& b = Builder();
    // The vertex pointer leads into the live builder, so the data must be used or copied before
    // the next begin or vertex call changes it.
    return {b.kind, b.texture, b.count, b.v.data()};
}

// --- shapes

namespace {

// Switches the texture's repeat on for the shape's lifetime.
class CShapeScope {
public:
    // The setting in force is remembered so that the destructor can restore it, on every way out
    // of the shape function.
    CShapeScope() : m_repeat(D().textureRepeat) {
        SetTextureRepeat(true);
        // Travels with the primitive to the sink, so a sink that stores geometry can still tell
        // that its texture should repeat.
        Builder().inShape = true;
    }
    ~CShapeScope() {
        Builder().inShape = false;
        SetTextureRepeat(m_repeat);
    }
    // A copy would run the destructor twice and end the scope while the shape is still being
    // drawn.
    CShapeScope(const CShapeScope&) = delete;
    CShapeScope& operator=(const CShapeScope&) = delete;

private:
    bool m_repeat;
};

struct RVec {
    double x, y, z;
};

void Put(RVec p, RVec n, double u, double v, uint32_t argb) {
    Primitive3DVertex({float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z), argb,
                       float(u), float(v)});
}

// One face of a block: a fan of four corners with texture coordinates
// (0, 0), (0, v), (h, v), (h, 0).
void Face(int32_t texture, RVec n, const RVec (&c)[4], double h, double v, uint32_t argb) {
    // The corners must run round the edge. The fan makes triangles 0-1-2 and 0-2-3, and their
    // turning direction decides which side is seen when culling is on.
    Primitive3DBegin(GPU_TRIANGLE_FAN, texture);
    Put(c[0], n, 0, 0, argb);
    Put(c[1], n, 0, v, argb);
    Put(c[2], n, h, v, argb);
    Put(c[3], n, h, 0, argb);
    Primitive3DEnd();
}

// cos and sin of 2 pi i / steps for i = 0 .. steps.
struct RAngles {
    int32_t steps;
    // There is room for 128 steps plus the closing entry. The last angle repeats the first, so the
    // seam has two vertices at one place with different texture coordinates.
    std::array<double, 129> c, s;
    // Limits the count before the loop fills the arrays: 1 becomes 3 and 500 becomes 128.
    explicit RAngles(int32_t n) : steps(std::clamp(n, 3, 128)) {
        for (int32_t i = 0; i <= steps; ++i) {
            double a = 2 * std::numbers::pi * i / steps;
            c[size_t(i)] = std::cos(a);
            s[size_t(i)] = std::sin(a);
        }
    }
};

}  // namespace

// Each side is its own primitive because corners shared between sides need different normals. The
// two z faces list their corners in opposite directions to face outwards, so h runs along x on the
// z1 face but along y on the z2 face.
void DrawBlock(const RBox& b, int32_t texture, double h, double v) {
    CShapeScope scope;
    const uint32_t argb = DrawColourArgb();
    const double x1 = b.x1, y1 = b.y1, z1 = b.z1, x2 = b.x2, y2 = b.y2, z2 = b.z2;
    Face(texture, {0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}, h, v, argb);
    Face(texture, {0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}, h, v, argb);
    Face(texture, {0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}, h, v, argb);
    Face(texture, {1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}, h, v, argb);
    Face(texture, {0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}, h, v, argb);
    Face(texture, {-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}, h, v, argb);
}

void DrawCylinder(const RBox& b, int32_t texture, double h, double v, bool closed, int32_t steps,
                  bool cone) {
    CShapeScope scope;
    const uint32_t argb = DrawColourArgb();
    // From here on a.steps counts, not the parameter, which may lie outside the limits.
    const RAngles a(steps);
    const double cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    const double rx = (b.x2 - b.x1) / 2, ry = (b.y2 - b.y1) / 2;
    auto rim = [&](int32_t i, double z) {
        return RVec{cx + a.c[size_t(i)] * rx, cy + a.s[size_t(i)] * ry, z};
    };
    // A cone has a point at z2, so there is no top disc to close.
    if (closed && !cone) {
        Primitive3DBegin(GPU_TRIANGLE_FAN, texture);
        Put({cx, cy, b.z2}, {0, 0, 1}, 0, v, argb);
        // Runs to a.steps inclusive so that the fan returns to its first rim point. The cap's
        // vertices share one texture coordinate, so it shows a single spot of the texture.
        for (int32_t i = 0; i <= a.steps; ++i) Put(rim(i, b.z2), {0, 0, 1}, 0, v, argb);
        Primitive3DEnd();
    }
    Primitive3DBegin(GPU_TRIANGLE_STRIP, texture);
    for (int32_t i = 0; i <= a.steps; ++i) {
        // Spreads the repeats round the side: with h 2 and 4 steps, u is 0, 0.5, 1, 1.5 and 2.
        const double u = h * i / a.steps;
        const RVec side = {a.c[size_t(i)], a.s[size_t(i)], 0};
        // The apex is repeated for every step so that each copy carries its own u. Half of the
        // strip's triangles then have no area and draw nothing.
        if (cone)
            Put({cx, cy, b.z2}, {0, 0, 1}, u, v, argb);
        else
            Put(rim(i, b.z2), side, u, v, argb);
        Put(rim(i, b.z1), side, u, 0, argb);
    }
    Primitive3DEnd();
    if (closed) {
        Primitive3DBegin(GPU_TRIANGLE_FAN, texture);
        Put({cx, cy, b.z1}, {0, 0, -1}, 0, 0, argb);
        // Walks the rim backwards compared with the top cap, so that this disc faces down.
        for (int32_t i = a.steps; i >= 0; --i) Put(rim(i, b.z1), {0, 0, -1}, 0, 0, argb);
        Primitive3DEnd();
    }
}

void DrawEllipsoid(const RBox& b, int32_t texture, double h, double v, int32_t steps) {
    CShapeScope scope;
    const uint32_t argb = DrawColourArgb();
    const RAngles a(steps);
    // Half as many rings as steps, rounded up, because the rings cover half a turn: 24 steps give
    // 12 rings and 3 give 2.
    const int32_t rings = (a.steps + 1) / 2;
    const RVec c = {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, (b.z1 + b.z2) / 2};
    const RVec r = {(b.x2 - b.x1) / 2, (b.y2 - b.y1) / 2, (b.z2 - b.z1) / 2};
    // The direction at the two angles serves as normal and, scaled by the radii, as offset from
    // the centre. Ring angle 0 is the pole at the +z end.
    auto point = [&](int32_t i, double ring, int32_t j) {
        const double sa = std::sin(ring), ca = std::cos(ring);
        const RVec n = {sa * a.c[size_t(i)], sa * a.s[size_t(i)], ca};
        Put({c.x + r.x * n.x, c.y + r.y * n.y, c.z + r.z * n.z}, n, h * i / a.steps, v * j / rings,
            argb);
    };
    for (int32_t j = 0; j < rings; ++j) {
        // Neighbouring strips share a border: the lower angle and texture row of ring j are the
        // upper ones of ring j + 1, so no gap opens between them. With 2 rings the angles are 0,
        // 90 and 180 degrees.
        const double ra = j * std::numbers::pi / rings, rb = (j + 1) * std::numbers::pi / rings;
        Primitive3DBegin(GPU_TRIANGLE_STRIP, texture);
        for (int32_t i = 0; i <= a.steps; ++i) {
            point(i, ra, j);
            point(i, rb, j + 1);
        }
        Primitive3DEnd();
    }
}

void DrawWall(const RBox& b, int32_t texture, double h, double v) {
    const double len = std::sqrt((b.x2 - b.x1) * (b.x2 - b.x1) + (b.y2 - b.y1) * (b.y2 - b.y1));
    // Leaves before the division by the length below, and before any texture state is touched.
    if (len == 0) return;
    CShapeScope scope;
    const uint32_t argb = DrawColourArgb();
    // The wall's direction turned a quarter in the plane and scaled to length 1. A wall from (0,
    // 0) to (10, 0) gets the normal (0, -1, 0).
    const RVec n = {(b.y2 - b.y1) / len, -(b.x2 - b.x1) / len, 0};
    Primitive3DBegin(GPU_TRIANGLE_FAN, texture);
    Put({b.x1, b.y1, b.z1}, n, 0, 0, argb);
    Put({b.x2, b.y2, b.z1}, n, h, 0, argb);
    Put({b.x2, b.y2, b.z2}, n, h, v, argb);
    Put({b.x1, b.y1, b.z2}, n, 0, v, argb);
    Primitive3DEnd();
}

void DrawFloor(const RBox& b, int32_t texture, double h, double v) {
    CShapeScope scope;
    const uint32_t argb = DrawColourArgb();
    // Points straight up even when z1 and z2 differ, so a sloping floor is lit as if it were
    // level.
    const RVec n = {0, 0, 1};
    Primitive3DBegin(GPU_TRIANGLE_FAN, texture);
    Put({b.x1, b.y1, b.z1}, n, 0, 0, argb);
    Put({b.x1, b.y2, b.z1}, n, 0, v, argb);
    Put({b.x2, b.y2, b.z2}, n, h, v, argb);
    Put({b.x2, b.y1, b.z2}, n, h, 0, argb);
    Primitive3DEnd();
}

// --- transforms

RMatrix GameRotationX(double degrees) {
    return MatrixRotationX(-Radians(degrees));
}
RMatrix GameRotationY(double degrees) {
    return MatrixRotationY(-Radians(degrees));
}
RMatrix GameRotationZ(double degrees) {
    return MatrixRotationZ(-Radians(degrees));
}
RMatrix GameRotationAxis(double xa, double ya, double za, double degrees) {
    return MatrixRotationAxis(xa, ya, za, -Radians(degrees));
}

void TransformSet(const RMatrix& m) {
    SetWorld(m);
}
void TransformAdd(const RMatrix& m) {
    SetWorld(MatrixMultiply(D().world, m));
}
const RMatrix& TransformWorld() {
    // A reference to the live matrix, which later transform calls change. Copy it to keep the
    // present value.
    return D().world;
}

void TransformStackClear() {
    // Forgets the saved matrices but leaves the world transform in force.
    Stack().top = -1;
}
bool TransformStackEmpty() {
    return Stack().top < 0;
}
bool TransformStackPush() {
    RTransformStack& s = Stack();
    // The last usable index is 1000. A push on a full stack stores nothing and returns false.
    if (s.top >= kTransformStackSize - 1) return false;
    s.slot[size_t(++s.top)] = D().world;
    return true;
}
bool TransformStackPop() {
    RTransformStack& s = Stack();
    if (s.top < 0) return false;
    // The device record copies the matrix, so the freed slot may be overwritten by the next push.
    SetWorld(s.slot[size_t(s.top--)]);
    return true;
}
bool TransformStackTop() {
    RTransformStack& s = Stack();
    if (s.top < 0) return false;
    // Like a pop, but the entry stays and can be restored again.
    SetWorld(s.slot[size_t(s.top)]);
    return true;
}
bool TransformStackDiscard() {
    RTransformStack& s = Stack();
    if (s.top < 0) return false;
    --s.top;
    return true;
}

// --- projections

void SetProjection(const double from[3], const double to[3], const double up[3]) {
    // Passes the current projection back in, so the view alone changes.
    SetViewProjection(MatrixLookAtLH(from, to, up), D().projection);
}

void SetProjectionExt(const double from[3], const double to[3], const double up[3], double angle,
                      double aspect, double znear, double zfar) {
    SetViewProjection(MatrixLookAtLH(from, to, up),
                      MatrixPerspectiveFovLH(Radians(angle), aspect, znear, zfar));
}

void SetProjectionRoom(double x, double y, double w, double h, double angle, bool perspective) {
    RMatrix view, projection;
    RoomViewMatrices(x, y, w, h, angle, perspective, view, projection);
    // Going through SetViewProjection and not SetView turns culling off until the next SetView,
    // even for a flat room view.
    SetViewProjection(view, projection);
}

// --- lights

namespace {

void DefineLight(int32_t index, const GpuLight& light) {
    // Creates the entry, switched off, when the index is new. An existing one keeps its on flag.
    RLight& l = Lights().byIndex[index];
    l.light = light;
    // A light that is off occupies no slot, so its new values can wait until it is enabled.
    if (l.on) Restore3DState();
}

}  // namespace

void LightDefineDirection(int32_t index, double dx, double dy, double dz, int32_t colour) {
    GpuLight l;
    l.x = float(dx);
    l.y = float(dy);
    l.z = float(dz);
    l.colour = ArgbOf(colour, 1);
    DefineLight(index, l);
}

void LightDefinePoint(int32_t index, double x, double y, double z, double range, int32_t colour) {
    GpuLight l;
    l.point = true;
    l.x = float(x);
    l.y = float(y);
    l.z = float(z);
    l.range = float(range);
    // The factor grows as the range shrinks: range 200 gives 0.02, and factor times distance
    // reaches 4 at the full range. A range of 0 or less gives 0 and avoids the division.
    l.attenuation[1] = range > 0 ? float(4 / range) : 0.0f;
    l.colour = ArgbOf(colour, 1);
    DefineLight(index, l);
}

// Enabling a light never defined gives the device's default one: white,
// travelling along +z.
void LightEnable(int32_t index, bool on) {
    auto& lights = Lights().byIndex;
    auto it = lights.find(index);
    if (it == lights.end()) {
        // Turning off an unknown light must not create an entry for it.
        if (!on) return;
        GpuLight white;
        white.z = 1;
        white.colour = 0xFFFFFFFFu;
        // Added as off, so that the comparison below sees a change and sends the light to the
        // device.
        it = lights.emplace(index, RLight{white, false}).first;
    }
    if (it->second.on == on) return;
    it->second.on = on;
    // The whole set is sent because one light going on or off can shift others to different slots.
    Restore3DState();
}

}  // namespace qr
