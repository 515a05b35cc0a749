// The drawing state and the shapes: points, lines, rectangles, ellipses,
// triangles, arrows, buttons, health bars, polylines and user primitives.
// Shapes are not moved by half a pixel (quads are).
#include "graphics/Graphics_Draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Turns shape calls into vertex lists and hands each list to the device in one draw. The current
// colour, alpha and circle tables sit in one shared state object; the setters keep its packed ARGB
// value in step, so shapes without colours of their own just read it. Shapes gather in one reused
// buffer, then send pending render states, unbind the texture and draw. User primitives collect in
// a second buffer between begin and end, so shapes drawn in between do not disturb them.
constexpr int32_t kMaxPrimitiveVertices = 1001;

struct RDrawState {
    int32_t colour = 0;
    double alpha = 1.0;
    // Packed form of colour and alpha, refreshed whenever either is set; the initial value is
    // opaque black, matching the two defaults above.
    uint32_t argb = 0xFF000000u;
    int32_t circleSteps = 0;
    // Holds up to 64 steps plus one closing entry, hence 65; a higher step limit needs larger
    // tables.
    double circleCos[65] = {};
    double circleSin[65] = {};
    int32_t primKind = 0;
    int32_t primTexture = -1;
    std::vector<GpuVertex> prim;
    std::vector<GpuVertex> shape;  // the shapes' one buffer
};

// Fills entries 0 to steps inclusive. The last is the full turn, landing back on the first point,
// so a rim drawn from the table closes without a special case.
void BuildCircle(RDrawState& s, int32_t steps) {
    s.circleSteps = steps;
    for (int32_t i = 0; i <= steps; ++i) {
        double a = 2 * std::numbers::pi * i / steps;
        s.circleCos[i] = std::cos(a);
        s.circleSin[i] = std::sin(a);
    }
}

// The state is made on the first call, with its circle tables already built for 24 steps, so a
// shape can be drawn before any setter has run.
RDrawState& DS() {
    static RDrawState s = [] {
        RDrawState d;
        BuildCircle(d, 24);
        return d;
    }();
    return s;
}

// Takes the depth in force at the moment the vertex is made, not when it is drawn, and leaves the
// texture coordinates at 0.
GpuVertex Vtx(double x, double y, uint32_t argb) {
    return {float(x), float(y), float(CurrentZ()), argb, 0, 0};
}

// One buffer, no texture, one draw.
struct RShape {
    std::vector<GpuVertex>& v;
    // Every RShape refers to the same buffer and empties it on construction, so only one may be in
    // use at a time: finish one with Draw before making the next. Clearing keeps the memory, so
    // later shapes seldom allocate.
    RShape() : v(DS().shape) { v.clear(); }
    RShape& Add(double x, double y, uint32_t argb) {
        v.push_back(Vtx(x, y, argb));
        return *this;
    }
    void Draw(EGpuPrimitive kind) {
        ApplyStates();
        // A sprite or primitive drawn earlier may have left its texture bound; without this the
        // shape would be coloured by it.
        BindTexture(0);
        TheGpu().Draw(kind, v.data(), int32_t(v.size()));
    }
};

// Sorted corners with whole-number right and bottom edges widened by 0.01, so
// that the last pixel row and column are covered.
void SortBox(double& x1, double& y1, double& x2, double& y2) {
    // Swapping comes before widening so that the 0.01 goes to the larger coordinate, whichever
    // order the caller gave.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 == std::floor(x2)) x2 += 0.01;
    if (y2 == std::floor(y2)) y2 += 0.01;
}

void Ellipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim,
             bool outline) {
    const RDrawState& s = DS();
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Absolute radii let the corners come in either order.
    double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    RShape shape;
    // A fan starts from its centre, whose own colour gives the blend towards the rim; an outline
    // is only the rim. With 24 steps that makes 26 vertices filled and 25 outlined.
    if (!outline) shape.Add(cx, cy, centre);
    for (int32_t i = 0; i <= s.circleSteps; ++i) {
        shape.Add(cx + rx * s.circleCos[i], cy + ry * s.circleSin[i], rim);
    }
    shape.Draw(outline ? GPU_LINE_STRIP : GPU_TRIANGLE_FAN);
}

void RoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim,
               bool outline) {
    SortBox(x1, y1, x2, y2);
    const RDrawState& s = DS();
    // The corner radius is 5, or half the side where the box is narrower than 10, so opposite
    // corners meet rather than overlap.
    double rx = std::min(10.0, x2 - x1) / 2, ry = std::min(10.0, y2 - y1) / 2;
    // Relies on circleSteps being a multiple of 4, which DrawSetCirclePrecision ensures.
    int32_t quarter = s.circleSteps / 4;
    // Corner centres in the order the rim runs: bottom-right, bottom-left,
    // top-left, top-right (the tables turn from +x towards +y).
    const double cxs[4] = {x2 - rx, x1 + rx, x1 + rx, x2 - rx};
    const double cys[4] = {y2 - ry, y2 - ry, y1 + ry, y1 + ry};
    RShape shape;
    if (!outline) shape.Add((x1 + x2) / 2, (y1 + y2) / 2, centre);
    for (int32_t c = 0; c < 4; ++c) {
        for (int32_t i = 0; i <= quarter; ++i) {
            // Neighbouring corners share a table entry: with 24 steps corner 0 uses entries 0 to 6
            // and corner 1 entries 6 to 12. The same direction from two centres gives the straight
            // edge between them.
            int32_t k = c * quarter + i;
            shape.Add(cxs[c] + rx * s.circleCos[k], cys[c] + ry * s.circleSin[k], rim);
        }
    }
    // Returns to the first rim point, closing the right-hand edge.
    shape.Add(cxs[0] + rx * s.circleCos[0], cys[0] + ry * s.circleSin[0], rim);
    shape.Draw(outline ? GPU_LINE_STRIP : GPU_TRIANGLE_FAN);
}

// Colours run top-left, top-right, bottom-right, bottom-left. They belong to the sorted box, so
// swapping the corners passed in does not move them.
void Rectangle(double x1, double y1, double x2, double y2, const uint32_t c[4], bool outline) {
    SortBox(x1, y1, x2, y2);
    RShape shape;
    shape.Add(x1, y1, c[0]).Add(x2, y1, c[1]).Add(x2, y2, c[2]).Add(x1, y2, c[3]);
    if (outline) shape.Add(x1, y1, c[0]);
    shape.Draw(outline ? GPU_LINE_STRIP : GPU_TRIANGLE_FAN);
}

void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1,
              uint32_t c2, uint32_t c3, bool outline) {
    RShape shape;
    shape.Add(x1, y1, c1).Add(x2, y2, c2).Add(x3, y3, c3);
    if (outline) shape.Add(x1, y1, c1);
    shape.Draw(outline ? GPU_LINE_STRIP : GPU_TRIANGLE_LIST);
}

void LineWidth(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
    double l = std::hypot(x2 - x1, y2 - y1);
    // A line without length has no direction, and the division below would be by zero.
    if (l == 0) return;
    // (ex, ey) is half the width along the line; turned a quarter it becomes the offset to each
    // side. From (0, 0) to (10, 0) with width 4, ex is 2 and ey 0, giving corners at y 2 and y -2.
    double ex = 0.5 * w * (x2 - x1) / l, ey = 0.5 * w * (y2 - y1) / l;
    RShape shape;
    shape.Add(x1 - ey, y1 + ex, c1).Add(x2 - ey, y2 + ex, c2).Add(x2 + ey, y2 - ex, c2);
    shape.Add(x1 + ey, y1 - ex, c1).Draw(GPU_TRIANGLE_FAN);
}

void Fill(double x1, double y1, double x2, double y2, uint32_t argb, bool outline) {
    const uint32_t c[4] = {argb, argb, argb, argb};
    Rectangle(x1, y1, x2, y2, c, outline);
}

}  // namespace

uint32_t ColourToArgb(int32_t colour, double alpha) {
    return ArgbOf(colour, alpha);
}

int32_t MergeColour(int32_t c1, int32_t c2, double amount) {
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        // Each 8-bit channel is blended separately: 100 and 200 at 0.25 give 125. The amount is
        // not limited here, and the mask keeps an out-of-range result from spilling into the next
        // channel.
        out |= (RealToInt32((1 - amount) * a + amount * b) & 0xFF) << shift;
    }
    return out;
}

void DrawSetColor(int32_t colour) {
    DS().colour = colour;
    DS().argb = ArgbOf(colour, DS().alpha);
}

int32_t DrawGetColor() {
    // The stored colour keeps whatever upper bits were passed in; only the 24 colour bits are
    // returned.
    return DS().colour & 0xFFFFFF;
}

void DrawSetAlpha(double alpha) {
    DS().alpha = std::clamp(alpha, 0.0, 1.0);
    DS().argb = ArgbOf(DS().colour, DS().alpha);
}

double DrawGetAlpha() {
    return DS().alpha;
}
uint32_t DrawArgb() {
    return DS().argb;
}

void DrawSetBlendMode(int32_t mode) {
    // ORDER bm_normal, bm_add, bm_max, bm_subtract
    constexpr int32_t kFactors[4][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
    // Unknown modes fall back to normal blending, which also keeps the table index in range.
    if (mode < 0 || mode > 3) mode = 0;
    SetBlend(kFactors[mode][0], kFactors[mode][1]);
}

void DrawSetBlendModeExt(int32_t src, int32_t dst) {
    SetBlend(src, dst);
}

void DrawSetCirclePrecision(int32_t precision) {
    // Limited to 4..64 for the tables, then rounded down to a multiple of 4 for the quarter
    // circles of RoundRect: 30 becomes 28.
    BuildCircle(DS(), std::clamp(precision, 4, 64) / 4 * 4);
}

int32_t DrawGetCirclePrecision() {
    return DS().circleSteps;
}

void DrawClear(int32_t colour) {
    Clear(colour);
}
void DrawClearAlpha(int32_t colour, double alpha) {
    ClearAlpha(colour, alpha);
}

void DrawPoint(double x, double y) {
    RShape().Add(x, y, DS().argb).Draw(GPU_POINT_LIST);
}

void DrawPointColor(double x, double y, int32_t c) {
    RShape().Add(x, y, ArgbOf(c, DS().alpha)).Draw(GPU_POINT_LIST);
}

void DrawLine(double x1, double y1, double x2, double y2) {
    RShape().Add(x1, y1, DS().argb).Add(x2, y2, DS().argb).Draw(GPU_LINE_LIST);
}

void DrawLineColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2) {
    double a = DS().alpha;
    RShape().Add(x1, y1, ArgbOf(c1, a)).Add(x2, y2, ArgbOf(c2, a)).Draw(GPU_LINE_LIST);
}

void DrawLineWidth(double x1, double y1, double x2, double y2, double w) {
    LineWidth(x1, y1, x2, y2, w, DS().argb, DS().argb);
}

void DrawLineWidthColor(double x1, double y1, double x2, double y2, double w, int32_t c1,
                        int32_t c2) {
    LineWidth(x1, y1, x2, y2, w, ArgbOf(c1, DS().alpha), ArgbOf(c2, DS().alpha));
}

void DrawRectangle(double x1, double y1, double x2, double y2, bool outline) {
    Fill(x1, y1, x2, y2, DS().argb, outline);
}

void DrawRectangleColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                        int32_t c3, int32_t c4, bool outline) {
    double a = DS().alpha;
    const uint32_t c[4] = {ArgbOf(c1, a), ArgbOf(c2, a), ArgbOf(c3, a), ArgbOf(c4, a)};
    Rectangle(x1, y1, x2, y2, c, outline);
}

void DrawRoundrect(double x1, double y1, double x2, double y2, bool outline) {
    RoundRect(x1, y1, x2, y2, DS().argb, DS().argb, outline);
}

void DrawRoundrectColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                        bool outline) {
    RoundRect(x1, y1, x2, y2, ArgbOf(c1, DS().alpha), ArgbOf(c2, DS().alpha), outline);
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    uint32_t c = DS().argb;
    Triangle(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void DrawTriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int32_t c1,
                       int32_t c2, int32_t c3, bool outline) {
    double a = DS().alpha;
    Triangle(x1, y1, x2, y2, x3, y3, ArgbOf(c1, a), ArgbOf(c2, a), ArgbOf(c3, a), outline);
}

void DrawCircle(double x, double y, double r, bool outline) {
    Ellipse(x - r, y - r, x + r, y + r, DS().argb, DS().argb, outline);
}

void DrawCircleColor(double x, double y, double r, int32_t c1, int32_t c2, bool outline) {
    Ellipse(x - r, y - r, x + r, y + r, ArgbOf(c1, DS().alpha), ArgbOf(c2, DS().alpha), outline);
}

void DrawEllipse(double x1, double y1, double x2, double y2, bool outline) {
    Ellipse(x1, y1, x2, y2, DS().argb, DS().argb, outline);
}

void DrawEllipseColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                      bool outline) {
    Ellipse(x1, y1, x2, y2, ArgbOf(c1, DS().alpha), ArgbOf(c2, DS().alpha), outline);
}

void DrawArrow(double x1, double y1, double x2, double y2, double size) {
    double l = std::hypot(x2 - x1, y2 - y1);
    if (l == 0) return;
    // The head is no longer than the line, so it cannot reach back past the start.
    size = std::min(size, l);
    // (t, u) runs back along the head, and a third of it sideways places each rear corner. From
    // (0, 0) to (10, 0) with size 6, the corners are (4, 2), (10, 0) and (4, -2).
    double t = (x2 - x1) * size / l, u = (y2 - y1) * size / l;
    DrawLine(x1, y1, x2, y2);
    uint32_t c = DS().argb;
    Triangle(x2 - t - u / 3, y2 - u + t / 3, x2, y2, x2 - t + u / 3, y2 - u - t / 3, c, c, c,
             false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
    uint32_t light = ArgbOf(0xFFFFFF, DS().alpha), dark = ArgbOf(0x808080, DS().alpha);
    if (!up) std::swap(light, dark);
    // Two triangles split the box along its diagonal into a top-left and a bottom-right half. The
    // inset fill then covers all but a 2-unit edge, which reads as a bevel; swapping the shades
    // makes it look pressed.
    Triangle(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Triangle(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    Fill(x1 + 2, y1 + 2, x2 - 2, y2 - 2, DS().argb, false);
}

void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backcol,
                   int32_t mincol, int32_t maxcol, int32_t direction, bool showback,
                   bool showborder) {
    DrawHealthbarMid(x1, y1, x2, y2, amount, backcol, mincol, MergeColour(mincol, maxcol, 0.5),
                     maxcol, direction, showback, showborder);
}

void DrawHealthbarMid(double x1, double y1, double x2, double y2, double amount, int32_t backcol,
                      int32_t mincol, int32_t mid, int32_t maxcol, int32_t direction, bool showback,
                      bool showborder) {
    double a = DS().alpha;
    if (showback) {
        Fill(x1, y1, x2, y2, ArgbOf(backcol, a), false);
        if (showborder) Fill(x1, y1, x2, y2, ArgbOf(0, a), true);
    }
    amount = std::clamp(amount, 0.0, 100.0);
    double w = amount / 100;
    // Directions other than 1, 2 and 3 grow from the left edge; 1 grows from the right, 2 from the
    // top down and 3 from the bottom up. For x 100 to 200 at amount 25, direction 1 fills 175 to
    // 200.
    double bx1 = x1, by1 = y1, bx2 = x1 + (x2 - x1) * w, by2 = y2;
    if (direction == 1) {
        bx1 = x2 - (x2 - x1) * w;
        bx2 = x2;
    } else if (direction == 2) {
        bx2 = x2;
        by2 = y1 + (y2 - y1) * w;
    } else if (direction == 3) {
        bx2 = x2;
        by1 = y2 - (y2 - y1) * w;
    }
    // Two blends meet at mid: 25 lies halfway between mincol and mid, 75 halfway between mid and
    // maxcol, and 50 gives mid itself.
    int32_t colour = amount > 50 ? MergeColour(mid, maxcol, (amount - 50) / 50)
                                 : MergeColour(mincol, mid, amount / 50);
    Fill(bx1, by1, bx2, by2, ArgbOf(colour, a), false);
    if (showborder) Fill(bx1, by1, bx2, by2, ArgbOf(0, a), true);
}

void DrawPolyline(const double* xy, int32_t count) {
    // Long lines are sent in strips of up to 500 points. Stepping by 499 makes each strip begin on
    // the last point of the one before, so no segment is lost: 1000 points give strips starting at
    // 0, 499 and 998. Fewer than two points draw nothing.
    for (int32_t start = 0; start + 1 < count; start += 499) {
        RShape shape;
        int32_t end = std::min(count, start + 500);
        for (int32_t i = start; i < end; ++i) shape.Add(xy[2 * i], xy[2 * i + 1], DS().argb);
        shape.Draw(GPU_LINE_STRIP);
    }
}

// --- user primitives

void DrawPrimitiveBegin(int32_t kind) {
    DrawPrimitiveBeginTexture(kind, -1);
}

void DrawPrimitiveBeginTexture(int32_t kind, int32_t texture) {
    DS().primKind = kind;
    DS().primTexture = texture;
    DS().prim.clear();
}

void DrawVertex(double x, double y) {
    DrawVertexTextureColor(x, y, 0, 0, DS().colour, DS().alpha);
}

void DrawVertexColor(double x, double y, int32_t c, double alpha) {
    DrawVertexTextureColor(x, y, 0, 0, c, alpha);
}

void DrawVertexTexture(double x, double y, double u, double v) {
    DrawVertexTextureColor(x, y, u, v, DS().colour, DS().alpha);
}

void DrawVertexTextureColor(double x, double y, double u, double v, int32_t c, double alpha) {
    auto& prim = DS().prim;
    // Vertices beyond the limit are dropped silently, and the primitive is drawn with those
    // already collected.
    if (int32_t(prim.size()) >= kMaxPrimitiveVertices) return;
    GpuVertex vtx = Vtx(x, y, ArgbOf(c, alpha));
    vtx.u = float(u);
    vtx.v = float(v);
    prim.push_back(vtx);
}

void DrawPrimitiveEnd() {
    RDrawState& s = DS();
    // Only kinds 1 to 6 are passed on to the device; with any other the call draws nothing.
    if (s.primKind < 1 || s.primKind > 6) return;
    ApplyStates();
    TextureSetStage(s.primTexture);
    // The vertices stay in the buffer after drawing; it is the next begin that empties it.
    TheGpu().Draw(EGpuPrimitive(s.primKind), s.prim.data(), int32_t(s.prim.size()));
    BindTexture(0);
}

}  // namespace qr
