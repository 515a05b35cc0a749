// 3D drawing without a window: the matrices against their formulas, and the
// vertex streams of primitives and shapes as they reach the device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Capture_Gpu.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"

namespace qr {
namespace {

// (x, y, z, 1) x m.
std::array<double, 4> Apply(const RMatrix& m, double x, double y, double z) {
    // Starts at zero because the loop adds to it. The point is a row vector, so column c of the
    // result sums in[k] * m[k * 4 + c], and a translation sits in elements 12 to 14.
    std::array<double, 4> out{};
    const double in[4] = {x, y, z, 1};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) out[size_t(c)] += in[k] * double(m.m[k * 4 + c]);
    return out;
}

// Divides by w, which a perspective matrix makes differ from 1: the far plane point (0, 0, 101)
// has w = 101 and comes out at depth 1. The tolerance allows for the matrices' float elements.
void ExpectPoint(const RMatrix& m, std::array<double, 3> in, std::array<double, 3> want) {
    auto p = Apply(m, in[0], in[1], in[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[size_t(i)] / p[3], want[size_t(i)], 1e-4) << i;
}

TEST(Matrix3DTest, TransformsMovePointsAsTheirFormulasSay) {
    const double eye[3] = {10, 20, 30}, at[3] = {10, 20, 40}, up[3] = {0, 1, 0};
    // Some rows by hand: a zero axis leaves only the cosine, so 60 degrees turns x = 2 into 1. A
    // 90 degree view with aspect 2 scales x by 1/2 and y by 1, so (2, 1, 1) lands on the corner
    // (1, 1). The ortho row has a negative height: y = 25 gives 25 * 2 / -50 = -1, and z = 6
    // between 1 and 11 gives 0.5.
    const struct {
        const char* what;
        RMatrix m;
        std::array<double, 3> in, want;
    } rows[] = {
        {"translation", MatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        {"scaling", MatrixScaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}},
        // The game's angles turn the other way than the left-handed rotation:
        // +90 about z takes the x axis to -y (up on the screen of a room).
        {"game z 90", GameRotationZ(90), {1, 0, 0}, {0, -1, 0}},
        {"game x 90", GameRotationX(90), {0, 1, 0}, {0, 0, -1}},
        {"game y 90", GameRotationY(90), {0, 0, 1}, {-1, 0, 0}},
        {"game axis z", GameRotationAxis(0, 0, 5, 90), {1, 0, 0}, {0, -1, 0}},
        {"zero axis", GameRotationAxis(0, 0, 0, 60), {2, 0, 0}, {1, 0, 0}},
        {"look-at: eye to origin", MatrixLookAtLH(eye, at, up), {10, 20, 30}, {0, 0, 0}},
        {"look-at: ahead is +z", MatrixLookAtLH(eye, at, up), {10, 20, 35}, {0, 0, 5}},
        {"look-at: left-handed x", MatrixLookAtLH(eye, at, up), {11, 20, 30}, {1, 0, 0}},
        {"fov: near plane z 0",
         MatrixPerspectiveFovLH(std::numbers::pi / 2, 2, 1, 101),
         {2, 1, 1},
         {1, 1, 0}},
        {"fov: far plane z 1",
         MatrixPerspectiveFovLH(std::numbers::pi / 2, 2, 1, 101),
         {0, 0, 101},
         {0, 0, 1}},
        {"ortho", MatrixOrthoLH(100, -50, 1, 11), {50, 25, 6}, {1, -1, 0.5}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ExpectPoint(r.m, r.in, r.want);
    }
}

TEST(Matrix3DTest, AddedTransformsApplyAfterThoseInForce) {
    CCaptureScope scope;
    TransformSet(MatrixTranslation(10, 0, 0));
    TransformAdd(GameRotationZ(90));
    // (1, 0, 0) is first moved to (11, 0, 0) and then turned to (0, -11, 0). The opposite order
    // would give (10, -1, 0).
    ExpectPoint(TransformWorld(), {1, 0, 0}, {0, -11, 0});
    EXPECT_EQ(scope.capture->world, TransformWorld());  // the device draws with it
    // The transform is not part of the scope, so it is put back by hand for the tests that follow.
    TransformSet(kIdentityMatrix);
}

TEST(Matrix3DTest, StackHoldsAThousandAndOneTransforms) {
    CCaptureScope scope;
    // The stack is shared too, so it is emptied before its empty state is checked.
    TransformStackClear();
    EXPECT_TRUE(TransformStackEmpty());
    EXPECT_FALSE(TransformStackPop());
    EXPECT_FALSE(TransformStackTop());
    EXPECT_FALSE(TransformStackDiscard());
    // Each entry moves x by its own number, so the checks below can tell which one came back. The
    // loop fills the stack to its limit of 1001.
    for (int i = 1; i <= kTransformStackSize; ++i) {
        TransformSet(MatrixTranslation(i, 0, 0));
        ASSERT_TRUE(TransformStackPush()) << i;
    }
    // -1 matches no entry, so the check after TransformStackTop shows that the top was really
    // loaded.
    TransformSet(MatrixTranslation(-1, 0, 0));
    EXPECT_FALSE(TransformStackPush());  // the 1002nd
    EXPECT_TRUE(TransformStackTop());
    EXPECT_EQ(TransformWorld(), MatrixTranslation(1001, 0, 0));
    // TransformStackTop left entry 1001 in place. Discard drops it, and so the pop loads entry
    // 1000.
    EXPECT_TRUE(TransformStackDiscard());
    EXPECT_TRUE(TransformStackPop());
    EXPECT_EQ(TransformWorld(), MatrixTranslation(1000, 0, 0));
    EXPECT_FALSE(TransformStackEmpty());
    TransformStackClear();
    EXPECT_TRUE(TransformStackEmpty());
    TransformSet(kIdentityMatrix);
}

// Gives every test a new capture device: scope is a member, so it is installed before SetUp and
// removed after TearDown, and lit starts out empty.
class Shape3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Game colours keep red in the low byte, so this is red and reaches the vertices as
        // 0xFFFF0000.
        DrawSetColor(0x0000FF);
        DrawSetAlpha(1);
        SetTextureRepeat(false);
    }
    void TearDown() override { DrawSetColor(0xFFFFFF); }
    CCaptureScope scope;
    std::vector<CCaptureGpu::RLit>& Lit() { return scope.capture->lit; }
};

TEST_F(Shape3DTest, PrimitivesDrawOnlyWithAKnownKindAndEnoughVertices) {
    // 0 and 7 are not known kinds and draw nothing even with three vertices. The other rows stand
    // on either side of the least number a kind needs: 3 for a strip, 2 for a line, 1 for a point.
    const struct {
        int32_t kind;
        int vertices;
        bool drawn;
    } rows[] = {{0, 3, false},
                {7, 3, false},
                {GPU_TRIANGLE_STRIP, 2, false},
                {GPU_TRIANGLE_STRIP, 3, true},
                {GPU_LINE_LIST, 1, false},
                {GPU_LINE_LIST, 2, true},
                {GPU_POINT_LIST, 1, true},
                {GPU_TRIANGLE_LIST, 2, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.kind << " with " << r.vertices);
        Lit().clear();
        Primitive3DBegin(r.kind, -1);
        for (int i = 0; i < r.vertices; ++i) Primitive3DVertex({float(i), 0, 0, 0, 0, 0, 1, 0, 0});
        Primitive3DEnd();
        EXPECT_EQ(Lit().size(), r.drawn ? 1u : 0u);
    }
}

TEST_F(Shape3DTest, APrimitiveKeepsItsFirst32001VerticesAndCanBeEndedAgain) {
    Primitive3DBegin(GPU_POINT_LIST, -1);
    // Four vertices too many: they are dropped without an error. As x counts from 0, the last one
    // kept has x = 32000.
    for (int i = 0; i < 32005; ++i) Primitive3DVertex({float(i), 0, 0, 0, 0, 0, 0, 0, 0});
    Primitive3DEnd();
    // Ending does not empty the vertex list, so the same points are drawn a second time.
    Primitive3DEnd();
    ASSERT_EQ(Lit().size(), 2u);
    EXPECT_EQ(Lit()[0].v.size(), 32001u);
    EXPECT_EQ(Lit()[1].v.back().x, 32000.0f);
}

TEST_F(Shape3DTest, BlockFacesCarryTheirCornersNormalsAndRepeats) {
    // Repeat is off beforehand, so wrap on each face shows that the block turns it on for itself,
    // and the check after the call that it is turned off again.
    SetTextureRepeat(false);
    DrawBlock({0, 0, 0, 10, 20, 30}, -1, 2, 3);
    EXPECT_FALSE(D().textureRepeat);  // restored
    ASSERT_EQ(Lit().size(), 6u);
    for (const auto& face : Lit()) {
        EXPECT_EQ(face.kind, GPU_TRIANGLE_FAN);
        EXPECT_TRUE(face.wrap);
        ASSERT_EQ(face.v.size(), 4u);
        EXPECT_EQ(face.v[0].colour, 0xFFFF0000u);  // draw colour c_red as ARGB
    }
    // Face x = x2: (y2, z1) (0, 0); (y2, z2) (0, v); (y1, z2) (h, v); (y1, z1) (h, 0).
    const auto& v = Lit()[3].v;
    // The columns are y, z, u and v. With repeats of 2 and 3, u runs to 2 along y and v to 3 along
    // z, while x stays 10 and the normal points along +x.
    const float want[4][5] = {{20, 0, 0, 0}, {20, 30, 0, 3}, {0, 30, 2, 3}, {0, 0, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[size_t(i)].x, 10);
        EXPECT_EQ(v[size_t(i)].y, want[i][0]);
        EXPECT_EQ(v[size_t(i)].z, want[i][1]);
        EXPECT_EQ(v[size_t(i)].u, want[i][2]);
        EXPECT_EQ(v[size_t(i)].v, want[i][3]);
        EXPECT_EQ(v[size_t(i)].nx, 1);
    }
    EXPECT_EQ(Lit()[0].v[1].y, 20);  // face z = z1 goes (x1, y1), (x1, y2), ...
    EXPECT_EQ(Lit()[0].v[0].nz, -1);
}

TEST_F(Shape3DTest, RoundShapesLimitTheirSteps) {
    // For n steps a cap is a fan of n + 2 vertices, the centre and a rim whose first point is
    // repeated to close it, and the side is a strip of 2 * (n + 1). So 2 steps, raised to 3, give
    // 5, 8, 5, and 500, cut to 128, give 130, 258, 130. An ellipsoid draws one strip per ring,
    // with half the steps rounded up as its number of rings.
    const struct {
        const char* what;
        int32_t steps;
        bool closed, cone, ellipsoid;
        std::vector<size_t> sizes;  // vertices of each primitive drawn
    } rows[] = {
        {"cylinder 2 steps as 3", 2, true, false, false, {5, 8, 5}},
        {"cylinder 500 steps as 128", 500, true, false, false, {130, 258, 130}},
        {"open cylinder", 8, false, false, false, {18}},
        {"closed cone: no top", 3, true, true, false, {8, 5}},
        {"ellipsoid 4 steps: 2 rings", 4, false, false, true, {10, 10}},
        {"ellipsoid 5 steps: 3 rings", 5, false, false, true, {12, 12, 12}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Lit().clear();
        const RBox box = {0, 0, 0, 10, 10, 10};
        if (r.ellipsoid)
            DrawEllipsoid(box, -1, 1, 1, r.steps);
        else
            DrawCylinder(box, -1, 1, 1, r.closed, r.steps, r.cone);
        // Comparing the whole list checks the number of primitives and their order as well as
        // their sizes.
        std::vector<size_t> sizes;
        for (const auto& p : Lit()) sizes.push_back(p.v.size());
        EXPECT_EQ(sizes, r.sizes);
    }
}

TEST_F(Shape3DTest, ConeStripRisesToItsApex) {
    // An open cone with 4 steps is a single strip that alternates upper and lower vertices. v[2]
    // and v[3] are the pair at step 1, a quarter turn round, and the box puts the centre at (5,
    // 10) with radii 5 and 10.
    DrawCylinder({0, 0, 0, 10, 20, 6}, -1, 4, 2, false, 4, true);
    ASSERT_EQ(Lit().size(), 1u);
    const auto& v = Lit()[0].v;
    // Upper vertices: the apex with normal (0, 0, 1); lower: the rim.
    EXPECT_EQ(v[2].x, 5);
    EXPECT_EQ(v[2].y, 10);
    EXPECT_EQ(v[2].z, 6);
    EXPECT_EQ(v[2].nz, 1);
    EXPECT_EQ(v[2].u, 1);  // hrepeat x 1 / 4
    // The rim point a quarter turn round is 10 + 10 * 1 = 20 in y. Its nx is a cosine of 90
    // degrees, which floating point may leave just off 0, hence the tolerance.
    EXPECT_EQ(v[3].x, 5);
    EXPECT_EQ(v[3].y, 20);  // sin 90 degrees x ry
    EXPECT_NEAR(v[3].nx, 0, 1e-6);
    EXPECT_EQ(v[3].ny, 1);
}

TEST_F(Shape3DTest, WallsAndFloorsFaceTheirWay) {
    // Repeat is on here so that the check below can show that a wall which draws nothing still
    // leaves the setting as it was.
    SetTextureRepeat(true);
    DrawWall({5, 5, 0, 5, 5, 10}, -1, 1, 1);  // one spot: nothing
    EXPECT_TRUE(Lit().empty());
    EXPECT_TRUE(D().textureRepeat);
    SetTextureRepeat(false);
    // The wall runs (3, 4), length 5, so its normal is (4 / 5, -3 / 5). A wall with both ends on
    // one spot has no direction to take a normal from.
    DrawWall({0, 0, 0, 3, 4, 10}, -1, 2, 1);
    ASSERT_EQ(Lit().size(), 1u);
    EXPECT_FLOAT_EQ(Lit()[0].v[0].nx, 0.8f);
    EXPECT_FLOAT_EQ(Lit()[0].v[0].ny, -0.6f);
    EXPECT_EQ(Lit()[0].v[1].u, 2);
    // A sloping floor, from z 1 on the x1 side to 5 on the x2 side. It is the second entry, after
    // the wall.
    DrawFloor({0, 0, 1, 10, 10, 5}, -1, 1, 1);
    const auto& f = Lit()[1].v;
    EXPECT_EQ(f[1].z, 1);  // x1 side at z1
    EXPECT_EQ(f[2].z, 5);  // x2 side at z2
    EXPECT_EQ(f[0].nz, 1);
}

TEST_F(Shape3DTest, PrimitivesFollowTheRepeatSettingAndShapesAlwaysRepeat) {
    // Returns the wrap flag of a primitive and then of a floor. The list is cleared first so that
    // they are entries 0 and 1, and a point list is used because one vertex is enough for it to
    // draw.
    auto ends = [this](bool repeat) {
        Lit().clear();
        SetTextureRepeat(repeat);
        Primitive3DBegin(GPU_POINT_LIST, -1);
        Primitive3DVertex({});
        Primitive3DEnd();
        DrawFloor({0, 0, 0, 1, 1, 0}, -1, 1, 1);
        return std::pair{Lit()[0].wrap, Lit()[1].wrap};
    };
    EXPECT_EQ(ends(false), std::pair(false, true));
    EXPECT_EQ(ends(true), std::pair(true, true));
    SetTextureRepeat(false);
}

TEST(Mode3DTest, SwitchingRemakesTheDeviceOnlyForAChangeAndKeepsTheLights) {
    CCaptureScope scope;
    CCaptureGpu& gpu = *scope.capture;
    EXPECT_TRUE(Set3DMode(false));  // already off: nothing to do
    EXPECT_EQ(gpu.resets, 0);
    // The light is defined in 2D mode, before the device is remade.
    LightDefinePoint(2, 1, 2, 3, 50, 0x0000FF);
    LightEnable(2, true);
    // Wipes what the device was told so far, so the light found below can only have been sent
    // again by the switch.
    gpu.lights = {};
    EXPECT_TRUE(Set3DMode(true));
    // A second switch to the same mode succeeds without another reset, so the count stays at 1.
    EXPECT_TRUE(Set3DMode(true));
    EXPECT_EQ(gpu.resets, 1);
    EXPECT_TRUE(GetMode3d());
    // The remade device has the light back (in its first slot: the only one
    // enabled), with 4 / range as its linear term.
    EXPECT_TRUE(gpu.lights[0].point);
    EXPECT_EQ(gpu.lights[0].colour, 0xFFFF0000u);
    // With range 50 the linear term is 4 / 50 = 0.08.
    EXPECT_FLOAT_EQ(gpu.lights[0].attenuation[1], 0.08f);
    EXPECT_EQ(gpu.lights[0].range, 50);
    // Back to 2D first, since a switch to the mode already in force would not ask the device for a
    // depth buffer.
    EXPECT_TRUE(Set3DMode(false));
    // A device without a depth buffer: "Failed to use 3D mode.", 2D again.
    gpu.refuseDepth = true;
    gpu.resets = 0;
    EXPECT_FALSE(Set3DMode(true));
    EXPECT_FALSE(GetMode3d());
    // One reset is the refused request with depth, the other makes the buffer again without depth.
    EXPECT_EQ(gpu.resets, 2);
    // Lights stay enabled beyond the scope, and this one would take a slot in the next test.
    LightEnable(2, false);
}

TEST(Light3DTest, EnabledLightsOfAnyIndexTakeTheSlotsInOrder) {
    CCaptureScope scope;
    CCaptureGpu& gpu = *scope.capture;
    // Defined and enabled out of order on purpose: the slots go by ascending index, -3, 7, 40, and
    // not by the order of the calls.
    LightDefineDirection(40, 1, 0, 0, 0x00FF00);
    LightDefinePoint(-3, 0, 0, 0, 10, 0xFF0000);
    LightEnable(40, true);
    LightEnable(-3, true);
    LightEnable(7, true);              // never defined: white along +z
    EXPECT_TRUE(gpu.lights[0].point);  // -3
    EXPECT_EQ(gpu.lights[1].z, 1);     // 7
    EXPECT_EQ(gpu.lights[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(gpu.lights[2].colour, 0xFF00FF00u);  // 40
    // Turning off the lowest index moves the others down, so light 7, which points along +z, is
    // now in slot 0.
    LightEnable(-3, false);
    EXPECT_EQ(gpu.lights[0].z, 1);
    for (int32_t i : {40, 7}) LightEnable(i, false);
}

TEST(Depth3DTest, DepthIsLimitedInThreeDModeAndZeroOutsideIt) {
    // Outside 3D mode the depth has no effect on the z used for drawing, however large it is.
    SetDepth(20000);
    EXPECT_EQ(CurrentZ(), 0);
    SetMode3d(true);
    // The depth is set again after the mode change, so the limit is checked on a value given in 3D
    // mode. 20000 becomes 16000.
    SetDepth(20000);
    EXPECT_EQ(CurrentZ(), 16000);
    // One step past the lower limit comes back as -16000, so the range is the same on both sides.
    SetDepth(-16001);
    EXPECT_EQ(CurrentZ(), -16000);
    // Mode and depth are shared with the other tests, so both are put back.
    SetMode3d(false);
    SetDepth(0);
}

}  // namespace
}  // namespace qr
